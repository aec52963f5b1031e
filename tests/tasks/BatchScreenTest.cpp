// The batch screen: its buttons by the batch's and the members' states, the pick-up of the
// bundle, the receipt of each member with its receiver's code and the shared countdown,
// what is held back without a batch, a number or a code, refused and odd replies, the row
// texts, and the way back to work.

#include "BatchScreenEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QUrlQuery>

#include "core/CodeRequest.h"
#include "core/OrderDetailHelper.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BatchOrderListCell.h"
#include "tasks/BatchOrderListTakeCell.h"
#include "tasks/ServiceShare.h"
#include "tasks/WorkDetailsViewController.h"

using platform::ui::alpha;

namespace {

// A detail reply of batch `state` whose members are in `memberStates`.
std::string detailReply(int state, const QList<int>& memberStates, const QString& id = "B-1") {
    // Members are numbered from 1: ids M-1, M-2, SKUs SN-1, SN-2, and phones that differ in their
    // last digit.
    QJsonArray orders;
    for (int i = 0; i < memberStates.size(); ++i)
        orders.append(QJsonObject{{"id", QStringLiteral("M-%1").arg(i + 1)},
                                  {"sku", QStringLiteral("SN-%1").arg(i + 1)},
                                  {"state", memberStates[i]},
                                  {"phone", QStringLiteral("1390000000%1").arg(i + 1)}});
    // "state" 0 marks the envelope as accepted. fromPhone is the number the sender call uses.
    const QJsonObject reply{
        {"state", 0},
        {"batch",
         QJsonObject{
             {"id", id}, {"state", state}, {"fromPhone", "13700000007"}, {"orders", orders}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
}

class BatchScreenTest : public BatchScreenEnv {
  protected:
    void recordReceipts() {
        // `recorder` is the observers' context. Each "VerificationCode" notification is appended
        // to receipts, so its size counts the members that were confirmed.
        platform::NotificationCenter::defaultCenter().addObserver(
            &recorder, "VerificationCode",
            [this](const platform::Notification& note) { receipts << note; });
    }
    bool popUpShown() const { return alpha(batch->batchMaskingView) == 1.0; }
    // The countdown counts as shown only when the get-code button is hidden and the time label and
    // both of its side labels are fully visible.
    bool countdownShown() const {
        return alpha(batch->batchGetCodeButton) == 0.0 && alpha(batch->timeDownLabel) == 1.0 &&
               alpha(batch->getTimeLeftLabel) == 1.0 && alpha(batch->getTimeRightLabel) == 1.0;
    }
    // Asks for the code of the member whose pop-up is open and waits for the answer.
    void requestCode() {
        // The count before the tap makes waitSent wait for this request, not an earlier one.
        const size_t before = service->requestsTo("/code").size();
        tap("batchGetCodeButton");
        ASSERT_TRUE(waitSent("/code", before + 1));
        settle();
    }
    void confirm(const QString& code) {
        const size_t before = service->requestsTo("/postman/order/sendto").size();
        // Typing before the tap matters because the confirm reads the field.
        platform::ui::WidgetTree::typeText(batch->batchGetCodeTextField, code);
        tap("batchMaskingSureButton");
        ASSERT_TRUE(waitSent("/postman/order/sendto", before + 1));
        settle();
    }
    // Reads the service's own record, so the test checks what the service did, not what the screen
    // shows.
    int serviceState(const QJsonObject& b) const {
        return service->service()
            .batch(b.value("id").toString().toStdString())
            ->value("state")
            .toInt();
    }
    int memberServiceState(const QJsonObject& b, int i) const {
        return service->service().order(memberId(b, i).toStdString())->value("state").toInt();
    }

    QObject recorder;
    QList<platform::Notification> receipts;
};

TEST_F(BatchScreenTest, BottomButtonsFollowTheBatchAndAMemberOnTheWay) {
    const struct {
        int batchState;
        QList<int> members;
        const char* right;
        const char* left;
        // In every case the holder ends at the batch's state, whatever state it was opened with.
        qint64 orderState;  // afterwards
        bool takeRows;
    } cases[] = {
        {3, {3, 3}, "已取货", "联系发件人", 3, false},
        {3, {3, 4}, "联系客服", "联系发件人", 3, false},
        {5, {5, 5}, "去接单", "分享", 5, true},
        {5, {4, 5}, "联系客服", "分享", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "batch " << c.batchState << ", case right " << c.right);
        // The scripted reply answers for "B-1", so no batch has to be held on the service.
        service->scriptJson("/order/batch/detail", detailReply(c.batchState, c.members));
        openBatch("B-1", 3);
        EXPECT_EQ(right(), QString::fromUtf8(c.right));
        EXPECT_EQ(left(), QString::fromUtf8(c.left));
        EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, c.orderState);
        EXPECT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), c.members.size());
        // Take rows are 387 high and plain rows 338; the two casts below show that only one kind
        // of row is present.
        EXPECT_EQ(batch->batchOrderDetailListTableView->rowHeight(), c.takeRows ? 387 : 338);
        EXPECT_EQ(takeRow(0) != nullptr, c.takeRows);
        EXPECT_EQ(plainRow(0) != nullptr, !c.takeRows);
        // The screen is popped so the next case opens a fresh one.
        nav->popViewControllerAnimated(false);
        processEvents();
    }

    // A batch in any other state with no member on the way leaves both titles as they were.
    service->scriptJson("/order/batch/detail", detailReply(5, {5}));
    openBatch("B-1", 3);
    // The batch is in state 4 but no member is in 4, so the titles from the finished batch above
    // are kept.
    service->scriptJson("/order/batch/detail", detailReply(4, {3, 5}));
    reappear();
    EXPECT_EQ(right(), QStringLiteral("去接单"));
    EXPECT_EQ(left(), QStringLiteral("分享"));
    EXPECT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 2);
}

