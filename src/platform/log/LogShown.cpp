// What a logged value shows, decided by what it is: the one list of safe keys, and the walk
// that writes a JSON value, a body and a URL from it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"

namespace platform {

namespace {

// What a safe key's value may be for the log to show it; a value of another kind under that
// key is written as its kind and size, as any other value is.
enum Kind : unsigned {
    Number = 1,  // a JSON number (a count)
    Flag = 2,    // true or false
    Code = 4,    // one of the app's own codes (kCodes): an action, a push message's kind
    Time = 8,    // a date, maybe with its time ("2026-12-16 09:26:07"), or a time of day
    // Any plain text of one line, up to 200 characters: the service's message about a request,
    // shown only at the top of its reply; below it (a record's, a push's) it is anyone's free
    // text, written as its kind.
    Text = 16,
    // Holds the service's records (an object, or an array of them): its own value is never
    // shown, but the values inside it are decided by their own keys, as at the top.
    Records = 32,
    // A record's number: digits, as a JSON number or as text. Never shown as it is (a number
    // of seven digits cannot be told from a person's), but as its digest under the
    // installation's own key (idDigest()), so that lines about one record can be told from
    // another's.
    Id = 64,
    // A small number, as a JSON number or as text: up to three digits (a state, a kind, a page).
    Small = 128,
};

struct SafeKey {
    const char* key;
    unsigned kinds;
    const char* why;  // why its values hold neither a personal datum nor a secret
};

// The keys whose values the log shows, and the keys that hold the service's records. A key is
// here only when what it holds says what the app or the service did, never whom for; and only
// a value of the kind the key holds is shown, and only where every key above it is on this
// list too: an "id" under "sessionId" or "bankCard" is a secret's or a person's, not a
// record's. Every other value is written as its kind and size. Keys are compared as the JSON
// decodes them, in their letter case.
constexpr SafeKey kSafeKeys[] = {
    // The service's envelope.
    {"state", Small, "the reply's result code, or a record's state"},
    {"stateBJ", Small, "a batch's state"},
    {"status", Small | Code, "a result or state code"},
    {"msg", Text,
     "the service's message about the request, at the top of its reply only (the last net masks "
     "numbers in it)"},
    {"result", Small | Flag | Code, "a result code"},
    {"error", Small | Flag | Code, "an error's code"},
    {"success", Small | Flag, "whether the request succeeded"},
    // Push messages.
    {"action", Code, "the name of what a request or a push message is for"},
    {"content_type", Code, "the kind of a push message"},
    {"badge", Number, "a count on the app's icon"},
    {"sound", Code, "the name of a notification's sound"},
    // Records' numbers and kinds: which record, not whose.
    {"id", Id, "a record's number in the service (an order, a job, a batch)"},
    {"ID", Id, "a record's number in the service"},
    {"orderId", Id, "an order's number in the service"},
    {"batchId", Id, "a batch's number in the service"},
    {"batchNo", Small, "an order's place in its batch"},
    {"category", Small, "a service category's number"},
    {"pCategory", Small, "a parent service category's number"},
    {"type", Small | Code, "a record's kind"},
    {"orderType", Small, "an order's kind"},
    {"orderState", Small, "an order's state"},
    {"sendType", Small, "how an order is sent"},
    {"payType", Small, "how an order is paid"},
    {"mapType", Small, "which map kit"},
    {"clientType", Small, "which client"},
    {"online", Small | Flag, "on duty or off"},
    // Paging and counts.
    {"page", Small, "a page number"},
    {"limit", Small, "a page's size"},
    {"offset", Number | Small, "where a page starts"},
    {"maxPage", Number, "how many pages"},
    {"total", Number, "how many records"},
    {"cnt", Number, "how many records"},
    {"batchCnt", Number, "how many orders a batch holds"},
    {"count", Number, "how many records"},
    // When the order flow's steps happened: a time, not a person.
    {"createAt", Time, "when a record was made"},
    {"updateAt", Time, "when a record changed"},
    {"catchAt", Time, "when an order was grabbed"},
    {"arriveAt", Time, "when the courier arrived"},
    {"takeAt", Time, "when the goods were taken"},
    {"takeingAt", Time, "when the goods were taken"},
    {"sendAt", Time, "when an order was delivered"},
    {"finishAt", Time, "when an order was finished"},
    {"cancelAt", Time, "when an order was cancelled"},
    // What holds the service's records, in its replies and push messages: the records' own
    // keys decide what of them is shown (a courier's name and phone are not).
    {"postman", Records, "the courier's own record (sign-in, profile)"},
    {"order", Records, "one order"},
    {"orders", Records, "a list of orders, or a batch's member orders"},
    {"batch", Records, "a batch of orders"},
    {"business", Records, "one local-service job, or a list of them"},
    {"bill", Records, "the courier's bills"},
    {"points", Records, "the courier's points records"},
    {"credit", Records, "the courier's credit records"},
    {"notices", Records, "the notices to couriers"},
    {"suggestions", Records, "the courier's feedback and its answers"},
    {"categories", Records, "service categories"},
    {"categorys", Records, "service categories"},
    {"items", Records, "the groups and kinds of a service category"},
    {"extras", Records, "the record a push message carries (an offer, a status)"},
    {"data", Records, "the record a push notification carries"},
    {"aps", Records, "a push notification's alert, badge and sound"},
    {"userInfo", Records, "the record a notification carries (an offer)"},
    {"photo", Records, "the goods photos sent with a pick-up: how many, and when each was taken"},
    {"list", Records, "the photos of a pick-up"},
    {"pics", Records, "an order's photos from its customer: when each was taken"},
    {"postmanPics", Records, "an order's goods photos from its courier: when each was taken"},
    {"position", Records,
     "the courier's reported position: its map kind (its numbers are no "
     "safe key's)"},
};

// The names of the keys the app and the service use (in requests, replies, push messages, the
// app's settings and its stored records), besides the safe keys above: a key on neither list
// is written as its kind and size, since a key may itself be a datum (a name as a key).
constexpr const char* kAppKeys[] = {
    "ID",
    "account",
    "action",
    "active",
    "addr",
    "addr1",
    "address",
    "addresstype",
    "alert",
    "amount",
    "answer",
    "answerAt",
    "apiBase",
    "aps",
    "aptitude",
    "area",
    "arriveAt",
    "attitude",
    "audioOutput",
    "background",
    "badge",
    "balance",
    "bankCards",
    "bankName",
    "bankNumber",
    "batch",
    "batchCnt",
    "batchId",
    "batchMileage",
    "batchNo",
    "batchSku",
    "bearing_after",
    "bearing_before",
    "bill",
    "bills",
    "body",
    "bodySize",
    "boundingbox",
    "bundleVersion",
    "business",
    "businessChange",
    "businessConfirm",
    "businessFinish",
    "cancel",
    "cancelAt",
    "cancelFrom",
    "cancelReason",
    "cancels",
    "card",
    "carryOut",
    "catchAt",
    "categories",
    "category",
    "categoryName",
    "categorys",
    "change",
    "city",
    "cityCode",
    "city_district",
    "clientType",
    "cnt",
    "code",
    "commission",
    "commissionScale",
    "conc",
    "confirm",
    "content",
    "contentType",
    "content_type",
    "coordinates",
    "count",
    "country",
    "country_code",
    "courierId",
    "couriers",
    "createAt",
    "credit",
    "currentOrders",
    "data",
    "dev",
    "device",
    "deviceInfo",
    "deviceModel",
    "disc",
    "display_name",
    "distance",
    "driving_side",
    "duration",
    "email",
    "end",
    "endAddr2",
    "endLatitude",
    "endLongitude",
    "entryTime",
    "error",
    "evaluate",
    "evaluation",
    "evaluation1",
    "evaluation2",
    "evaluation3",
    "evaluation4",
    "evaluationAt",
    "evaluationContent",
    "ext",
    "extras",
    "fee",
    "feeFirsrt",
    "file",
    "filename",
    "files",
    "finish",
    "finishAt",
    "foreground",
    "form",
    "format",
    "from",
    "fromPhone",
    "geocoderBase",
    "geometries",
    "geometry",
    "got",
    "gotCommission",
    "headers",
    "hint",
    "hot",
    "hotline",
    "http",
    "hx",
    "icon",
    "id",
    "identity",
    "identityPic1",
    "identityPic2",
    "identityPic3",
    "ids",
    "importance",
    "inactive",
    "intersections",
    "items",
    "job",
    "kind",
    "languages",
    "lastLoginAt",
    "lat",
    "latitude",
    "left",
    "legs",
    "level",
    "licence",
    "limit",
    "list",
    "location",
    "loginInfo",
    "lon",
    "longitude",
    "loseAnswer",
    "lucre",
    "maneuver",
    "mapType",
    "mature",
    "maxPage",
    "message",
    "method",
    "mileage",
    "mileages",
    "mode",
    "modifier",
    "month",
    "mqtt",
    "msg",
    "name",
    "next",
    "no",
    "noAnswer",
    "notice",
    "notices",
    "offset",
    "once",
    "online",
    "open",
    "order",
    "orderCancel",
    "orderId",
    "orderState",
    "orderType",
    "orders",
    "osm_id",
    "osm_type",
    "other",
    "out",
    "overview",
    "pCategory",
    "pCategoryName",
    "page",
    "password",
    "path",
    "pay",
    "payAt",
    "payNumber",
    "payType",
    "payfor",
    "phone",
    "photo",
    "photo1",
    "photo2",
    "photo3",
    "pics",
    "pid",
    "place_id",
    "place_rank",
    "points",
    "position",
    "post",
    "postman",
    "postmanIcon",
    "postmanId",
    "postmanName",
    "postmanNo",
    "postmanPhone",
    "postmanPics",
    "postmanRate",
    "previous",
    "price",
    "profession",
    "proposal",
    "push",
    "pushAppKey",
    "pushBroker",
    "pushCaFile",
    "pushEnd",
    "pushError",
    "pushId",
    "pushPassword",
    "pushRange",
    "pushStart",
    "pushUser",
    "pushed",
    "pushs",
    "qqAppId",
    "qqAppKey",
    "rate",
    "reason",
    "records",
    "referLucre",
    "refereePostman",
    "refereeUser",
    "referrals",
    "referrer",
    "refund",
    "refundFee",
    "registrationId",
    "remark",
    "requests",
    "result",
    "right",
    "routeBase",
    "routes",
    "sendAt",
    "sendType",
    "sessionId",
    "shareKey",
    "shipping",
    "shortVersion",
    "sid",
    "size",
    "sku",
    "sound",
    "speechAppId",
    "speed",
    "speedFirst",
    "start",
    "startAddr2",
    "startLatitude",
    "startLongitude",
    "state",
    "stateBJ",
    "status",
    "steps",
    "subject",
    "success",
    "suggestion",
    "suggestions",
    "summary",
    "systemVersion",
    "takeAt",
    "takeingAt",
    "takeout",
    "target",
    "tileBase",
    "tilesServed",
    "tip",
    "to",
    "todayLucre",
    "todayOrders",
    "total",
    "touch",
    "type",
    "u",
    "uid",
    "updateAt",
    "url",
    "urls",
    "user",
    "userIcon",
    "userId",
    "userInfo",
    "userName",
    "userPhone",
    "validation",
    "verify",
    "via",
    "waypoints",
    "webBase",
    "wechatAppId",
    "wechatSecret",
    "weekLucre",
    "weekOrders",
    "weight",
    "weight_name",
    "work",
    "workLife",
    "year",
    "zone",
};

// The codes of the app and the service, the only texts a Code key shows: what a request or a
// push message is for, the kinds of push messages, a notification's sound, a route's result and
// its geometry. Any other text under such a key (a name in an error's code) is its kind.
constexpr const char* kCodes[] = {
    // The service's actions (a reply's "action").
    "arrive",
    "cancel",
    "catch",
    "choose",
    "detail",
    "details",
    "list",
    "modify",
    "notice",
    "position",
    "profile",
    "pushid",
    "refer",
    "refuse",
    "sendto",
    "setup",
    "situation",
    "suggestion",
    "suggestionList",
    "take",
    "upload",
    "withdraw",
    "code",
    "login",
    "verify",
    "confirm",
    "finish",
    "evaluate",
    "change",
    "order",
    "ordernew",
    "batchnew",
    "businessnew",
    "postmanpass",
    "postmanunpass",
    "businesscancel",
    "businessconfirm",
    "businesschange",
    "businessfinish",
    "systemnotify",
    "status",
    "default",
    "Ok",
    "NoRoute",
    "NoSegment",
    "InvalidUrl",
    "InvalidService",
    "InvalidVersion",
    "InvalidOptions",
    "InvalidQuery",
    "InvalidValue",
    "TooBig",
    "NotImplemented",
    "DisabledDataset",
    "LineString",
};

// A shown text is at most this long; a longer one is written as its kind and size.
constexpr qsizetype kShownTextChars = 200;
// An array shows this many of its elements, then how many it holds.
constexpr qsizetype kShownElements = 3;
// Nesting deeper than this is written as its kind only (the walk's stack stays small).
constexpr int kMaxDepth = 64;
// A string that holds JSON is walked when it is this short, and as long as the walk has
// parsed no more than kEmbeddedBudget characters of such strings; else it is its kind.
constexpr qsizetype kEmbeddedChars = 16 * 1024;
constexpr qsizetype kEmbeddedBudget = 64 * 1024;

const QString kEllipsis = QStringLiteral("…");

// The entry of `key` on the list, or null.
const SafeKey* safeKey(const QString& key) {
    static const QHash<QString, const SafeKey*> keys = [] {
        QHash<QString, const SafeKey*> hash;
        for (const SafeKey& safe : kSafeKeys) hash.insert(QString::fromLatin1(safe.key), &safe);
        return hash;
    }();
    return keys.value(key, nullptr);
}

// Plain text: printable ASCII without quotes, backslashes or control characters, or any
// letter of a script (the service's messages are Chinese). Shown when its key is safe.
bool isPlainText(QStringView text) {
    for (const QChar c : text) {
        if (c.isHighSurrogate() || c.isLowSurrogate()) return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') ||
            c == QLatin1Char('\\'))
            return false;
        if (c.unicode() >= 0x80 && !c.isPrint()) return false;
    }
    return true;
}

// A key the log writes as it is: a name of ASCII letters, digits and "_-.$", not too long.
bool isPlainName(QStringView name) {
    if (name.isEmpty() || name.size() > 64) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.' || u == '$';
        if (!ok) return false;
    }
    return true;
}

