// Every failure ends its spinner: screens whose request fails at once (an HTTP 500, a
// connection closed before the answer) hide the progress overlay that request put up a
// moment after it, and stop their watchdog: its time-out text is for a request that really
// ran out of time, never for one answered at once.
#include <QLineEdit>
#include <functional>

#include "application/SelectedServicesClassesViewController.h"
#include "centre/BalanceAndCardViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/NoticeTableViewController.h"
#include "centre/PersonCenterTableViewController.h"
#include "centre/SMSView.h"
#include "centre/SuggestController.h"
#include "centre/SuggestDetail.h"
#include "core/Endpoints.h"
#include "core/RequestScreen.h"
#include "core/RequestWatchdog.h"
#include "dispatch/RegisterViewController.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"
#include "support/RawHttpServer.h"
#include "support/ScreenStackTestEnv.h"
#include "support/UnknownOutcome.h"

using platform::ui::ProgressHUD;

namespace {

// A screen under test: the view its overlay goes on and whether its watchdog runs.
struct Opened {
    QWidget* overlayView = nullptr;
    std::function<bool()> watching;
};

Opened of(RequestScreen* screen) {
    QPointer<RequestScreen> guard(screen);
    return {screen->view(), [guard] { return guard && guard->watchdog().isRunning(); }};
}

}  // namespace

class FailureEndsOverlayTest : public ScreenStackTestEnv {
  protected:
    // The time-out text is in no warning view of the window.
    bool timeOutTextShown() const { return unknown_outcome::timeOutTextShown(window.get()); }
};

// Screens x {HTTP 500, connection closed before the answer}: a moment after the failure no
// overlay is left and no watchdog runs; a minute later no time-out text has been shown.
TEST_F(FailureEndsOverlayTest, AnImmediateFailureLeavesNoOverlayAndNoTimeOutText) {
    // Opens the screen and says how it sends the request: `act` stays null for a screen that
    // sends it as it opens.
    using Open = std::function<Opened(std::function<void()> * act)>;
    struct Row {
        const char* name;
        std::string path;
        bool onOpen;
        Open open;
    };
    QPointer<SMSView> sms;
    const QList<Row> rows{
        {"sign-in: the code request", "/code", false,
         [&](auto* act) {
             auto* s = open<RegisterViewController>();
             *act = [s] { s->getVerificationCode(); };
             return of(s);
         }},
        {"sign-in: the sign-in", "/login", false,
         [&](auto* act) {
             auto* s = open<RegisterViewController>();
             *act = [s] { s->setupNetWork(); };
             return of(s);
         }},
        {"notices", "/notice", true, [&](auto*) { return of(open<NoticeTableViewController>()); }},
        {"feedback list", "/postman/suggestion/list", true,
         [&](auto*) { return of(open<SuggestController>()); }},
        {"feedback send", "/postman/suggestion", false,
         [&](auto* act) {
             auto* s = open<SuggestDetail>();
             *act = [s] { s->netWorkForFeedBackSuggestions(); };
             return of(s);
         }},
        {"balance page: the balance", "/profile", true,
         [&](auto*) { return of(open<BalanceAndCardViewController>()); }},
        {"balance page: the withdrawal", "/postman/withdraw", false,
         [&](auto* act) {
             auto* s = open<BalanceAndCardViewController>();
             *act = [s] { s->postManShenQingTiXian(); };
             return of(s);
         }},
        {"card binding", "/postman/modify", false,
         [&](auto* act) {
             auto* s = open<BindingCardsViewController>();
             s->nameLabel->setText("工商银行");
             s->cardsLabel->setText("6222000011112222");
             *act = [s] { s->bindingButtonAction(); };
             return of(s);
         }},
        {"personal centre: the profile", "/profile", true,
         [&](auto*) { return of(open<PersonCenterTableViewController>()); }},
        {"personal centre: a change", "/postman/modify", false,
         [&](auto* act) {
             auto* s = open<PersonCenterTableViewController>();
             *act = [s] {
                 s->usingNetWorkPostWithURL(api::modify(), QJsonObject{{"password", "x"}});
             };
             return of(s);
         }},
        {"service catalogue", "/business/category/list", true,
         [&](auto*) { return of(open<SelectedServicesClassesViewController>()); }},
        {"SMS referral", "/refer/phone", false,
         [&](auto* act) {
             sms = new SMSView(QRect(0, 0, 375, 500), home->view());
             sms->show();
             QPointer<SMSView> guard(sms);
             *act = [guard] { guard->sendPhoneNumber(); };
             return Opened{guard, [guard] { return guard && guard->watchdog.isRunning(); }};
         }},
    };
    RawHttpServer closing;
    closing.setEnding(RawHttpServer::Ending::Close);
    const QString serviceBase = QString::fromStdString(service->baseUrl());
    for (const bool closed : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (closed ? ", connection closed" : ", HTTP 500"));
            nav->setViewControllers({home});
            delete sms.data();
            settle();
            platform::Settings::shared().set("apiBase", serviceBase);
            auto fail = [&] {
                if (closed)
                    platform::Settings::shared().set("apiBase", closing.baseUrl());
                else
                    service->scriptStatus(row.path, 500, R"({"state":500,"msg":"服务器内部错误"})");
            };
            const size_t before = service->requestsTo(row.path).size();
            const int closedBefore = closing.count();
            std::function<void()> act;
            Opened opened;
            if (row.onOpen) {
                fail();
                opened = row.open(&act);
            } else {
                opened = row.open(&act);
                ASSERT_TRUE(act);
                fail();
                act();
            }
            ASSERT_TRUE(waitFor([&] {
                return service->requestsTo(row.path).size() > before ||
                       closing.count() > closedBefore;
            }));
            ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
            processEvents();
            EXPECT_FALSE(ProgressHUD::isShown(opened.overlayView)) << "the overlay is gone";
            EXPECT_FALSE(opened.watching()) << "the watchdog has stopped";
            advance(61 * 1000);
            EXPECT_FALSE(timeOutTextShown()) << "no time-out for a request answered at once";
            service->clearScripts();
        }
    }
    platform::Settings::shared().set("apiBase", serviceBase);
}