TEST_F(BatchScreenTest, PickUpOfTheBundleTurnsEveryRowIntoAMemberToDeliver) {
    // With the default states, the batch and both members are in 3, picked up but not yet taken.
    const QJsonObject held = holdBatch(1, 2);
    openBatch(held.value("id").toString(), 3);
    ASSERT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 2);
    ASSERT_NE(plainRow(1), nullptr);
    EXPECT_EQ(plainRow(1)->batchTypeLabel->text(), QStringLiteral("已接单"));
    ASSERT_EQ(right(), QStringLiteral("已取货"));

    // The right button reads 已取货 here, and tapping it sends the pick-up request with the batch id
    // in the query.
    tap("batchRightButton");
    ASSERT_TRUE(waitSent("/postman/order/batch/take"));
    settle();
    EXPECT_EQ(service->requestsTo("/postman/order/batch/take").front().target,
              "/postman/order/batch/take?id=" + held.value("id").toString().toStdString());
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("取货成功")));
    // The accepted pick-up moves the holder to 4, switches the titles, and turns both rows into
    // take rows.
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, 4);
    EXPECT_EQ(right(), QStringLiteral("联系客服"));
    EXPECT_EQ(left(), QStringLiteral("联系发件人"));
    EXPECT_EQ(batch->batchOrderDetailListTableView->rowHeight(), 387);
    for (int row : {0, 1}) {
        BatchOrderListTakeCell* cell = takeRow(row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->batchOrderTakeStateLabel->text(), QStringLiteral("已取货"));
        EXPECT_EQ(cell->batchOrderSureButton->title(), QStringLiteral("确认收货"));
    }
    // The service agrees: the batch and each member are now in 4.
    EXPECT_EQ(serviceState(held), 4);
    EXPECT_EQ(memberServiceState(held, 0), 4);
    EXPECT_EQ(memberServiceState(held, 1), 4);
}

TEST_F(BatchScreenTest, PickUpNamesTheLatestRepliesBatchAndARefusalShowsItsMessage) {
    // The holder names B-1, but the reply names B-777; the pick-up must use the reply's id.
    OrderDetailHelper::shareOrderDefault().OrderId = "B-1";
    service->scriptJson("/order/batch/detail", detailReply(3, {3, 3}, "B-777"));
    openBatch("B-1", 3);
    // The refusal has state 1, and its msg becomes the only toast.
    service->scriptJson("/postman/order/batch/take", R"({"state":1,"msg":"还不能取货"})", false);
    tap("batchRightButton");
    ASSERT_TRUE(waitSent("/postman/order/batch/take"));
    settle();
    EXPECT_EQ(service->requestsTo("/postman/order/batch/take").front().target,
              "/postman/order/batch/take?id=B-777");
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("还不能取货")});
    // After the refusal the overlay is gone, the title and holder state are unchanged, and the
    // rows stay plain.
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(batch->view()));
    EXPECT_EQ(right(), QStringLiteral("已取货"));
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().orderState, 3);
    EXPECT_NE(plainRow(0), nullptr);
    // And it can be tapped again.
    advance(1000);
    // The 1 s advance before this line lets the toast close. The second tap makes the pick-up
    // request count 2, which shows the button still works.
    tap("batchRightButton");
    ASSERT_TRUE(waitSent("/postman/order/batch/take", 2));
    settle();
}

