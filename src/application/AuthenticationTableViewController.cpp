/*
 * Builds the identity screen: a TableView under the 64-point bar holding one AuthenticationCell,
 * whose fields, city label and button are hooked up here. Focus on either password field, seen
 * through the event filter, moves the cell up 250 points, and the keyboard-did-hide notification
 * puts it back at 0. The city label opens a district picker whose choice is written back into the
 * label. The next button reads every field, pushes the photo screen with them when all conditions
 * hold, and separately shows a toast or prompt for each failing case it matches.
 */
#include "application/AuthenticationTableViewController.h"

#include <QEvent>
#include <QLineEdit>

#include "application/ApplicationViews.h"
#include "application/AuthenticationCell.h"
#include "application/GPDateView.h"
#include "application/UploadPhotoTableViewController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardObserver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PromptSheet.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"

using namespace platform::ui;

AuthenticationTableViewController::AuthenticationTableViewController(QObject* parent)
    : ViewController(parent) {}

void AuthenticationTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("身份验证"));
    if (auto* nav = navigationController())
        nav->navigationBar()->setBarTintColor(application::yellow());
    auto* back = BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                          [this] { backHomepageClick(); });
    // When the back image is missing from the bundle, the button falls back to a text title so it
    // stays visible and tappable.
    if (back->image().isNull()) back->setTitle(QStringLiteral("返回"));
    navigationItem()->setLeftBarButtonItem(back);

    table_ = new application::TableView(view());
    // The table fills the 667-point screen below the 64-point bar: 667 - 64 = 603 points high.
    table_->setGeometry(0, 64, 375, 667 - 64);
    cell = new AuthenticationCell;
    table_->addRow(cell, AuthenticationCell::kHeight);

    // Providing the row: delegate of the fields, secure entry, city tap, touch-down next.
    for (QLineEdit* field : {cell->userNameTextField, cell->IdCardTextField,
                             cell->passWordTextField, cell->oncePassWordTextField}) {
        // QLineEdit has no begin-editing signal, so focus-in is caught by this controller's event
        // filter instead.
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this,
                [this, field] { textFieldShouldReturn(field); });
    }
    cell->passWordTextField->setEchoMode(QLineEdit::Password);
    cell->oncePassWordTextField->setEchoMode(QLineEdit::Password);
    TapGesture::attach(cell->cityLabel, [this] { tap1Click(); });
    // pressed rather than clicked, so the checks run on touch-down, before release.
    connect(cell->nextButton, &QAbstractButton::pressed, this,
            &AuthenticationTableViewController::nextClick);

    KeyboardObserver::shared();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(KeyboardObserver::kDidHide),
        [this](const auto&) { keyboardDidHide(); });
}

bool AuthenticationTableViewController::eventFilter(QObject* watched, QEvent* event) {
    // Only a FocusIn on a QLineEdit reaches the hook; every event is still passed on to the base
    // filter, so none is consumed here.
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched)) textFieldShouldBeginEditing(field);
    return ViewController::eventFilter(watched, event);
}

void AuthenticationTableViewController::backHomepageClick() { askPop(); }

void AuthenticationTableViewController::tap1Click() {
    // The picker covers the bottom 250 points of the 667-point view, starting at y 417.
    const QRect frame(0, 667 - 250, 375, 250);
    auto* picker = new GPDateView(frame);
    picker_ = picker;
    // The guarded pointer lets the choice callback do nothing if the cell is gone by the time a
    // district is picked.
    QPointer<AuthenticationCell> row(cell);
    picker->ActionDistrictViewSelectBlock = [row](const QString&, const QVariantMap& choice) {
        if (!row) return;
        // Example: city "A市" and sub "B区" give the label "  A市B区", which no longer equals the
        // placeholder.
        row->cityLabel->setText(
            QStringLiteral("  ") + choice.value(QStringLiteral("DistrictSelectCity")).toString() +
            choice.value(QStringLiteral("DistrictSelectProvinceSub")).toString());
    };
    picker->showPickerView(view());
}

