#include "platform/settings/Settings.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/location/FixedLocationSource.h"
#include "platform/log/Log.h"
#include "platform/push/CaFile.h"
#include "platform/store/ReadableFile.h"

namespace platform {

namespace {

const char* const kDefaultApiBase = "http://127.0.0.1:8080";
const char* const kDefaultPushBroker = "mqtt://127.0.0.1:1883";

const char* const kNotHttp = "is not an http:// or https:// URL with a host";
// How many unknown keys the log line names.
constexpr qsizetype kUnknownKeysNamed = 5;

// A settings file holds a few kilobytes (a thousand keys hold some 20 KiB): more than this
// is no settings file.
constexpr qsizetype kSettingsFileBytes = 1024 * 1024;
// How long a pipe may be without a program that writes to it ("--settings <(...)" has one
// from the start), and how long that program may take to write it all.
constexpr int kPipeWriterMs = 1000;
constexpr int kPipeWriteMs = 10 * 1000;

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads the settings file `path`, that exists and is no folder, into `bytes`: a regular file
// or a pipe that a program writes to, up to kSettingsFileBytes. Returns why it cannot,
// a message naming `path`; empty once read.
QString readSettingsFile(const QString& path, QByteArray* bytes) {
    const QByteArray name = QFile::encodeName(path);
    const QString notAFile =
        QStringLiteral("%1 is %2, not a settings file (a regular file or a pipe)");
    auto kindProblem = [&](mode_t mode) -> QString {
        if (S_ISREG(mode) || S_ISFIFO(mode)) return QString();
        if (S_ISCHR(mode) || S_ISBLK(mode)) return notAFile.arg(path, QStringLiteral("a device"));
        if (S_ISSOCK(mode)) return notAFile.arg(path, QStringLiteral("a socket"));
        return notAFile.arg(path, QStringLiteral("not a file"));
    };
    // The kind first, so that a device is not even opened; then again of what was opened.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno));
    if (QString why = kindProblem(status.st_mode); !why.isEmpty()) return why;
    // Without O_NONBLOCK, opening a pipe that no program writes to waits for one for ever.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno));
    const QString tooLarge =
        QStringLiteral("%1 holds more than 1 MiB, which no settings file does").arg(path);
    QString why;
    if (::fstat(fd, &status) != 0) {
        why = QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno));
    } else if (why = kindProblem(status.st_mode); why.isEmpty()) {
        if (S_ISREG(status.st_mode) && status.st_size > kSettingsFileBytes) why = tooLarge;
    }
    // A pipe ends when no program holds it open to write any more; until one has, reading
    // finds its end too: a pipe counts as written to once something came or a read waits.
    bool written = !S_ISFIFO(status.st_mode);
    QElapsedTimer clock;
    clock.start();
    char buffer[16 * 1024];
    while (why.isEmpty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            written = true;
            bytes->append(buffer, n);
            if (bytes->size() > kSettingsFileBytes) why = tooLarge;
        } else if (n == 0) {
            if (written) break;
            if (clock.elapsed() >= kPipeWriterMs)
                why = QStringLiteral("%1 is a pipe that no program writes to (none came in 1 s)")
                          .arg(path);
            else
                ::poll(nullptr, 0, 20);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            written = true;
            const qint64 left = kPipeWriteMs - clock.elapsed();
            if (left <= 0) {
                why = QStringLiteral("%1 is a pipe whose program did not finish writing in 10 s")
                          .arg(path);
            } else {
                pollfd readable{fd, POLLIN, 0};
                ::poll(&readable, 1, int(left));
            }
        } else if (errno != EINTR) {
            why = QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno));
        }
    }
    ::close(fd);
    return why;
}

// The port written in an http(s) or mqtt(s) URL without a user, when it is not a number from
// 1 to 65535 (which makes the URL invalid): why; empty otherwise. Port 0 is refused apart.
QString portProblem(const QString& text) {
    const qsizetype slashes = text.indexOf(QLatin1String("://"));
    if (slashes < 0 || text.contains(QLatin1Char('@'))) return QString();
    qsizetype end = slashes + 3;
    while (end < text.size() && !QStringLiteral("/?#").contains(text.at(end))) ++end;
    const QString authority = text.mid(slashes + 3, end - slashes - 3);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || authority.lastIndexOf(QLatin1Char(']')) > colon) return QString();
    const QString port = authority.mid(colon + 1);
    bool number = !port.isEmpty() && port.size() <= 5;
    for (const QChar c : port) number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (number && port.toInt() >= 1 && port.toInt() <= 65535) return QString();
    if (number && port.toInt() == 0) return QString();
    return QStringLiteral("has port \"%1\", which is not a number from 1 to 65535").arg(port);
}