TEST_F(BatchScreenTest, TwoMembersAreConfirmedOneAfterTheOtherAndTheBatchFinishes) {
    recordReceipts();
    // The share sheet is scripted to succeed, for the share at the end of this test.
    platform::ShareSheet::scriptNextResult({platform::ShareState::Success, {}, 0, {}});
    // This is an en-route order (type 2) with the batch and both members in 4, so each member can
    // be confirmed.
    const QJsonObject held = holdBatch(2, 2, 4, 4);
    const QString phone0 = memberPhone(held, 0), phone1 = memberPhone(held, 1);
    ASSERT_NE(phone0, phone1);
    openBatch(held.value("id").toString(), 4);
    auto& t = OrderDetailHelper::shareOrderDefault();

    // Tapping a member's button opens the pop-up and stores that member's id and receiver phone in
    // the holder.
    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    EXPECT_TRUE(popUpShown());
    EXPECT_EQ(batch->batchRemindLabel->text(),
              QStringLiteral("本次收货手机号: %1 发送获取验证码后即可完成任务").arg(phone0));
    EXPECT_EQ(t.batchCodeId, memberId(held, 0));
    EXPECT_EQ(t.batchReceiverPhone, phone0);

    requestCode();
    // The query of the last /code request gives the phone and type the screen asked for.
    const QUrlQuery asked(QUrl(QString::fromStdString(service->requestsTo("/code").back().target)));
    EXPECT_EQ(asked.queryItemValue("phone"), phone0);
    EXPECT_EQ(asked.queryItemValue("type"), "1");
    EXPECT_TRUE(countdownShown());
    // The countdown starts at 60: 1 s shows 59, and 9 s more shows 50.
    advance(1000);
    EXPECT_EQ(batch->timeDownLabel->text(), "59");
    advance(9000);
    EXPECT_EQ(batch->timeDownLabel->text(), "50");

    // A wrong code: the service's word, the pop-up and the code stay.
    confirm("12345x");
    // Wrong-code case: the service's message is toasted, the pop-up and the typed code stay, and
    // no receipt is posted.
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("验证码错误或已过期")));
    EXPECT_TRUE(popUpShown());
    EXPECT_EQ(batch->batchGetCodeTextField->text(), "12345x");
    EXPECT_TRUE(receipts.isEmpty());
    advance(1000);

    const QString code0 = QString::fromStdString(service->codeFor(phone0.toStdString(), 1));
    // The detail count is taken before the confirm, to show that a correct code reloads the
    // detail.
    const size_t detailsBefore = service->requestsTo("/order/batch/detail").size();
    confirm(code0);
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("订单已完成")));
    EXPECT_FALSE(popUpShown());
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts[0].sender, batch->scope());
    EXPECT_GT(service->requestsTo("/order/batch/detail").size(), detailsBefore);
    // The confirm body carries the member's id, dev "0" and the code.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(
                                          service->requestsTo("/postman/order/sendto").back().body))
                  .object(),
              (QJsonObject{{"id", memberId(held, 0)}, {"dev", "0"}, {"code", code0}}));
    EXPECT_EQ(takeRow(0)->batchOrderTakeStateLabel->text(), QStringLiteral("已送达"));
    EXPECT_EQ(takeRow(0)->batchOrderSureButton->title(), QStringLiteral("未评价"));
    EXPECT_EQ(right(), QStringLiteral("联系客服"));
    // Only member 0 is delivered (5); the batch stays in 4 while another member is still on the
    // way.
    EXPECT_EQ(memberServiceState(held, 0), 5);
    EXPECT_EQ(serviceState(held), 4);
    // The code typed and the countdown stay.
    EXPECT_EQ(batch->batchGetCodeTextField->text(), code0);
    // The count at 49 traces the advances: 1 s + 9 s + 1 s after the wrong code = 11 s since the
    // code was sent.
    EXPECT_EQ(batch->secondsCountDown(), 49);
    advance(1000);  // the toast closes

    // A delivered member's button does nothing.
    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    // A delivered member's button does not open the pop-up.
    EXPECT_FALSE(popUpShown());
    // The second member switches the target; countdown and field go on.
    ASSERT_TRUE(tapInRow(1, "batchOrderSureButton"));
    EXPECT_TRUE(popUpShown());
    EXPECT_EQ(t.batchCodeId, memberId(held, 1));
    EXPECT_EQ(t.batchReceiverPhone, phone1);
    // The 1 s toast advance brings the shared countdown to 48; switching members neither restarts
    // it nor clears the field.
    EXPECT_EQ(batch->secondsCountDown(), 48);
    EXPECT_TRUE(countdownShown());
    EXPECT_EQ(batch->batchGetCodeTextField->text(), code0);

    // The countdown ends 60 s after the code was sent; then the code can be asked again.
    advance(47000);
    // 47 s later, 59 s have passed and 1 s is left; the next second ends the countdown and brings
    // the button back.
    EXPECT_TRUE(countdownShown());
    advance(1000);
    EXPECT_FALSE(batch->isCountingDown());
    EXPECT_EQ(alpha(batch->batchGetCodeButton), 1.0);
    EXPECT_EQ(batch->batchGetCodeButton->title(), QStringLiteral("获取验证码"));
    EXPECT_EQ(alpha(batch->timeDownLabel), 0.0);
    requestCode();
    EXPECT_EQ(QUrlQuery(QUrl(QString::fromStdString(service->requestsTo("/code").back().target)))
                  .queryItemValue("phone"),
              phone1);
    // A new code request resets the countdown to 60.
    EXPECT_EQ(batch->secondsCountDown(), 60);
    confirm(QString::fromStdString(service->codeFor(phone1.toStdString(), 1)));
    EXPECT_EQ(receipts.size(), 2);
    // Confirming the last member finishes the batch (5), and the titles and holder follow.
    EXPECT_EQ(serviceState(held), 5);
    EXPECT_EQ(right(), QStringLiteral("去接单"));
    EXPECT_EQ(left(), QStringLiteral("分享"));
    EXPECT_EQ(t.orderState, 5);
    EXPECT_EQ(takeRow(1)->batchOrderTakeStateLabel->text(), QStringLiteral("已送达"));

    // Done: the share, then back to work on a fresh home screen above this one.
    advance(1000);
    // After the batch finishes, the left button shares: one offer with the slogan as title and
    // text, a fixed page, media type 2 and an image, with success logged.
    tap("batchLeftButton");
    ASSERT_EQ(platform::ShareSheet::offered().size(), 1);
    const platform::ShareContent shared = platform::ShareSheet::offered().front();
    EXPECT_EQ(shared.title, QString::fromUtf8(tasks::kShareSlogan));
    EXPECT_EQ(shared.text, QString::fromUtf8(tasks::kShareSlogan));
    EXPECT_EQ(shared.url.toString(), "http://127.0.0.1:9/views/webview/share.html");
    EXPECT_EQ(shared.mediaType, 2);
    EXPECT_FALSE(shared.image.isNull());
    EXPECT_TRUE(platform::Log::captured().contains(QStringLiteral("分享成功")));
    // The right button (去接单) leads to a new home screen. `batch` turning null shows the finished
    // screen was destroyed, not left in the stack.
    tap("batchRightButton");
    advance(1000);
    EXPECT_STREQ(nav->topViewController()->metaObject()->className(), "HomePageViewController");
    EXPECT_TRUE(batch.isNull()) << "nobody can go back to the finished batch";
}

