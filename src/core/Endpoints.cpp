/*
 * Builds every service URL as the API base from the settings plus a fixed path. Caller values pass
 * through platform::urlValue before they join the query. withId serves the endpoints whose path
 * ends in a single query key, while those taking several values or numbers assemble their query
 * themselves. web::page does the same for the web host's pages, without any encoding.
 */
#include "core/Endpoints.h"

#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"

namespace api {

namespace {
// The path must already end with its key and "=", as in "/business/detail?id="; only the id is
// encoded and appended.
QString withId(const char* path, const QString& id) {
    return url(QLatin1String(path) + platform::urlValue(id));
}
}  // namespace

// Read from the settings on every call; nothing is cached here.
QString base() { return platform::Settings::shared().apiBase(); }
QString url(const QString& pathAndQuery) { return base() + pathAndQuery; }

// Example: phone "138" with type 0 gives base + "/code?phone=" + the encoded phone + "&type=0".
QString code(const QString& phone, int type) {
    return url(QStringLiteral("/code?phone=") + platform::urlValue(phone) +
               QStringLiteral("&type=") + QString::number(type));
}
QString login() { return url(QStringLiteral("/login")); }
QString profile(const QString& courierId) {
    // The type in this query is fixed at 2.
    return url(QStringLiteral("/profile?id=") + platform::urlValue(courierId) +
               QStringLiteral("&type=2"));
}
QString pushId() { return url(QStringLiteral("/postman/pushid")); }
QString position() { return url(QStringLiteral("/postman/position")); }
QString setup() { return url(QStringLiteral("/postman/setup")); }

QString orderCatch() { return url(QStringLiteral("/postman/order/catch")); }
QString orderRefuse() { return url(QStringLiteral("/postman/order/refuse")); }
QString batchCatch(const QString& batchId) {
    return withId("/postman/order/batch/catch?id=", batchId);
}
QString businessCatch(const QString& jobId) { return withId("/postman/business/catch?id=", jobId); }
QString businessRefuse(const QString& jobId) {
    return withId("/postman/business/refuse?id=", jobId);
}
QString nearbyOrders(int page, int limit, double longitude, double latitude) {
    // The %f conversion writes six decimals, so longitude 116.4 appears as "116.400000".
    return url(QString::asprintf("/order/list?page=%d&limit=%d&longitude=%f&latitude=%f", page,
                                 limit, longitude, latitude));
}
QString ownOrders(int state) {
    // Only page 1 is read, with a limit large enough to hold the whole list in it.
    return url(QString::asprintf("/postman/order/list?page=1&limit=10000&state=%d", state));
}
QString businessDetails(const QStringList& jobIds) {
    QStringList encoded;
    for (const QString& id : jobIds)
        encoded << platform::urlValue(id.isNull() ? QStringLiteral("") : id);
    QString idText = encoded.join(QLatin1Char(','));
    // When the joined text is empty (no ids, or ids that encode to nothing), the encoded null
    // string is sent.
    if (idText.isEmpty()) idText = platform::urlValue(QString());
    return url(QStringLiteral("/business/details?id=") + idText);
}

QString upload() { return url(QStringLiteral("/img/upload")); }
QString storedFile(const QString& folder, const QString& fileName) {
    // Folder and file name are put in as given, without encoding.
    return url(QStringLiteral("/img/") + folder + QLatin1Char('/') + fileName);
}
QString modify() { return url(QStringLiteral("/postman/modify")); }
QString categoryList() {
    return url(QStringLiteral("/business/category/list?page=1&limit=10000000"));
}
QString businessChoose() { return url(QStringLiteral("/postman/business/choose")); }

QString orderDetail(const QString& orderId) {
    return withId("/order/detailWithPostman?id=", orderId);
}
QString orderArrive() { return url(QStringLiteral("/postman/order/arrive")); }
QString orderTake() { return url(QStringLiteral("/postman/order/take")); }
QString orderSendTo() { return url(QStringLiteral("/postman/order/sendto")); }
QString orderCancel() { return url(QStringLiteral("/postman/order/cancel")); }
QString batchDetail(const QString& batchId) { return withId("/order/batch/detail?id=", batchId); }
QString batchTake(const QString& batchId) {
    return withId("/postman/order/batch/take?id=", batchId);
}
QString businessDetail(const QString& jobId) { return withId("/business/detail?id=", jobId); }
QString businessCancel() { return url(QStringLiteral("/postman/business/cancel")); }
QString businessList(int type) {
    // The list is capped at 150 rows on page 1.
    return url(QString::asprintf("/postman/business/list?page=1&limit=150&type=%d", type));
}

QString verify() { return url(QStringLiteral("/postman/verify")); }
QString withdraw() { return url(QStringLiteral("/postman/withdraw")); }
// The limit of -1 is passed through literally.
QString bills() { return url(QStringLiteral("/postman/bill?page=1&limit=-1")); }
QString credit() { return url(QStringLiteral("/postman/credit?page=1&limit=10000000")); }
QString points() { return url(QStringLiteral("/postman/points?page=1&limit=10000000")); }
QString situation(const QString& from, const QString& to) {
    return url(QStringLiteral("/postman/situation?from=") + platform::urlValue(from) +
               QStringLiteral("&to=") + platform::urlValue(to));
}
QString notices() { return url(QStringLiteral("/notice?page=1&limit=1000000")); }
QString suggestionList() {
    return url(QStringLiteral("/postman/suggestion/list?page=1&limit=1000000"));
}
QString suggestion() { return url(QStringLiteral("/postman/suggestion")); }
QString referPhone(const QString& phone) { return withId("/refer/phone?phone=", phone); }
QString refer(const QString& postmanId) { return withId("/refer?postmanId=", postmanId); }

}  // namespace api

namespace web {

QString base() { return platform::Settings::shared().webBase(); }
// The path is appended as it is; the constants all begin with "/".
QString page(const QString& path) { return base() + path; }

}  // namespace web
