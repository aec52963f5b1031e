/*
 * Covers a phone window with a dimmed overlay that holds either a centred alert box or a bottom
 * action sheet with a separate cancel box. Actions and text fields become child widgets as they
 * are added. present() adds the overlay and lays everything out, and a later add or resize lays it
 * out again. A click goes through choose(), which closes first and then runs the handler. Every
 * dismissal path ends in close(), which acts only once: it hides the overlay, emits dismissed with
 * the action index or -1, and schedules deletion.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/View.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

namespace {

// Sizes in pixels: the alert box width and the button row heights, with the margin that keeps the
// sheet off the window edges and apart from its cancel box.
constexpr int kAlertWidth = 270;
constexpr int kAlertButtonHeight = 44;
constexpr int kSheetButtonHeight = 57;
constexpr int kSheetMargin = 8;
// Black at alpha 102 of 255, so the cover is about 40 % opaque.
const QColor kCover(0, 0, 0, 102);
const QColor kBox(248, 248, 248);
const QColor kSeparator(0, 0, 0, 48);
const QColor kTint(0, 122, 255);
const QColor kDestructive(255, 59, 48);

// The object name lets each layout find and delete the previous separators before drawing new
// ones; without it, every rebuild would stack fresh lines on the old ones.
QWidget* separator(QWidget* parent, const QRect& geometry) {
    auto* line = new View(parent);
    line->setObjectName(QStringLiteral("alertSeparator"));
    line->setBackgroundColor(kSeparator);
    line->setGeometry(geometry);
    line->show();
    return line;
}

// An empty label takes no height, so the layouts leave out its gap; otherwise the label's height
// for the given width is used.
int labelHeight(Label* label, int width) {
    return label->text().isEmpty() ? 0 : label->heightForWidth(width);
}

}  // namespace

// Only an action sheet gets cancelBox_; the later cancelBox_ uses in addAction and layoutSheet run
// only for a sheet, and mousePressEvent checks it before use.
AlertController::AlertController(const QString& title, const QString& message, Style style)
    : title_(title), message_(message), style_(style) {
    setObjectName(QStringLiteral("alertController"));
    auto* box = new View(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setBackgroundColor(kBox);
    box->setCornerRadius(13);
    box->setClipsToBounds(true);
    box_ = box;

    auto* titleLabel = new Label(title, box_);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextAlignment(Qt::AlignHCenter);
    auto* messageLabel = new Label(message, box_);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setNumberOfLines(0);
    messageLabel->setTextAlignment(Qt::AlignHCenter);
    if (style_ == Style::Alert) {
        titleLabel->setFontSize(17, true);
        messageLabel->setFontSize(13);
    } else {
        titleLabel->setFontSize(13, true);
        titleLabel->setTextColor(QColor(143, 143, 143));
        messageLabel->setFontSize(13);
        messageLabel->setTextColor(QColor(143, 143, 143));
        auto* cancelBox = new View(this);
        cancelBox->setObjectName(QStringLiteral("alertCancelBox"));
        cancelBox->setBackgroundColor(Qt::white);
        cancelBox->setCornerRadius(13);
        cancelBox->setClipsToBounds(true);
        cancelBox->hide();
        cancelBox_ = cancelBox;
    }
    titleLabel->setVisible(!title.isEmpty());
    messageLabel->setVisible(!message.isEmpty());
    // Stays hidden until present() adds it to a window.
    hide();
}

AlertController::~AlertController() = default;

void AlertController::addAction(const QString& title, ActionStyle style, Handler handler) {
    // The index is the action's position in actions_ and is captured by the click connection, so
    // the order of actions must stay as added.
    const int index = static_cast<int>(actions_.size());
    const bool inCancelBox = style_ == Style::ActionSheet && style == ActionStyle::Cancel;
    auto* button = new Button(title, inCancelBox ? cancelBox_ : box_);
    button->setObjectName(QStringLiteral("alertAction%1").arg(index));
    const qreal size = style_ == Style::Alert ? 17 : 20;
    button->setFontSize(size, style == ActionStyle::Cancel);
    button->setTitleColor(style == ActionStyle::Destructive ? kDestructive : kTint);
    connect(button, &QAbstractButton::clicked, this, [this, index] { choose(index); });
    actions_.push_back({title, style, std::move(handler), button});
    if (inCancelBox) cancelBox_->show();
    // An action added after presentation needs a new layout to get a place on screen.
    if (presented_) build();
}

QLineEdit* AlertController::addTextField(const std::function<void(QLineEdit*)>& configure) {
    auto* field = new QLineEdit(box_);
    field->setObjectName(QStringLiteral("alertTextField%1").arg(fields_.size()));
    field->setFont(systemFont(13));
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 0.5px solid rgba(0,0,0,60); padding: 2px 4px; }"));
    fields_ << field;
    if (configure) configure(field);
    if (presented_) build();
    return field;
}

QList<QLineEdit*> AlertController::textFields() const { return fields_; }

QStringList AlertController::actionTitles() const {
    QStringList titles;
    for (const auto& a : actions_) titles << a.title;
    return titles;
}

QAbstractButton* AlertController::button(const QString& title) const {
    if (!presented_) return nullptr;
    for (const auto& a : actions_)
        if (a.title == title) return a.button;
    return nullptr;
}

int AlertController::cancelIndex() const {
    for (int i = 0; i < actions_.size(); ++i)
        if (actions_[i].style == ActionStyle::Cancel) return i;
    return -1;
}

bool AlertController::present(QWidget* anyWidgetInWindow) {
    // A repeated call returns true while the alert is still shown; once closed, it returns false,
    // since the controller is already scheduled for deletion.
    if (presented_ || closed_) return presented_ && !closed_;
    PhoneWindow* window = PhoneWindow::forWidget(anyWidgetInWindow);
    if (!window) return false;
    presented_ = true;
    window->addOverlay(this, outlivesScreen_ ? nullptr : anyWidgetInWindow);
    build();
    // The first text field takes the focus so that typing can start at once.
    if (!fields_.isEmpty()) fields_.first()->setFocus();
    return true;
}

void AlertController::build() {
    if (style_ == Style::Alert)
        layoutAlert();
    else
        layoutSheet();
    update();
}

void AlertController::layoutAlert() {
    // Separators from the previous layout are removed first, since the code below adds a fresh
    // set.
    for (auto* line :
         box_->findChildren<QWidget*>(QStringLiteral("alertSeparator"), Qt::FindDirectChildrenOnly))
        delete line;
    auto* titleLabel = box_->findChild<Label*>(QStringLiteral("alertTitle"));
    auto* messageLabel = box_->findChild<Label*>(QStringLiteral("alertMessage"));
    const int pad = 16;
    const int inner = kAlertWidth - 2 * pad;
    // A title 22 high, a message 32 high and one field give 20 + 22 + 4 + 32 + 12 + 26 + 20 = 136
    // before the buttons; two buttons side by side add 44, for a box 180 high.
    int y = 20;
    if (const int h = labelHeight(titleLabel, inner)) {
        titleLabel->setGeometry(pad, y, inner, h);
        y += h;
    }
    if (const int h = labelHeight(messageLabel, inner)) {
        if (!title_.isEmpty()) y += 4;
        messageLabel->setGeometry(pad, y, inner, h);
        y += h;
    }
    if (!fields_.isEmpty()) {
        y += 12;
        for (QLineEdit* field : fields_) {
            field->setGeometry(pad, y, inner, 26);
            y += 26;
        }
    }
    y += 20;

    // Non-cancel actions keep their order, and the first cancel action is put in front when there
    // are exactly two actions, else at the end: [OK, Cancel] lays out as [1, 0], and [Delete,
    // Cancel, Keep] as [0, 2, 1].
    QList<int> order;
    for (int i = 0; i < actions_.size(); ++i)
        if (actions_[i].style != ActionStyle::Cancel) order << i;
    if (const int c = cancelIndex(); c >= 0) {
        // Two buttons sit side by side with cancel first; more stack with cancel last.
        if (actions_.size() == 2)
            order.prepend(c);
        else
            order << c;
        // Any further cancel actions go last, so every action gets a place.
        for (int i = 0; i < actions_.size(); ++i)
            if (i != c && actions_[i].style == ActionStyle::Cancel) order << i;
    }
    // Two buttons get one line above both and one line between the halves, each half 135 wide.
    if (order.size() == 2) {
        separator(box_, QRect(0, y, kAlertWidth, 1));
        separator(box_, QRect(kAlertWidth / 2, y, 1, kAlertButtonHeight));
        actions_[order[0]].button->setGeometry(0, y, kAlertWidth / 2, kAlertButtonHeight);
        actions_[order[1]].button->setGeometry(kAlertWidth / 2, y, kAlertWidth / 2,
                                               kAlertButtonHeight);
        y += kAlertButtonHeight;
    } else {
        for (int i : order) {
            separator(box_, QRect(0, y, kAlertWidth, 1));
            actions_[i].button->setGeometry(0, y, kAlertWidth, kAlertButtonHeight);
            y += kAlertButtonHeight;
        }
    }
    for (const auto& a : actions_) a.button->show();
    const int lift = fields_.isEmpty() ? 0 : 60;  // keeps the fields above a keyboard
    // The box is centred in the cover, raised by the lift when it has fields.
    box_->setGeometry((width() - kAlertWidth) / 2, (height() - y) / 2 - lift, kAlertWidth, y);
    box_->show();
}

void AlertController::layoutSheet() {
    for (auto* line :
         box_->findChildren<QWidget*>(QStringLiteral("alertSeparator"), Qt::FindDirectChildrenOnly))
        delete line;
    auto* titleLabel = box_->findChild<Label*>(QStringLiteral("alertTitle"));
    auto* messageLabel = box_->findChild<Label*>(QStringLiteral("alertMessage"));
    // The sheet spans the window width less 8 on each side.
    const int boxWidth = width() - 2 * kSheetMargin;
    const int pad = 16;
    const int inner = boxWidth - 2 * pad;
    int y = 0;
    const int titleHeight = labelHeight(titleLabel, inner);
    const int messageHeight = labelHeight(messageLabel, inner);
    if (titleHeight || messageHeight) {
        y = 14;
        if (titleHeight) {
            titleLabel->setGeometry(pad, y, inner, titleHeight);
            y += titleHeight;
        }
        if (messageHeight) {
            if (titleHeight) y += 4;
            messageLabel->setGeometry(pad, y, inner, messageHeight);
            y += messageHeight;
        }
        y += 14;
    }
    // Without a title or message block, the top button gets no separator above it.
    bool first = y == 0;
    for (const auto& a : actions_) {
        if (a.style == ActionStyle::Cancel) continue;
        if (!first) separator(box_, QRect(0, y, boxWidth, 1));
        first = false;
        a.button->setGeometry(0, y, boxWidth, kSheetButtonHeight);
        a.button->show();
        y += kSheetButtonHeight;
    }
    // The layout works upward from 8 above the window bottom. With a height of 800, the cancel box
    // starts at 792 − 57 = 735, and the main box ends at 727.
    int bottom = height() - kSheetMargin;
    const int c = cancelIndex();
    if (c >= 0) {
        cancelBox_->setGeometry(kSheetMargin, bottom - kSheetButtonHeight, boxWidth,
                                kSheetButtonHeight);
        actions_[c].button->setGeometry(0, 0, boxWidth, kSheetButtonHeight);
        actions_[c].button->show();
        cancelBox_->show();
        bottom -= kSheetButtonHeight + kSheetMargin;
    }
    box_->setGeometry(kSheetMargin, bottom - y, boxWidth, y);
    // A sheet with neither text nor non-cancel actions shows only its cancel box.
    box_->setVisible(y > 0);
}

void AlertController::choose(int index) {
    // Clicks that arrive after closing, or with an index outside actions_, do nothing.
    if (closed_ || index < 0 || index >= actions_.size()) return;
    // The handler is copied before closing, so the call does not need actions_ afterwards; it runs
    // after dismissed has been emitted.
    Handler handler = actions_[index].handler;
    close(index);
    if (handler) handler();
}

void AlertController::close(int index) {
    // The closed_ flag makes every later close, click or close event a no-op, so dismissed is
    // emitted once and deletion is requested once.
    if (closed_) return;
    closed_ = true;
    hide();
    emit dismissed(index);
    deleteLater();
}

void AlertController::closeEvent(QCloseEvent* event) {
    // Closing the widget counts as a dismissal without a chosen action.
    close(-1);
    event->accept();
}

void AlertController::dismiss(bool animated) {
    Q_UNUSED(animated);
    close(-1);
}

void AlertController::dismissWithClickedButtonIndex(int index, bool animated) {
    Q_UNUSED(animated);
    // An index outside the actions is reported as -1.
    close(index >= 0 && index < actions_.size() ? index : -1);
}

QList<AlertController*> AlertController::presentedAlerts(const QWidget* anyWidgetInWindow) {
    QList<AlertController*> out;
    PhoneWindow* window = PhoneWindow::forWidget(anyWidgetInWindow);
    if (!window) return out;
    // Other overlays, and alerts not yet presented, are skipped.
    for (QWidget* overlay : window->overlays())
        if (auto* alert = qobject_cast<AlertController*>(overlay); alert && alert->isPresented())
            out << alert;
    return out;
}

void AlertController::mousePressEvent(QMouseEvent* event) {
    // A tap on the cover: an action sheet takes it as its cancel action; an alert ignores it.
    const QPoint p = event->position().toPoint();
    // A tap counts as outside when it hits neither the box nor a visible cancel box.
    const bool outside = !box_->geometry().contains(p) && !(cancelBox_ && cancelBox_->isVisible() &&
                                                            cancelBox_->geometry().contains(p));
    if (style_ == Style::ActionSheet && outside) {
        if (const int c = cancelIndex(); c >= 0) choose(c);
    }
    // The press is accepted in every case, so it does not propagate to the parent window.
    event->accept();
}

void AlertController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the cover is painted here; the box and its children paint themselves.
    painter.fillRect(rect(), kCover);
}

void AlertController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // All geometry follows from this widget's width and height, so a resize while shown lays
    // everything out again.
    if (presented_) build();
}

}  // namespace platform::ui
