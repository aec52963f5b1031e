// The current-task cards: which card a task gets and how high it is, what every card shows
// (the fee hidden for a full-time courier, the distances only with both positions known),
// the at-pick-up instruction by order type, and the contact boxes acting once per tap
// however often the card is built again.

#include "TaskScreenEnv.h"

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "platform/dial/Dialler.h"
#include "platform/notify/NotificationScope.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkCardCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::WidgetTree;

namespace {

class CurrentTaskCardsTest : public TaskScreenEnv {
  protected:
    // Goes through the frame held at the time of the call, so after reopen() it reaches the next
    // case's page, not the popped one.
    NowWorkTableViewController* page() { return frame->nowWorkVC(); }
    auto& task() { return OrderDetailHelper::shareOrderDefault(); }
    QWidget* named(const char* name) const { return WidgetTree::find(window.get(), name); }
    // A missing widget reads as "<missing name>" rather than empty text, so a case that expects ""
    // still fails when the label does not exist at all.
    QString textOf(const char* name) const {
        QWidget* w = named(name);
        return w ? WidgetTree::text(w) : QStringLiteral("<missing %1>").arg(name);
    }
    // Clearing the frame and popping to the root, then processing events, lets the popped screens
    // go before the next case opens a task of its own.
    void reopen() {
        frame.clear();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
};

// A null arrival gives the pick-up card whatever the state, while an empty or timed arrival counts
// as arrived; the height depends only on state and width: 454 at 320 wide for state 3, 540 at 375
// for states 3 and 4, and 554 for states 5 and 6.
TEST_F(CurrentTaskCardsTest, EachStateGetsItsCardAndItsHeight) {
    // Null, unlike the empty string in the fifth case, and the trace tells the two apart with
    // isNull.
    const QString none;  // no arrival recorded
    const struct {
        int width;
        int state;
        QString arriveAt;
        const char* cardClass;
        const char* titleBar;
        int height;
    } cases[] = {
        {320, 3, none, "NowWorkPickCell", "NowWorkAriveTitleView", 454},
        {375, 3, none, "NowWorkPickCell", "NowWorkAriveTitleView", 540},
        {375, 4, none, "NowWorkPickCell", "NowWorkAriveTitleView", 540},
        {375, 5, none, "NowWorkPickCell", "NowWorkAriveTitleView", 554},
        {320, 3, "", "NowWorkBuyCell", "NowWorkBuyTitleView", 454},  // empty text: arrived
        {375, 3, "2026-06-14 11:00:00", "NowWorkBuyCell", "NowWorkBuyTitleView", 540},
        {320, 4, "2026-06-14 11:00:00", "NowWorkDistributionCell", "NowWorkDisTitleView", 540},
        {414, 5, "2026-06-14 11:00:00", "NowWorkFinishCell", "NowWorkFinishTitleView", 554},
        {375, 6, "2026-06-14 11:00:00", nullptr, nullptr, 554},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, state " << c.state << ", arrived "
                                        << (c.arriveAt.isNull() ? "no" : "yes"));
        // Set before the task opens, so the row height is worked out for this width.
        platform::ui::Screen::setSize(QSize(c.width, 667));
        grabOrder({{"state", c.state}});
        // Written after the grab, so this case's arrival value is the one openTask sees.
        task().PostmanArriveAt = c.arriveAt;
        openTask();
        auto* row = page()->tableView()->cellForRow(0);
        // State 6 still has row 0; only its class shows that no card sits in it.
        ASSERT_TRUE(row) << "a row even without a card";
        EXPECT_EQ(page()->tableView()->heightOfRow(0), c.height);
        if (!c.cardClass) {
            EXPECT_EQ(qobject_cast<NowWorkCardCell*>(row), nullptr) << "an empty row";
        } else {
            // Compared by exact class name, so a subclass of the expected card would not pass.
            EXPECT_EQ(QByteArray(row->metaObject()->className()), QByteArray(c.cardClass));
            EXPECT_TRUE(named(c.titleBar));
        }
        reopen();
    }
}

// Each card is checked once with profession 0 and once with profession 1, the full-time courier.
TEST_F(CurrentTaskCardsTest, EveryCardShowsTheOrderAndAFullTimeCourierSeesNoFee) {
    // Each card's own names for: receiver's phone, goods, time, pick-up, destination, order
    // distance, price, fee, fee caption, remark, to the pick-up point, route length.
    const struct {
        int state;
        const char* names[12];
    } cards[] = {
        {3,
         {"NowWorkFinishArriveTakeGoodsPhone", "NowWorkFinishArriveSku",
          "NowWorkFinishArrivePayAtTime", "NowWorkFinishArriveGetGoodsAddress",
          "NowWorkFinishArriveTakeGoodsAddress", "NowWorkFinishArriveDistancelabel",
          "NowWorkFinishArrivePriceLabel", "NowWorkFinishArriveRunPricelabel",
          "NowWorkFinishRunTitleLabel", "NowWorkFinishArriveRemarkLabel",
          "pickTakeGoodsDistanceLabel", "pickArriveDistanceLabel"}},
        {3,
         {"NowWorkBuyReceivingPhoneLabel", "NowWorkBuyOrderSku", "NowWorkBuyplaceOrderTimeLabel",
          "NowWorkBuytakeGoodsPlaceLabel", "NowWorkBuyOrderEndLabel", "NowWorkBuyDistanceLabel",
          "NowWorkBuyPriceLabel", "NowWorkBuyErrandPriceLabel", "NowWorkOrderDeatlPaoPriceLabel",
          "NowWorkBuyRemarkLabel", "claimGoodsDistanceLabel", "arriveDistanceLabel"}},
        {4,
         {"NowWorkDistributionReceivingPhoneLabel", "NowWorkDistributionOrderSku",
          "NowWorkDistributionplaceOrderTimeLabel", "NowWorkDistributiontakeGoodsPlaceLabel",
          "NowWorkDistributionOrderEndLabel", "NowWorkDistributionDistanceLabel",
          "NowWorkDistributionPriceLabel", "NowWorkDistributionErrandPriceLabel",
          "NowWorkDistributionOrderDeatlPaoPriceLabel", "NowWorkDistributionRemarkLabel",
          "distributionTakeGoodsDistanceLabel", "distributionArriveDistanceLabel"}},
        {5,
         {"NowWorkFinishReceivingPhoneLabel", "NowWorkFinishOrderSku",
          "NowWorkFinishplaceOrderTimeLabel", "NowWorkFinishtakeGoodsPlaceLabel",
          "NowWorkFinishOrderEndLabel", "NowWorkFinishDistanceLabel", "NowWorkFinishPriceLabel",
          "NowWorkFinishErrandPriceLabel", "NowWorkFinishOrderDeatlPaoPriceLabel",
          "NowWorkFinishRemarkLabel", "finishTakeGoodsDistanceLabel", "finishArriveDistanceLabel"}},
    };
    // Profession 1 is the case that empties and hides the fee and its caption.
    for (int profession : {0, 1}) {
        for (size_t k = 0; k < std::size(cards); ++k) {
            const auto& c = cards[k];
            SCOPED_TRACE(testing::Message() << "card " << k << ", profession " << profession);
            // Set on the shared manager before the grab and open, so the card is built with it.
            PostmanImformationHelper::manager().professionId = profession;
            QJsonObject fields{{"state", c.state},  {"phone", "13700000007"},
                               {"sku", "SN9001"},   {"createAt", "2026-06-14 10:20:30"},
                               {"start", "花园路"}, {"startAddr2", "国贸360"},
                               {"end", "文化路"},   {"endAddr2", "农业路口"},
                               {"mileage", 3.456},  {"price", 25.5},
                               {"shipping", 9.0},   {"remark", "小心轻放"}};
            // Card 0 has no arrival and so is the pick-up card, whose widgets carry the
            // NowWorkFinishArrive names; the other three need an arrival to get their own cards.
            if (k > 0) fields.insert("arriveAt", "2026-06-14 11:00:00");
            // The 1500 is the metres from courier to pick-up point, which shows as "1.50km" in
            // n[10].
            grabOrder(fields, 1500);
            openTask();
            const char* const* n = c.names;
            EXPECT_EQ(textOf(n[0]), "13700000007");
            EXPECT_EQ(textOf(n[1]), "SN9001");
            EXPECT_EQ(textOf(n[2]), "2026-06-14 10:20:30");
            // Street and second address line are joined with no separator between them.
            EXPECT_EQ(textOf(n[3]), "花园路国贸360");
            EXPECT_EQ(textOf(n[4]), "文化路农业路口");
            // The same mileage 3.456 reads as "3.5千米", one decimal, here, and as "3.46km", two
            // decimals, in n[11].
            EXPECT_EQ(textOf(n[5]), "3.5千米");
            EXPECT_EQ(textOf(n[6]), "25.50元");
            // Fee 9.0 shows as "9.00元" for profession 0; for profession 1 the text is empty and
            // both the fee and its caption are hidden.
            EXPECT_EQ(textOf(n[7]), profession == 1 ? "" : "9.00元");
            EXPECT_EQ(platform::ui::isShown(named(n[7])), profession != 1);
            EXPECT_EQ(platform::ui::isShown(named(n[8])), profession != 1);
            EXPECT_EQ(textOf(n[9]), "小心轻放");
            EXPECT_EQ(textOf(n[10]), "1.50km");
            EXPECT_EQ(textOf(n[11]), "3.46km") << "the holder's mileage, two decimals";
            if (k == 0)
                EXPECT_EQ(textOf("NowWorkFinishArriveGetGoodsLabel"), "取货地址: 花园路国贸360");
            reopen();
        }
    }
}

// A courier position of 0, 0 and an order without pick-up coordinates both leave the distance
// label empty, not zero.
TEST_F(CurrentTaskCardsTest, DistancesNeedBothPositionsKnown) {
    auto& where = PostmanImformationHelper::manager();
    const struct {
        double metres;      // pick-up point north of the courier
        bool courierFixed;  // false: the courier's position still reads 0, 0
        bool pickUpKnown;   // false: the order came without coordinates
        const char* shown;
    } cases[] = {
        {80, true, true, "0.08km"},
        {1500, false, true, ""},
        {1500, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        where.nowLatitude = c.courierFixed ? kLatitude : 0;
        where.nowLongtitude = c.courierFixed ? kLongitude : 0;
        QJsonObject fields;
        // Replaces the fields with zero pick-up coordinates, the marker of an order that came
        // without a position.
        if (!c.pickUpKnown) fields = {{"startLatitude", 0.0}, {"startLongitude", 0.0}};
        grabOrder(fields, c.metres);
        openTask();
        // The label must still exist; textOf's marker fails the empty expectation otherwise.
        EXPECT_EQ(textOf("pickTakeGoodsDistanceLabel"), c.shown);
        reopen();
    }
}

// Types 1 and 3 share the contact-the-sender text, type 2 asks for a purchase and shows the
// advance label holding the price, here 35.5 as "35.50元", and any other type leaves the text
// empty.
TEST_F(CurrentTaskCardsTest, TheAtPickUpInstructionFollowsTheOrderType) {
    const struct {
        int type;
        const char* instruction;
        bool advanceShown;
    } cases[] = {
        {1, "请联系发件人, 并拍摄商品图片", false},
        {2, "请采购商品, 并拍摄商品图片, 本次需垫付", true},
        {3, "请联系发件人, 并拍摄商品图片", false},
        {7, "", false},  // another type changes neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Given an arrival, the page builds the at-pick-up card that page()->cell holds.
        grabOrder({{"type", c.type}, {"price", 35.5}, {"arriveAt", "2026-06-14 11:00:00"}});
        openTask();
        ASSERT_TRUE(page()->cell);
        EXPECT_EQ(page()->cell->NowWorkOrderBuyShuomingLabel->text(), c.instruction);
        EXPECT_EQ(platform::ui::isShown(page()->cell->NowWorkBuyDianFuLabel), c.advanceShown);
        if (c.advanceShown) EXPECT_EQ(page()->cell->NowWorkBuyDianFuLabel->text(), "35.50元");
        reopen();
    }
}

// Three rebuilds of a card must not stack three handlers on a contact box: one tap dials once or
// shows one alert.
TEST_F(CurrentTaskCardsTest, ARebuiltCardStillActsOncePerTap) {
    // Clears the dialled numbers kept from earlier tests so the list holds only this test's calls.
    platform::Dialler::resetForTests();
    grabOrder({{"state", 4},
               {"arriveAt", "2026-06-14 11:00:00"},
               {"phone", "13700000007"},
               {"fromPhone", "0371 6552"}});
    openTask();
    int hides = 0;
    QObject probe;
    // Counts each "buttonHide" posted in the frame's scope; the probe ties the observer's lifetime
    // to this test.
    frame->scope()->observe(&probe, "buttonHide", [&](const platform::Notification&) { ++hides; });
    // Each build posts "buttonHide" once, so three builds give 3.
    for (int i = 0; i < 3; ++i) page()->registerNib();
    EXPECT_EQ(hides, 3) << "each build of the delivering card hides the cancel button again";

    ASSERT_TRUE(tap("NowWorkDistributionReceiverView"));
    EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://13700000007"});
    ASSERT_TRUE(tap("NowWorkDistributionSenderView"));
    // "0371 6552" has a space, so the dial is refused and the list still holds one call.
    EXPECT_EQ(platform::Dialler::dialled().size(), 1) << "a number with a space is refused";

    // The finished card, built three times: one toast per tap and no call.
    page()->record().orderState = 5;
    for (int i = 0; i < 3; ++i) page()->registerNib();
    EXPECT_EQ(hides, 6);
    ASSERT_TRUE(tap("NowWorkFinishSenderView"));
    // A single alert despite three builds, and it closes after 1000 ms without any dial.
    EXPECT_EQ(alertTitles(), QStringList{"该订单已完成"});
    advance(1000);
    EXPECT_TRUE(alertTitles().isEmpty()) << "closes itself after 1 s";
    EXPECT_EQ(platform::Dialler::dialled().size(), 1);
}

}  // namespace