// Example: "  A市B区" becomes "  A_B区", then mid(2) drops the first two characters, whatever they
// are, leaving "A_B区".
QString AuthenticationTableViewController::cityForUpload(const QString& cityLabelText) {
    QString city = cityLabelText;
    city.replace(QStringLiteral("市"), QStringLiteral("_"));
    return city.mid(2);
}

void AuthenticationTableViewController::toast(const QString& text) {
    Toast::show(view(), text, Toast::kShortMs);
}

void AuthenticationTableViewController::prompt(const QString& text) {
    PromptSheet::present(view(), text);
}

// The push and the messages below are independent ifs, so one tap can push and show a message, or
// show several messages at once.
void AuthenticationTableViewController::nextClick() {
    const QString N = cell->userNameTextField->text();
    const QString I = cell->IdCardTextField->text();
    const QString P = cell->passWordTextField->text();
    const QString R = cell->oncePassWordTextField->text();
    const bool n = !N.isEmpty(), i = !I.isEmpty(), p = !P.isEmpty(), r = !R.isEmpty();
    const bool city = cell->cityLabel->text() != AuthenticationCell::kCityPlaceholder;
    const bool all = n && i && p && r;
    // A character outside the Basic Multilingual Plane counts as 2 units, so five of them give
    // length 10 and pass the range check.
    const qsizetype length = P.size();  // UTF-16 code units

    if (all && city && P == R && length >= 6 && length <= 10) {
        auto* photos = new UploadPhotoTableViewController;
        photos->postmanName = N;
        photos->postmanIdCard = I;
        photos->postmanCity = cityForUpload(cell->cityLabel->text());
        photos->postmanPassword = P;
        photos->postmanOncePassword = R;
        askPush(photos);
    }
    // Each message requires a specific set of other fields to be filled or empty; for example,
    // name and ID both empty with both passwords filled matches none of the messages before the
    // mismatch check.
    if (!n && i && p && r) toast(QStringLiteral("请输入姓名"));
    if (!i && n && p && r) prompt(QStringLiteral("请输入身份证"));
    if (all && !city) prompt(QStringLiteral("请输入城市"));
    if (!p && n && i && r) prompt(QStringLiteral("请输入密码"));
    // This check needs only the repeat field to be non-empty, so a mismatch is reported even while
    // other fields are still empty.
    if (r && P != R) prompt(QStringLiteral("密码不一致，请重新输入"));
    if (!n && !i && !p && !r) toast(QStringLiteral("请输入您的姓名"));
    if (n && !i && !p && !r) toast(QStringLiteral("请输入您的身份证号"));
    if (n && i && !p && !r && !city) toast(QStringLiteral("请输入您的所在城市"));
    if (n && i && !p && !r && city) toast(QStringLiteral("请设置您的密码"));
    if (n && i && p && !r) toast(QStringLiteral("请再次输入您的密码"));
    if (all && (length < 6 || length > 10)) toast(QStringLiteral("密码请设置在6位到10位之间"));
}

bool AuthenticationTableViewController::textFieldShouldBeginEditing(QLineEdit* field) {
    // Moves the whole cell rather than scrolling the table: the password rows at y 350 and 410 end
    // up at 100 and 160 within the table.
    if (cell && (field == cell->passWordTextField || field == cell->oncePassWordTextField))
        cell->setGeometry(0, -250, view()->width(), AuthenticationCell::kHeight);
    return true;
}

bool AuthenticationTableViewController::textFieldShouldReturn(QLineEdit* field) {
    // Return only gives up focus; the cell moves back to 0 when the keyboard-hidden notification
    // calls keyboardDidHide, not here.
    KeyboardObserver::resignFirstResponder(field);
    return true;
}

void AuthenticationTableViewController::keyboardDidHide() {
    // Undoes the 250-point shift from textFieldShouldBeginEditing; the null check covers a
    // notification that arrives before the cell exists.
    if (cell) cell->setGeometry(0, 0, view()->width(), AuthenticationCell::kHeight);
}
