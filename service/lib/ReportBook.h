#pragma once
// What the service keeps for the couriers' reports: each courier's figures per month, the
// notices to all couriers, and each courier's feedback with the service's answers.
// Records are JSON objects in the shape the app reads. Thread-safe.
#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace service {

class ReportBook {
  public:
    // A month's figures ("orders", "mileages", "cancels", "pushs", "takeout") of a courier;
    // month 1 to 12. Figures left out count 0.
    void setMonth(const std::string& courierId, int year, int month, const QJsonObject& figures);
    // The sum of the months that begin in [from, to) (dates as year-month-day); false when
    // either date is not one.
    bool situation(const std::string& courierId, const std::string& from, const std::string& to,
                   QJsonObject* figures) const;

    // Notices, in the order they were added; "createAt" filled in when left out.
    QJsonObject addNotice(QJsonObject notice);
    QJsonArray notices(int page, int limit) const;
    void clearNotices();

    // Feedback of a courier, newest first; "sid", "postman", "createAt" and the answer
    // fields ("" until answered) filled in.
    QJsonObject addSuggestion(const std::string& courierId, QJsonObject suggestion);
    QJsonArray suggestions(const std::string& courierId, int page, int limit) const;
    // Answers the feedback with that sid; false when there is none.
    bool answer(long long sid, const QString& answer, const QString& answerAt);

  private:
    mutable std::mutex mutex_;
    // courier -> (year * 100 + month) -> figures
    std::map<std::string, std::map<int, QJsonObject>> months_;
    std::vector<QJsonObject> notices_;
    std::vector<QJsonObject> suggestions_;  // every courier's, oldest first
    long long nextSid_ = 301;
};

}  // namespace service
