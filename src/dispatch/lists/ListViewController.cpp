/*
 * Sets up the two-tab container of accepted and finished lists, creating each list on first use.
 * number_ follows the tab on top, and GoHomepage is answered by popping while holding any screen
 * the courier is still using.
 */
#include "dispatch/lists/ListViewController.h"

#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/FinishTableViewController.h"
#include "dispatch/lists/ListSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

ListViewController::ListViewController(QObject* parent)
    : OrderListsContainer(QString::fromUtf8("我的订单"), parent) {}

AcceptListTableViewController* ListViewController::acceptListVC() {
    if (!accept_) accept_ = new AcceptListTableViewController(this);
    return accept_;
}

FinishTableViewController* ListViewController::finishListVC() {
    if (!finish_) finish_ = new FinishTableViewController(this);
    return finish_;
}

void ListViewController::viewDidLoad() {
    OrderListsContainer::viewDidLoad();
    // The finished list goes in first, the accepted list on top of it.
    finishButton_ =
        addTab(QStringLiteral("finishButton"), QString::fromUtf8("完成订单"), finishListVC(), 1, 2);
    acceptButton_ =
        addTab(QStringLiteral("acceptButton"), QString::fromUtf8("已接订单"), acceptListVC(), 0, 2);
    number_ = 0;
    observeGoHomepage([this] { notificationGoHomepage(); });
}

// tabs_ is sorted by position, so the index is 0 for accepted and 1 for finished.
void ListViewController::didSwitchTo(int tabIndex) { number_ = tabIndex; }

void ListViewController::notificationGoHomepage() { askPopHolding(); }
