#pragma once
// The courier profile inside the sign-in and profile replies (held by the session holder).
// `state` is the courier state: -2 cancelled, -1 dismissed, 0 identity not submitted,
// 1 under review, 2 admitted and off duty, 3 on duty. `ID` is JSON key "id".

#include <QJsonArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class RecordType;
}

struct returnPostman {
    QString ID;
    QString createAt;
    QString updateAt;
    QString identity;
    QString name;
    QString phone;
    double level = 0;
    double mature = 0;
    double points = 0;
    QString icon;
    QString identityPic1;
    QString identityPic2;
    QString identityPic3;
    double orders = 0;
    double rate = 0;
    double u = 0;
    double balance = 0;
    double credit = 0;
    QString account;
    QString email;
    QString zone;
    QString area;
    double longitude = 0;
    double latitude = 0;
    double state = 0;
    double currentOrders = 0;
    double lucre = 0;
    double distance = 0;
    qint64 todayOrders = 0;
    double todayLucre = 0;
    qint64 weekOrders = 0;
    qint64 weekLucre = 0;
    qint64 bankCards = 0;
    QString bankName;
    QString bankNumber;
    QString refereeUser;
    QString refereePostman;
    qint64 type = 0;
    QString workLife;
    qint64 hx = 0;
    qint64 uid = 0;
    QString no;
    QString aptitude;
    qint64 profession = 0;
    qint64 payfor = 0;
    qint64 attitude = 0;
    qint64 speed = 0;
    qint64 fee = 0;
    QString entryTime;
    qint64 device = 0;
    QString deviceInfo;
    QString lastLoginAt;
    qint64 referLucre = 0;
    qint64 online = 0;
    QJsonArray categories;

    static const platform::RecordType& recordType();
};