TEST_F(BatchScreenTest, ACodeForOneOfItsMembersStartsTheCountdownAndASecondRestartsIt) {
    service->scriptJson("/order/batch/detail", detailReply(4, {4, 4}));
    openBatch("B-1", 4);
    // The sign-in's code and another order's leave the code button as it was.
    auto& center = platform::NotificationCenter::defaultCenter();
    // Neither the sign-in's "code" post nor a code for M-9, which is not a member of this batch,
    // starts the countdown.
    center.post("code", {{"code", "code"}});  // as the sign-in screen posts it
    codes::postSent(QStringLiteral("M-9"));
    EXPECT_FALSE(countdownShown());
    EXPECT_FALSE(batch->isCountingDown());
    // M-2 is a member, so its code starts the countdown even though the pop-up is closed.
    codes::postSent(QStringLiteral("M-2"));
    EXPECT_TRUE(countdownShown());
    EXPECT_FALSE(popUpShown());  // the countdown runs whether the pop-up is open or not
    advance(10000);
    EXPECT_EQ(batch->timeDownLabel->text(), "50");
    // After 10 s (50 left), a code for M-1 restarts the count: 1 s later it shows 59, and 59 s
    // more ends it.
    codes::postSent(QStringLiteral("M-1"));
    advance(1000);
    EXPECT_EQ(batch->timeDownLabel->text(), "59");
    advance(59000);
    EXPECT_FALSE(batch->isCountingDown());
    EXPECT_FALSE(countdownShown());
}

