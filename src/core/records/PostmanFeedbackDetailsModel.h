#pragma once
// One piece of the courier's feedback with the service's answer, as the feedback list
// sends it. A tag value of 1 means the tag is set.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct PostmanFeedbackDetailsModel {
    qint64 sid = 0;
    QString postman;
    qint64 validation = 0;
    qint64 touch = 0;
    qint64 distance = 0;
    qint64 other = 0;
    QString proposal;
    QString createAt;
    QString answer;
    QString answerAt;
    QString postmanName;
    QString postmanPhone;
    QString postmanIcon;

    static const platform::RecordType& recordType();
};
