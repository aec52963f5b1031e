// The order detail table: the card's texts from its order, the fee hidden for a full-time
// courier, the step and the progress marks, and calls to the current task's two parties.

#include "TaskScreenEnv.h"

#include <QDir>

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/OrderDetailCell.h"
#include "tasks/OrderDetailTableViewController.h"
#include "tasks/OrderPictures.h"
#include "support/Screenshots.h"

using platform::ui::alpha;

namespace {

class OrderDetailTableTest : public TaskScreenEnv {
  protected:
    void SetUp() override {
        TaskScreenEnv::SetUp();
        // Resetting the dialler here empties its record of dialled numbers, so the call test can
        // compare the full list.
        platform::Dialler::resetForTests();
    }
    // Without an order the model is never set, so the screen shows its defaults. Pushing without
    // animation and then processing events lets the cell be built before it is fetched. The cell
    // may still be null, which is why callers assert on it.
    OrderDetailCell* open(std::shared_ptr<InOrderDetailModel> order = nullptr) {
        screen = new OrderDetailTableViewController;
        if (order) {
            auto model = std::make_shared<OrderDetailModel>();
            model->order = std::move(order);
            screen->setModel(model);
        }
        nav->pushViewController(screen, false);
        processEvents();
        return screen->cell();
    }
    // Only the state varies between orders. The decimals are chosen to show rounding: 3.26 km is
    // shown as 3.3, and a shipping fee of 12.345 is shown as 12.35 at two places.
    static std::shared_ptr<InOrderDetailModel> order(qint64 state) {
        auto o = std::make_shared<InOrderDetailModel>();
        o->sku = "SN20260614001";
        o->createAt = "2026-06-14 12:00:00";
        o->start = "郑州市金水区花园路";
        o->startAddr2 = "国基路口";
        o->end = "郑州市二七区";
        o->endAddr2 = "大学路2号";
        o->mileage = 3.26;
        o->price = 25.5;
        o->shipping = 12.345;
        o->remark = "轻放";
        o->state = state;
        return o;
    }
    OrderDetailTableViewController* screen = nullptr;
};

// The table of cases fixes the progress marks: state 3 shows neither mark, state 4 shows
// delivering only, and state 5 shows both.
TEST_F(OrderDetailTableTest, TheCardShowsTheOrderItsStepAndItsProgress) {
    const struct {
        qint64 orderType, state;
        const char* step;
        bool delivering, finished;
    } cases[] = {
        {1, 3, "取货中", false, false},
        {2, 4, "采购中", true, false},
        {1, 5, "取货中", true, true},
        {3, 5, "取货中", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderType << "/" << c.state);
        // The step text follows the order type set on the shared helper, not the order itself.
        // Type 2 gives a different step from types 1 and 3.
        OrderDetailHelper::shareOrderDefault().orderType = c.orderType;
        OrderDetailCell* cell = open(order(c.state));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(screen->tableView()->numberOfRows(), 1);
        // The card is one row 684 points tall. The screenshot test scrolls this row to reach its
        // end.
        EXPECT_EQ(screen->tableView()->rowHeight(), 684);
        EXPECT_EQ(cell->OrderNoLabel->text(), "SN20260614001");
        EXPECT_EQ(cell->placeOrderTimeLabel->text(), "2026-06-14 12:00:00");
        EXPECT_EQ(cell->takeGoodsPlaceLabel->text(), QStringLiteral("郑州市金水区花园路国基路口"));
        EXPECT_EQ(cell->OrderEndLabel->text(), QStringLiteral("郑州市二七区大学路2号"));
        EXPECT_EQ(cell->distanceLabel->text(), QStringLiteral("3.3千米"));
        EXPECT_EQ(cell->priceLabel->text(), QStringLiteral("25.50元"));
        EXPECT_EQ(cell->errandPriceLabel->text(), QStringLiteral("12.35元"));
        EXPECT_EQ(alpha(cell->errandPriceLabel), 1.0);
        EXPECT_EQ(alpha(cell->orderDeatlPaoPrice), 1.0);
        EXPECT_EQ(cell->remarkLabel->text(), QStringLiteral("轻放"));
        EXPECT_EQ(cell->buyAndSendLabel->text(), QString::fromUtf8(c.step));
        EXPECT_EQ(cell->distributionImageView->pictureName() == tasks::kDeliveringDone,
                  c.delivering);
        EXPECT_EQ(cell->finishImageView->pictureName() == tasks::kFinishedDone, c.finished);
        // Whether or not a mark is set, both image views must still hold a picture.
        EXPECT_FALSE(cell->distributionImageView->image().isNull());
        EXPECT_FALSE(cell->finishImageView->image().isNull());
        // Popping after each case makes the next open build a fresh screen and cell.
        nav->popViewControllerAnimated(false);
        processEvents();
    }

    // No order set: the row still shows, with figures from 0 and no marks.
    OrderDetailCell* empty = open();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->distanceLabel->text(), QStringLiteral("0.0千米"));
    EXPECT_EQ(empty->priceLabel->text(), QStringLiteral("0.00元"));
    EXPECT_EQ(empty->errandPriceLabel->text(), QStringLiteral("0.00元"));
    EXPECT_EQ(empty->OrderNoLabel->text(), QString());
    EXPECT_NE(empty->distributionImageView->pictureName(), tasks::kDeliveringDone);
    EXPECT_NE(empty->finishImageView->pictureName(), tasks::kFinishedDone);
}

