/*
 * Each record type is built once, on the first call of its `recordType()`, and kept in a
 * function-local static. C++ makes that first build thread-safe, and every later call returns the
 * same object. Each builder call pairs a JSON key with a member pointer and a value kind (text,
 * integer, boolean, array, nested record or list of texts). `platform::Mapper` uses these
 * descriptions to read and write the structs. `CategoryModel` is the only type here that adds its
 * own step, in `body()`, on top of the mapper's output.
 */
#include "application/ApplicationRecords.h"

#include "platform/net/Mapper.h"
#include "platform/net/RecordType.h"

using platform::RecordType;
using platform::RecordTypeBuilder;

const RecordType& AuthenticationModel::recordType() {
    using R = AuthenticationModel;
    // The errand runner's body describes all fifteen text members. A member left empty stays out
    // of the body, so the application's eight filled texts are all the server sees.
    static const RecordType type = RecordTypeBuilder<R>("AuthenticationModel")
                                       .text("name", &R::name)
                                       .text("icon", &R::icon)
                                       .text("identity", &R::identity)
                                       .text("identityPic1", &R::identityPic1)
                                       .text("identityPic2", &R::identityPic2)
                                       .text("identityPic3", &R::identityPic3)
                                       .text("password", &R::password)
                                       .text("phone", &R::phone)
                                       .text("email", &R::email)
                                       .text("workLife", &R::workLife)
                                       .text("aptitude", &R::aptitude)
                                       .text("bankName", &R::bankName)
                                       .text("bankNumber", &R::bankNumber)
                                       .text("zone", &R::zone)
                                       .text("city", &R::city)
                                       .build();
    return type;
}

const RecordType& UploadViewUrlModel::recordType() {
    using R = UploadViewUrlModel;
    // Eleven texts: the runner's fields without email, bankName, bankNumber and city. Adding one
    // here needs the member in the header as well.
    static const RecordType type = RecordTypeBuilder<R>("UploadViewUrlModel")
                                       .text("name", &R::name)
                                       .text("icon", &R::icon)
                                       .text("identity", &R::identity)
                                       .text("identityPic1", &R::identityPic1)
                                       .text("identityPic2", &R::identityPic2)
                                       .text("identityPic3", &R::identityPic3)
                                       .text("password", &R::password)
                                       .text("phone", &R::phone)
                                       .text("workLife", &R::workLife)
                                       .text("aptitude", &R::aptitude)
                                       .text("zone", &R::zone)
                                       .build();
    return type;
}

const RecordType& ServicesListPageModel::recordType() {
    using R = ServicesListPageModel;
    // Five integer fields, two boolean fields and one text field, matching the struct's members
    // one to one.
    static const RecordType type = RecordTypeBuilder<R>("ServicesListPageModel")
                                       .integer("page", &R::page)
                                       .integer("limit", &R::limit)
                                       .integer("total", &R::total)
                                       .integer("maxPage", &R::maxPage)
                                       .integer("offset", &R::offset)
                                       .boolean("previous", &R::previous)
                                       .boolean("next", &R::next)
                                       .text("ext", &R::ext)
                                       .build();
    return type;
}

const RecordType& MainServicesModel::recordType() {
    using R = MainServicesModel;
    // `page` is read as a nested record into the shared pointer, described by
    // `ServicesListPageModel::recordType()`. `categorys` stays a raw JSON array, so each category
    // is read from it separately as a `MainServicesCategorysModel`.
    static const RecordType type = RecordTypeBuilder<R>("MainServicesModel")
                                       .array("categorys", &R::categorys)
                                       .record("page", &R::page)
                                       .integer("state", &R::state)
                                       .build();
    return type;
}

const RecordType& MainServicesCategorysModel::recordType() {
    using R = MainServicesCategorysModel;
    // The third argument gives the member `ID` the JSON key "id". The other keys are the member
    // names as they stand. `items` is kept as raw JSON, holding the groups.
    static const RecordType type = RecordTypeBuilder<R>("MainServicesCategorysModel")
                                       .integer("ID", &R::ID, "id")
                                       .text("createAt", &R::createAt)
                                       .text("name", &R::name)
                                       .text("icon", &R::icon)
                                       .integer("pid", &R::pid)
                                       .array("items", &R::items)
                                       .integer("hot", &R::hot)
                                       .build();
    return type;
}

const RecordType& MainServicesItermModel::recordType() {
    using R = MainServicesItermModel;
    // The same shape as a category, except that `aptitude` takes the place of `hot`. Because of
    // that, one type serves both for the groups and for the items within a group.
    static const RecordType type = RecordTypeBuilder<R>("MainServicesItermModel")
                                       .integer("ID", &R::ID, "id")
                                       .text("createAt", &R::createAt)
                                       .text("name", &R::name)
                                       .text("icon", &R::icon)
                                       .integer("pid", &R::pid)
                                       .array("items", &R::items)
                                       .integer("aptitude", &R::aptitude)
                                       .build();
    return type;
}

const RecordType& CategoryModel::recordType() {
    using R = CategoryModel;
    static const RecordType type =
        RecordTypeBuilder<R>("CategoryModel").array("category", &R::category).build();
    return type;
}

// Starts from the mapper's output and adds the key only when it is absent. With `category` = [3,
// 7] the JSON is returned unchanged. With an empty array the mapper leaves the key out, so {}
// becomes {"category": []}, and choosing nothing still sends the key.
QJsonObject CategoryModel::body() const {
    QJsonObject json = platform::Mapper::toJson(*this);
    if (!json.contains(QStringLiteral("category")))
        json.insert(QStringLiteral("category"), QJsonArray());
    return json;
}

const RecordType& StateModel::recordType() {
    using R = StateModel;
    static const RecordType type =
        RecordTypeBuilder<R>("StateModel").integer("state", &R::state).build();
    return type;
}

const RecordType& UploadImageResponseModel::recordType() {
    using R = UploadImageResponseModel;
    // `urls` is read as a list of texts straight into a `QStringList`.
    static const RecordType type = RecordTypeBuilder<R>("UploadImageResponseModel")
                                       .integer("state", &R::state)
                                       .textList("urls", &R::urls)
                                       .build();
    return type;
}
