#include "application/DistrictList.h"

#include "platform/log/Log.h"

#include <QFile>
#include <QXmlStreamReader>
#include <mutex>

// Outside any namespace, as the resource initialiser requires. The library is
// static, so the resource is registered explicitly before the first read.
static void registerDistrictResource() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(district); });
}

namespace {

const QString kDivision = QStringLiteral("Division");
const QString kCode = QStringLiteral("DivisionCode");
const QString kName = QStringLiteral("DivisionName");
const QString kSub = QStringLiteral("DivisionSub");

// Levels of the list: 0 provinces, 1 cities, 2 districts.
constexpr int kLevels = 3;

// Recursive descent over the fixed shape of the list. Recursion follows the three
// levels only; anything else is skipped iteratively, so the call depth is bounded
// whatever the input. The first problem stops the reading and is kept in `problem`.
class Parser {
  public:
    explicit Parser(const QByteArray& xml) : r_(xml) {}

    bool run(QList<Division>& provinces) {
        if (!nextStart() || r_.name() != u"plist")
            return fail(QStringLiteral("root is not a plist"));
        if (!nextStart() || r_.name() != u"dict")
            return fail(QStringLiteral("plist holds no dictionary"));
        bool found = false;
        while (nextStart()) {
            QString key;
            if (!readKey(key)) return false;
            if (!nextStart()) return fail(QStringLiteral("key without value"));
            if (key == kDivision) {
                if (r_.name() != u"array")
                    return fail(QStringLiteral("\"Division\" is not an array"));
                provinces.clear();
                if (!readEntries(provinces, 0)) return false;
                found = true;
            } else if (!skipValue()) {
                return false;
            }
        }
        if (failed()) return false;
        if (nextStart()) return fail(QStringLiteral("more than one value in the plist"));
        if (failed()) return false;
        // The rest of the document must still be well-formed.
        while (!r_.atEnd()) r_.readNext();
        if (failed()) return false;
        if (!found) return fail(QStringLiteral("no \"Division\" key"));
        return true;
    }

    QString problem;

  private:
    // The next start element inside the current one; false at its end or on an error.
    bool nextStart() {
        if (!r_.readNextStartElement()) {
            if (!r_.hasError()) --depth_;
            return false;
        }
        if (++depth_ > DistrictList::kMaxDepth) {
            r_.raiseError(QStringLiteral("nested too deeply"));
            return false;
        }
        return true;
    }

    bool failed() {
        if (!r_.hasError()) return false;
        if (problem.isEmpty()) {
            problem = r_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                          ? QStringLiteral("document ends early")
                          : r_.errorString();
        }
        return true;
    }

    bool fail(const QString& what) {
        if (failed()) return false;
        problem = what;
        return false;
    }

    // Text of a leaf element (<key>, <string>, <integer>); an element inside it is an error.
    bool readText(QString& out) {
        out = r_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (failed()) return false;
        --depth_;
        return true;
    }

    bool readKey(QString& key) {
        if (r_.name() != u"key") return fail(QStringLiteral("dictionary entry is not a key"));
        return readText(key);
    }

    // Skips the value the reader stands on, without recursion.
    bool skipValue() {
        const int start = depth_;
        while (depth_ >= start) {
            switch (r_.readNext()) {
                case QXmlStreamReader::StartElement:
                    if (++depth_ > DistrictList::kMaxDepth)
                        return fail(QStringLiteral("nested too deeply"));
                    break;
                case QXmlStreamReader::EndElement:
                    --depth_;
                    break;
                case QXmlStreamReader::Invalid:
                    return fail(QString());
                default:
                    break;
            }
        }
        return !failed();
    }

    // The reader stands on an <array>: its elements are entries of `level`.
    bool readEntries(QList<Division>& out, int level) {
        while (nextStart()) {
            if (r_.name() != u"dict") return fail(QStringLiteral("entry is not a dictionary"));
            Division entry;
            if (!readEntry(entry, level)) return false;
            out.append(std::move(entry));
        }
        return !failed();
    }

    // The reader stands on a <dict>: one entry of `level`.
    bool readEntry(Division& entry, int level) {
        while (nextStart()) {
            QString key;
            if (!readKey(key)) return false;
            if (!nextStart()) return fail(QStringLiteral("key without value"));
            const auto type = r_.name();
            if (key == kCode) {
                if (type != u"string" && type != u"integer")
                    return fail(QStringLiteral("\"DivisionCode\" is neither text nor a number"));
                if (!readText(entry.code)) return false;
                entry.code = entry.code.trimmed();
            } else if (key == kName) {
                if (type != u"string") return fail(QStringLiteral("\"DivisionName\" is not text"));
                if (!readText(entry.name)) return false;
            } else if (key == kSub) {
                if (level + 1 >= kLevels) return fail(QStringLiteral("more than three levels"));
                if (type != u"array")
                    return fail(QStringLiteral("\"DivisionSub\" is not an array"));
                entry.sub.clear();
                if (!readEntries(entry.sub, level + 1)) return false;
            } else if (!skipValue()) {
                return false;
            }
        }
        return !failed();
    }

    QXmlStreamReader r_;
    int depth_ = 0;  // elements open around the reader's position
};

QVariantList toVariantList(const QList<Division>& entries) {
    QVariantList list;
    list.reserve(entries.size());
    for (const Division& e : entries) {
        QVariantMap map{{kCode, e.code}, {kName, e.name}};
        if (!e.sub.isEmpty()) map.insert(kSub, toVariantList(e.sub));
        list.append(map);
    }
    return list;
}

}  // namespace

DistrictList DistrictList::load() {
    registerDistrictResource();
    return fromFile(QString::fromLatin1(kResourcePath));
}

DistrictList DistrictList::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::Log::line(
            QStringLiteral("District list %1 cannot be read: %2").arg(path, file.errorString()));
        return {};
    }
    if (file.size() > kMaxBytes) {
        platform::Log::line(QStringLiteral("District list %1 is too large (%2 bytes)")
                                .arg(path, QString::number(file.size())));
        return {};
    }
    return parse(file.read(kMaxBytes + 1), path);
}

DistrictList DistrictList::fromXml(const QByteArray& xml) {
    return parse(xml, QStringLiteral("(bytes)"));
}

DistrictList DistrictList::parse(const QByteArray& xml, const QString& origin) {
    if (xml.size() > kMaxBytes) {
        platform::Log::line(QStringLiteral("District list %1 is too large (%2 bytes)")
                                .arg(origin, QString::number(xml.size())));
        return {};
    }
    DistrictList list;
    Parser parser(xml);
    if (!parser.run(list.provinces_)) {
        platform::Log::line(QStringLiteral("District list %1 is damaged, using an empty list: %2")
                                .arg(origin, parser.problem));
        return {};
    }
    return list;
}

QVariantMap DistrictList::toDictionary() const { return {{kDivision, toVariantList(provinces_)}}; }
