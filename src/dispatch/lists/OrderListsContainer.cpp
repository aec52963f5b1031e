/*
 * Base of the order-list containers. viewDidLoad sets the title, the grey background and the back
 * button; subclasses then call addTab for each list, which lays out a strip button with the list
 * view below it and shows that list. A tab tap goes through changeList, which asks listForButton
 * for the list, brings it on top with bringToTop and reports the new index to didSwitchTo.
 * observeGoHomepage registers for the notification, and isTopmostGoHomepageContainer limits the
 * reaction to the highest observing container in the navigation stack.
 */
#include "dispatch/lists/OrderListsContainer.h"

#include <algorithm>

#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListSupport.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace {
const QColor kSelected(255, 211, 7);
}

OrderListsContainer::OrderListsContainer(QString title, QObject* parent)
    : platform::ui::ViewController(parent), title_(std::move(title)) {}

void OrderListsContainer::viewDidLoad() {
    setTitle(title_);
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(QColor(lists::kListGrey[0], lists::kListGrey[1], lists::kListGrey[2]));
    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        [this] { backbarButtonClick(); });
    // When no bundled back image exists, the chevron drawn by listPicture fills in at 22 by 22.
    if (back->image().isNull())
        back->setImage(lists::listPicture(QStringLiteral("fanhui_btn_down@3x"), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);
}

platform::ui::Button* OrderListsContainer::addTab(const QString& objectName, const QString& title,
                                                  platform::ui::ViewController* list, int position,
                                                  int count) {
    QWidget* root = view();
    // A view not yet laid out (width 0) is treated as 375 wide. Example: position 1 of 3 at 375
    // spans 125 to 250. Neighbouring tabs share each edge, so integer division leaves no gaps.
    const int width = root->width() > 0 ? root->width() : 375;
    const int left = width * position / count, right = width * (position + 1) / count;
    auto* button = new platform::ui::Button(title, root);
    button->setObjectName(objectName);
    button->setTitleColor(Qt::black);
    button->setBackgroundColor(Qt::white);
    button->setFontSize(16);
    button->setGeometry(left, kStripTop, right - left, kStripHeight);
    connect(button, &QAbstractButton::clicked, this, [this, button] { changeList(button); });

    QWidget* listView = list->view();  // loads the list now
    listView->setParent(root);
    listView->setGeometry(0, kStripTop + kStripHeight, width,
                          root->height() - kStripTop - kStripHeight);
    // Kept sorted by position, so the index order of tabs_ runs left to right, which the
    // didSwitchTo indices rely on. Each new tab is brought on top, so the last addTab call decides
    // the first list shown.
    tabs_ << Tab{button, list, position};
    std::sort(tabs_.begin(), tabs_.end(),
              [](const Tab& a, const Tab& b) { return a.position < b.position; });
    bringToTop(list);
    return button;
}

QList<platform::ui::ViewController*> OrderListsContainer::childViewControllersForAppearance()
    const {
    QList<platform::ui::ViewController*> out;
    for (const Tab& tab : tabs_)
        if (tab.list) out << tab.list.data();
    return out;
}

platform::ui::ViewController* OrderListsContainer::listForButton(QAbstractButton* tapped) const {
    for (const Tab& tab : tabs_)
        if (tab.button == tapped) return tab.list;
    return nullptr;
}

void OrderListsContainer::changeList(QAbstractButton* tapped) {
    platform::ui::ViewController* list = listForButton(tapped);
    if (!list) return;
    bringToTop(list);
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].list == list) didSwitchTo(i);
}

void OrderListsContainer::bringToTop(platform::ui::ViewController* list) {
    top_ = list;
    for (const Tab& tab : tabs_) {
        // Lists whose views are not yet loaded are skipped rather than loaded here.
        if (!tab.list || !tab.list->isViewLoaded()) continue;
        const bool onTop = tab.list == list;
        QWidget* listView = tab.list->view();
        listView->setVisible(onTop);
        if (onTop) listView->raise();
        if (tab.button) tab.button->setBackgroundColor(onTop ? kSelected : Qt::white);
    }
    // The tab strip stays above the lists.
    for (const Tab& tab : tabs_)
        if (tab.button) tab.button->raise();
}

platform::ui::ViewController* OrderListsContainer::shownList() const { return top_; }

QList<platform::ui::Button*> OrderListsContainer::tabButtons() const {
    QList<platform::ui::Button*> out;
    for (const Tab& tab : tabs_) out << tab.button.data();
    return out;
}

void OrderListsContainer::observeGoHomepage(std::function<void()> pop) {
    observesGoHomepage_ = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("GoHomepage"),
        [this, pop = std::move(pop)](const platform::Notification&) {
            // The check runs when each notification arrives, so a container that another observing
            // container later covers stops popping.
            if (isTopmostGoHomepageContainer()) pop();
        });
}

bool OrderListsContainer::isTopmostGoHomepageContainer() const {
    auto* nav = navigationController();
    if (!nav) return false;
    const QList<platform::ui::ViewController*> stack = nav->viewControllers();
    // Walks from the top of the stack down; the first observing container found decides, and
    // containers that do not observe are passed over.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto* container = qobject_cast<OrderListsContainer*>(*it);
        if (container && container->observesGoHomepage_) return container == this;
    }
    return false;  // not in the stack (popped, or on its way out)
}

void OrderListsContainer::backbarButtonClick() { askPop(); }
