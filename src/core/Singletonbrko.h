#pragma once
// The session holder: the signed-in courier and the values that one screen leaves for
// the next. Created on first use, kept for the process; its values go back to those of a
// fresh start when the courier's session ends (forgetCourier: the sign-out, another
// courier's sign-in).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <memory>

struct returnPostman;

class Singletonbrko {
  public:
    static Singletonbrko& shareSingletonbrko();
    static void resetForTests();
    // Every value back to that of a fresh start, in place.
    static void forgetCourier();

    std::shared_ptr<returnPostman> postman;  // the courier of the last sign-in reply
    QString phone;
    QString Id;
    QString icon;                            // head photo URL of the signed-in courier
    double currentAllOrder = 0;              // unfinished orders of the last profile reply
    QString erweimaPostmanId;                // courier id for referral links
    QString CmdAction;                       // content type of the last push the home screen took
    QVariantMap dic;                         // the last remote-notification payload
    QStringList homeListDataSourceAry;       // service-job ids for the nearby list
    QPointer<QWidget> currentImageView;      // photo slot the picker fills
    QString urlsZM, urlsFM, urlsSC, urlsTX;  // uploaded identity photo URLs
    qint64 aptitudeState = 0;
    // The month the statistics page shows: its first day and the first day of the next
    // month ("2026-3-1", "2026-4-1"). Written only by that page; null until a month is chosen.
    QString dateStartFrom, dateEndTo;

  private:
    Singletonbrko() = default;
};
