// The balance page against the local service: the figures and the masked card from the
// profile, the withdraw button's three cases, the withdrawal dialog and its request, the
// refused profile, and the watchdog of each request.

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include "MoneyTestEnv.h"
#include "centre/BalanceAndCardViewController.h"
#include "centre/BindingCardsViewController.h"
#include "core/ChangeList.h"
#include "platform/ui/AlertController.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "support/UnknownOutcome.h"

using platform::ui::WidgetTree;

namespace {

QStringList alertMessages() {
    QStringList messages;
    for (auto* alert : platform::ui::AlertController::presentedAlerts())
        messages << alert->message();
    return messages;
}

const std::string kProfile = "/profile";
const std::string kWithdraw = "/postman/withdraw";
const char* kCard = "6222020200112233445";
const char* kPassword = "258369";

class BalanceTest : public MoneyTestEnv {
  protected:
    bool dialogOpen() const {
        return !platform::ui::CustomAlertView::presented(window.get()).isEmpty();
    }
    bool overlayUp(BalanceAndCardViewController* page) const {
        return platform::ui::ProgressHUD::isShown(page->view());
    }
    // Opens the dialog, types into it and confirms. No event runs after the confirming tap:
    // the caller sees the page as the tap left it, before a quick reply can be handled.
    void withdraw(const QString& password, const QString& amount) {
        tap("getMoneyButton");
        ASSERT_TRUE(dialogOpen());
        type("password", password);
        type("amount", amount);
        ASSERT_TRUE(tapWithoutEvents(window.get(), "addTipButton"));
    }
    QStringList figures() {
        return {textOf("balanceLabel"), textOf("totalRevenueLabel"), textOf("cardsNumberLabel")};
    }
};

TEST_F(BalanceTest, FiguresAndTheMaskedCardComeFromTheProfileOnEveryAppearance) {
    signInCourier(1234.56, kCard, "中国工商银行");
    auto* page = open<BalanceAndCardViewController>();
    EXPECT_EQ(service->requestsTo(kProfile).back().target, "/profile?id=" + courierId + "&type=2");
    EXPECT_EQ(figures(), (QStringList{"1234.6", "3456.8", "6222************3445"}));
    EXPECT_FALSE(overlayUp(page));

    struct Case {
        const char* number;
        const char* shown;  // nullptr: the label keeps what it showed
    };
    const Case cases[] = {
        {"12345678", "1234************5678"},
        {"1234", "1234************1234"},
        {"12345", "1234************2345"},
        {"123", nullptr},
        {"6222020200112233445", "6222************3445"},
        {"", nullptr},
    };
    QString before = textOf("cardsNumberLabel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        service->service().updateCourier(courierId,
                                         [&](service::Courier& x) { x.bankNumber = c.number; });
        coverAndUncover();
        const QString shown = textOf("cardsNumberLabel");
        EXPECT_EQ(shown, c.shown ? QString::fromLatin1(c.shown) : before);
        before = shown;
    }

    // No card: "未绑定", and the card button fully visible.
    service->service().updateCourier(courierId, [](service::Courier& x) {
        x.bankCards = 0;
        x.balance = 0;
    });
    platform::ui::setAlpha(page->bindingButton, 0.3);
    coverAndUncover();
    EXPECT_EQ(figures(), (QStringList{"0.0", "3456.8", "未绑定"}));
    EXPECT_EQ(platform::ui::alpha(page->bindingButton), 1.0);
    // The full number never reaches the log.
    for (const QString& line : platform::Log::captured())
        EXPECT_FALSE(line.contains(kCard)) << line.toStdString();
}

