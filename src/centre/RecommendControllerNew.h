#pragma once
// The user and courier referral page ("有奖推荐"): two tabs above the 104-point line, the
// user tab (ErWeiMaViewNew: the code of the user referral page) and the courier tab
// (SMSViewNew: the code of the courier referral page), and "分享" below them, which shares
// the page of the tab in front through the share sheet. The opener sets `selectState`
// before the page loads: 0 opens on the user tab, any other value on the courier tab.
// `numberMark` follows the tab in front (1 user, 0 courier) and chooses what is shared.
// The share's result is only logged.
//
// Widget names: erWeiMaButton (user tab), SMSButton (courier tab), shareButton, and those of
// the two tabs; leftBarButtonItem (back).

#include "platform/share/ShareKit.h"
#include "platform/ui/ViewController.h"

class ErWeiMaViewNew;
class SMSViewNew;

namespace platform::ui {
class Button;
}

class RecommendControllerNew : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit RecommendControllerNew(QObject* parent = nullptr);

    void returnUp();
    void exChangeViews1();
    void exChangeViews2();
    void shareButtonAction();

    // What the user page (numberMark 1) and the courier page (numberMark 0) share.
    static platform::ShareContent userShare();
    static platform::ShareContent courierShare();

    int selectState = 0;
    ErWeiMaViewNew* erWeiMa = nullptr;
    SMSViewNew* smsView = nullptr;
    platform::ui::Button* erWeiMaButton = nullptr;
    platform::ui::Button* SMSButton = nullptr;
    platform::ui::Button* shareButton = nullptr;
    int numberMark = 1;

  protected:
    void viewDidLoad() override;
    // A code that waited for the referral id is drawn once the id is known.
    void viewWillAppear(bool animated) override;
};