bool hasScheme(const QString& text, std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes)
        if (text.startsWith(QLatin1String(scheme) + QLatin1String("://"), Qt::CaseInsensitive))
            return true;
    return false;
}

bool isHttpUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Why `text` cannot serve as a base the app joins its paths to: an http(s) URL with a host,
// without a user or a password, a port 0 or a fragment, nor a query unless `queryAllowed`.
// Empty when it can.
QString baseProblem(const QString& text, bool queryAllowed) {
    const QUrl url(text);
    const QString credentials = QStringLiteral("; a base holds no user or password");
    if (hasScheme(text, {"http", "https"}))
        if (const QString why = portProblem(text); !why.isEmpty()) return why;
    if (!isHttpUrl(url)) return QString::fromLatin1(kNotHttp);
    if (!url.userName().isEmpty() && !url.password().isEmpty())
        return QStringLiteral("holds a user and a password") + credentials;
    if (!url.userName().isEmpty()) return QStringLiteral("holds a user") + credentials;
    if (!url.password().isEmpty()) return QStringLiteral("holds a password") + credentials;
    if (url.port() == 0) return QStringLiteral("has port 0");
    if (url.hasQuery() && !queryAllowed)
        return QStringLiteral(
            "has a query; a base ends with its path, the app adds its own "
            "paths and queries after it");
    if (url.hasFragment())
        return QStringLiteral(
            "has a fragment; a base ends with its path, the app adds its own "
            "paths and queries after it");
    return QString();
}

// A tile template's braces as a browser's address bar writes them ("%7Bz%7D"), as braces.
QString withBraces(QString tiles) {
    return tiles.replace(QLatin1String("%7B"), QLatin1String("{"), Qt::CaseInsensitive)
        .replace(QLatin1String("%7D"), QLatin1String("}"), Qt::CaseInsensitive);
}

// Why `written`, a tile base or template, cannot serve the map; empty when it can.
QString tileBaseProblem(const QString& written) {
    const QString tiles = withBraces(written);
    // Braces are looked for where the log shows them: a password and a query's key or token
    // are masked, and what they hold is never quoted.
    const QString shown = Log::maskValue(tiles);
    // Placeholders of other template languages, which the map would fill inside: "${z}"
    // becomes "$5", "{{z}}" becomes "{5}".
    static const QRegularExpression foreign(QStringLiteral("\\$\\{[^{}]*+\\}|\\{\\{[^{}]*+\\}\\}"));
    QStringList others;
    for (auto m = foreign.globalMatch(shown); m.hasNext();) {
        const QString name = m.next().captured();
        if (!others.contains(name)) others << name;
    }
    if (!others.isEmpty()) {
        return QStringLiteral(
                   "holds %1, which the map does not fill: it fills {z}, {x} and {y}, each in "
                   "single braces without a $")
            .arg(others.join(QStringLiteral(", ")));
    }
    // The placeholders the map fills, and what the URL is once they are filled.
    QStringList unfilled;
    int filled = 0;
    QString url = tiles, shownFilled = shown;
    static const QRegularExpression placeholder(QStringLiteral("\\{[^{}]*+\\}"));
    for (auto m = placeholder.globalMatch(shown); m.hasNext();) {
        const QString name = m.next().captured();
        if (name == QLatin1String("{z}") || name == QLatin1String("{x}") ||
            name == QLatin1String("{y}")) {
            if (shownFilled.contains(name)) ++filled;
            shownFilled.replace(name, QStringLiteral("0"));
            url.replace(name, QStringLiteral("0"));
        } else if (!unfilled.contains(name)) {
            unfilled << name;
        }
    }
    if (!unfilled.isEmpty()) {
        return QStringLiteral(
                   "holds the placeholder%1 %2, which the map does not fill "
                   "(it fills {z}, {x} and {y})")
            .arg(unfilled.size() > 1 ? QStringLiteral("s") : QString(),
                 unfilled.join(QStringLiteral(", ")));
    }
    if (shownFilled.contains(QLatin1Char('{')) || shownFilled.contains(QLatin1Char('}')))
        return QStringLiteral("holds a brace outside the placeholders {z}, {x} and {y}");
    if (filled != 0 && filled != 3)
        return QStringLiteral("is a template without all of {z}, {x} and {y}");
    const QString why = baseProblem(url, filled == 3);
    if (why == QLatin1String(kNotHttp))
        return why + QStringLiteral(" (an empty tileBase draws no tiles)");
    return why;
}

