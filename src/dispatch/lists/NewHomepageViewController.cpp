/*
 * Sets up the three-tab container: the finished, accepted and grab lists, each created on first
 * use, with the grab list added last so it starts on top. It never calls observeGoHomepage, so
 * isTopmostGoHomepageContainer passes over it.
 */
#include "dispatch/lists/NewHomepageViewController.h"

#include <QAbstractButton>

#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/FinishTableViewController.h"
#include "dispatch/lists/HomepageListViewTableViewController.h"
#include "platform/ui/Button.h"

NewHomepageViewController::NewHomepageViewController(QObject* parent)
    : OrderListsContainer(QString::fromUtf8("订单列表"), parent) {}

HomepageListViewTableViewController* NewHomepageViewController::NewhomePageListVC() {
    // Each accessor creates its list on the first call, with this as parent; viewDidLoad's addTab
    // calls are what create them.
    if (!grab_) grab_ = new HomepageListViewTableViewController(this);
    return grab_;
}

AcceptListTableViewController* NewHomepageViewController::acceptListVC() {
    if (!accept_) accept_ = new AcceptListTableViewController(this);
    return accept_;
}

FinishTableViewController* NewHomepageViewController::finishListVC() {
    if (!finish_) finish_ = new FinishTableViewController(this);
    return finish_;
}

void NewHomepageViewController::viewDidLoad() {
    OrderListsContainer::viewDidLoad();
    // Stacked finished, accepted, then the grab list on top.
    finishButton_ =
        addTab(QStringLiteral("finishButton"), QString::fromUtf8("完成订单"), finishListVC(), 2, 3);
    acceptButton_ =
        addTab(QStringLiteral("acceptButton"), QString::fromUtf8("已接订单"), acceptListVC(), 1, 3);
    noListButton_ = addTab(QStringLiteral("NoListButton"), QString::fromUtf8("抢单列表"),
                           NewhomePageListVC(), 0, 3);
}

platform::ui::ViewController* NewHomepageViewController::listForButton(
    QAbstractButton* tapped) const {
    // The match is on the button's visible title, so these strings must stay equal to the titles
    // passed to addTab. A null button or any other title gives null, and changeList then does
    // nothing.
    const QString title = tapped ? tapped->text() : QString();
    if (title == QString::fromUtf8("抢单列表")) return grab_;
    if (title == QString::fromUtf8("已接订单")) return accept_;
    if (title == QString::fromUtf8("完成订单")) return finish_;
    return nullptr;
}