TEST_F(BalanceTest, WithdrawButtonOpensTheCardPageRefusesOneHundredOrLessOrOpensTheDialog) {
    struct Case {
        const char* name;
        double balance;
        const char* card;
        const char* expect;  // "binding", "toast" or "dialog"
    };
    const Case cases[] = {
        {"no card", 5000, "", "binding"},     {"exactly 100", 100.0, kCard, "toast"},
        {"below 100", 99.99, kCard, "toast"}, {"zero", 0, kCard, "toast"},
        {"100.01", 100.01, kCard, "dialog"},  {"100.5", 100.5, kCard, "dialog"},
    };
    signInCourier();
    auto* page = open<BalanceAndCardViewController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->service().updateCourier(courierId, [&](service::Courier& x) {
            x.balance = c.balance;
            x.bankNumber = c.card;
            x.bankCards = *c.card ? 1 : 0;
        });
        coverAndUncover();
        tap("getMoneyButton");
        const std::string expect = c.expect;
        EXPECT_EQ(qobject_cast<BindingCardsViewController*>(nav->topViewController()) != nullptr,
                  expect == "binding");
        EXPECT_EQ(showing(BalanceAndCardViewController::kTooLittle), expect == "toast");
        EXPECT_EQ(dialogOpen(), expect == "dialog");
        if (expect == "binding") popTop();
        if (expect == "dialog") tap("cancelTipButton");
        advance(1000);
        processEvents();
        ASSERT_EQ(nav->topViewController(), page);
        ASSERT_FALSE(dialogOpen());
    }
    EXPECT_TRUE(service->requestsTo(kWithdraw).empty());
}

TEST_F(BalanceTest, WithoutAnyProfileReplyTheCourierCountsAsHavingNoCard) {
    // The only profile request fails: the overlay goes, the page has no profile yet.
    signInCourier(5000, kCard, "中国银行");
    service->scriptStatus(kProfile, 502, "bad gateway");
    auto* page = open<BalanceAndCardViewController>();
    EXPECT_FALSE(page->getModel.postman);
    EXPECT_EQ(textOf("cardsNumberLabel"), "未绑定");
    tap("getMoneyButton");
    EXPECT_NE(qobject_cast<BindingCardsViewController*>(nav->topViewController()), nullptr);
    EXPECT_FALSE(dialogOpen());
}

TEST_F(BalanceTest, WithdrawalSendsWhatWasTypedAndOnlyAnAcceptedOneRefreshesTheProfile) {
    signInCourier(1000, kCard, "中国工商银行");
    service->service().money().setWithdrawPassword(courierId, kPassword);
    auto* page = open<BalanceAndCardViewController>();
    std::size_t profiles = service->requestsTo(kProfile).size();

    // The dialog: a password field that hides what is typed; cancel and the cover close it
    // without a request.
    tap("getMoneyButton");
    auto* password = qobject_cast<QLineEdit*>(WidgetTree::find(window.get(), "password"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->placeholderText(), "请输入提现密码");
    EXPECT_EQ(page->amount->placeholderText(), "请输入提现金额（100的整数）");
    tap("cancelTipButton");
    EXPECT_FALSE(dialogOpen());
    tap("getMoneyButton");
    auto* cover = platform::ui::CustomAlertView::presented(window.get()).value(0);
    ASSERT_NE(cover, nullptr);
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(10, 10));
    processEvents();
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(service->requestsTo(kWithdraw).empty());

    struct Case {
        const char* password;
        const char* amount;
        const char* toast;
    };
    const Case refused[] = {
        {"", "", "提现密码错误"},
        {"111111", "200", "提现密码错误"},
        {kPassword, " 200", "提现金额须为100的整数倍"},
        {kPassword, "250", "提现金额须为100的整数倍"},
        {kPassword, "1100", "余额不足"},
    };
    std::size_t sent = 0;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.amount);
        withdraw(c.password, c.amount);
        EXPECT_FALSE(dialogOpen());
        EXPECT_TRUE(overlayUp(page));
        waitForRequests(kWithdraw, ++sent);
        settle();
        EXPECT_FALSE(overlayUp(page));
        EXPECT_TRUE(showing(QString::fromUtf8(c.toast)));
        EXPECT_EQ(bodies(kWithdraw).back(),
                  (QJsonObject{{"amount", c.amount}, {"password", c.password}}));
        advance(1000);
        EXPECT_FALSE(showing(QString::fromUtf8(c.toast)));
    }
    EXPECT_EQ(service->requestsTo(kProfile).size(), profiles);
    EXPECT_EQ(textOf("balanceLabel"), "1000.0");

    withdraw(kPassword, "300");
    waitForRequests(kWithdraw, ++sent);
    waitForRequests(kProfile, profiles + 1);
    settle();
    EXPECT_TRUE(showing("提现成功"));
    EXPECT_EQ(textOf("balanceLabel"), "700.0");
    EXPECT_EQ(courier().balance, 700);
    const auto bills =
        service->service().money().list(service::MoneyBook::History::Bills, courierId);
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0].value("type").toInt(), 3);
    EXPECT_EQ(bills[0].value("amount").toDouble(), 300);

    for (const QString& line : platform::Log::captured()) {
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
        EXPECT_FALSE(line.contains(kCard)) << line.toStdString();
    }
}