TEST_F(BatchScreenTest, NothingGoesOutWithoutABatchANumberOrACode) {
    const QJsonObject held = holdBatch(1, 2);
    // The holder is filled by hand, and the detail reply is held below, so the taps land before
    // the screen has any model.
    auto& t = OrderDetailHelper::shareOrderDefault();
    t.OrderId = held.value("id").toString();
    t.orderState = 3;
    // The batch's detail is held back until the taps are done.
    service->scriptHeld("/order/batch/detail",
                        QJsonDocument(QJsonObject{{"state", 0}, {"batch", held}})
                            .toJson(QJsonDocument::Compact)
                            .toStdString());
    // Taps before the detail has answered: no pick-up, no call.
    batch = new BatchOrderDetailListViewController;
    // The screen is pushed directly rather than through openBatch, because openBatch would wait
    // for the held reply.
    nav->pushViewController(batch, false);
    ASSERT_TRUE(waitSent("/order/batch/detail"));
    // Before any reply, the titles come from the holder's state 3.
    ASSERT_EQ(right(), QStringLiteral("已取货"));
    ASSERT_EQ(left(), QStringLiteral("联系发件人"));
    tap("batchRightButton");
    tap("batchLeftButton");
    // A null model proves the taps came before the detail; neither sent a pick-up nor dialled.
    EXPECT_FALSE(batch->batchOrderDetailModel()) << "the detail answered before the taps";
    service->releaseHeld();
    settle();
    ASSERT_TRUE(batch->batchOrderDetailModel());
    EXPECT_TRUE(service->requestsTo("/postman/order/batch/take").empty());
    EXPECT_TRUE(platform::Dialler::dialled().isEmpty());
    // Once the detail is in, the sender is its batch's.
    tap("batchLeftButton");
    // The sender number dialled is the batch's fromPhone.
    EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://13700000007"});

    // A member on the way with no receiver number; no hotline set.
    service->scriptJson("/order/batch/detail",
                        R"({"state":0,"batch":{"id":"B-1","state":4,"fromPhone":"13700000007",)"
                        R"("orders":[{"id":"M-1","sku":"SN-1","state":4}]}})");
    // The screen's own record is set to 4, so the reappearance shows the member-on-the-way titles.
    batch->record().orderState = 4;
    reappear();
    ASSERT_EQ(right(), QStringLiteral("联系客服"));
    // With no hotline set, 联系客服 dials nothing, and neither does the receiver button of a member
    // with no phone. The single dial is the earlier sender call.
    tap("batchRightButton");
    ASSERT_TRUE(tapInRow(0, "contactReceiverPhoneButton"));
    EXPECT_EQ(platform::Dialler::dialled().size(), 1);
    // Once a hotline is set, the same button dials it.
    platform::Settings::shared().set("hotline", "400-800-1234");
    tap("batchRightButton");
    EXPECT_EQ(platform::Dialler::dialled().last(), "tel://400-800-1234");

    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    ASSERT_TRUE(popUpShown());
    tap("batchGetCodeButton");
    // Without a receiver number the code request is held back with a toast; without a typed code
    // the confirm is held back. Neither request reaches the service.
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("该订单没有收件人号码")));
    advance(1000);
    tap("batchMaskingSureButton");
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("请输入验证码")));
    settle();
    EXPECT_TRUE(service->requestsTo("/code").empty());
    EXPECT_TRUE(service->requestsTo("/postman/order/sendto").empty());
    advance(1000);
    // The close button hides the pop-up and sends nothing.
    tap("batchCancelButton");
    // The cancel button closes the pop-up without sending anything.
    EXPECT_FALSE(popUpShown());
}