TEST_F(OrderDetailTableTest, AFullTimeCourierSeesNoErrandFee) {
    // With professionId 1, the fee label and its caption drop to alpha 0 and the fee text is
    // emptied. The item price is still shown.
    PostmanImformationHelper::manager().professionId = 1;
    OrderDetailCell* cell = open(order(4));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(alpha(cell->errandPriceLabel), 0.0);
    EXPECT_EQ(alpha(cell->orderDeatlPaoPrice), 0.0);
    EXPECT_EQ(cell->errandPriceLabel->text(), QString());
    // Checking every visible text in the window shows that the caption is gone from the screen,
    // not only faded.
    EXPECT_FALSE(
        platform::ui::WidgetTree::visibleTexts(window.get()).contains(QStringLiteral("跑腿费")));
    EXPECT_EQ(cell->priceLabel->text(), QStringLiteral("25.50元"));
}

TEST_F(OrderDetailTableTest, EachBlockCallsItsPartyOfTheCurrentTaskOncePerTap) {
    // The numbers dialled are taken from the shared helper's current task.
    auto& t = OrderDetailHelper::shareOrderDefault();
    t.senderPhone = "13700000001";
    t.receiverPhone = "13900000002";
    auto shown = order(4);
    // The shown order's phones differ from the helper's numbers, so a dial of the wrong source
    // would show in the list.
    shown->fromPhone = "13111111111";  // the card's own order is not who is called
    shown->phone = "13122222222";
    OrderDetailCell* cell = open(shown);
    ASSERT_NE(cell, nullptr);
    // However often the row is filled, a tap is one call.
    screen->tableView()->reloadData();
    // Filling the row twice more would add extra calls to a tap if tap handlers piled up on each
    // fill.
    screen->tableView()->reloadData();
    processEvents();
    tap("OrderDetailAddresserView");
    tap("OrderDetailSenderView");
    EXPECT_EQ(platform::Dialler::dialled(),
              (QStringList{"tel://13700000001", "tel://13900000002"}));

    // No sender known: nothing dialled, and the log says so.
    t.senderPhone = QString();
    tap("OrderDetailAddresserView");
    // The count stays at 2, so the tap with no sender number dialled nothing new.
    EXPECT_EQ(platform::Dialler::dialled().size(), 2);
    EXPECT_TRUE(platform::Log::captured().join('\n').contains("no number to dial"));
    // The log line must not print a null placeholder in place of the missing number.
    EXPECT_FALSE(platform::Log::captured().join('\n').contains("(null)"));
}

}  // namespace

// A filled card of a finished buy order, to COURIER_SHOTS_DIR when it names a folder.
TEST_F(OrderDetailTableTest, Screenshot) {
    // The folder for the images comes from testshots::dir().
    const QString shots = testshots::dir();
    OrderDetailHelper::shareOrderDefault().orderType = 2;
    auto o = order(5);
    o->remark = "请买两瓶矿泉水，放在门卫室，谢谢";
    open(o);
    EXPECT_TRUE(showing("SN20260614001"));
    EXPECT_TRUE(showing("郑州市金水区花园路国基路口"));
    const QString path = QDir(shots).filePath("order-detail-filled.png");
    ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), path));
    // Scrolling to the maximum offset brings the remark at the end of the tall row into view.
    screen->tableView()->setContentOffset(screen->tableView()->maximumOffset());
    processEvents();
    EXPECT_TRUE(showing("请买两瓶矿泉水，放在门卫室，谢谢"));
    const QString end = QDir(shots).filePath("order-detail-filled-end.png");
    ASSERT_TRUE(platform::ui::WidgetTree::saveScreenshot(window.get(), end));
    QString why;
    // Both images are checked together, and any reason for failure is written into why.
    EXPECT_TRUE(testshots::arePhoneShots({path, end}, &why)) << why.toStdString();
}