TEST_F(BalanceTest, ARefusedOrEmptyProfileLeavesTheFiguresAndTheDecisionsAsTheyWere) {
    signInCourier(500, kCard, "中国工商银行");
    auto* page = open<BalanceAndCardViewController>();
    const QStringList shown = figures();
    ASSERT_EQ(shown, (QStringList{"500.0", "3456.8", "6222************3445"}));

    struct Case {
        const char* reply;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"state":3,"msg":"登录已失效,请重新登录"})", "登录已失效,请重新登录"},
        {R"({"state":1,"msg":"系统繁忙","postman":{"balance":0,"bankCards":0}})", "系统繁忙"},
        {R"({"state":0,"action":"profile"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        service->scriptJson(kProfile, c.reply);
        coverAndUncover();
        EXPECT_EQ(warning(page), QString::fromUtf8(c.warning));
        EXPECT_EQ(figures(), shown);
        ASSERT_TRUE(page->getModel.postman);
        EXPECT_EQ(page->getModel.postman->balance, 500);
        // The withdraw button still knows the card and the balance.
        tap("getMoneyButton");
        EXPECT_TRUE(dialogOpen());
        tap("cancelTipButton");
        advance(2000);
    }
}

// An unanswered request ends in the time-out text after 30 s; a failure answered at once ends
// the overlay at once and shows no time-out text.
TEST_F(BalanceTest, OnlyAnUnansweredRequestEndsInTheTimeOutWarning) {
    signInCourier(1000, kCard, "中国工商银行");
    service->service().money().setWithdrawPassword(courierId, kPassword);
    struct Case {
        const char* name;
        bool answered;  // a failure comes back at once; else the request is never answered
        bool withdrawal;
    };
    const Case cases[] = {
        {"profile, no answer", false, false},
        {"profile, server error", true, false},
        {"withdrawal, no answer", false, true},
        {"withdrawal, server error", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = open<BalanceAndCardViewController>();
        const std::string path = c.withdrawal ? kWithdraw : kProfile;
        const std::size_t before = service->requestsTo(path).size();
        if (c.answered)
            service->scriptStatus(path, 500, "oops");
        else
            service->scriptNoAnswer(path);
        if (c.withdrawal) {
            withdraw(kPassword, "100");
        } else {  // shown anew
            nav->pushViewController(new platform::ui::ViewController, false);
            nav->popViewControllerAnimated(false);
        }
        waitForRequests(path, before + 1);
        const std::size_t profiles = service->requestsTo(kProfile).size();
        if (c.answered) settle();
        if (c.answered && c.withdrawal) EXPECT_EQ(warning(page), "数据请求失败");
        EXPECT_EQ(overlayUp(page), !c.answered);
        advance(29000);
        EXPECT_EQ(warning(page), "");
        EXPECT_EQ(overlayUp(page), !c.answered);
        advance(1000);
        // Only a request that ran out of time ends with the time-out text; a withdrawal's
        // failure says that it failed.
        EXPECT_EQ(warning(page), c.answered || c.withdrawal ? "" : "请求超时，请检查网络");
        // A withdrawal given up at its time limit may have been carried out: the balance is
        // read again, and the page says what it found (the service did not carry this one
        // out). One the server answered is not.
        const bool readAgain = c.withdrawal && !c.answered;
        if (readAgain) {
            waitForRequests(kProfile, profiles + 1);
            settle();
            EXPECT_EQ(alertMessages(), QStringList{changes::kWithdrawNotMadeText});
            for (auto* alert : platform::ui::AlertController::presentedAlerts(window.get()))
                alert->dismiss(false);
        }
        EXPECT_EQ(service->requestsTo(kProfile).size(), profiles + (readAgain ? 1 : 0));
        EXPECT_FALSE(overlayUp(page));
        EXPECT_EQ(textOf("balanceLabel"), "1000.0");
        advance(2000);
        popTop();
        service->clearScripts();
    }
}

// A withdrawal whose outcome is unknown (its answer lost, or not come by the app's time
// limit): before the courier can withdraw again the page reads the balance anew, shows what
// the service holds and says in words that match it whether the withdrawal was made; where
// the read fails too it says that nobody can tell. Never the bare time-out beside a balance
// that already holds the withdrawal.
TEST_F(BalanceTest, AWithdrawalWithItsOutcomeUnknownShowsTheBalanceTheServiceHoldsAndSaysSo) {
    signInCourier(1000, kCard, "中国工商银行");
    service->service().money().setWithdrawPassword(courierId, kPassword);
    enum class Service { CarriedOutLost, CarriedOutLate, NeverAnswered };
    struct Case {
        const char* name;
        Service withdrawal;
        bool readFails;
        const char* words;
        // Earnings credited (or taken) at the service after the page showed its balance: the
        // balance read then settles nothing.
        double earned = 0;
    };
    const Case cases[] = {
        {"carried out, answered after the time limit", Service::CarriedOutLate, false,
         changes::kWithdrawMadeText},
        {"carried out, answer lost", Service::CarriedOutLost, false, changes::kWithdrawMadeText},
        {"not carried out, no answer", Service::NeverAnswered, false,
         changes::kWithdrawNotMadeText},
        {"carried out, answer and read lost", Service::CarriedOutLost, true,
         changes::kWithdrawUnknownText},
        {"carried out after earnings came, answer lost", Service::CarriedOutLost, false,
         changes::kWithdrawUnknownText, 500},
        {"not carried out after money went elsewhere, no answer", Service::NeverAnswered, false,
         changes::kWithdrawUnknownText, -300},
    };
    double balance = 1000;
    std::size_t withdrawals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = open<BalanceAndCardViewController>();
        const QString shownBefore = textOf("balanceLabel");
        const std::size_t profiles = service->requestsTo(kProfile).size();
        const bool carried = c.withdrawal != Service::NeverAnswered;
        if (carried)
            service->script(kWithdraw,
                            unknown_outcome::carriedOut(c.withdrawal == Service::CarriedOutLost));
        else
            service->scriptNoAnswer(kWithdraw);
        // The balance read again is held until the test has tried the withdraw button
        // meanwhile; or it fails.
        if (c.readFails)
            service->scriptStatus(kProfile, 502, "gateway down");
        else
            service->script(kProfile, unknown_outcome::heldReadBack());

        if (c.earned != 0) {
            service->service().updateCourier(courierId,
                                             [&](service::Courier& x) { x.balance += c.earned; });
            balance += c.earned;
        }
        withdraw(kPassword, "100");
        ++withdrawals;
        if (carried) balance -= 100;
        waitForRequests(kWithdraw, withdrawals);
        ASSERT_TRUE(waitFor([&] { return courier().balance == balance; }));
        if (c.withdrawal != Service::CarriedOutLost) {
            EXPECT_TRUE(overlayUp(page));
            page->getMoneyButtonAction();  // no second withdrawal while it is unanswered
            EXPECT_FALSE(dialogOpen());
            advance(30000);  // the app gives the withdrawal up
        }
        waitForRequests(kProfile, profiles + 1);
        if (!c.readFails) {
            EXPECT_TRUE(overlayUp(page));
            // Until the balance has come, the withdraw button opens no dialog.
            page->getMoneyButtonAction();
            EXPECT_FALSE(dialogOpen());
            service->releaseHeld();
        }
        ASSERT_TRUE(waitFor([&] { return !alertMessages().isEmpty(); }, 20000))
            << platform::Log::captured().join('\n').toStdString();
        settle();
        EXPECT_FALSE(overlayUp(page));
        EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(c.words)});
        EXPECT_EQ(textOf("balanceLabel"),
                  c.readFails ? shownBefore : QString::asprintf("%.1f", balance));
        EXPECT_FALSE(showing("提现成功"));
        EXPECT_NE(warning(page), "请求超时，请检查网络");
        // Sent once, carried out at most once.
        EXPECT_EQ(service->requestsTo(kWithdraw).size(), withdrawals);
        EXPECT_EQ(courier().balance, balance);
        // Then the courier may withdraw again.
        for (auto* alert : platform::ui::AlertController::presentedAlerts(window.get()))
            alert->dismiss(false);
        tap("getMoneyButton");
        EXPECT_TRUE(dialogOpen());
        tap("cancelTipButton");
        advance(2000);
        popTop();
        service->clearScripts();
    }
}

}  // namespace
