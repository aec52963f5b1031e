/*
 * Folds the route map away over the current card and brings it back, as 300 ms animations on the
 * page's own arrow, map holder and card members. A tap or the end of a drag chooses fold or open.
 * Both pick the card from the task's state and arrival, then move the map, arrow, card and body in
 * content coordinates and fade the map and title bar. dragStartOffsetY is one static value shared
 * by every page, so dragEnded compares against whichever dragBegan ran last.
 */
#include "tasks/NowWorkCardFolding.h"

#include "core/OrderDetailHelper.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkDistributionCell.h"
#include "tasks/NowWorkFinishCell.h"
#include "tasks/NowWorkPickCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"

using platform::ui::setAlpha;
using platform::ui::ViewAnimation;
using Card = NowWorkTableViewController::Card;

float NowWorkCardFolding::dragStartOffsetY = 0;

NowWorkCardFolding::NowWorkCardFolding(NowWorkTableViewController* page)
    : QObject(page), page_(page) {}

// Matches the exact screen width: 320 gives 245, 375 gives 255, and any other width, such as 414,
// gives 263.
int NowWorkCardFolding::openArrowY(int screenWidth) {
    if (screenWidth == 320) return 245;
    if (screenWidth == 375) return 255;
    return 263;
}

// False when the page or the arrow is gone, so a tap with no arrow takes the open path.
bool NowWorkCardFolding::isMapOpen() const {
    return page_ && page_->imageUpAndDown &&
           tasks::pictureOf(page_->imageUpAndDown) == QLatin1String(tasks::kFoldArrow);
}

NowWorkCardCell* NowWorkCardFolding::currentCard() const {
    if (!page_) return nullptr;
    const auto& task = page_->task();
    // Buy maps to the page's member `cell`. None gives null, and then tap, fold and open return
    // early, except a drag on a 375-point screen.
    switch (NowWorkTableViewController::cardFor(task.orderState, task.PostmanArriveAt)) {
        case Card::Pick:
            return page_->arriveAtCell;
        case Card::Buy:
            return page_->cell;
        case Card::Distribution:
            return page_->distributionCell;
        case Card::Finish:
            return page_->finishCell;
        case Card::None:
            break;
    }
    return nullptr;
}

// The table's scroll offset, or 0 without a table. The frame helpers below add or subtract it to
// move between widget geometry and content coordinates.
int NowWorkCardFolding::offset() const {
    return page_ && page_->tableView() ? page_->tableView()->contentOffset() : 0;
}

// Example: with the table scrolled to offset 100, a widget at y -100 is at content y 0.
QRect NowWorkCardFolding::contentFrame(const QWidget* view) const {
    return view->geometry().translated(0, offset());
}

// Inverse of contentFrame: content y 0 at offset 100 lands at widget y -100. A null view is
// ignored.
void NowWorkCardFolding::setContentFrame(QWidget* view, int x, int y, int w, int h) {
    if (view) view->setGeometry(x, y - offset(), w, h);
}

void NowWorkCardFolding::setArrow(int contentY, bool up) {
    auto* arrow = page_->imageUpAndDown;
    if (!arrow) return;
    // A 30-point square centred across the screen; on a 375-point screen its x is 187 - 15 = 172.
    setContentFrame(arrow, platform::ui::Screen::width() / 2 - 15, contentY, 30, 30);
    tasks::setPicture(arrow, QLatin1String(up ? tasks::kFoldArrow : tasks::kUnfoldArrow));
}

void NowWorkCardFolding::tap() {
    if (!page_ || !currentCard()) return;
    if (isMapOpen())
        fold(false);
    else
        open(false);
}

void NowWorkCardFolding::dragBegan(int contentOffsetY) { dragStartOffsetY = float(contentOffsetY); }

void NowWorkCardFolding::dragEnded(int contentOffsetY) {
    if (!page_) return;
    // An end offset larger than the start, even by one point, folds; an equal or smaller one
    // opens.
    if (double(contentOffsetY) > double(dragStartOffsetY))
        fold(true);
    else
        open(true);
}

