/*
 * Keeps each courier's monthly figures under the key year*100+month, the notices, and every
 * courier's feedback, all as JSON objects behind one mutex. setMonth stores a normalized copy, and
 * situation later sums those copies over a date range. addNotice and addSuggestion fill in missing
 * fields before appending, and the listing methods page through the vectors with slice. Feedback
 * gets a rising sid from nextSid_, which answer later searches for. Each public method holds the
 * lock for all of its access to the containers.
 */
#include "ReportBook.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <ctime>

namespace service {

namespace {

// Local time as "YYYY-MM-DD HH:MM:SS", 19 characters plus the terminator, which fits the 32-byte
// buffer; localtime_r writes into the local tm instead of a static buffer shared between threads.
std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// "2026-3-1" or "2026-03-01"; nothing else.
std::optional<QDate> parseDay(const std::string& text) {
    // Splits on '-', so "2026-3-1" gives three parts, while "2026/03/01" gives one part and
    // "2026-03-01-x" gives four, and both of those fail.
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('-'));
    if (parts.size() != 3) return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        // Each part must be a whole number of at most four characters; QDate then rejects
        // impossible days such as 2026-2-30.
        if (!ok || parts[i].size() > 4) return std::nullopt;
    }
    QDate date(values[0], values[1], values[2]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QJsonArray slice(const std::vector<QJsonObject>& records, int page, int limit) {
    QJsonArray out;
    // start is (page-1)*limit, with a page below 1 taken as 1 and a negative limit as 0, computed
    // in long long so large values cannot overflow int; page 3 with limit 20 starts at index 40
    // and copies up to 20 records, and limit 0 copies none.
    const long long start = (long long)(std::max(page, 1) - 1) * std::max(limit, 0);
    for (long long i = start; i < (long long)records.size() && out.size() < limit; ++i)
        out.append(records[size_t(i)]);
    return out;
}

// situation indexes counts[] by this array's order.
const char* const kFigures[] = {"orders", "cancels", "pushs", "takeout"};

}  // namespace

void ReportBook::setMonth(const std::string& courierId, int year, int month,
                          const QJsonObject& figures) {
    QJsonObject stored;
    // Only the four counts and "mileages" are kept, and missing or non-numeric values become 0;
    // the copy is built before the lock is taken.
    for (const char* key : kFigures) stored.insert(key, figures.value(key).toInteger(0));
    stored.insert("mileages", figures.value("mileages").toDouble(0));
    std::lock_guard lock(mutex_);
    // Storing the same month again replaces it; it does not add to it.
    months_[courierId][year * 100 + month] = stored;
}

bool ReportBook::situation(const std::string& courierId, const std::string& from,
                           const std::string& to, QJsonObject* figures) const {
    const auto start = parseDay(from), end = parseDay(to);
    // Either date failing returns false and leaves *figures unchanged.
    if (!start || !end) return false;
    qint64 counts[4] = {0, 0, 0, 0};
    double mileages = 0;
    std::lock_guard lock(mutex_);
    if (auto courier = months_.find(courierId); courier != months_.end()) {
        for (const auto& [key, stored] : courier->second) {
            const QDate first(key / 100, key % 100, 1);
            // A month counts when its first day lies in [start, end): 2026-3-1 to 2026-5-1 sums
            // March and April, while a start of 2026-3-15 leaves March out because March 1 comes
            // before it.
            if (first < *start || first >= *end) continue;
            for (int i = 0; i < 4; ++i) counts[i] += stored.value(kFigures[i]).toInteger();
            mileages += stored.value("mileages").toDouble();
        }
    }
    // An unknown courier, or one with no month in range, still gets true with every figure zero.
    QJsonObject out;
    for (int i = 0; i < 4; ++i) out.insert(kFigures[i], counts[i]);
    out.insert("mileages", mileages);
    *figures = out;
    return true;
}

QJsonObject ReportBook::addNotice(QJsonObject notice) {
    // A createAt the caller gives is kept as it is, whatever its type.
    if (!notice.contains("createAt")) notice.insert("createAt", QString::fromStdString(nowText()));
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    return notice;
}

QJsonArray ReportBook::notices(int page, int limit) const {
    std::lock_guard lock(mutex_);
    return slice(notices_, page, limit);
}

void ReportBook::clearNotices() {
    std::lock_guard lock(mutex_);
    notices_.clear();
}

QJsonObject ReportBook::addSuggestion(const std::string& courierId, QJsonObject suggestion) {
    std::lock_guard lock(mutex_);
    // The sid is taken under the lock, so each added record gets a distinct, rising number,
    // starting at 301.
    suggestion.insert("sid", nextSid_++);
    suggestion.insert("postman", QString::fromStdString(courierId));
    for (const char* tag : {"validation", "touch", "distance", "other"})
        suggestion.insert(tag, suggestion.value(tag).toInt(0) == 1 ? 1 : 0);
    if (!suggestion.contains("createAt"))
        suggestion.insert("createAt", QString::fromStdString(nowText()));
    for (const char* field : {"proposal", "answer", "answerAt"})
        if (!suggestion.value(field).isString()) suggestion.insert(field, "");
    suggestions_.push_back(suggestion);
    return suggestion;
}

QJsonArray ReportBook::suggestions(const std::string& courierId, int page, int limit) const {
    std::lock_guard lock(mutex_);
    std::vector<QJsonObject> mine;
    const QString id = QString::fromStdString(courierId);
    // Walking from the back lists the newest first; the filter compares the stored "postman" text
    // with the id exactly.
    for (auto it = suggestions_.rbegin(); it != suggestions_.rend(); ++it)
        if (it->value("postman").toString() == id) mine.push_back(*it);
    return slice(mine, page, limit);
}

bool ReportBook::answer(long long sid, const QString& answer, const QString& answerAt) {
    std::lock_guard lock(mutex_);
    for (QJsonObject& s : suggestions_) {
        // Linear search; the first record with that sid is the one answered.
        if (s.value("sid").toInteger() != sid) continue;
        s.insert("answer", answer);
        // An empty answerAt is stamped with the current local time.
        s.insert("answerAt", answerAt.isEmpty() ? QString::fromStdString(nowText()) : answerAt);
        return true;
    }
    return false;
}

}  // namespace service