// The JSON value a text holds when it is a single value other than an object or an array
// ("null", "\"x\"", 12), which Qt does not read at the top; none otherwise.
std::optional<QJsonValue> singleJsonValue(QByteArray bytes) {
    if (bytes.startsWith("\xef\xbb\xbf")) bytes.remove(0, 3);
    const QJsonDocument doc = QJsonDocument::fromJson('[' + bytes + ']');
    if (!doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().first();
}

// "a JSON array", "JSON null", ... as a message names what a file holds.
QString jsonKindOf(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
            return QStringLiteral("JSON null");
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("JSON true") : QStringLiteral("JSON false");
        case QJsonValue::Double:
            return QStringLiteral("a JSON number");
        case QJsonValue::String:
            return QStringLiteral("a JSON string");
        case QJsonValue::Array:
            return QStringLiteral("a JSON array");
        case QJsonValue::Object:
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("a JSON object");
}

bool isMqttUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("mqtt") || scheme == QLatin1String("mqtts")) &&
           !url.host().isEmpty();
}

// "line L, column C" of a byte offset into `bytes` (both counted from 1).
QString lineAndColumn(const QByteArray& bytes, int offset) {
    const QByteArray before = bytes.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(before.size() - before.lastIndexOf('\n'));
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString jsonTypeName(const QJsonValue& value) {
    return value.isArray() ? QStringLiteral("an array") : QStringLiteral("an object");
}

// The text of each number written as a value of the JSON object in `bytes`, by key (the last
// when a key is written twice). `bytes` is known to hold a JSON object.
QHash<QString, QByteArray> numbersWritten(const QByteArray& bytes) {
    QHash<QString, QByteArray> numbers;
    const qsizetype size = bytes.size();
    qsizetype i = bytes.indexOf('{') + 1;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto skipSpace = [&] {
        while (i < size && isSpace(bytes.at(i))) ++i;
    };
    // The end of the string whose opening quote stands at `from`.
    auto stringEnd = [&](qsizetype from) {
        qsizetype j = from + 1;
        while (j < size && bytes.at(j) != '"') j += bytes.at(j) == '\\' ? 2 : 1;
        return j + 1;
    };
    // The end of the value at `j`: a string, a number or a word, an object or an array.
    auto valueEnd = [&](qsizetype j) {
        const char first = bytes.at(j);
        if (first == '"') return stringEnd(j);
        if (first != '{' && first != '[') {
            while (j < size && !isSpace(bytes.at(j)) && bytes.at(j) != ',' && bytes.at(j) != '}')
                ++j;
            return j;
        }
        int depth = 0;
        do {
            const char c = bytes.at(j);
            if (c == '"') {
                j = stringEnd(j);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') --depth;
            ++j;
        } while (depth > 0 && j < size);
        return j;
    };
    for (skipSpace(); i < size && bytes.at(i) == '"'; skipSpace()) {
        const qsizetype keyEnd = stringEnd(i);
        const QByteArray key = bytes.mid(i, keyEnd - i);
        i = keyEnd;
        skipSpace();
        ++i;  // ':'
        skipSpace();
        const qsizetype end = valueEnd(i);
        const char first = bytes.at(i);
        if (first == '-' || (first >= '0' && first <= '9')) {
            const QByteArray raw = key.mid(1, key.size() - 2);
            const QString name =
                raw.contains('\\')
                    ? QJsonDocument::fromJson('[' + key + ']').array().first().toString()
                    : QString::fromUtf8(raw);
            numbers.insert(name, bytes.mid(i, end - i));
        }
        i = end;
        skipSpace();
        if (i < size && bytes.at(i) == ',') ++i;
    }
    return numbers;
}

// `text` with its control characters (NUL, ESC, CR ...) written as "\u0000", as JSON writes
// them: a message shows them, and is not cut short where one stands.
QString controlsEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

}  // namespace

Settings& Settings::shared() {
    static Settings& settings = *new Settings;
    return settings;
}

Settings::Settings() = default;

const QStringList& Settings::knownKeys() {
    static const QStringList keys{
        "apiBase",      "webBase",       "hotline",      "pushBroker",   "pushUser",
        "pushPassword", "pushCaFile",    "pushAppKey",   "speechAppId",  "shareKey",
        "qqAppId",      "qqAppKey",      "wechatAppId",  "wechatSecret", "geocoderBase",
        "routeBase",    "tileBase",      "position",     "nmeaFile",     "photoLibraryFolder",
        "audioOutput",  "bundleVersion", "shortVersion", "deviceModel",  "systemVersion",
        "languages",
    };
    return keys;
}

QStringList Settings::loadAtStart(const std::optional<QString>& file) {
    QList<std::pair<QString, QString>> files;  // path, what named it
    // White space around the variable is no part of it, as around every value; white space
    // alone is not set.
    const QString fromEnv = qEnvironmentVariable("COURIER_SETTINGS").trimmed();
    if (!fromEnv.isEmpty()) files.append({fromEnv, QStringLiteral("COURIER_SETTINGS")});
    if (file) files.append({*file, QStringLiteral("--settings")});
    QStringList problems;
    for (const auto& [path, origin] : files) {
        QString error;
        if (!loadFile(path, &error, origin)) problems << error;
    }
    problems += check();
    // What is printed goes through the log's mask, as every log line does, and shows its
    // control characters.
    for (QString& problem : problems) problem = controlsEscaped(Log::mask(problem));
    return problems;
}

bool Settings::loadFile(const QString& path, QString* error, const QString& origin) {
    const QString prefix = origin.isEmpty() ? QStringLiteral("settings: ")
                                            : QStringLiteral("settings (%1): ").arg(origin);
    auto fail = [&](const QString& why) {
        if (error) *error = prefix + why;
        return false;
    };
    if (path.trimmed().isEmpty()) return fail(QStringLiteral("no settings file named"));
    const QFileInfo info(path);
    if (!info.exists()) {
        // Not there, or the system cannot look (a folder on the way that may not be entered).
        const QString why = ReadableFile::unreachable(path);
        if (!why.isEmpty()) return fail(QStringLiteral("cannot read %1: %2").arg(path, why));
        return fail(QStringLiteral("%1 does not exist").arg(path));
    }
    if (info.isDir()) return fail(QStringLiteral("%1 is a folder, not a settings file").arg(path));
    QByteArray bytes;
    if (const QString why = readSettingsFile(path, &bytes); !why.isEmpty()) return fail(why);
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    auto notAnObject = [&](const QString& kind) {
        return fail(QStringLiteral("%1 holds %2, not a JSON object of settings").arg(path, kind));
    };
    if (parse.error != QJsonParseError::NoError) {
        if (const auto single = singleJsonValue(bytes)) return notAnObject(jsonKindOf(*single));
        return fail(QStringLiteral("%1 is not JSON: %2 at offset %3 (%4)")
                        .arg(path, parse.errorString(), QString::number(parse.offset),
                             lineAndColumn(bytes, parse.offset)));
    }
    if (!doc.isObject()) return notAnObject(jsonKindOf(QJsonValue(doc.array())));
    const QJsonObject object = doc.object();
    static const QSet<QString> known(knownKeys().cbegin(), knownKeys().cend());
    QStringList unknown, notText, inexact;
    // A setting is read as text, a number as the digits of the JSON number it is: digits past
    // what that holds exactly (12345678901234567890 reads as 12345678901234567000), or its
    // text written otherwise (2.10 reads as 2.1), would change the setting.
    std::optional<QHash<QString, QByteArray>> numbers;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) {
            unknown << it.key();
        } else if (it.value().isArray() || it.value().isObject()) {
            notText << QStringLiteral("%1 is %2").arg(it.key(), jsonTypeName(it.value()));
        } else if (it.value().isDouble()) {
            if (!numbers) numbers = numbersWritten(bytes);
            if (numbers->value(it.key()) != it.value().toVariant().toString().toLatin1())
                inexact << it.key();
        }
    }
    if (!notText.isEmpty())
        return fail(QStringLiteral("%1: %2; a setting is a string, a number, true or false")
                        .arg(path, notText.join(QStringLiteral(", "))));
    if (!inexact.isEmpty())
        return fail(
            QStringLiteral("%1: %2 %3 a number that would not be read as written (a "
                           "JSON number keeps some 17 digits, and no zeros at the end "
                           "of a fraction); write it in quotes, as text")
                .arg(path, inexact.join(QStringLiteral(", ")),
                     inexact.size() > 1 ? QStringLiteral("are each") : QStringLiteral("is")));
    if (!unknown.isEmpty()) {
        QString named =
            unknown.first(std::min(unknown.size(), kUnknownKeysNamed)).join(QStringLiteral(", "));
        if (unknown.size() > kUnknownKeysNamed)
            named += QStringLiteral(" and %1 more").arg(unknown.size() - kUnknownKeysNamed);
        Log::line(prefix +
                  QStringLiteral("%1: keys the app does not know, ignored: %2").arg(path, named));
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) continue;
        // JSON true and false read as "true" and "false", numbers as their digits, null as ""
        // (kept apart, for the messages to say null).
        file_.insert(it.key(),
                     it.value().isNull() ? QVariant() : it.value().toVariant().toString());
        fileOf_.insert(it.key(), origin.isEmpty()
                                     ? path
                                     : QStringLiteral("%1, named by %2").arg(path, origin));
    }
    return true;
}

