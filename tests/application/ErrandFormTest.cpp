// The errand runner's role choice and identity form: the twelve checks, the city text
// handed on, touch-down, the keyboard's lift.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ApplicationTestEnv.h"
#include "application/AuthenticationCell.h"
#include "application/AuthenticationTableViewController.h"
#include "application/SelectedServicesClassesViewController.h"
#include "application/SelectesPostsOrServicesViewController.h"
#include "application/UploadPhotoTableViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardObserver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/WidgetTree.h"

using namespace platform::ui;

namespace {

// One row of the check table. N, I, P and R are written in that order into the name, ID card,
// password and repeat fields. city decides whether the city label gets a chosen text. toasts and
// prompts are the exact lists expected after one press, and pushes says whether the photo screen
// ends up on top.
struct FormCase {
    const char* name;
    QString N, I, P, R;
    bool city;
    QStringList toasts;
    QStringList prompts;
    bool pushes;
};

// Expected message texts shared by several rows. kMismatch only ever appears as a prompt and
// kLength only as a toast.
const QString kMismatch = QStringLiteral("密码不一致，请重新输入");
const QString kLength = QStringLiteral("密码请设置在6位到10位之间");

}  // namespace

// Fixture whose helper pushes a brand-new form, so each case starts with empty fields and no
// leftover state from an earlier press.
class ErrandForm : public ApplicationTestEnv {
  protected:
    AuthenticationTableViewController* openForm() {
        auto* form = new AuthenticationTableViewController;
        push(form);
        return form;
    }
};

// Walks both buttons of the role screen and every back step, ending on the home controller the
// environment starts with.
TEST_F(ErrandForm, RoleChoiceOpensEitherRoadAndGoesBack) {
    auto* roles = new SelectesPostsOrServicesViewController;
    push(roles);
    // Taps by object name. The new top controller is only checked after the 400 ms advance, once
    // the push has settled.
    ASSERT_TRUE(WidgetTree::tap(nullptr, QStringLiteral("appllyForPostmanButton")));
    advance(400);
    EXPECT_NE(qobject_cast<AuthenticationTableViewController*>(top()), nullptr);
    EXPECT_EQ(top()->title(), QStringLiteral("身份验证"));
    static_cast<AuthenticationTableViewController*>(top())->backHomepageClick();
    advance(400);
    EXPECT_EQ(top(), roles);

    // The category list reply is scripted before the serviceman button is tapped, so the
    // categories screen's request is answered with state 0.
    service.script("/business/category/list", QJsonObject{{"state", 0}});
    ASSERT_TRUE(WidgetTree::tap(nullptr, QStringLiteral("appllyForServicemanButton")));
    advance(400);
    EXPECT_NE(qobject_cast<SelectedServicesClassesViewController*>(top()), nullptr);
    // The categories screen is popped without animation, so the left bar button below runs on the
    // role screen and leads back to home.
    nav->popViewControllerAnimated(false);
    roles->navigationItem()->leftBarButtonItem()->trigger();
    advance(400);
    EXPECT_EQ(top(), home);
}

