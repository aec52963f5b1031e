#pragma once
// What the provider's two job lists share: one request for a whole list
// ("/postman/business/list?page=1&limit=150&type=N") each time the list comes into view,
// rows of 138 points on the grey list background, the empty-list picture "xinxi_icon@3x"
// and text "没有订单信息" while the last reply had no job, and the row tap that opens the
// job detail of that row's job.
//
// A reply replaces the rows as a whole. A refusal ("state" not 0), a failure and a reply to
// an earlier request than the last one sent for the list change nothing.
//
// Widget names: tableView, noNumberImageView, noNumberLabel.

#include <QList>

#include "core/records/InBusinessDetailModel.h"
#include "platform/ui/ViewController.h"

namespace platform {
class RequestManager;
}

namespace platform::ui {
class ImageView;
class Label;
class TableView;
class TableViewCell;
}  // namespace platform::ui

class BusinessJobList : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 138;
    static inline const char* kEmptyPicture = "xinxi_icon@3x";

    // The list's type in the request: 1 current jobs, 2 finished jobs.
    int listType() const { return type_; }
    const QList<InBusinessDetailModel>& jobs() const { return rows_; }
    platform::ui::TableView* tableView();
    // The cell of a row, brought into view; null when there is no such row.
    platform::ui::TableViewCell* cellAt(int row);
    bool isPlaceholderShown() const;

    // tableView:didSelectRowAtIndexPath: the job detail of the row's job.
    void didSelectRow(int row);

    platform::ui::ImageView* noNumberImageView = nullptr;
    platform::ui::Label* noNumberLabel = nullptr;

  protected:
    BusinessJobList(int type, QObject* parent);
    void viewDidLoad() override;
    // Sends the list's request.
    void load();
    // Back from the background while shown: the list as the service holds it now.
    void applicationWillEnterForeground() override { load(); }

    virtual QString reuseIdentifier() const = 0;
    virtual platform::ui::TableViewCell* makeCell() = 0;
    virtual void fillCell(platform::ui::TableViewCell* cell, const InBusinessDetailModel& job) = 0;

    QList<InBusinessDetailModel> rows_;

  private:
    void takeReply(const QJsonValue& reply);

    int type_;
    platform::RequestManager* manager_ = nullptr;
    platform::ui::TableView* table_ = nullptr;
    quint64 sent_ = 0;  // requests sent so far; a reply answers one of them
};
