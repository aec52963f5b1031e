#pragma once
// The terms page opened from the sign-in screen: the service terms, a back button and two
// buttons, "同意" and "不同意". Each of the three only returns to the sign-in screen; none
// changes the terms tick box there.
//
// Widget names: agreementText, agreeButton, disAgreeButton; the bar's leftBarButtonItem.

#include "platform/ui/ViewController.h"

class QTextBrowser;

namespace platform::ui {
class Button;
}

class AgreementViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit AgreementViewController(QObject* parent = nullptr);

    void backBarButtonClick();
    void AgreeButtonClick();
    void DisAgreeButtonClick();

    // The terms as the page shows them (HTML).
    static QString termsHtml();

    QTextBrowser* agreementText = nullptr;
    platform::ui::Button* agreeButton = nullptr;
    platform::ui::Button* disAgreeButton = nullptr;

  protected:
    void viewDidLoad() override;

  private:
    void pop();
};
