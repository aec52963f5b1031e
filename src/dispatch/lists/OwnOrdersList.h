#pragma once
// What the accepted and the finished order lists share: one request for all of the
// courier's orders of one kind ("/postman/order/list?page=1&limit=10000&state=N"), an
// offline copy of the last good reply in the user defaults (an array of order archives,
// written at once, kept for the courier it was fetched for: CourierTraces) shown to that
// courier only when the request fails or the server refuses it, the empty-list
// placeholder, and the row tap that describes the order in OrderDetailHelper and opens
// the task screen (single orders) or the batch screen (batch and en-route orders).
//
// For tests and drive scripts: rows are real cells in a TableView; tapRow(i) brings row i
// into view and taps it as a finger would (a drive script taps a row by one of its
// texts with "tap-text", or the top row by the cell's name).

#include <QList>
#include <QVariantList>

#include "core/RequestScreen.h"
#include "core/records/InOrderDetailModel.h"

namespace platform::ui {
class Label;
class TableView;
class TableViewCell;
}  // namespace platform::ui

namespace lists {
class PictureView;
}

class OwnOrdersList : public RequestScreen {
    Q_OBJECT
  public:
    // Sends the list request.
    void setNetWork();
    // The request's two routines: a reply (rows, offline copy written at once, placeholder,
    // redraw; a refused reply shows the copy instead) and a failure (the offline copy).
    void handleReply(const QJsonValue& reply);
    // ... for the courier signed in when it was asked for.
    void handleReply(const QJsonValue& reply, const QString& courier);
    void showOfflineCopy();
    // tableView:didSelectRowAtIndexPath:
    void didSelectRow(int row);
    // Brings row i into view and taps it; false when there is no such row or it is covered.
    bool tapRow(int row);

    const QList<InOrderDetailModel>& rows() const { return rows_; }
    // The archives built from the rows of the last good reply.
    const QVariantList& archives() const { return archives_; }
    QString defaultsKey() const { return key_; }
    platform::ui::TableView* tableView();
    platform::ui::TableViewCell* cellAt(int row);
    bool isPlaceholderShown() const;

    lists::PictureView* noNumberImageView = nullptr;
    platform::ui::Label* noNumberLabel = nullptr;

  protected:
    OwnOrdersList(QString defaultsKey, int listState, int rowHeight, QObject* parent);
    void viewDidLoad() override;
    virtual void registerCells(platform::ui::TableView* table) = 0;
    virtual platform::ui::TableViewCell* cellForRow(platform::ui::TableView* table, int row) = 0;
    // A good reply, before it becomes rows (the accepted list keeps it).
    virtual void keepReply(const QJsonValue& reply) { Q_UNUSED(reply); }
    // The accepted list's reader drops keys whose value is null.
    virtual void configureManager(platform::RequestManager* manager) { Q_UNUSED(manager); }
    void redraw();

    QList<InOrderDetailModel> rows_;
    QVariantList archives_;

  private:
    void updatePlaceholder();

    QString key_;
    int listState_;
    int rowHeight_;
    platform::RequestManager* manager_ = nullptr;
    platform::ui::TableView* table_ = nullptr;
};
