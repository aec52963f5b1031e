// The sign-in screen's changes whose outcome is unknown, against the local service: each is
// carried out there once, its answer lost or given after the app's time limit, and a second
// tap while it is unanswered sends nothing. A code request counts as sent (its countdown runs,
// so the first code stays good); a sign-in frees the code button at once and says that a new
// code is needed, and the new code signs the courier in.

#include "SignInScreen.h"
#include "core/CodeRequest.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "support/UnknownOutcome.h"

using platform::ui::alpha;
using platform::ui::WidgetTree;

namespace {

class SignInUnknownOutcomeTest : public SignInScreenTest {
  protected:
    bool counting() const { return screen->isCountingDown() && alpha(screen->getCodeButton) == 0; }
    bool codeButtonFree() const {
        return !screen->isCountingDown() && alpha(screen->getCodeButton) == 1;
    }
    QStringList alertTitles() const {
        QStringList titles;
        for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
            titles << a->title();
        return titles;
    }
    // The SMS sign-ins (mode 1) the service received for `phone`.
    size_t smsSignIns(const std::string& phone) const {
        size_t n = 0;
        for (const auto& request : service->requestsTo("/login")) {
            const QJsonObject info =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.body))
                    .object()
                    .value("loginInfo")
                    .toObject();
            if (info.value("mode").toInt() == 1 &&
                info.value("phone").toString().toStdString() == phone)
                ++n;
        }
        return n;
    }
    // Signs in with `code` and waits for the home screen.
    void signInWith(const std::string& code) {
        type("registerVerificationCode", QString::fromStdString(code));
        const size_t logins = service->requestsTo("/login").size();
        tap("loginButton");
        ASSERT_TRUE(waitForRequests("/login", logins + 1));
        ASSERT_TRUE(waitFor([&] { return nav->topViewController() != screen; }));
        EXPECT_EQ(nav->topViewController()->metaObject()->className(),
                  QByteArray("HomePageViewController"));
    }
};

TEST_F(SignInUnknownOutcomeTest,
       ACodeRequestOrSignInWithItsAnswerLostOrLateEndsWhereTheCourierCanAct) {
    const struct {
        const char* name;
        bool signIn;  // else the code request
        bool lost;    // else answered after the app's time limit
        const char* phone;
    } cases[] = {
        {"code request, answer lost", false, true, "13800000101"},
        {"code request, answered late", false, false, "13800000102"},
        {"sign-in, answer lost", true, true, "13800000103"},
        {"sign-in, answered late", true, false, "13800000104"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->setViewControllers({screen});
        processEvents();
        advance(61000);  // any countdown and toast of the last case ended
        service->clearScripts();
        const std::string phone = c.phone;
        type("registerPhoneNumber", QString::fromUtf8(c.phone));
        if (!c.signIn) {
            service->script("/code", unknown_outcome::carriedOut(c.lost));
            tap("getCodeButton");
            ASSERT_TRUE(waitFor([&] { return !service->codeFor(phone, 0).empty(); }));
            if (!c.lost) {
                screen->getVerificationCode();  // still unanswered: nothing more is sent
                advance(platform::RequestManager::kTimeoutMs);
            }
            ASSERT_TRUE(waitForRequests("/code"));
            // Counted as sent: the countdown runs, and the screen says the code may be out.
            EXPECT_TRUE(counting());
            EXPECT_TRUE(alertTitles().contains(codes::kMaybeSentText))
                << alertTitles().join(',').toStdString();
            EXPECT_FALSE(WidgetTree::tap(window.get(), "getCodeButton"));
            EXPECT_EQ(service->requestsTo("/code").size(), 1u) << "sent once";
            // The first code stays good.
            advance(platform::ui::Toast::kLongMs);  // the text closes
            EXPECT_TRUE(counting());
            ASSERT_NO_FATAL_FAILURE(signInWith(service->codeFor(phone, 0)));
        } else {
            tap("getCodeButton");
            ASSERT_TRUE(waitForRequests("/code"));
            const std::string first = service->codeFor(phone, 0);
            ASSERT_FALSE(first.empty());
            ASSERT_TRUE(counting());
            advance(1000);  // the toast closes
            service->script("/login", unknown_outcome::carriedOut(c.lost));
            type("registerVerificationCode", QString::fromStdString(first));
            tap("loginButton");
            // Signed in at the service (a request carried out is listed once it has been): the
            // number is a courier's now.
            ASSERT_TRUE(waitFor([&] { return smsSignIns(phone) >= 1; }));
            ASSERT_TRUE(service->service().courierByPhone(phone).has_value());
            const std::string courier = service->service().courierByPhone(phone)->id;
            if (!c.lost) {
                screen->userRegisterImformation();  // still unanswered: nothing more is sent
                advance(platform::RequestManager::kTimeoutMs);
            }
            ASSERT_TRUE(waitForRequests("/login"));
            // The code is used up: the code button is free at once, and the screen says so.
            EXPECT_EQ(nav->topViewController(), screen);
            EXPECT_TRUE(codeButtonFree());
            EXPECT_TRUE(alertTitles().contains(RegisterViewController::kNewCodeNeededText))
                << alertTitles().join(',').toStdString();
            EXPECT_EQ(smsSignIns(phone), 1u) << "sent once";
            advance(platform::ui::Toast::kLongMs);  // the text closes
            // A new code signs the same courier in.
            tap("getCodeButton");
            ASSERT_TRUE(waitForRequests("/code", 2));
            const std::string second = service->codeFor(phone, 0);
            ASSERT_NE(second, first);
            advance(1000);
            ASSERT_NO_FATAL_FAILURE(signInWith(second));
            EXPECT_EQ(service->service().courierByPhone(phone)->id, courier) << "no second account";
        }
        service->clearRequests();
    }
}

}  // namespace