// Every press runs all twelve checks on their own: one press may show several messages,
// one message, or none.
TEST_F(ErrandForm, TwelveChecksInTheirOrder) {
    // Eight characters, inside the six-to-ten range, so every case that uses p8 for both password
    // fields passes the length and equality checks.
    const QString p8 = QStringLiteral("12345678");
    // Each row is one press on a fresh form. Example: "short and different" has four characters
    // (under six), so it gets the kLength toast, and 1234 versus 4321 also gets the kMismatch
    // prompt. The emoji row passes because QString length counts UTF-16 code units, and each emoji
    // is a surrogate pair: three emoji give length 6. "name and id empty, equal" expects no
    // message at all and still no push.
    const FormCase cases[] = {
        {"all empty", "", "", "", "", false, {"请输入您的姓名"}, {}, false},
        {"all empty, city chosen", "", "", "", "", true, {"请输入您的姓名"}, {}, false},
        {"name only", "张三", "", "", "", false, {"请输入您的身份证号"}, {}, false},
        {"name and id, no city",
         "张三",
         "410105",
         "",
         "",
         false,
         {"请输入您的所在城市"},
         {},
         false},
        {"name and id, city", "张三", "410105", "", "", true, {"请设置您的密码"}, {}, false},
        {"repeat missing", "张三", "410105", p8, "", true, {"请再次输入您的密码"}, {}, false},
        {"all filled, no city", "张三", "410105", p8, p8, false, {}, {"请输入城市"}, false},
        {"length 5", "张三", "410105", "12345", "12345", true, {kLength}, {}, false},
        {"length 11", "张三", "410105", "12345678901", "12345678901", true, {kLength}, {}, false},
        {"length 6", "张三", "410105", "123456", "123456", true, {}, {}, true},
        {"length 10", "张三", "410105", "1234567890", "1234567890", true, {}, {}, true},
        {"six Chinese characters",
         "张三",
         "410105",
         "密码密码密码",
         "密码密码密码",
         true,
         {},
         {},
         true},
        {"three emoji are six code units", "张三", "410105", "😀😀😀", "😀😀😀", true, {}, {}, true},
        {"short and different",
         "张三",
         "410105",
         "1234",
         "4321",
         true,
         {kLength},
         {kMismatch},
         false},
        {"name empty, different",
         "",
         "410105",
         "123456",
         "654321",
         true,
         {"请输入姓名"},
         {kMismatch},
         false},
        {"name and id empty, equal", "", "", p8, p8, true, {}, {}, false},
        {"id empty", "张三", "", p8, p8, true, {}, {"请输入身份证"}, false},
        {"password empty", "张三", "410105", "", p8, true, {}, {"请输入密码", kMismatch}, false},
        {"untrimmed blank name counts as filled",
         " ",
         "410105",
         "123456",
         "123456",
         true,
         {},
         {},
         true},
    };
    // Each case opens its own form and cleans up afterwards, so messages and pushes from one row
    // cannot leak into the next.
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        AuthenticationTableViewController* form = openForm();
        form->cell->userNameTextField->setText(c.N);
        form->cell->IdCardTextField->setText(c.I);
        form->cell->passWordTextField->setText(c.P);
        form->cell->oncePassWordTextField->setText(c.R);
        // The chosen-city text keeps the two leading spaces that the placeholder also has. Rows
        // without a city keep the placeholder, which counts as no city.
        if (c.city) form->cell->cityLabel->setText(QStringLiteral("  郑州市金水区"));
        form->nextClick();
        // Toasts and prompts are read right after the press, before any clock advance, because a
        // toast closes on its own after a second.
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(prompts(), c.prompts);
        advance(400);
        EXPECT_EQ(qobject_cast<UploadPhotoTableViewController*>(top()) != nullptr, c.pushes);
        // Closes any toast or prompt and returns to the root, so the next case's message lists
        // start empty.
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(ErrandForm, HandsTheTypedValuesAndTheCityTextToThePhotoScreen) {
    AuthenticationTableViewController* form = openForm();
    form->cell->userNameTextField->setText(QStringLiteral("李四"));
    form->cell->IdCardTextField->setText(QStringLiteral("41010519900101123X"));
    form->cell->passWordTextField->setText(QStringLiteral("abc123"));
    form->cell->oncePassWordTextField->setText(QStringLiteral("abc123"));
    form->cell->cityLabel->setText(QStringLiteral("  郑州市金水区"));
    form->nextClick();
    advance(400);
    auto* photos = qobject_cast<UploadPhotoTableViewController*>(top());
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->postmanName, QStringLiteral("李四"));
    EXPECT_EQ(photos->postmanIdCard, QStringLiteral("41010519900101123X"));
    // The label "  郑州市金水区" goes out as "郑州_金水区": the leading spaces are dropped and 市 becomes an
    // underscore.
    EXPECT_EQ(photos->postmanCity, QStringLiteral("郑州_金水区"));
    EXPECT_EQ(photos->postmanPassword, QStringLiteral("abc123"));
    EXPECT_EQ(photos->postmanOncePassword, QStringLiteral("abc123"));
    // Back from the photo screen: the form keeps its inputs.
    photos->backBarButtonClick();
    advance(400);
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->cell->userNameTextField->text(), QStringLiteral("李四"));
}