void NowWorkCardFolding::fold(bool byDrag) {
    const int w = platform::ui::Screen::width();
    NowWorkCardCell* card = currentCard();
    // Without a card, only a drag on a 375-point screen goes on, and then only to fade the map and
    // turn the arrow.
    if (!card && (!byDrag || w != 375)) return;
    QWidget* map = page_->routeMapHolder;
    QList<QWidget*> views{map, page_->imageUpAndDown};
    if (card) views << card << card->changeView << card->titleView;
    const bool finished = card && card->kind() == NowWorkCardCell::Kind::Finish;
    ViewAnimation::animate(kAnimationMs, views, [&] {
        if (card) {
            // Height and extra drop depend on the path. A tap keeps the card's height, with 5
            // points of drop for the finished card. A drag on a screen not 375 wide makes the card
            // 600 high. On 375 the card becomes 640 high for the finished card, with the body 15
            // lower, or 620 for the others.
            int bodyHeight = 0, bodyDrop = 0;
            if (!byDrag) {
                bodyHeight = card->height();
                bodyDrop = finished ? 5 : 0;
            } else if (w != 375) {
                setContentFrame(card, 0, 0, w, 600);
                bodyHeight = 600;
            } else {
                bodyHeight = finished ? 640 : 620;
                bodyDrop = finished ? 15 : 0;
                setContentFrame(card, 0, 0, w, bodyHeight);
            }
            // The body takes the card's content x and width, and the card's content y plus the
            // drop.
            const QRect frame = contentFrame(card);
            card->changeView->setGeometry(frame.x(), frame.y() + bodyDrop, frame.width(),
                                          bodyHeight);
            setAlpha(card->titleView, 0);
        }
        setAlpha(map, 0);
        // With a card, or on a tap, the arrow moves to content y 0 with the unfold picture. A
        // cardless drag only swaps the picture and leaves the arrow in place.
        if (card || !byDrag)
            setArrow(0, false);
        else if (auto* arrow = page_->imageUpAndDown)
            tasks::setPicture(arrow, QLatin1String(tasks::kUnfoldArrow));
    });
    // Set outside the animation, and only for a drag with a card on a screen not 375 wide.
    if (card && byDrag && w != 375) page_->tableView()->setContentHeight(550);
}

void NowWorkCardFolding::open(bool byDrag) {
    const int w = platform::ui::Screen::width();
    NowWorkCardCell* card = currentCard();
    if (!card && (!byDrag || w != 375)) return;
    QWidget* map = page_->routeMapHolder;
    QList<QWidget*> views{map, page_->imageUpAndDown};
    if (card) views << card << card->changeView;
    // Only a drag open on a 320-point screen with the at-pick-up card grows that card to 620 and
    // the content to 540.
    const bool tallPickUp =
        byDrag && w == 320 && card && card->kind() == NowWorkCardCell::Kind::Buy;
    // The completion captures guarded pointers by value, so it skips a map or title bar deleted
    // before it runs.
    QPointer<QWidget> title = card ? card->titleView : nullptr;
    QPointer<QWidget> mapGuard = map;
    ViewAnimation::animate(
        kAnimationMs, views,
        [&] {
            if (card) {
                if (tallPickUp) setContentFrame(card, 0, 0, w, 620);
                const QRect frame = contentFrame(card);
                // The body goes to y 270 on every screen, keeping the card's content x, width and
                // height.
                card->changeView->setGeometry(frame.x(), kOpenBodyY, frame.width(), frame.height());
            }
            setArrow(openArrowY(w), true);
        },
        [title, mapGuard] {
            if (mapGuard) setAlpha(mapGuard, 1);
            if (title) setAlpha(title, 1);
        });
    if (tallPickUp) page_->tableView()->setContentHeight(540);
}

// Always works on the page's `cell`, whatever the task's state. The map is not in the animated
// list; only the completion changes its alpha.
void NowWorkCardFolding::openAfterPhoto() {
    if (!page_) return;
    const int w = platform::ui::Screen::width();
    NowWorkCardCell* card = page_->cell;
    QWidget* map = page_->routeMapHolder;
    QList<QWidget*> views{page_->imageUpAndDown};
    if (card) views << card->changeView;
    QPointer<QWidget> title = card ? card->titleView : nullptr;
    QPointer<QWidget> mapGuard = map;
    ViewAnimation::animate(
        kAnimationMs, views,
        [&] {
            if (card) {
                QWidget* body = card->changeView;
                body->setGeometry(body->x(), 255, body->width(), body->height());
            }
            // Screens wider than 375 get 255 here, not the 263 of openArrowY.
            setArrow(w == 320 ? 245 : 255, true);
        },
        [title, mapGuard] {
            if (mapGuard) setAlpha(mapGuard, 1);
            if (title) setAlpha(title, 1);
        });
}

void NowWorkCardFolding::resetToOpen() {
    if (!page_) return;
    QWidget* map = page_->routeMapHolder;
    const int w = platform::ui::Screen::width();
    // Takes the map and the arrow over from any animation still running, at once.
    ViewAnimation::animate(0, {map, page_->imageUpAndDown}, [&] {
        setAlpha(map, 1);
        setArrow(openArrowY(w), true);
    });
}
