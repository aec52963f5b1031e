#pragma once
// Body of POST "/postman/suggestion": the four problem tags as 0 or 1 (always sent) and the
// courier's text.

#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct PostmanSuggestionModel {
    qint64 validation = 0;  // "#验证码收不到#"
    qint64 touch = 0;       // "#联系不到收件人#"
    qint64 distance = 0;    // "#距离误差过大#"
    qint64 other = 0;       // "#其他问题#"
    QString proposal;

    static const platform::RecordType& recordType();
};
