/*
 * Builds and lays out the top bar of a navigation stack from a NavigationItem. show() records the
 * item, titles and back action and calls rebuild(). rebuild() discards the widgets the bar made,
 * creates buttons for the item's left and right bar button items, adds a back button when allowed,
 * and picks the item's title view or a centred Label. layoutContent() then places them below the
 * status strip. rebuild() runs again whenever the item emits changed or the tint or title colour
 * changes, and layoutContent() runs on each resize.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {

constexpr int kMargin = 8;
constexpr int kMinButtonWidth = 44;

// Draws the back chevron at twice its size with a device pixel ratio of 2, so it measures 12 by 21
// logical points but stays sharp on dense screens.
QPixmap backArrow(const QColor& color) {
    const qreal dpr = 2;
    QPixmap pixmap(QSize(12, 21) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(10, 2);
    path.lineTo(2, 10.5);
    path.lineTo(10, 19);
    p.drawPath(path);
    return pixmap;
}

}  // namespace

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigationBar"));
    resize(375, kHeight);
}

void NavigationBar::setBarTintColor(const QColor& color) {
    barTint_ = color;
    update();
}

void NavigationBar::setTintColor(const QColor& color) {
    tint_ = color;
    rebuild();
}

void NavigationBar::setTitleColor(const QColor& color) {
    titleColor_ = color;
    rebuild();
}

void NavigationBar::show(NavigationItem* item, const QString& fallbackTitle,
                         const QString& backTitle, std::function<void()> backAction) {
    if (item_ != item) {
        // Only one item is watched at a time: cutting the old item's connections keeps its changes
        // from rebuilding a bar that now shows something else.
        if (item_) disconnect(item_, nullptr, this, nullptr);
        item_ = item;
        if (item) connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    }
    fallbackTitle_ = fallbackTitle;
    backTitle_ = backTitle;
    backAction_ = std::move(backAction);
    rebuild();
}

QString NavigationBar::titleText() const {
    if (auto* label = qobject_cast<Label*>(title_.data())) return label->text();
    return QString();
}

void NavigationBar::rebuild() {
    // Deferred: the rebuild may run inside a click of one of these buttons.
    for (QWidget* w : std::exchange(owned_, {})) {
        w->hide();
        w->deleteLater();
    }
    // Custom views and title views belong to their items, so they are only hidden, never deleted;
    // one already moved under another parent is left alone.
    for (const auto& w : left_ + right_)
        if (w && w->parentWidget() == this) w->hide();
    if (title_ && title_->parentWidget() == this) title_->hide();
    left_.clear();
    right_.clear();
    title_.clear();

    auto makeButton = [this](BarButtonItem* item) -> QWidget* {
        // A custom view is reparented into the bar and reused as it is; its visibility follows the
        // item's hidden flag.
        if (QWidget* custom = item->customView()) {
            custom->setParent(this);
            custom->setVisible(!item->isHidden());
            return custom;
        }
        auto* button = new Button(item->title(), this);
        owned_ << button;
        button->setObjectName(item->objectName());
        button->setFont(systemFont(17));
        button->setTitleColor(tint_);
        if (!item->image().isNull()) button->setImage(item->image());
        button->setEnabled(item->isEnabled());
        // The guard skips the trigger if the item has been destroyed by the time the click
        // arrives.
        QPointer<BarButtonItem> guard(item);
        connect(button, &QAbstractButton::clicked, item, [guard] {
            if (guard) guard->trigger();
        });
        button->setVisible(!item->isHidden());
        return button;
    };

    if (item_) {
        const auto leftItems = item_->leftBarButtonItems();
        for (BarButtonItem* item : leftItems) left_ << makeButton(item);
        if (leftItems.isEmpty() && !backTitle_.isNull() && !item_->hidesBackButton()) {
            auto* back = new Button(backTitle_, this);
            owned_ << back;
            back->setObjectName(QStringLiteral("backButton"));
            back->setFont(systemFont(17));
            back->setTitleColor(tint_);
            back->setImage(backArrow(tint_));
            // The action is copied into the slot, so a later show() that replaces backAction_ does
            // not change what this button does.
            auto action = backAction_;
            connect(back, &QAbstractButton::clicked, this, [action] {
                if (action) action();
            });
            back->show();
            left_ << back;
        }
        for (BarButtonItem* item : item_->rightBarButtonItems()) right_ << makeButton(item);
        if (QWidget* view = item_->titleView()) {
            view->setParent(this);
            view->show();
            title_ = view;
        }
    }
    if (!title_) {
        auto* label = new Label(this);
        owned_ << label;
        label->setObjectName(QStringLiteral("navigationTitle"));
        label->setFontSize(17, true);
        label->setTextColor(titleColor_);
        label->setTextAlignment(Qt::AlignHCenter);
        // An item with an empty title falls back to the screen title passed to show().
        const QString text = item_ && !item_->title().isEmpty() ? item_->title() : fallbackTitle_;
        label->setText(text);
        label->show();
        title_ = label;
    }
    layoutContent();
}

void NavigationBar::layoutContent() {
    const int top = kStatusHeight;
    const int barHeight = height() - kStatusHeight;
    int x = kMargin;
    for (const auto& w : left_) {
        if (!w || w->isHidden()) continue;
        const int wWidth = std::max(kMinButtonWidth, w->sizeHint().width());
        const int wHeight = std::min(barHeight, std::max(w->sizeHint().height(), barHeight));
        w->setGeometry(x, top + (barHeight - wHeight) / 2, wWidth, wHeight);
        x += wWidth;
    }
    const int leftEdge = x;
    x = width() - kMargin;
    for (const auto& w : right_) {
        if (!w || w->isHidden()) continue;
        const int wWidth = std::max(kMinButtonWidth, w->sizeHint().width());
        x -= wWidth;
        // Right items are placed from the right margin leftwards in list order, so the first right
        // item ends up rightmost; each takes the full bar height.
        w->setGeometry(x, top, wWidth, barHeight);
    }
    const int rightEdge = x;
    if (title_) {
        // Centred on the bar; narrowed symmetrically so it never runs under a button.
        const int side = std::max(leftEdge, width() - rightEdge) + 4;
        int titleWidth = std::max(0, width() - 2 * side);
        int titleHeight = barHeight;
        // A Label title fills the whole space and centres its own text; any other title view
        // shrinks to its size hint and is centred vertically.
        if (!qobject_cast<Label*>(title_.data())) {
            const QSize hint = title_->sizeHint();
            titleWidth = std::min(titleWidth, std::max(hint.width(), 1));
            titleHeight = std::min(barHeight, std::max(hint.height(), 1));
        }
        title_->setGeometry((width() - titleWidth) / 2, top + (barHeight - titleHeight) / 2,
                            titleWidth, titleHeight);
    }
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), barTint_);
    // A half-point black line at about 30% opacity marks the bottom edge.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 77));
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContent();
}

}  // namespace platform::ui
