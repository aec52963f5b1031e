/*
 * Implements a bar item that reports each change of its title, image, hidden or enabled state and
 * object name through changed(), so the bar can redraw its Button. trigger() runs the action only
 * while the item is enabled and not hidden.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QWidget>

namespace platform::ui {

BarButtonItem::BarButtonItem(const QString& title, Action action, QObject* parent)
    : QObject(parent), title_(title), action_(std::move(action)) {
    // The bar names its Button after the item, so a rename must reach the bar like any other
    // change.
    connect(this, &QObject::objectNameChanged, this, &BarButtonItem::changed);
}

BarButtonItem* BarButtonItem::withImage(const QString& imageName, Action action, QObject* parent) {
    auto* item = new BarButtonItem(QString(), std::move(action), parent);
    item->setImageNamed(imageName);
    return item;
}

BarButtonItem* BarButtonItem::withCustomView(QWidget* view, QObject* parent) {
    auto* item = new BarButtonItem(QString(), {}, parent);
    item->customView_ = view;
    // The view is not owned; clearing the pointer when the view is destroyed makes customView()
    // return null instead of a dangling widget.
    if (view) connect(view, &QObject::destroyed, item, [item] { item->customView_ = nullptr; });
    return item;
}

QWidget* BarButtonItem::customView() const { return qobject_cast<QWidget*>(customView_); }

void BarButtonItem::setTitle(const QString& title) {
    title_ = title;
    emit changed();
}

void BarButtonItem::setImageNamed(const QString& name) {
    imageName_ = name;
    image_ = imageNamed(name);
    emit changed();
}

void BarButtonItem::setImage(const QPixmap& image) {
    imageName_.clear();
    image_ = image;
    emit changed();
}

void BarButtonItem::setHidden(bool hidden) {
    // Unlike setTitle and the image setters, these two emit only on a real change.
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    emit changed();
}

void BarButtonItem::trigger() {
    if (!enabled_ || hidden_) return;
    auto action = action_;  // the action may replace or destroy this item
    if (action) action();
}

}  // namespace platform::ui