QStringList Settings::check() const {
    QStringList problems;
    auto refuse = [&](const QString& key, const QString& why) {
        problems << QStringLiteral("settings: %1 %2").arg(described(key), why);
    };
    auto isSet = [&](const QString& key) { return sourceOf(key) != Source::None; };

    for (const char* key : {"apiBase", "webBase", "geocoderBase", "routeBase"}) {
        if (!isSet(key)) continue;
        const QString why = baseProblem(value(key), false);
        if (!why.isEmpty()) refuse(key, why);
    }
    if (const QString tiles = value("tileBase"); !tiles.isEmpty()) {
        const QString why = tileBaseProblem(tiles);
        if (!why.isEmpty()) refuse("tileBase", why);
    }

    if (isSet("pushBroker")) {
        const QUrl broker(value("pushBroker"));
        const QString port = hasScheme(value("pushBroker"), {"mqtt", "mqtts"})
                                 ? portProblem(value("pushBroker"))
                                 : QString();
        if (!port.isEmpty()) {
            refuse("pushBroker", port);
        } else if (!isMqttUrl(broker)) {
            QString why = QStringLiteral("is not an mqtt:// or mqtts:// URL with a host");
            // A user and a password in it are written as a URL writes them.
            if (value("pushBroker").contains(QLatin1Char('@')))
                why += QStringLiteral(
                    " (in a user or a password, '/', '?', '#', '@' and white space are written "
                    "%2F, %3F, %23, %40 and %20)");
            refuse("pushBroker", why);
        } else if (broker.port() == 0) {
            refuse("pushBroker", QStringLiteral("has port 0"));
        } else if (!broker.userName().isEmpty() || !broker.password().isEmpty()) {
            if (broker.userName().isEmpty())
                refuse("pushBroker", QStringLiteral("holds a password without a user"));
            else if (!value("pushUser").isEmpty() || !value("pushPassword").isEmpty()) {
                QStringList alsoSet;
                for (const char* key : {"pushUser", "pushPassword"})
                    if (!value(key).isEmpty())
                        alsoSet << QStringLiteral("%1 (%2)").arg(QLatin1String(key), where(key));
                refuse("pushBroker",
                       QStringLiteral("holds a user while %1 %2 set too: give the broker's user "
                                      "and password in one place, pushUser and pushPassword or "
                                      "the broker's URL")
                           .arg(alsoSet.join(QStringLiteral(" and ")),
                                alsoSet.size() > 1 ? QStringLiteral("are") : QStringLiteral("is")));
            }
        }
    }
    if (!value("pushPassword").isEmpty() && pushUser().isEmpty())
        problems << QStringLiteral("settings: pushPassword is set (%1) without pushUser")
                        .arg(where("pushPassword"));
    const QString caFile = value("pushCaFile");
    if (!caFile.isEmpty() && QUrl(pushBroker()).scheme().toLower() == QLatin1String("mqtts")) {
        const QString why = CaFile::problem(caFile);
        if (!why.isEmpty())
            refuse("pushCaFile",
                   QStringLiteral("cannot be used to check the mqtts:// broker: %1").arg(why));
    }

    const QString position = value("position");
    if (!position.isEmpty() && !FixedLocationSource::parsePosition(position))
        refuse("position", QStringLiteral("is not \"lat,lon\": two numbers, the latitude from -90 "
                                          "to 90 and the longitude from -180 to 180"));
    const QString nmeaFile = value("nmeaFile");
    if (!nmeaFile.isEmpty()) {
        const QString why = ReadableFile::problem(nmeaFile);
        if (!why.isEmpty()) refuse("nmeaFile", QStringLiteral("cannot be read: %1").arg(why));
    }

    if (isSet("audioOutput") && !onOrOff(value("audioOutput")))
        refuse("audioOutput", QStringLiteral("is neither on nor off (on, off, true or false)"));
    return problems;
}

