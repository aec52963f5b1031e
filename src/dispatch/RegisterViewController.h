#pragma once
// The sign-in screen: the courier types a mobile number, asks for an SMS code, types the
// code and signs in. A tick box accepts the service terms; a tap on the terms line opens
// the terms page. A successful sign-in keeps the courier record and his id in the session,
// saves the session cookie and the phone number, and pushes a new home screen; the courier is
// signed in (CourierSession), and his session hands the push registration id to the server. When
// another courier's traces are on the device (he did not sign out), his session ends and they go
// first (CourierTraces::signedIn).
//
// The notification "code" (user info {"code": "code"}) starts the 60 s resend countdown
// of every sign-in screen alive, whichever screen asked for a code. The code request and the
// sign-in go through changes::send (guarded while unanswered, under the overlay, a refusal's
// "msg" shown). A code request whose outcome is unknown (answer lost, time-out) counts as sent
// (CodeRequest.h); a sign-in whose outcome is unknown frees the code button at once and says
// that a new code is needed.
//
// Widget names: registerPhoneNumber, registerVerificationCode, getCodeButton,
// getTimeLeftLabel, timeDownLabel, getTimeRightLabel, selectImageView, useAppStateLabel,
// loginButton; the warning view's warningView / warningText.

#include <QPointer>
#include <memory>

#include "core/ChangeList.h"
#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "platform/clock/Clock.h"

class QJsonValue;
class QLineEdit;
struct RegisterModel;
struct RegisterInModel;
struct RegisterOutModel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

class RegisterViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kCodeNotification = "code";
    static inline const char* kTickedImage = "xuanzhong_Liang";
    static inline const char* kUntickedImage = "xuanzhong_moren_";
    static constexpr int kResendSeconds = 60;
    static constexpr int kWatchdogSeconds = 30;
    // A sign-in whose answer was lost (or came too late) may have used the code up.
    static inline const char* kNewCodeNeededText = changes::kSignInUnknownText;

    explicit RegisterViewController(QObject* parent = nullptr);
    ~RegisterViewController() override;

    // Actions.
    void getVerificationCode();      // the code button: asks for an SMS code
    void codeWithGetCode();          // observer of "code": starts the resend countdown
    void countDown();                // one tick of the resend countdown
    void selectClick();              // tap on the tick box
    void tapAgreeClick();            // tap on the terms line: opens the terms page
    void userRegisterImformation();  // the sign-in button
    void setAllModel();              // builds the sign-in body
    void setupNetWork();             // sends the sign-in

    bool isTermsTicked() const;
    qint64 secondsCountDown() const { return secondsCountDown_; }
    bool isCountingDown() const { return countDownTimer.isActive(); }

    // The last sign-in body (rebuilt for every sign-in).
    const RegisterModel* model() const { return model_.get(); }

    QLineEdit* registerPhoneNumber = nullptr;
    QLineEdit* registerVerificationCode = nullptr;
    platform::ui::ImageView* selectImageView = nullptr;
    platform::ui::Label* useAppStateLabel = nullptr;
    platform::ui::Button* getCodeButton = nullptr;
    QPointer<platform::ui::Label> getTimeLeftLabel;
    QPointer<platform::ui::Label> timeDownLabel;
    QPointer<platform::ui::Label> getTimeRightLabel;
    platform::ui::Button* loginButton = nullptr;

  protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildViews();
    void agreeAppStateLabel();
    void touchesBegan();
    void setCountdownShown(bool counting);
    platform::RequestManager* netManager();
    void codeReplied(const QJsonValue& reply);
    void signInReplied(const QJsonValue& reply);
    void signInOutcomeUnknown();

    platform::Timer countDownTimer;
    qint64 secondsCountDown_ = 0;
    platform::RequestManager* netManager_ = nullptr;
    std::shared_ptr<RegisterModel> model_;
    std::shared_ptr<RegisterInModel> InModel;
    std::shared_ptr<RegisterOutModel> OutModel;
    changes::Guard codeGuard_{QStringLiteral("sign-in code")};
    changes::Guard signInGuard_{QStringLiteral("sign-in")};
};
