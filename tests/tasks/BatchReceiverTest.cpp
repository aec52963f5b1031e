// The batch screen and each member's receiver: the row's call button calls that row's
// receiver, whichever rows were scrolled past; a receiver-code request the service refuses
// or that fails leaves the receipt pop-up open for another try, with no countdown.

#include <QLineEdit>
#include <QSet>

#include "BatchScreenEnv.h"
#include "core/OrderDetailHelper.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"

using platform::ui::alpha;

namespace {

class BatchReceiverTest : public BatchScreenEnv {
  protected:
    bool popUpShown() const { return alpha(batch->batchMaskingView) == 1.0; }
    bool counting() const {
        return batch->isCountingDown() || alpha(batch->batchGetCodeButton) != 1.0 ||
               alpha(batch->timeDownLabel) != 0.0;
    }
    static qsizetype failures() {
        return platform::Log::captured().filter(QStringLiteral("收件人验证码 failed")).size();
    }
    bool overlay() const { return platform::ui::ProgressHUD::isShown(batch->view()); }
    // Taps the get-code button and waits until its request is answered. The overlay is read
    // before any event is processed: the tap shows it, and a quick reply may hide it as soon
    // as the loop runs.
    void askCode(size_t sent) {
        ASSERT_TRUE(tapWithoutEvents(window.get(), "batchGetCodeButton"));
        EXPECT_TRUE(overlay());
        ASSERT_TRUE(waitSent("/code", sent));
        settle();
    }
};

TEST_F(BatchReceiverTest, EachRowsCallButtonCallsThatMembersReceiver) {
    const QJsonObject held = holdBatch(1, 3, 4, 4);
    QStringList phones;
    for (int i = 0; i < 3; ++i) phones << memberPhone(held, i);
    ASSERT_EQ(QSet<QString>(phones.begin(), phones.end()).size(), 3);
    openBatch(held.value("id").toString(), 4);
    ASSERT_EQ(batch->batchOrderDetailListTableView->numberOfRows(), 3);

    // The last row first (the table scrolled down, rows made again), then back up.
    for (int row : {2, 0, 1, 2}) {
        SCOPED_TRACE(row);
        const qsizetype before = platform::Dialler::dialled().size();
        ASSERT_TRUE(tapInRow(row, "contactReceiverPhoneButton"));
        ASSERT_EQ(platform::Dialler::dialled().size(), before + 1);
        EXPECT_EQ(platform::Dialler::dialled().last(), "tel://" + phones[row]);
    }
    // A call changes nothing of the receipt: no member chosen, no pop-up.
    EXPECT_FALSE(popUpShown());
    EXPECT_TRUE(OrderDetailHelper::shareOrderDefault().batchCodeId.isEmpty());
    EXPECT_TRUE(service->requestsTo("/code").empty());
}

TEST_F(BatchReceiverTest, ARefusedOrFailedCodeRequestLeavesThePopUpOpenForAnotherTry) {
    const QJsonObject held = holdBatch(1, 2, 4, 4);
    const QString phone = memberPhone(held, 1);
    openBatch(held.value("id").toString(), 4);
    ASSERT_TRUE(tapInRow(1, "batchOrderSureButton"));
    ASSERT_TRUE(popUpShown());
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(batch->batchGetCodeTextField, "12"));

    // Refused: the service's word in a toast; the pop-up, the member and the field stay.
    service->scriptJson("/code", R"({"state":1,"result":false,"msg":"发送太频繁"})");
    askCode(1);
    EXPECT_FALSE(overlay());
    EXPECT_EQ(alertTitles(), QStringList{"发送太频繁"});
    EXPECT_TRUE(popUpShown());
    EXPECT_FALSE(counting());
    EXPECT_EQ(batch->batchGetCodeTextField->text(), "12");
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().batchReceiverPhone, phone);
    EXPECT_EQ(OrderDetailHelper::shareOrderDefault().batchCodeId, memberId(held, 1));
    EXPECT_TRUE(service->codeFor(phone.toStdString(), 1).empty());
    advance(1000);
    EXPECT_TRUE(alertTitles().isEmpty());

    // Failed: the overlay goes, nothing is said but the log, the pop-up stays.
    for (int status : {500, 404}) {
        SCOPED_TRACE(status);
        const qsizetype logged = failures();
        service->scriptStatus("/code", status, R"({"state":1,"msg":"服务器内部错误"})");
        askCode(status == 500 ? 2 : 3);
        EXPECT_FALSE(overlay());
        EXPECT_TRUE(alertTitles().isEmpty()) << alertTitles().join(',').toStdString();
        EXPECT_TRUE(popUpShown());
        EXPECT_FALSE(counting());
        EXPECT_EQ(failures(), logged + 1);
    }

    // The next try reaches the same receiver and starts the countdown.
    askCode(4);
    EXPECT_EQ(service->requestsTo("/code").back().target,
              "/code?phone=" + phone.toStdString() + "&type=1");
    EXPECT_FALSE(service->codeFor(phone.toStdString(), 1).empty());
    EXPECT_TRUE(batch->isCountingDown());
    EXPECT_EQ(alpha(batch->batchGetCodeButton), 0.0);
    EXPECT_TRUE(popUpShown());
}

}  // namespace