// cityForUpload is static, so the conversion is checked with no screen at all.
TEST_F(ErrandForm, CityTextReplacesEveryShiAndDropsTheLeadingSpaces) {
    const struct {
        const char* label;
        const char* handedOn;
    } cases[] = {
        {"  郑州市金水区", "郑州_金水区"},
        {"  济南市市中区", "济南__中区"},
        {"  荆州市沙市区", "荆州_沙_区"},
        {"  恩施土家族苗族自治州恩施市", "恩施土家族苗族自治州恩施_"},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuthenticationTableViewController::cityForUpload(QString::fromUtf8(c.label)),
                  QString::fromUtf8(c.handedOn))
            << c.label;
}

TEST_F(ErrandForm, StartsWithThePlaceholderAndSecurePasswords) {
    AuthenticationTableViewController* form = openForm();
    EXPECT_EQ(form->cell->cityLabel->text(), QStringLiteral("  请输入城市"));
    EXPECT_EQ(form->cell->passWordTextField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->cell->oncePassWordTextField->echoMode(), QLineEdit::Password);
    // The cell's height is fixed here, and the lift test's expected rectangle reuses the same
    // height.
    EXPECT_EQ(form->cell->height(), 594);
}

TEST_F(ErrandForm, NextRunsOnTouchDown) {
    AuthenticationTableViewController* form = openForm();
    // Press without release (the finger dragged away): the checks have run.
    QTest::mousePress(form->cell->nextButton, Qt::LeftButton);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入您的姓名")});
    // The release lands outside the button at (-50, -50). The toast count staying at one shows the
    // release does not start a second run.
    QTest::mouseRelease(form->cell->nextButton, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(toasts().size(), 1);
}

TEST_F(ErrandForm, ToastClosesAfterOneSecondPromptStaysUntilCancel) {
    AuthenticationTableViewController* form = openForm();
    form->cell->userNameTextField->setText(QStringLiteral("张三"));
    form->cell->passWordTextField->setText(QStringLiteral("123456"));
    form->cell->oncePassWordTextField->setText(QStringLiteral("123456"));
    // Name and both passwords are filled but the ID and city are not. The only message this gives
    // is the ID prompt.
    form->nextClick();  // id missing: prompt sheet
    form->cell->userNameTextField->clear();
    form->cell->passWordTextField->clear();
    form->cell->oncePassWordTextField->clear();
    form->nextClick();  // everything empty: toast
    // One second is enough for the toast from the second press to close, while the prompt sheet
    // from the first press is still open.
    advance(1000);
    EXPECT_TRUE(toasts().isEmpty());
    ASSERT_EQ(prompts(), QStringList{QStringLiteral("请输入身份证")});
    // A tap on the cover does nothing; "取消" closes it and is logged.
    AlertController* sheet = alerts().first();
    // A click inside the sheet away from its buttons must leave the prompt open. Only 取消 closes
    // it, and that action is logged.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(100, 100));
    processEvents();
    EXPECT_EQ(prompts().size(), 1);
    sheet->button(QStringLiteral("取消"))->click();
    processEvents();
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_TRUE(platform::Log::captured().contains(QStringLiteral("取消")));
}

TEST_F(ErrandForm, PasswordFieldsLiftTheRowUntilTheKeyboardHides) {
    AuthenticationTableViewController* form = openForm();
    AuthenticationCell* row = form->cell;
    // Starting to edit the name field does not move the row. Starting on the repeat password field
    // shifts it up by 250 at the same width and height.
    form->textFieldShouldBeginEditing(row->userNameTextField);
    EXPECT_EQ(row->y(), 0);
    form->textFieldShouldBeginEditing(row->oncePassWordTextField);
    EXPECT_EQ(row->geometry(), QRect(0, -250, 375, 594));
    // Posting the keyboard-hidden notification alone restores the row to y 0, without any focus
    // change.
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(KeyboardObserver::kDidHide));
    EXPECT_EQ(row->geometry(), QRect(0, 0, 375, 594));

    // With real focus: editing begins, "Done" ends it and the keyboard hides.
    QApplication::setActiveWindow(window);
    row->passWordTextField->setFocus();
    processEvents();
    // Real focus depends on the window system. Without it, the rest of the check would say
    // nothing, so the test is skipped instead of failing.
    if (!row->passWordTextField->hasFocus()) GTEST_SKIP() << "no focus on this platform";
    EXPECT_EQ(row->y(), -250);
    // Return in the password field ends editing. The row dropping back to 0 shows the
    // keyboard-hidden path ran.
    QTest::keyClick(row->passWordTextField, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(row->y(), 0);
}
