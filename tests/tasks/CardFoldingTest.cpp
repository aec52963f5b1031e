// Folding the map over the current-task card: by a tap on the arrow and by drags of the
// table, at the three screen widths, for each card, and without a card at all.

#include "TaskScreenEnv.h"

#include "core/OrderDetailHelper.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkCardCell.h"
#include "tasks/NowWorkCardFolding.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::alpha;

namespace {

constexpr const char* kArrived = "2026-06-14 11:00:00";

class CardFoldingTest : public TaskScreenEnv {
  protected:
    NowWorkTableViewController* page() { return frame->nowWorkVC(); }
    platform::ui::TableView* table() { return page()->tableView(); }
    // Opens a task of that state (arrived unless said) on a screen `width` points wide.
    NowWorkCardCell* open(int width, int state, bool arrived = true) {
        platform::ui::Screen::setSize(QSize(width, 667));
        QJsonObject fields{{"state", state}};
        if (arrived) fields.insert("arriveAt", kArrived);
        grabOrder(fields);
        openTask();
        return qobject_cast<NowWorkCardCell*>(table()->cellForRow(0));
    }
    void reopen() {
        frame.clear();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
    // Frames in the table's content, as the folding sets them.
    QRect content(const QWidget* w) {
        return w->geometry().translated(0, table()->contentOffset());
    }
    QRect arrow() { return content(page()->imageUpAndDown); }
    QString arrowPicture() { return tasks::pictureOf(page()->imageUpAndDown); }
    double mapAlpha() { return alpha(page()->routeMapHolder); }
    // A drag of the table by `dy` points of finger travel (negative: the finger goes up).
    void drag(int dy) {
        table()->touchBegan(QPoint(100, 300));
        for (int i = 1; i <= 4; ++i) table()->touchMoved(QPoint(100, 300 + dy * i / 4));
        table()->touchEnded(QPoint(100, 300 + dy));
        advance(NowWorkCardFolding::kAnimationMs);
    }
};

TEST_F(CardFoldingTest, TheArrowFoldsAndOpensAtEachWidth) {
    const struct {
        int width;
        int state;
        int arrowX, openY;
        int bodyDrop;  // the finished card's body folds 5 points below the card's top
    } cases[] = {
        {320, 3, 145, 245, 0},
        {375, 4, 172, 255, 0},
        {414, 5, 192, 263, 5},
        {375, 3, 172, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, state " << c.state);
        NowWorkCardCell* card = open(c.width, c.state);
        ASSERT_TRUE(card);
        EXPECT_EQ(arrow(), QRect(c.arrowX, c.openY, 30, 30));
        EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
        const QRect cardFrame = content(card);

        ASSERT_TRUE(tap("imageUpAndDown"));
        EXPECT_EQ(arrowPicture(), tasks::kUnfoldArrow) << "the picture changes at once";
        advance(NowWorkCardFolding::kAnimationMs);
        EXPECT_EQ(arrow(), QRect(c.arrowX, 0, 30, 30));
        EXPECT_EQ(card->changeView->geometry(), cardFrame.translated(0, c.bodyDrop));
        EXPECT_EQ(mapAlpha(), 0.0);
        EXPECT_EQ(alpha(card->titleView), 0.0);

        ASSERT_TRUE(tap("imageUpAndDown"));
        advance(NowWorkCardFolding::kAnimationMs - 1);
        EXPECT_EQ(mapAlpha(), 0.0) << "the map shows when the animation has ended";
        advance(1);
        EXPECT_EQ(arrow(), QRect(c.arrowX, c.openY, 30, 30));
        EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
        EXPECT_EQ(card->changeView->geometry(),
                  QRect(cardFrame.x(), 270, cardFrame.width(), cardFrame.height()));
        EXPECT_EQ(mapAlpha(), 1.0);
        EXPECT_EQ(alpha(card->titleView), 1.0);
        reopen();
    }
}

TEST_F(CardFoldingTest, ADragFoldsWhenTheContentWentUpAndOpensOtherwise) {
    const struct {
        const char* what;
        int width, state;
        bool arrived;
        int dy;  // finger travel
        QRect cardFrame, bodyFrame;
        int contentHeight;
        int arrowY;
    } cases[] = {
        {"320, at pick-up, up", 320, 3, true, -60, {0, 0, 320, 600}, {0, 0, 320, 600}, 550, 0},
        {"320, at pick-up, down", 320, 3, true, 60, {0, 0, 320, 620}, {0, 270, 320, 620}, 540, 245},
        {"375, delivering, up", 375, 4, true, -60, {0, 0, 375, 620}, {0, 0, 375, 620}, 540, 0},
        {"375, finished, up", 375, 5, true, -60, {0, 0, 375, 640}, {0, 15, 375, 640}, 554, 0},
        {"375, before arrival, down",
         375,
         3,
         false,
         60,
         {0, 0, 375, 540},
         {0, 270, 375, 540},
         540,
         255},
        {"414, delivering, up", 414, 4, true, -60, {0, 0, 414, 600}, {0, 0, 414, 600}, 550, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NowWorkCardCell* card = open(c.width, c.state, c.arrived);
        ASSERT_TRUE(card);
        drag(c.dy);
        EXPECT_EQ(table()->contentOffset(), 0) << "back in bounds";
        EXPECT_EQ(content(card), c.cardFrame);
        EXPECT_EQ(card->changeView->geometry(), c.bodyFrame);
        EXPECT_EQ(table()->contentHeight(), c.contentHeight);
        EXPECT_EQ(arrow(), QRect(c.width / 2 - 15, c.arrowY, 30, 30));
        EXPECT_EQ(mapAlpha(), c.dy < 0 ? 0.0 : 1.0);
        EXPECT_EQ(alpha(card->titleView), c.dy < 0 ? 0.0 : 1.0);
        reopen();
    }

    // The look is not consulted: a second drag up folds again, and a drag that ends where
    // it began opens.
    NowWorkCardCell* card = open(320, 4);
    drag(-60);
    card->changeView->move(0, 40);
    drag(-60);
    EXPECT_EQ(card->changeView->geometry(), QRect(0, 0, 320, 600));
    EXPECT_EQ(table()->contentHeight(), 550);
    table()->touchBegan(QPoint(100, 300));
    table()->touchMoved(QPoint(100, 340));
    table()->touchEnded(QPoint(100, 300));
    advance(NowWorkCardFolding::kAnimationMs);
    EXPECT_FLOAT_EQ(NowWorkCardFolding::dragStartOffsetY, 0.0f);
    EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
    EXPECT_EQ(card->changeView->y(), 270);
}

TEST_F(CardFoldingTest, WithoutACardOnlyADragOnA375PointScreenMovesAnything) {
    for (int width : {320, 375}) {
        SCOPED_TRACE(width);
        open(width, 6);
        const QRect start = arrow();
        ASSERT_TRUE(tap("imageUpAndDown"));
        advance(NowWorkCardFolding::kAnimationMs);
        EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
        drag(-60);
        EXPECT_EQ(arrow(), start) << "the arrow never moves";
        EXPECT_EQ(mapAlpha(), width == 375 ? 0.0 : 1.0);
        EXPECT_EQ(arrowPicture(), width == 375 ? tasks::kUnfoldArrow : tasks::kFoldArrow);
        drag(60);
        EXPECT_EQ(mapAlpha(), 1.0);
        EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
        reopen();
    }
}

TEST_F(CardFoldingTest, ANewCardAndAPickedPhotoBringTheMapBack) {
    for (int width : {320, 414}) {
        SCOPED_TRACE(width);
        NowWorkCardCell* card = open(width, 3);
        const int x = width / 2 - 15;
        ASSERT_TRUE(tap("imageUpAndDown"));
        advance(NowWorkCardFolding::kAnimationMs);
        // A pick (here one that stores nothing) returns to the map with offsets of its own.
        page()->imagePickerDidFinishPickingImage(QImage());
        advance(NowWorkCardFolding::kAnimationMs);
        EXPECT_EQ(card->changeView->y(), 255);
        EXPECT_EQ(arrow(), QRect(x, width == 320 ? 245 : 255, 30, 30));
        EXPECT_EQ(mapAlpha(), 1.0);
        EXPECT_EQ(alpha(card->titleView), 1.0);

        // Folded again, then the goods are taken: the delivering card comes with the map
        // open and the arrow at its own open frame, at once; the next tap folds.
        ASSERT_TRUE(tap("imageUpAndDown"));
        advance(NowWorkCardFolding::kAnimationMs);
        page()->record().orderState = 4;
        page()->registerNib();
        EXPECT_EQ(mapAlpha(), 1.0);
        EXPECT_EQ(arrow(), QRect(x, NowWorkCardFolding::openArrowY(width), 30, 30));
        EXPECT_EQ(arrowPicture(), tasks::kFoldArrow);
        ASSERT_TRUE(tap("imageUpAndDown"));
        advance(NowWorkCardFolding::kAnimationMs);
        EXPECT_EQ(mapAlpha(), 0.0);
        EXPECT_EQ(arrow(), QRect(x, 0, 30, 30));
        reopen();
    }
}

}  // namespace