QString kindAndSize(const char* kind, qsizetype size) {
    return QStringLiteral("<%1, %2>").arg(QLatin1String(kind)).arg(size);
}

QString numberText(double d) {
    if (!std::isfinite(d)) return QStringLiteral("<number>");
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 17);
}

// Whether a key is one the app or the service uses (a safe key, or one of kAppKeys).
bool isAppKey(const QString& key) {
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const char* name : kAppKeys) set.insert(QString::fromLatin1(name));
        for (const SafeKey& safe : kSafeKeys) set.insert(QString::fromLatin1(safe.key));
        return set;
    }();
    return keys.contains(key);
}

bool isCode(const QString& text) {
    static const QSet<QString> codes = [] {
        QSet<QString> set;
        for (const char* code : kCodes) set.insert(QString::fromLatin1(code));
        return set;
    }();
    return codes.contains(text);
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether `text` is 1 to `most` ASCII digits.
bool isDigits(QStringView text, qsizetype most) {
    if (text.isEmpty() || text.size() > most) return false;
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// A record's number as text: up to 20 digits.
bool isIdText(QStringView text) { return isDigits(text, 20); }
bool isIdNumber(double d) { return d >= 0 && d < 9007199254740992.0 && d == std::floor(d); }

// A small number: up to three digits, maybe negative.
bool isSmallText(QStringView text) {
    return isDigits(text.startsWith(QLatin1Char('-')) ? text.mid(1) : text, 3);
}
bool isSmallNumber(double d) { return std::fabs(d) <= 999 && d == std::floor(d); }

// Reads `count` ASCII digits at `at`, moving `at` past them.
bool digitsAt(QStringView text, qsizetype& at, qsizetype count) {
    if (at + count > text.size() || !isDigits(text.mid(at, count), count)) return false;
    at += count;
    return true;
}
bool charAt(QStringView text, qsizetype& at, QStringView chars) {
    if (at >= text.size() || !chars.contains(text.at(at))) return false;
    ++at;
    return true;
}

// A time of day at `at` ("09:26", "09:26:07", "09:26:07.5", with "Z" or "+08:00" after it).
bool timeAt(QStringView text, qsizetype& at) {
    if (!digitsAt(text, at, 2) || !charAt(text, at, u":") || !digitsAt(text, at, 2)) return false;
    if (charAt(text, at, u":")) {
        if (!digitsAt(text, at, 2)) return false;
        if (charAt(text, at, u".,")) {
            const qsizetype from = at;
            while (at < text.size() && isAsciiDigit(text.at(at)) && at - from < 9) ++at;
            if (at == from) return false;
        }
    }
    if (charAt(text, at, u"Z")) return true;
    if (charAt(text, at, u"+-")) {
        if (!digitsAt(text, at, 2)) return false;
        charAt(text, at, u":");
        return digitsAt(text, at, 2);
    }
    return true;
}

// A date, with its time when one follows ("2026-12-16", "2026/12/16 09:26:07",
// "2026-12-16T09:26:07.5+08:00"), or a time of day alone: nothing else.
bool isTime(QStringView text) {
    qsizetype at = 0;
    if (text.size() >= 3 && text.at(2) == QLatin1Char(':'))
        return timeAt(text, at) && at == text.size();
    if (!digitsAt(text, at, 4) || at >= text.size()) return false;
    const QChar separator = text.at(at);
    if (!charAt(text, at, u"-/.") || !digitsAt(text, at, 2) ||
        !charAt(text, at, QStringView(&separator, 1)) || !digitsAt(text, at, 2))
        return false;
    if (at == text.size()) return true;
    return charAt(text, at, u"T ") && timeAt(text, at) && at == text.size();
}

// The installation's key for the digests of records' numbers: made at random the first time,
// kept in the data folder (owner-only), so that it goes with the app's data; one for each data
// folder the process uses. When it cannot be written, this process keeps the one it made.
constexpr qsizetype kDigestKeyBytes = 32;
const char* const kDigestKeyFile = "log-digest.key";

QByteArray digestKey() {
    static QMutex mutex;
    static QString keyDir;
    static QByteArray key;
    QMutexLocker lock(&mutex);
    const QString dir = DataDirectory::path();
    if (key.isEmpty() || dir != keyDir) {
        keyDir = dir;
        const QString path = DataDirectory::filePath(QLatin1String(kDigestKeyFile));
        QFile file(path);
        key = file.open(QIODevice::ReadOnly) ? file.read(kDigestKeyBytes + 1) : QByteArray();
        if (key.size() != kDigestKeyBytes) {
            key.resize(kDigestKeyBytes);
            QRandomGenerator::system()->generate(key.begin(), key.end());
            QString error;
            DataDirectory::writeFile(path, key, &error);
        }
    }
    return key;
}

// A record's number as the log shows it: "<id kqzvbnma>", eight letters of its keyed digest
// (HMAC-SHA-256 under the installation's key). The same number reads the same in every line of
// one installation; the number cannot be read back from it, nor told by another installation.
// Letters only, so that the last net finds no number in it.
QString idDigest(QStringView digits) {
    const QByteArray mac =
        QMessageAuthenticationCode::hash(digits.toUtf8(), digestKey(), QCryptographicHash::Sha256);
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | quint8(mac.at(i));
    QString letters;
    for (int i = 0; i < 8; ++i, bits /= 26) letters += QLatin1Char(char('a' + bits % 26));
    return QStringLiteral("<id ") + letters + QLatin1Char('>');
}

// What a text under `key` shows when it is of a kind the key holds (a record's number as its
// digest, a small number or a code as it is, a time or the service's message through the last
// net), else nothing.
std::optional<QString> shownText(const SafeKey* key, const QString& text) {
    if (!key) return std::nullopt;
    if ((key->kinds & Id) && isIdText(text)) return idDigest(text);
    if (((key->kinds & Small) && isSmallText(text)) || ((key->kinds & Code) && isCode(text)))
        return QLatin1Char('"') + text + QLatin1Char('"');
    if (((key->kinds & Time) && isTime(text)) ||
        ((key->kinds & Text) && text.size() <= kShownTextChars && isPlainText(text)))
        return QLatin1Char('"') + Log::mask(text) + QLatin1Char('"');
    return std::nullopt;
}

// What a JSON number under `key` shows when it is of a kind the key holds, else nothing.
std::optional<QString> shownNumber(const SafeKey* key, double d) {
    if (!key || !std::isfinite(d)) return std::nullopt;
    if ((key->kinds & Id) && isIdNumber(d)) return idDigest(numberText(d));
    if ((key->kinds & Small) && isSmallNumber(d)) return numberText(d);
    if (key->kinds & Number) return Log::mask(numberText(d));
    return std::nullopt;
}

// Whether `text` looks like JSON (an object or an array), and where it starts.
bool looksLikeJson(QStringView text) {
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        return c == QLatin1Char('{') || c == QLatin1Char('[');
    }
    return false;
}

class Walk {
  public:
    // `reply`: the value walked is a reply to a request, whose top-level "msg" is the
    // service's own message.
    Walk(qsizetype limit, bool reply) : limit_(std::max<qsizetype>(limit, 1)), reply_(reply) {}

    // `v` under `key`'s entry on the list (null: not on it, or a key above it is not); `open`:
    // whether the objects in `v` show their safe keys' values (every key down to `v` is on
    // the list).
    void value(const QJsonValue& v, const SafeKey* key, bool open, int depth) {
        if (full()) return;
        switch (v.type()) {
            case QJsonValue::Null:
                put(u"null");
                return;
            case QJsonValue::Bool:
                put(key && (key->kinds & Flag) ? (v.toBool() ? u"true" : u"false") : u"<flag>");
                return;
            case QJsonValue::Double:
                put(shownNumber(key, v.toDouble()).value_or(QStringLiteral("<number>")));
                return;
            case QJsonValue::String:
                text(v.toString(), key, open, depth);
                return;
            case QJsonValue::Array:
                array(v.toArray(), key, open, depth);
                return;
            case QJsonValue::Object:
                object(v.toObject(), open, depth);
                return;
            case QJsonValue::Undefined:
                break;
        }
        put(u"<unknown>");
    }

    // A body: JSON walked, anything else its kind and size.
    void body(const QByteArray& bytes, int depth) {
        if (bytes.trimmed().isEmpty()) {
            put(kindAndSize("empty body", bytes.size()));
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || doc.isNull()) {
            put(kindAndSize("not JSON, bytes", bytes.size()));
            return;
        }
        value(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), nullptr, true,
              depth);
    }

    QString result() {
        // Cut before the piece that crossed the bound, not inside it: half of a number in a
        // shown text would slip past the last net.
        if (out_.size() > limit_) {
            out_.truncate(lastStart_);
            out_ += kEllipsis;
        }
        return out_;
    }

  private:
    bool full() const { return out_.size() > limit_; }
    void put(QStringView s) {
        if (full()) return;
        lastStart_ = out_.size();
        out_ += s;
    }
    void put(const QString& s) { put(QStringView(s)); }
    void kind(QStringView what, qsizetype size) {
        if (full()) return;
        lastStart_ = out_.size();
        out_ += u'<';
        out_ += what;
        out_ += u", ";
        out_ += QString::number(size);
        out_ += u'>';
    }

    void quoted(QStringView s) {
        put(u"\"");
        put(s);
        put(u"\"");
    }

    void text(const QString& s, const SafeKey* key, bool open, int depth) {
        // A string that holds JSON is walked as JSON is (its own keys decide, below the
        // string's key), when it is short enough and the walk has parsed little of such
        // strings yet.
        if (looksLikeJson(s)) {
            if (depth < kMaxDepth && s.size() <= kEmbeddedChars && budget_ >= s.size()) {
                budget_ -= s.size();
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(s.toUtf8(), &error);
                if (error.error == QJsonParseError::NoError && !doc.isNull()) {
                    put(u"<JSON text ");
                    if (doc.isObject())
                        object(doc.object(), open, depth + 1);
                    else
                        array(doc.array(), nullptr, open, depth + 1);
                    put(u">");
                    return;
                }
            }
            kind(u"text", s.size());
            return;
        }
        if (const std::optional<QString> shown = shownText(key, s))
            put(*shown);
        else
            kind(u"text", s.size());
    }

    // The elements of an array take the meaning of its key: a safe key's numbers are shown,
    // its objects' values are decided by their own keys.
    void array(const QJsonArray& a, const SafeKey* key, bool open, int depth) {
        if (depth >= kMaxDepth) {
            put(kindAndSize("array", a.size()));
            return;
        }
        put(u"[");
        const qsizetype shown = std::min<qsizetype>(a.size(), kShownElements);
        for (qsizetype i = 0; i < shown && !full(); ++i) {
            if (i > 0) put(u",");
            value(a.at(i), key, open, depth + 1);
        }
        if (a.size() > shown) put(QStringLiteral(",…%1 in all").arg(a.size()));
        put(u"]");
    }

    // An object's values are decided by their own keys, and shown only when it is `open`:
    // each key above it is on the list (a safe key's object does not make what it holds
    // safe, and a key off the list closes everything below it).
    void object(const QJsonObject& o, bool open, int depth) {
        if (depth >= kMaxDepth) {
            put(kindAndSize("object", o.size()));
            return;
        }
        put(u"{");
        bool first = true;
        for (auto it = o.begin(); it != o.end() && !full(); ++it) {
            if (!first) put(u",");
            first = false;
            const QString key = it.key();
            if (isPlainName(key) && isAppKey(key))
                quoted(key);
            else
                kind(u"key", key.size());
            put(u":");
            const SafeKey* entry = open ? safeKey(key) : nullptr;
            // The service's message stands at the top of its reply; below it, free text.
            if (entry && (entry->kinds & Text) && !(reply_ && depth == 0)) entry = nullptr;
            value(it.value(), entry, entry != nullptr, depth + 1);
        }
        put(u"}");
    }

    qsizetype limit_;
    bool reply_;
    qsizetype budget_ = kEmbeddedBudget;
    qsizetype lastStart_ = 0;  // where the last piece written starts
    QString out_;
};

