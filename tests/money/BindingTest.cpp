// The card binding page: what each opener hands over, the fields, the refusal of empty
// fields, the save and its outcomes, and the full number forgotten at sign-out.

#include <QLineEdit>
#include <QTest>

#include "MoneyTestEnv.h"
#include "centre/BalanceAndCardViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/SettingTableViewController.h"
#include "core/PostmanImformationHelper.h"
#include "platform/log/Log.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

namespace {

const std::string kModify = "/postman/modify";
const char* kCard = "6222020200112233445";

class BindingTest : public MoneyTestEnv {
  protected:
    QLineEdit* field(const QString& name) const {
        return qobject_cast<QLineEdit*>(WidgetTree::find(window.get(), name));
    }
    BindingCardsViewController* bindingPage() const {
        return qobject_cast<BindingCardsViewController*>(nav->topViewController());
    }
    // The card button of a balance page opened now.
    BindingCardsViewController* openFromBalancePage() {
        open<BalanceAndCardViewController>();
        tap("bindingButton");
        advance(350);
        return bindingPage();
    }
};

TEST_F(BindingTest, EachOpenerHandsOverWhatItKnows) {
    signInCourier(500, kCard, "中国工商银行");
    auto& kept = PostmanImformationHelper::manager().postmanBankNumbers;

    // Opened elsewhere (as the profile page does) before the balance page's card button
    // was used: the name it was given and an empty number.
    auto* elsewhere = new BindingCardsViewController;
    elsewhere->bankName = QStringLiteral("中国工商银行");
    elsewhere->bankNumber = QStringLiteral("6222************3445");
    open(elsewhere);
    EXPECT_EQ(field("nameLabel")->text(), "中国工商银行");
    EXPECT_EQ(field("cardsLabel")->text(), "");
    popTop();

    // The balance page's card button with a card bound: name and full number.
    ASSERT_NE(openFromBalancePage(), nullptr);
    EXPECT_EQ(field("nameLabel")->text(), "中国工商银行");
    EXPECT_EQ(field("cardsLabel")->text(), kCard);
    EXPECT_EQ(kept, kCard);
    popTop();
    popTop();

    // Now every other opener shows that number too.
    open(new BindingCardsViewController);
    EXPECT_EQ(field("nameLabel")->text(), "");
    EXPECT_EQ(field("cardsLabel")->text(), kCard);
    popTop();

    // A number under four characters hands over nothing and keeps the stored one; no card
    // at all likewise.
    for (auto row : {std::pair{1, "123"}, std::pair{0, ""}}) {
        SCOPED_TRACE(row.second);
        service->service().updateCourier(courierId, [&](service::Courier& c) {
            c.bankCards = row.first;
            c.bankNumber = row.second;
        });
        ASSERT_NE(openFromBalancePage(), nullptr);
        EXPECT_EQ(field("nameLabel")->text(), "");
        EXPECT_EQ(field("cardsLabel")->text(), kCard);
        EXPECT_EQ(kept, kCard);
        popTop();
        popTop();
    }

    // Signing out forgets it: the next courier sees an empty field.
    auto* settings = open<SettingTableViewController>();
    settings->signOut();
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(BindingTest, AFieldTakingTheFocusKeepsItsTextSelected) {
    signInCourier(500, kCard, "中国工商银行");
    ASSERT_NE(openFromBalancePage(), nullptr);
    for (const char* name : {"nameLabel", "cardsLabel"}) {
        SCOPED_TRACE(name);
        QLineEdit* f = field(name);
        const QString before = f->text();
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() / 2, f->height() / 2));
        processEvents();
        EXPECT_TRUE(f->hasFocus());
        EXPECT_EQ(f->text(), before);
        EXPECT_EQ(f->selectedText(), before);
        // Return ends editing.
        QTest::keyClick(f, Qt::Key_Return);
        processEvents();
        EXPECT_FALSE(f->hasFocus());
        EXPECT_EQ(f->text(), before);
    }
    // Saving without typing sends both as they stand.
    tap("bindingButton");
    waitForRequests(kModify, 1);
    settle();
    EXPECT_EQ(bodies(kModify).back(),
              (QJsonObject{{"bankName", "中国工商银行"}, {"bankNumber", kCard}}));
}

