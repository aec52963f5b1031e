// The service provider's identity form: the twelve checks, the years and city pickers,
// the values handed on, the keyboard's lift.

#include <QLineEdit>
#include <QTest>

#include "ApplicationTestEnv.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/InderntifyInformationViewController.h"
#include "application/ServicemanInforCell.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/WidgetTree.h"

using namespace platform::ui;

namespace {
// Shared by the three cases whose passwords differ or whose first password is empty; in each it is
// the last prompt expected.
const QString kMismatch = QStringLiteral("密码不一致，请重新输入");
}

class ProviderForm : public ApplicationTestEnv {
  protected:
    InderntifyInformationViewController* openForm() {
        auto* form = new InderntifyInformationViewController;
        push(form);
        return form;
    }
    // Writes straight into the cell's six text fields in the argument order name, ID number,
    // years, city, password, repeat. No picker is involved, so the years and city may hold any
    // text.
    static void fill(InderntifyInformationViewController* form, const QString& n, const QString& i,
                     const QString& y, const QString& c, const QString& p, const QString& r) {
        form->cell->userNameTextField->setText(n);
        form->cell->IdCardTextField->setText(i);
        form->cell->servicesYears->setText(y);
        form->cell->cityTextField->setText(c);
        form->cell->passWordTextField->setText(p);
        form->cell->oncePassWordTextField->setText(r);
    }
    // Each picker opens inside a CustomAlertView on the window, so counting the presented alerts
    // counts the open pickers.
    QList<CustomAlertView*> pickerAlerts() const { return CustomAlertView::presented(window); }
};

