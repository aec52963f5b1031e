#pragma once
// What the two order-list containers share: a title, a back button that pops one level,
// a strip of equal tab buttons (50 points, under the navigation bar) and the child lists
// stacked below it. The list of the tapped tab comes on top (the lists under it are
// hidden) and its tab turns yellow, RGB (255, 211, 7); the others are white. Switching
// tabs reloads nothing. Each time the container is about to be shown, every child list
// gets its own will-appear, those underneath included.

#include <QList>
#include <QPointer>
#include <functional>

#include "platform/ui/ViewController.h"

class QAbstractButton;

namespace platform::ui {
class Button;
}

class OrderListsContainer : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kStripTop = 64;
    static constexpr int kStripHeight = 50;

    // changeList: the list of the tapped tab button comes on top.
    void changeList(QAbstractButton* tapped);
    // Pops the navigation stack one level, animated.
    void backbarButtonClick();

    // The list on top (the one shown).
    platform::ui::ViewController* shownList() const;
    QList<platform::ui::Button*> tabButtons() const;

  protected:
    OrderListsContainer(QString title, QObject* parent);
    void viewDidLoad() override;
    QList<platform::ui::ViewController*> childViewControllersForAppearance() const override;

    // Adds a tab (left to right) for `list`; the list's view is stacked on top of the
    // lists added before it and is loaded now.
    platform::ui::Button* addTab(const QString& objectName, const QString& title,
                                 platform::ui::ViewController* list, int position, int count);
    // Which list the tapped button stands for; by default the button's own list.
    virtual platform::ui::ViewController* listForButton(QAbstractButton* tapped) const;
    // Called after a tab switch with the index of the list now on top.
    virtual void didSwitchTo(int tabIndex) { Q_UNUSED(tabIndex); }
    // Observes "GoHomepage" (the app went to the background) for the life of the container
    // and calls `pop` on it, but only in the topmost container of the stack that observes it:
    // one trip to the background pops one screen, however many such containers are alive.
    void observeGoHomepage(std::function<void()> pop);
    // Whether no other container observing "GoHomepage" lies above this one in its stack.
    bool isTopmostGoHomepageContainer() const;
    void bringToTop(platform::ui::ViewController* list);

  private:
    QString title_;
    struct Tab {
        QPointer<platform::ui::Button> button;
        QPointer<platform::ui::ViewController> list;
        int position = 0;
    };
    QList<Tab> tabs_;  // in tab order
    QPointer<platform::ui::ViewController> top_;
    bool observesGoHomepage_ = false;
};
