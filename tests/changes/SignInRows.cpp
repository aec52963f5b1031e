// The sign-in screen's code request and sign-in, in the sign-in screen's world; and the
// changes a signed-in session makes on its own (the push binding, the position report), whose
// list entries say how they end.

#include "ChangeRow.h"
#include "SignInScreen.h"
#include "core/CodeRequest.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"

using platform::ui::WidgetTree;

namespace change_table {
namespace {

class SignInRow : public EnvRow<SignInScreenTest> {
  protected:
    static constexpr const char* kPhone = "13800000201";

    bool counting() const {
        return screen->isCountingDown() && platform::ui::alpha(screen->getCodeButton) == 0;
    }
    void tapIfThere(const char* name) {
        if (WidgetTree::tap(window.get(), QString::fromLatin1(name))) processEvents();
    }
};

// 获取验证码: a code is sent by SMS; the countdown runs whenever one may be out.
class SignInCode : public SignInRow {
  public:
    void open() override { type("registerPhoneNumber", QString::fromLatin1(kPhone)); }
    void send() override { ASSERT_TRUE(tapWithoutEvents(window.get(), "getCodeButton")); }
    void again() override { tapIfThere("getCodeButton"); }
    bool carriedOut() override { return !service->codeFor(kPhone, 0).empty(); }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_FALSE(counting()) << "no code is out: a new one may be asked for";
            return;
        }
        // Nothing can be read: counted as sent, and said so.
        EXPECT_TRUE(counting());
        EXPECT_TRUE(says(QString::fromUtf8(codes::kMaybeSentText)));
        advance(60000);  // the countdown ends
    }
};

// 登录 with the code: the number is a courier's; a sign-in whose answer never came asks for a
// new code, with which the courier signs in.
class SignIn : public SignInRow {
  public:
    void open() override {
        type("registerPhoneNumber", QString::fromLatin1(kPhone));
        tap("getCodeButton");
        ASSERT_TRUE(waitForRequests("/code"));
        code = service->codeFor(kPhone, 0);
        ASSERT_FALSE(code.empty());
        advance(platform::ui::Toast::kLongMs);  // the toast closes
        type("registerVerificationCode", QString::fromStdString(code));
    }
    void send() override { ASSERT_TRUE(tapWithoutEvents(window.get(), "loginButton")); }
    void again() override { tapIfThere("loginButton"); }
    bool carriedOut() override { return service->service().courierByPhone(kPhone).has_value(); }
    void after(Outcome outcome) override {
        EXPECT_EQ(nav->topViewController(), screen) << "not signed in on this device";
        if (outcome == Outcome::Refused) return;
        EXPECT_FALSE(screen->isCountingDown()) << "a new code may be asked for at once";
        EXPECT_TRUE(says(QString::fromUtf8(RegisterViewController::kNewCodeNeededText)));
    }

  private:
    std::string code;
};

// Sent by the session, not by a tap: nothing is shown, and the entry says what ends it.
class SessionDuty : public ChangeRow {
  public:
    explicit SessionDuty(const char* ending) : ending_(ending) {}
    void checkEntry(const QString& read, const QString& words) override {
        EXPECT_TRUE(read.isEmpty()) << "no read tells";
        EXPECT_TRUE(words.contains(QLatin1String(ending_))) << words.toStdString();
    }

  private:
    const char* ending_;
};

class PushBinding : public SessionDuty {
  public:
    PushBinding() : SessionDuty("it is sent again") {}
};
class PositionReport : public SessionDuty {
  public:
    PositionReport() : SessionDuty("ends the chain of reports") {}
};

[[maybe_unused]] const bool rows = addRow<SignInCode>("GET", "/code") &&
                                   addRow<SignIn>("POST", "/login") &&
                                   addRow<PushBinding>("POST", "/postman/pushid") &&
                                   addRow<PositionReport>("POST", "/postman/position");

}  // namespace
}  // namespace change_table
