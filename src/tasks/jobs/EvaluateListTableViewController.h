#pragma once
// The customer's evaluation of one finished job, BusinessOrderDetailHelper::businessTwoId as
// it stands when the screen is made (kept: a later choice in the list changes nothing here):
// one row of 590 points (shown before the first reply too) with the stars and the score
// text, the three rows of faces and the customer's words, loaded with the job detail
// request each time the screen comes into view. A refusal or a failure leaves the row as
// it was. No title; the navigation bar's own back button.

#include "core/records/BusinessDetailModel.h"
#include "platform/ui/ViewController.h"

class EvaluateListCell;

namespace platform {
class RequestManager;
}

namespace platform::ui {
class TableView;
}

class EvaluateListTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 590;
    static inline const char* kChosenStar = "pingjia_xing_xuanzhong@3x";
    static inline const char* kSmile = "biaoqing_weixiao@3x";
    static inline const char* kLaugh = "biaoqing_kaixin@3x";

    explicit EvaluateListTableViewController(QObject* parent = nullptr);

    void setNetWork();

    // The last good reply (no job until one came).
    BusinessDetailModel businessDetailModel;
    platform::ui::TableView* tableView = nullptr;
    EvaluateListCell* cell() const;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Back from the background: read again, as at every appearance.
    void applicationWillEnterForeground() override { setNetWork(); }

  private:
    void fill(EvaluateListCell* cell);

    platform::RequestManager* evaluateManager = nullptr;
    QString jobId_;  // the job it was opened for
};
