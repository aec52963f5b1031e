/*
 * Collects the courier's name, ID number, years of service, city and the password typed twice, and
 * pushes IndentifyCardUploadImageViewController with them once all are filled and the passwords
 * match. Years and city are chosen from one-column pickers shown in a CustomAlertView; open fills
 * the field with the first row at once, and a row pick writes the field named by mark and closes
 * the alert. Focus on the lower fields lifts the view by kKeyboardLift through moveView, and
 * Return lowers it again; both use one 30 ms timer.
 */
#include "application/InderntifyInformationViewController.h"

#include <QEvent>
#include <QLineEdit>

#include "application/ApplicationViews.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/ServicemanInforCell.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/KeyboardObserver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PromptSheet.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"

using namespace platform::ui;

InderntifyInformationViewController::InderntifyInformationViewController(QObject* parent)
    : ViewController(parent) {}

InderntifyInformationViewController::~InderntifyInformationViewController() {
    // A picker alert that is still open is closed when the screen goes.
    if (pickerAlert) pickerAlert->close();
}

void InderntifyInformationViewController::viewDidLoad() {
    setTitle(QStringLiteral("身份验证"));
    tableView_ = new application::TableView(view());
    tableView_->setGeometry(0, 64, 375, ServicemanInforCell::kHeight);
    nextStepButton_ = new Button(QStringLiteral("下一步"), view());
    nextStepButton_->setObjectName(QStringLiteral("nextStepButton"));
    nextStepButton_->setFontSize(18, true);
    nextStepButton_->setTitleColor(Qt::white);
    nextStepButton_->setBackgroundColor(application::yellow());
    nextStepButton_->setCornerRadius(6);
    // The button sits 10 points below the single table row, which is as tall as the cell.
    nextStepButton_->setGeometry(20, 64 + ServicemanInforCell::kHeight + 10, 335, 46);
    connect(nextStepButton_, &QAbstractButton::clicked, this,
            &InderntifyInformationViewController::nextStepButtonAction);
    viewSettingAtOnce();
}

void InderntifyInformationViewController::viewSettingAtOnce() {
    // One section of one row, 530 points high.
    cell = new ServicemanInforCell;
    tableView_->addRow(cell, ServicemanInforCell::kHeight);
    // Taps on the years and city fields open their pickers instead of plain editing.
    addTapGesture();
    for (QLineEdit* field :
         {cell->userNameTextField, cell->IdCardTextField, cell->servicesYears, cell->cityTextField,
          cell->passWordTextField, cell->oncePassWordTextField}) {
        // The event filter is used to catch FocusIn, because QLineEdit emits no signal when
        // editing begins.
        field->installEventFilter(this);
        connect(field, &QLineEdit::returnPressed, this,
                [this, field] { textFieldShouldReturn(field); });
    }
    cell->passWordTextField->setEchoMode(QLineEdit::Password);
    cell->oncePassWordTextField->setEchoMode(QLineEdit::Password);
    KeyboardObserver::shared();
}

void InderntifyInformationViewController::addTapGesture() {
    TapGesture::attach(cell->servicesYears, [this] { tap1Click(); });
    TapGesture::attach(cell->cityTextField, [this] { tap2Click(); });
}

bool InderntifyInformationViewController::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and is always passed on to the base filter.
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched)) textFieldDidBeginEditing(field);
    return ViewController::eventFilter(watched, event);
}

void InderntifyInformationViewController::tap1Click() {
    open(QStringLiteral("years"),
         {QStringLiteral("1年"), QStringLiteral("2年"), QStringLiteral("3年"),
          QStringLiteral("4年"), QStringLiteral("5年"), QStringLiteral("5年以上")},
         cell->servicesYears);
}

void InderntifyInformationViewController::tap2Click() {
    // The city picker offers a single row, and nextStepButtonAction sends kCityCode whatever the
    // field holds.
    open(QStringLiteral("city"), {QStringLiteral("郑州")}, cell->cityTextField);
}

void InderntifyInformationViewController::open(const QString& which, const QStringList& rows,
                                               QLineEdit* field) {
    // A second open while the alert is up is ignored, leaving mark and the rows as they were.
    if (pickerAlert && pickerAlert->isOpen()) return;  // one picker at a time
    mark = which;
    pickerArray = rows;
    // The picker content is built before the alert because the alert is handed backView; a new
    // content view is made on every open.
    useUIPickerViewController();
    // The first row goes into the field at once, as if it had been picked.
    field->setText(pickerArray.value(0));
    pickerAlert = new CustomAlertView(backView, true);
    pickerAlert->show(view());
}

