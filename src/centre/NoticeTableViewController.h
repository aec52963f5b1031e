#pragma once
// The notice page (title "通知"): the service's notices to couriers, each with its title,
// text, time and a button that unfolds the whole text. The home screen creates one page on
// first use and pushes that same page every time, so the list is asked for when the page's
// view loads; the notices live in PostmanImformationHelper::noticesArray, shared by every
// notice page of the process, and the table always shows that list.
//
// "/notice" runs behind the 30 s request watchdog; a refusal ("state" not 0) shows its
// "msg" and keeps the list, a network failure keeps it (the watchdog says so later).

#include <memory>

#include "core/RequestScreen.h"

struct NoticeContent;

namespace platform::ui {
class TableView;
}

class NoticeTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    explicit NoticeTableViewController(QObject* parent = nullptr);

    void getNotices();
    void returnUp();
    // Height of a row of the shared list: unfolded rows by their text, others 118.
    static int heightForRow(int row);

    platform::ui::TableView* tableView = nullptr;
    platform::RequestManager* manager = nullptr;
    std::shared_ptr<NoticeContent> notice;  // the record of the row configured last

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