Settings::Source Settings::sourceOf(const QString& key) const {
    if (overrides_.contains(key)) return Source::App;
    if (!environmentValue(key).isEmpty()) return Source::Environment;
    if (file_.contains(key)) return Source::File;
    return Source::None;
}

QString Settings::where(const QString& key) const {
    switch (sourceOf(key)) {
        case Source::App:
            return QStringLiteral("set by the app");
        case Source::Environment:
            return QStringLiteral("from %1").arg(envName(key));
        case Source::File:
        case Source::None:
            break;
    }
    return QStringLiteral("in %1").arg(fileOf_.value(key));
}

QString Settings::described(const QString& key) const {
    // A file's null is shown as null, not as the empty text it reads as.
    if (sourceOf(key) == Source::File && !file_.value(key).isValid())
        return QStringLiteral("%1 null (%2)").arg(key, where(key));
    return QStringLiteral("%1 \"%2\" (%3)").arg(key, Log::maskValue(value(key)), where(key));
}

std::optional<bool> Settings::onOrOff(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("on") || word == QLatin1String("true")) return true;
    if (word == QLatin1String("off") || word == QLatin1String("false")) return false;
    return std::nullopt;
}

QString Settings::envName(const QString& key) {
    QString name = QStringLiteral("COURIER_");
    for (QChar c : key) {
        if (c.isUpper()) name += '_';
        name += c.toUpper();
    }
    return name;
}

