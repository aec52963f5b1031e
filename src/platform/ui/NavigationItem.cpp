/*
 * Holds what a screen's navigation bar shows: a title or title view, left and right button lists,
 * and the back button's visibility and title. Every setter announces the change through changed(),
 * and each button item's own changed() and destruction are forwarded into that same signal, so one
 * listener can redraw the bar. Button lists keep guarded pointers, so an item destroyed elsewhere
 * drops out of the lists the getters return.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

#include <QWidget>

namespace platform::ui {

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent), backTitle_(QStringLiteral("返回")) {}

void NavigationItem::setTitle(const QString& title) {
    // An unchanged title emits nothing, whereas setTitleView and setBackButtonTitle emit every
    // time.
    if (title_ == title) return;
    title_ = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view) {
    titleView_ = view;
    emit changed();
}

// Skips items destroyed since they were set. For example, with two right items of which one was
// deleted, this returns the remaining one.
QList<BarButtonItem*> NavigationItem::live(const QList<QPointer<BarButtonItem>>& items) const {
    QList<BarButtonItem*> out;
    for (const auto& item : items)
        if (item) out << item.data();
    return out;
}

void NavigationItem::adopt(const QList<BarButtonItem*>& items, const char* defaultName) {
    for (BarButtonItem* item : items) {
        if (!item) continue;
        // A parentless item becomes owned by this item; one with a parent stays owned there.
        if (!item->parent()) item->setParent(this);
        if (item->objectName().isEmpty()) item->setObjectName(QString::fromLatin1(defaultName));
        // UniqueConnection keeps a re-set item from being connected twice.
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed,
                Qt::UniqueConnection);
        connect(item, &QObject::destroyed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
}

BarButtonItem* NavigationItem::leftBarButtonItem() const {
    const auto items = leftBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
    // A null item clears the list rather than storing an empty slot.
    setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

QList<BarButtonItem*> NavigationItem::leftBarButtonItems() const { return live(left_); }

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items) {
    adopt(items, "leftBarButtonItem");
    left_.clear();
    for (auto* item : items)
        if (item) left_ << item;
    emit changed();
}

BarButtonItem* NavigationItem::rightBarButtonItem() const {
    const auto items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const { return live(right_); }

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items) {
    adopt(items, "rightBarButtonItem");
    right_.clear();
    for (auto* item : items)
        if (item) right_ << item;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hidesBackButton_ == hides) return;
    hidesBackButton_ = hides;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString& title) {
    backTitle_ = title;
    emit changed();
}

}  // namespace platform::ui