TEST_F(BatchScreenTest, ARefusedOrOddDetailKeepsWhatTheScreenShows) {
    const QJsonObject held = holdBatch(1, 2);
    openBatch(held.value("id").toString(), 3);
    // The model pointer is kept, to show that odd replies do not replace it.
    const auto model = batch->batchOrderDetailModel();
    ASSERT_TRUE(model);
    const QString firstEnd = plainRow(0)->batchOrderEndLabel->text();

    const struct {
        const char* reply;
        const char* toast;  // "" : none
    } odd[] = {{R"({"state":1,"msg":"系统繁忙"})", "系统繁忙"}, {R"([1,2])", ""}};
    for (const auto& [reply, said] : odd) {
        SCOPED_TRACE(reply);
        service->scriptJson("/order/batch/detail", reply);
        reappear();
        EXPECT_EQ(alertTitles(), *said ? QStringList{QString::fromUtf8(said)} : QStringList{});
        EXPECT_EQ(batch->batchOrderDetailModel(), model);
        EXPECT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 2);
        EXPECT_EQ(plainRow(0)->batchOrderEndLabel->text(), firstEnd);
        EXPECT_EQ(right(), QStringLiteral("已取货"));
        EXPECT_EQ(left(), QStringLiteral("联系发件人"));
        // The advance lets the toast close before the next case's alertTitles() check.
        advance(1000);
    }

    // An accepted reply without orders empties the list.
    service->scriptJson("/order/batch/detail", R"({"state":0,"batch":{"id":"B-1","state":3}})");
    // An accepted reply whose batch has no orders empties the table instead of keeping the old
    // rows.
    reappear();
    EXPECT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 0);
}