// Toasts and prompts are compared as whole lists, so each case also shows that nothing else was
// shown, and a case expecting two prompts shows both appear in that order. Only the last case
// opens the photo screen: every field is filled, the passwords are equal, and a one-character
// password is accepted.
TEST_F(ProviderForm, TwelveChecksInTheirOrder) {
    const struct {
        const char* name;
        QString n, i, y, c, p, r;
        QStringList toasts, prompts;
        bool pushes;
    } cases[] = {
        {"all empty", "", "", "", "", "", "", {"请输入您的姓名"}, {}, false},
        {"all empty but the years", "", "", "3年", "", "", "", {"请输入您的姓名"}, {}, false},
        {"name only", "王五", "", "", "", "", "", {"请输入您的身份证号"}, {}, false},
        {"name and id", "王五", "4101", "", "", "", "", {"请输入您的所在城市"}, {}, false},
        {"name, id, city", "王五", "4101", "", "郑州", "", "", {"请设置您的密码"}, {}, false},
        {"repeat missing",
         "王五",
         "4101",
         "1年",
         "郑州",
         "pw",
         "",
         {"请再次输入您的密码"},
         {},
         false},
        {"years missing", "王五", "4101", "", "郑州", "pw", "pw", {}, {"请输入工作年限"}, false},
        {"city missing", "王五", "4101", "1年", "", "pw", "pw", {}, {"请输入城市"}, false},
        {"id missing", "王五", "", "1年", "郑州", "pw", "pw", {}, {"请输入身份证"}, false},
        {"password missing",
         "王五",
         "4101",
         "1年",
         "郑州",
         "",
         "pw",
         {},
         {"请输入密码", kMismatch},
         false},
        {"different", "王五", "4101", "1年", "郑州", "pw", "wp", {}, {kMismatch}, false},
        {"name empty, different",
         "",
         "4101",
         "1年",
         "郑州",
         "pw",
         "wp",
         {"请输入姓名"},
         {kMismatch},
         false},
        {"one equal character: no length rule",
         "王五",
         "4101",
         "5年以上",
         "郑州",
         "x",
         "x",
         {},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InderntifyInformationViewController* form = openForm();
        fill(form, c.n, c.i, c.y, c.c, c.p, c.r);
        // The action is called directly rather than through a tap, so only the validation is
        // exercised.
        form->nextStepButtonAction();
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(prompts(), c.prompts);
        // 400 ms of the app's clock pass before top() is read, so any push the action started has
        // time to complete.
        advance(400);
        EXPECT_EQ(qobject_cast<IndentifyCardUploadImageViewController*>(top()) != nullptr,
                  c.pushes);
        // Alerts are cleared first, then the stack, so each case opens a fresh form over the root.
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

// The city field says 北京, yet the photo screen receives 410100: the code handed on does not follow
// the typed city.
TEST_F(ProviderForm, HandsOnTheValuesAndTheFixedCityCode) {
    InderntifyInformationViewController* form = openForm();
    fill(form, "王五", "41010519900101123X", "5年以上", "北京", "pw1", "pw1");  // typed city
    ASSERT_TRUE(WidgetTree::tap(nullptr, QStringLiteral("nextStepButton")));
    advance(400);
    auto* photos = qobject_cast<IndentifyCardUploadImageViewController*>(top());
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->postmanName, QStringLiteral("王五"));
    EXPECT_EQ(photos->postmanIdCard, QStringLiteral("41010519900101123X"));
    EXPECT_EQ(photos->postmanCity, QStringLiteral("410100"));
    EXPECT_EQ(photos->postmanYears, QStringLiteral("5年以上"));
    EXPECT_EQ(photos->postmanPassword, QStringLiteral("pw1"));
    EXPECT_EQ(photos->postmanOncePassword, QStringLiteral("pw1"));
}

// Tapping the years field sets `mark` to "years" and at once overwrites the typed 4年 with the
// picker's first row, before any pick is made; the picker offers six rows ending in 5年以上.
TEST_F(ProviderForm, YearsPickerWritesTheFirstRowAtOnceAndAPickClosesIt) {
    InderntifyInformationViewController* form = openForm();
    form->cell->servicesYears->setText("4年");
    ASSERT_TRUE(WidgetTree::tap(form->cell->servicesYears));
    EXPECT_EQ(form->mark, QStringLiteral("years"));
    EXPECT_EQ(form->cell->servicesYears->text(), QStringLiteral("1年"));
    ASSERT_EQ(pickerAlerts().size(), 1);
    PickerView* picker = form->openPicker();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 6);
    EXPECT_EQ(picker->titleForRow(5, 0), QStringLiteral("5年以上"));
    EXPECT_EQ(picker->rowHeight(), 200);
    EXPECT_EQ(form->backView->size(), QSize(250, 150));
    // Spinning to row 5 writes its title into the field; the alert goes only after events are
    // processed.
    picker->spinTo(5, 0);
    EXPECT_EQ(form->cell->servicesYears->text(), QStringLiteral("5年以上"));
    processEvents();
    EXPECT_TRUE(pickerAlerts().isEmpty());

    // Opened again and closed by a tap on the cover: the first row stays.
    form->tap1Click();
    ASSERT_EQ(pickerAlerts().size(), 1);
    QTest::mouseClick(pickerAlerts().first(), Qt::LeftButton, {},
                      QPoint(5, 5));  // the cover, off the content
    processEvents();
    EXPECT_TRUE(pickerAlerts().isEmpty());
    EXPECT_EQ(form->cell->servicesYears->text(), QStringLiteral("1年"));
}

// The city picker has a single row, so opening it replaces 北京 with 郑州, and spinTo row 1 fails and
// returns false.
TEST_F(ProviderForm, CityPickerOffersOnlyZhengzhou) {
    InderntifyInformationViewController* form = openForm();
    form->cell->cityTextField->setText("北京");
    form->tap2Click();
    EXPECT_EQ(form->mark, QStringLiteral("city"));
    EXPECT_EQ(form->cell->cityTextField->text(), QStringLiteral("郑州"));
    EXPECT_EQ(form->openPicker()->numberOfRowsInComponent(0), 1);
    EXPECT_FALSE(form->openPicker()->spinTo(1, 0));
    QTest::mouseClick(pickerAlerts().first(), Qt::LeftButton, {}, QPoint(5, 5));
    processEvents();
    EXPECT_TRUE(pickerAlerts().isEmpty());
}

// The name field leaves the view in place. Each of the password, repeat and city fields lifts the
// root 120 pixels over 300 ms, so at 150 ms it is still above -120; returning from the field
// brings it back in another 300 ms.
TEST_F(ProviderForm, PasswordAndCityFieldsLiftTheViewDoneBringsItBack) {
    InderntifyInformationViewController* form = openForm();
    QWidget* root = form->view();
    const QRect start = root->geometry();
    form->textFieldDidBeginEditing(form->cell->userNameTextField);
    advance(300);
    EXPECT_EQ(root->geometry(), start);
    for (QLineEdit* field : {form->cell->passWordTextField, form->cell->oncePassWordTextField,
                             form->cell->cityTextField}) {
        form->textFieldDidBeginEditing(field);
        advance(150);
        EXPECT_GT(root->y(), -120) << "animated over 0.3 s";
        advance(150);
        EXPECT_EQ(root->geometry(), start.translated(0, -120));
        form->textFieldShouldReturn(field);
        advance(300);
        EXPECT_EQ(root->geometry(), start);
    }
}
