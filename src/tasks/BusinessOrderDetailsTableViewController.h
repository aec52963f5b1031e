#pragma once
// The detail screen of a local-service job (title "订单详情").
// So far only what the home screen relies on: for the life of the screen it answers the
// four job status notifications ("orderCancel", "businessConfirm", "businessChange",
// "businessFinish") by rewriting its job card's state line and text, the operation
// picture and the buttons, and hides the right bar button ("取消订单").
//
// Widget names: businessChangeStateLabel, businessStateContentLabel, operationImageView,
// shareButton, continueButton, rightBarButtonItem.

#include <memory>

#include "platform/ui/ViewController.h"

struct InBusinessDetailModel;

namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class BusinessOrderDetailsTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static inline const char* kReturnPicture = "fanhui_btn@3x";
    static inline const char* kFinishedPicture = "wancheng_icon@3x";

    explicit BusinessOrderDetailsTableViewController(QObject* parent = nullptr);
    ~BusinessOrderDetailsTableViewController() override;

    void businessOrderCancel();
    void businessConfirm();
    void businessChange();
    void businessFinish();

    // The job last loaded (its price goes into the finished text).
    std::shared_ptr<InBusinessDetailModel> business;

    platform::ui::Label* businessChangeStateLabel = nullptr;
    platform::ui::Label* businessStateContentLabel = nullptr;
    platform::ui::ImageView* operationImageView = nullptr;
    platform::ui::Button* shareButton = nullptr;
    platform::ui::Button* continueButton = nullptr;
    platform::ui::BarButtonItem* cancelOrderItem = nullptr;

  protected:
    void viewDidLoad() override;

  private:
    void showState(const QString& line, const QString& text);
};
