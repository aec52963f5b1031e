#pragma once
// The history list of the credit or the points page: the changes of the score, one row per
// record in the order of the reply ("%d" of the change, no plus sign). Asks for every
// record at once, without overlay or watchdog: the credit history each time it is about to
// appear, the points history once, when its view loads. A reply replaces the records (a
// reply without its array empties them); a refused reply ("state" not 0) keeps them and
// shows its "msg" in the page's warning view; a network failure is only logged.
//
// Widget names: the table "historyTableView"; rows as the page names them.

#include <QList>

#include "centre/ScoreCells.h"
#include "core/RequestScreen.h"
#include "core/records/PointsInPonits.h"

namespace platform::ui {
class TableView;
}

class ScoreHistoryList : public RequestScreen {
    Q_OBJECT
  public:
    struct Config {
        QString (*url)();        // the history request
        QString arrayKey;        // "credit" or "points"
        bool askOnLoad = false;  // once at load, else on every appearance
        ScoreHistoryCell::Names cell;
    };

    // Sends the history request.
    void setNetWork();
    // The request's success routine, with the parsed reply.
    void handleReply(const QJsonValue& reply);

    const QList<PointsInPonits>& records() const { return records_; }
    platform::ui::TableView* tableView() const { return table_; }

  protected:
    ScoreHistoryList(Config config, QObject* parent);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

  private:
    void warn(const QString& text);

    Config config_;
    QList<PointsInPonits> records_;
    platform::RequestManager* manager_ = nullptr;
    platform::ui::TableView* table_ = nullptr;
};
