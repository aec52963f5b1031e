#pragma once
// The records of the courier application: the two application bodies, the service
// catalogue and its categories, groups and items, the service choice and the upload reply.
// Described for the generic mapper (platform::Mapper); property names are the JSON keys,
// `ID` is "id".

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {
class RecordType;
}

// The errand runner's application to "/postman/modify": fifteen texts, of which the
// application fills eight; the others stay absent and are left out of the body.
struct AuthenticationModel {
    QString name, icon, identity, identityPic1, identityPic2, identityPic3, password, phone, email,
        workLife, aptitude, bankName, bankNumber, zone, city;
    static const platform::RecordType& recordType();
};

// The service provider's application to "/postman/modify".
struct UploadViewUrlModel {
    QString name, icon, identity, identityPic1, identityPic2, identityPic3, password, phone,
        workLife, aptitude, zone;
    static const platform::RecordType& recordType();
};

// Paging of the catalogue reply (read by nothing).
struct ServicesListPageModel {
    qint64 page = 0, limit = 0, total = 0, maxPage = 0, offset = 0;
    bool previous = false, next = false;
    QString ext;
    static const platform::RecordType& recordType();
};

// Reply of "/business/category/list".
struct MainServicesModel {
    QJsonArray categorys;
    std::shared_ptr<ServicesListPageModel> page;
    qint64 state = 0;
    static const platform::RecordType& recordType();
};

// A service category: shown when `ID` is not 0; `items` are its groups.
struct MainServicesCategorysModel {
    qint64 ID = 0;
    QString createAt, name, icon;
    qint64 pid = 0;
    QJsonArray items;
    qint64 hot = 0;
    static const platform::RecordType& recordType();
};

// A group of a category, and equally a service item of a group. `aptitude` 1: the item
// needs a qualification certificate.
struct MainServicesItermModel {
    qint64 ID = 0;
    QString createAt, name, icon;
    qint64 pid = 0;
    QJsonArray items;
    qint64 aptitude = 0;
    static const platform::RecordType& recordType();
};

// Body of "/postman/business/choose": the chosen item ids.
struct CategoryModel {
    QJsonArray category;
    static const platform::RecordType& recordType();
    // {"category": [ids]}, the empty list included (the generic mapper leaves empty arrays out).
    QJsonObject body() const;
};

// Reply of "/postman/business/choose".
struct StateModel {
    qint64 state = 0;
    static const platform::RecordType& recordType();
};

// Reply of "/img/upload" as the provider's photo screen reads it.
struct UploadImageResponseModel {
    qint64 state = 0;
    QStringList urls;
    static const platform::RecordType& recordType();
};