QString Settings::environmentValue(const QString& key) {
    return QString::fromUtf8(qgetenv(envName(key).toLatin1().constData())).trimmed();
}

QString Settings::value(const QString& key, const QString& fallback) const {
    // White space around a value is no part of it, wherever it comes from.
    switch (sourceOf(key)) {
        case Source::App:
            return overrides_.value(key).toString().trimmed();
        case Source::Environment:
            return environmentValue(key);
        case Source::File:
            return file_.value(key).toString().trimmed();
        case Source::None:
            break;
    }
    return fallback;
}

void Settings::set(const QString& key, const QString& value) { overrides_.insert(key, value); }

void Settings::resetForTests() {
    overrides_.clear();
    file_.clear();
    fileOf_.clear();
}

static QString trimmedBase(QString base) {
    while (base.endsWith('/')) base.chop(1);
    return base;
}

QString Settings::apiBase() const { return trimmedBase(value("apiBase", kDefaultApiBase)); }
QString Settings::apiHost() const { return QUrl(apiBase()).host(); }
QString Settings::webBase() const { return trimmedBase(value("webBase", apiBase())); }
QString Settings::hotline() const { return value("hotline"); }
QString Settings::pushBroker() const { return value("pushBroker", kDefaultPushBroker); }
QString Settings::pushUser() const {
    const QString user = value("pushUser");
    return user.isEmpty() ? QUrl(pushBroker()).userName() : user;
}
QString Settings::pushPassword() const {
    if (!value("pushUser").isEmpty()) return value("pushPassword");
    return QUrl(pushBroker()).password();
}
QString Settings::geocoderBase() const { return trimmedBase(value("geocoderBase", apiBase())); }
QString Settings::routeBase() const { return trimmedBase(value("routeBase", apiBase())); }
QString Settings::tileBase() const { return trimmedBase(withBraces(value("tileBase"))); }
bool Settings::audioOutputOn() const { return onOrOff(value("audioOutput")).value_or(true); }

}  // namespace platform
