#pragma once
// The courier's live position and the profile figures that decide what screens show.
// Created on first use, kept for the process; the courier's figures go back to those of a
// fresh start when his session ends (forgetCourier), while the position, which is the
// device's, stays.

#include <QList>
#include <QString>
#include <memory>

struct NoticeContent;

class PostmanImformationHelper {
  public:
    static PostmanImformationHelper& manager();
    static void resetForTests();
    // Everything but the position and its city back to a fresh start's values, in place.
    static void forgetCourier();

    // Always written together, latitude first, by one location update.
    double nowLatitude = 0;
    double nowLongtitude = 0;
    QString homePostmanCity;  // city of the current position, as the geocoder names it
    qint64 typeId = 0;        // 0 errand courier, 1 local-service provider
    qint64 professionId = 0;  // 1 full-time: fees and earnings are left out of texts
    qint64 mineTypeId = 0;
    double postmanPoints = 0;
    double postmanCredit = 0;
    // The notices of the last notice-list reply, shared by every notice page; the records
    // carry the pages' fold state. Empty until the first reply.
    QList<std::shared_ptr<NoticeContent>> noticesArray;
    QString postmanBankNumbers;
    QString postmanCity;

  private:
    PostmanImformationHelper() = default;
};