void InderntifyInformationViewController::useUIPickerViewController() {
    auto* content = new View;
    content->setObjectName(QStringLiteral("backView"));
    content->setBackgroundColor(Qt::white);
    content->resize(250, 150);
    backView = content;
    auto* picker = new PickerView(content);
    picker->setGeometry(0, 0, 250, 150);
    picker->setRowHeight(200);
    picker->setNumberOfComponents(1);
    // Rows are read from pickerArray when queried, so it is filled before reloadAllComponents
    // below.
    picker->setDataSource([this](int) { return int(pickerArray.size()); },
                          [this](int row, int) { return pickerArray.value(row); });
    connect(picker, &PickerView::didSelectRow, this,
            [this](int row, int) { pickerViewDidSelectRow(row); });
    picker->reloadAllComponents();
    picker_ = picker;
}

void InderntifyInformationViewController::pickerViewDidSelectRow(int row) {
    // value gives an empty string for an out-of-range row; mark chooses which field receives it.
    const QString text = pickerArray.value(row);
    if (mark == QLatin1String("years"))
        cell->servicesYears->setText(text);
    else if (mark == QLatin1String("city"))
        cell->cityTextField->setText(text);
    if (pickerAlert) pickerAlert->close();
}

void InderntifyInformationViewController::toast(const QString& text) {
    Toast::show(view(), text, Toast::kShortMs);
}

void InderntifyInformationViewController::prompt(const QString& text) {
    PromptSheet::present(view(), text);
}

void InderntifyInformationViewController::nextStepButtonAction() {
    const QString N = cell->userNameTextField->text();
    const QString I = cell->IdCardTextField->text();
    const QString Y = cell->servicesYears->text();
    const QString C = cell->cityTextField->text();
    const QString P = cell->passWordTextField->text();
    const QString R = cell->oncePassWordTextField->text();
    const bool n = !N.isEmpty(), i = !I.isEmpty(), y = !Y.isEmpty(), c = !C.isEmpty(),
               p = !P.isEmpty(), r = !R.isEmpty();

    // The push needs all six fields filled and both passwords equal. The checks below are
    // independent, so several messages can show at once: with only the name empty, "请输入姓名"
    // appears, and with different passwords no push happens and the mismatch prompt shows.
    if (n && i && c && p && r && P == R && y) {
        auto* photos = new IndentifyCardUploadImageViewController;
        photos->postmanName = N;
        photos->postmanIdCard = I;
        photos->postmanCity = kCityCode;
        photos->postmanPassword = P;
        photos->postmanOncePassword = R;
        photos->postmanYears = Y;
        askPush(photos);
    }
    if (!n && i && c && p && r) toast(QStringLiteral("请输入姓名"));
    if (!i && n && c && p && r) prompt(QStringLiteral("请输入身份证"));
    if (!y && n && i && c && p && r) prompt(QStringLiteral("请输入工作年限"));
    if (!c && n && i && y && p && r) prompt(QStringLiteral("请输入城市"));
    if (!p && n && i && y && c && r) prompt(QStringLiteral("请输入密码"));
    if (r && P != R) prompt(QStringLiteral("密码不一致，请重新输入"));
    if (!n && !i && !c && !p && !r) toast(QStringLiteral("请输入您的姓名"));
    if (n && !i && !c && !p && !r) toast(QStringLiteral("请输入您的身份证号"));
    if (n && i && !c && !p && !r) toast(QStringLiteral("请输入您的所在城市"));
    if (n && i && c && !p && !r) toast(QStringLiteral("请设置您的密码"));
    if (n && i && c && p && !r) toast(QStringLiteral("请再次输入您的密码"));
}

void InderntifyInformationViewController::textFieldDidBeginEditing(QLineEdit* field) {
    // Only the password, repeat-password and city fields lift the view; focus on any other field
    // leaves it where it is.
    if (field == cell->passWordTextField || field == cell->oncePassWordTextField ||
        field == cell->cityTextField)
        moveView(-kKeyboardLift);
}

bool InderntifyInformationViewController::textFieldShouldReturn(QLineEdit* field) {
    // Return always ends editing and lowers the view back to 0.
    KeyboardObserver::resignFirstResponder(field);
    moveView(0);
    return true;
}

// The move is linear from the view's current y to y over kAnimationMs, so a move begun mid-way
// goes on from where the view is; halfway through the time the view is halfway there, rounded to
// whole points.
void InderntifyInformationViewController::moveView(int y) {
    // "ResizeForKeyboard": 0.3 s from where the view is to (0, y), size unchanged.
    QWidget* root = view();
    const int from = root->y();
    const qint64 start = platform::Clock::shared().nowMs();
    if (!animation_) animation_ = std::make_unique<platform::Timer>(this);
    animation_->start(30, true, [this, root, from, y, start] {
        const double t =
            std::min(1.0, double(platform::Clock::shared().nowMs() - start) / kAnimationMs);
        root->move(0, int(std::lround(from + (y - from) * t)));
        if (t >= 1) animation_->stop();
    });
}