// A path segment as the log shows it: plain names and numbers as they are; a segment that
// holds a fraction or a list of numbers (a route's waypoints) as "<coordinates>"; anything
// else (an escape, a name in another script) as its kind and size.
QString shownSegment(QStringView segment) {
    bool plain = true, numeric = true, digit = false, fraction = false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const char16_t u = segment.at(i).unicode();
        const bool isDigit = u >= '0' && u <= '9';
        digit = digit || isDigit;
        if (u == '.' && i > 0 && i + 1 < segment.size() && segment.at(i - 1).isDigit() &&
            segment.at(i + 1).isDigit())
            fraction = true;
        if (!(isDigit || u == '.' || u == ',' || u == ';' || u == '-' || u == '+')) numeric = false;
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || isDigit || u == '_' ||
                        u == '-' || u == '.' || u == '~' || u == '@' || u == '+';
        if (!ok) plain = false;
    }
    if (digit && (fraction || (numeric && !plain))) return QStringLiteral("<coordinates>");
    if (plain) return segment.toString();
    return kindAndSize("text", segment.size());
}

struct UrlParts {
    QString head;   // scheme://host[:port], or empty when the URL does not read as one
    QString path;   // as shown
    QString query;  // as shown, with its '?'
};

UrlParts urlParts(const QString& url) {
    UrlParts parts;
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty()) return parts;
    const QString host = u.host(QUrl::FullyEncoded);
    bool hostPlain = true;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char('[') &&
            c != QLatin1Char(']'))
            hostPlain = false;
    if (!hostPlain || !isPlainName(u.scheme())) return parts;
    const bool v6 = host.contains(QLatin1Char(':'));
    parts.head = u.scheme() + QStringLiteral("://") +
                 (v6 ? QLatin1Char('[') + host + QLatin1Char(']') : host);
    if (u.port() >= 0) parts.head += QLatin1Char(':') + QString::number(u.port());
    const QString path = u.path(QUrl::FullyEncoded);
    const QStringList segments = path.split(QLatin1Char('/'));
    QStringList shown;
    for (const QString& s : segments) shown << (s.isEmpty() ? s : shownSegment(s));
    parts.path = shown.join(QLatin1Char('/'));
    if (u.hasQuery()) {
        QStringList items;
        const QString query = u.query(QUrl::FullyEncoded);
        for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            const QString name =
                QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
            const QString shownName =
                isPlainName(name) && isAppKey(name) ? name : kindAndSize("name", name.size());
            if (eq < 0) {
                items << shownName;
                continue;
            }
            const QString value = QUrl::fromPercentEncoding(item.mid(eq + 1).toUtf8());
            items << shownName + QLatin1Char('=') + Log::shownField(name, value);
        }
        parts.query = QLatin1Char('?') + items.join(QLatin1Char('&'));
    }
    return parts;
}

}  // namespace