TEST_F(BindingTest, AnEmptyFieldIsNamedAndNothingIsSent) {
    signInCourier(500, kCard, "中国工商银行");
    auto* page = openFromBalancePage();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* name;
        const char* number;
        const char* warning;
    };
    const Case cases[] = {
        {"", kCard, BindingCardsViewController::kNoBankName},
        {"   ", kCard, BindingCardsViewController::kNoBankName},
        {"中国银行", "", BindingCardsViewController::kNoCardNumber},
        {"中国银行", " ", BindingCardsViewController::kNoCardNumber},
        {"", "", BindingCardsViewController::kNoBankName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" \"" << c.number << '"');
        type("nameLabel", QString::fromUtf8(c.name));
        type("cardsLabel", QString::fromUtf8(c.number));
        tap("bindingButton");
        EXPECT_EQ(warning(page), QString::fromUtf8(c.warning));
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
        advance(2000);
    }
    settle();
    EXPECT_TRUE(service->requestsTo(kModify).empty());
    EXPECT_EQ(courier().bankNumber, kCard);
    EXPECT_EQ(bindingPage(), page);
}

TEST_F(BindingTest, ASavedCardShowsOnTheBalancePageARefusedOneKeepsWhatWasTyped) {
    signInCourier(500);
    auto* balance = open<BalanceAndCardViewController>();
    EXPECT_EQ(textOf("cardsNumberLabel"), "未绑定");
    tap("bindingButton");
    advance(350);
    auto* page = bindingPage();
    ASSERT_NE(page, nullptr);

    service->scriptJson(kModify, R"({"state":1,"msg":"银行卡号有误"})");
    type("nameLabel", "招商银行");
    type("cardsLabel", "6225880137654321");
    tap("bindingButton");
    waitForRequests(kModify, 1);
    settle();
    EXPECT_EQ(warning(page), "银行卡号有误");
    EXPECT_EQ(bindingPage(), page);
    EXPECT_EQ(field("nameLabel")->text(), "招商银行");
    EXPECT_EQ(field("cardsLabel")->text(), "6225880137654321");
    advance(2000);

    const std::size_t profiles = service->requestsTo("/profile").size();
    tap("bindingButton");
    waitForRequests(kModify, 2);
    settle();
    advance(350);
    settle();
    EXPECT_EQ(nav->topViewController(), balance);
    EXPECT_EQ(service->requestsTo("/profile").size(), profiles + 1);
    EXPECT_EQ(textOf("cardsNumberLabel"), "6225************4321");
    EXPECT_EQ(courier().bankCards, 1);
    EXPECT_EQ(courier().bankName, "招商银行");
    for (const QString& line : platform::Log::captured())
        EXPECT_FALSE(line.contains("6225880137654321")) << line.toStdString();
}

TEST_F(BindingTest, AnUnansweredSaveEndsInTheTimeOutWarningAfterThirtySeconds) {
    signInCourier(500, kCard, "中国工商银行");
    auto* page = openFromBalancePage();
    ASSERT_NE(page, nullptr);
    service->scriptNoAnswer(kModify);
    type("cardsLabel", "6217000011112222");
    const std::size_t profiles = service->requestsTo("/profile").size();
    tap("bindingButton");
    waitForRequests(kModify, 1);
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(page->view()));
    advance(29000);
    EXPECT_EQ(warning(page), "");
    advance(1000);
    // The save's outcome unknown, the cards are read again: that card is not bound, the
    // time-out shows, and the page stays as it was.
    waitForRequests("/profile", profiles + 1);
    settle();
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
    EXPECT_EQ(warning(page), "请求超时，请检查网络");
    EXPECT_EQ(bindingPage(), page);
    EXPECT_EQ(field("cardsLabel")->text(), "6217000011112222");
}

}  // namespace