TEST_F(BatchScreenTest, RowsShowTheMembersTexts) {
    const QJsonObject member{
        {"id", "M-1"},           {"sku", "SN20260614001"}, {"start", "郑州市花园路"},
        {"end", "郑州市经三路"}, {"phone", "13900000011"}, {"remark", "轻放"},
        {"mileage", 3.26}};
    const struct {
        qint64 orderState;
        int memberState;
        const char* status;  // state label (plain rows: only state 3 writes it)
        const char* button;  // take rows
    } cases[] = {
        {3, 3, "已接单", nullptr},
        {4, 4, "已取货", "确认收货"},
        {5, 5, "已送达", "未评价"},
        {4, 3, "已取货", "确认收货"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderState << "/" << c.memberState);
        QJsonObject m = member;
        m.insert("state", c.memberState);
        service->scriptJson(
            "/order/batch/detail",
            QJsonDocument(
                QJsonObject{
                    {"state", 0},
                    {"batch", QJsonObject{{"id", "B-1"}, {"state", 3}, {"orders", QJsonArray{m}}}}})
                .toJson(QJsonDocument::Compact)
                .toStdString());
        openBatch("B-1", c.orderState);
        // A mileage of 3.26 is shown with one decimal, as 全程3.3公里.
        const QStringList texts{"订单号: SN20260614001",
                                "取货地址: 郑州市花园路",
                                "收货地址: 郑州市经三路",
                                "收货电话: 13900000011",
                                "备注: 轻放",
                                "全程3.3公里"};
        // The row kind follows the holder's order state, not the member's: the last case, member
        // in 3 under order state 4, still gets a take row with 已取货 and 确认收货.
        if (c.orderState == 3) {
            BatchOrderListCell* cell = plainRow(0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(QStringList({cell->batchSkuLabel->text(), cell->batchOrderStartLabel->text(),
                                   cell->batchOrderEndLabel->text(), cell->batchPhoneLabel->text(),
                                   cell->batchRemarkLabel->text(),
                                   cell->batchCntAndMileageLabel->text()}),
                      texts);
            EXPECT_EQ(cell->batchTypeLabel->text(), QString::fromUtf8(c.status));
        } else {
            BatchOrderListTakeCell* cell = takeRow(0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(
                QStringList(
                    {cell->batchOrderTakeIdLabel->text(), cell->batchOrderTakeStartLabel->text(),
                     cell->batchOrderTakeEndLabel->text(), cell->batchOrderTakePhoneLabel->text(),
                     cell->batchOrderTakeRemarkLabel->text(),
                     cell->batchOrderTakeMileageAndShippingLabel->text()}),
                texts);
            EXPECT_EQ(cell->batchOrderTakeStateLabel->text(), QString::fromUtf8(c.status));
            EXPECT_EQ(cell->batchOrderSureButton->title(), QString::fromUtf8(c.button));
        }
        // Each case pops its screen so the next one is opened afresh.
        nav->popViewControllerAnimated(false);
        processEvents();
    }

    // Absent texts show as nothing, never "(null)".
    service->scriptJson("/order/batch/detail",
                        R"({"state":0,"batch":{"id":"B-1","state":3,"orders":[{"state":3}]}})");
    // A member with only a state gives an empty remark and a mileage of 0.0.
    openBatch("B-1", 3);
    EXPECT_EQ(plainRow(0)->batchRemarkLabel->text(), QStringLiteral("备注: "));
    EXPECT_EQ(plainRow(0)->batchCntAndMileageLabel->text(), QStringLiteral("全程0.0公里"));
}

// A late reply of a batch the courier left behind (he took an errand order meanwhile) is the
// batch screen's own: it shows on that screen, by that batch's record, and leaves the holder,
// which names the errand now, alone.
TEST_F(BatchScreenTest, ALateReplyOfABatchLeftBehindIsItsScreensAndLeavesTheNextTaskAlone) {
    const QJsonObject held = holdBatch(1, 2);
    const QString batchId = held.value("id").toString();
    // A request is in flight when any RequestManager child of the batch screen has a pending
    // request.
    auto inFlight = [this] {
        for (auto* manager : batch->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return true;
        return false;
    };
    const struct {
        const char* what;
        const char* path;
        std::string reply;
        std::function<void()> send;
        qint64 shownState;
        const char* right;
        const char* left;
    } cases[] = {
        {"the detail of a finished batch", "/order/batch/detail", detailReply(5, {5, 5}, batchId),
         [this] {
             // Pushing and popping a plain screen makes the batch screen fetch its detail again.
             nav->pushViewController(new platform::ui::ViewController, false);
             nav->popViewControllerAnimated(false);
         },
         5, "去接单", "分享"},
        {"the pick-up accepted", "/postman/order/batch/take", R"({"state":0,"msg":"ok"})",
         [this] { tap("batchRightButton"); }, 4, "联系客服", "联系发件人"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openBatch(batchId, 3);
        auto& t = OrderDetailHelper::shareOrderDefault();
        const size_t before = service->requestsTo(c.path).size();
        // The reply is held, so it arrives only after the errand order below has taken the holder.
        service->scriptHeld(c.path, c.reply);
        c.send();
        ASSERT_TRUE(waitSent(c.path, before + 1));
        // The courier moved on to an errand order meanwhile.
        const QJsonObject order = grabOrder();
        // If nothing is in flight, the reply came before the errand was grabbed, and the case
        // would prove nothing.
        ASSERT_TRUE(inFlight()) << "answered before the next task was taken";
        service->releaseHeld();
        settle();
        // After release, the holder still names the errand in state 3. The screen's own task
        // record carries the batch id and the state from the late reply.
        EXPECT_EQ(t.OrderId, order.value("id").toString());
        EXPECT_EQ(t.orderState, 3);
        EXPECT_EQ(batch->task().OrderId, batchId);
        EXPECT_EQ(batch->task().orderState, c.shownState);
        EXPECT_EQ(right(), QString::fromUtf8(c.right));
        EXPECT_EQ(left(), QString::fromUtf8(c.left));
        // The advance lets the toasts close before the pop.
        advance(2000);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(BatchScreenTest, AReceiptReachesNoErrandTaskPage) {
    recordReceipts();
    // An errand task screen on top of a stack of its own: it acts on what reaches it.
    auto* errand = new WorkDetailsViewController;
    // The errand screen sits on a navigation stack of its own. Loading it makes its scope live, so
    // the scope could act on a receipt it accepts.
    platform::ui::NavigationController other(errand);
    other.loadViewIfNeeded();
    ASSERT_TRUE(errand->scope()->isLive());

    const QJsonObject held = holdBatch(1, 1, 4, 4);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(0, "batchOrderSureButton"));
    requestCode();
    confirm(QString::fromStdString(service->codeFor(memberPhone(held, 0).toStdString(), 1)));
    ASSERT_EQ(receipts.size(), 1);
    // The receipt from the batch screen is not accepted by the errand screen's scope, and the
    // batch is still finished on the service.
    EXPECT_FALSE(errand->scope()->accepts(receipts[0]));
    EXPECT_EQ(serviceState(held), 5);
}

}  // namespace