bool Log::isSafeKey(QStringView key) { return safeKey(key.toString()) != nullptr; }

QString Log::shown(const QJsonValue& value, qsizetype limit) {
    Walk walk(limit, true);
    walk.value(value, nullptr, true, 0);
    return walk.result();
}

QString Log::shownRecord(const QJsonValue& value, qsizetype limit) {
    Walk walk(limit, false);
    walk.value(value, nullptr, true, 0);
    return walk.result();
}

QString Log::shown(const QVariantMap& map, qsizetype limit) {
    return shownRecord(QJsonValue(QJsonObject::fromVariantMap(map)), limit);
}

QString Log::shownBody(const QByteArray& body, qsizetype limit) {
    Walk walk(limit, true);
    walk.body(body, 0);
    return walk.result();
}

QString Log::shownField(const QString& name, const QString& value) {
    if (!looksLikeJson(value))
        if (std::optional<QString> shown = shownText(safeKey(name), value)) {
            // A field's value stands alone, without the quotes of a JSON text.
            if (shown->startsWith(QLatin1Char('"'))) *shown = shown->mid(1, shown->size() - 2);
            return *shown;
        }
    return kindAndSize("text", value.size());
}

QString Log::shownUrl(const QString& url, bool withPath) {
    const UrlParts parts = urlParts(url);
    if (parts.head.isEmpty()) return kindAndSize("address", url.size());
    if (!withPath) return parts.head + (parts.path.isEmpty() ? QString() : QStringLiteral("/…"));
    return parts.head + parts.path + parts.query;
}

QString Log::shownPath(const QString& url) {
    const UrlParts parts = urlParts(url);
    if (parts.head.isEmpty()) return kindAndSize("address", url.size());
    return parts.path;
}

}  // namespace platform
