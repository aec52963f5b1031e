#pragma once
// The referral page ("有奖推荐") of couriers outside Beijing and of service providers: two
// tabs above the 104-point line, "二维码推荐" (the courier's referral code, ErWeiMaView) and
// "短信推荐" (a referral by SMS, SMSView). The page opens on the QR tab. A tab button's tap
// brings a tab to the front by the tab in front (`numberMark`: 1 QR, 0 SMS) and the title
// of the button: the QR title keeps or brings the QR tab, any other title while the QR tab
// is in front brings the SMS tab, and so on; the tab in front has the yellow button.
//
// Widget names: erWeiMaButton, SMSButton, and those of the two tabs.

#include "platform/ui/ViewController.h"

class QAbstractButton;
class ErWeiMaView;
class SMSView;

namespace platform::ui {
class Button;
}

class RecommendController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static inline const char* kErWeiMaTitle = "二维码推荐";
    static inline const char* kSMSTitle = "短信推荐";

    explicit RecommendController(QObject* parent = nullptr);

    // The tab buttons' action; `sender` is the button tapped.
    void exChangeViews(QAbstractButton* sender);

    ErWeiMaView* erWeiMa = nullptr;
    SMSView* smsView = nullptr;
    platform::ui::Button* erWeiMaButton = nullptr;
    platform::ui::Button* SMSButton = nullptr;
    int numberMark = 1;

  protected:
    void viewDidLoad() override;
    // A code that waited for the referral id is drawn once the id is known.
    void viewWillAppear(bool animated) override;

  private:
    void showTab(bool erWeiMaInFront);
};
