// The current-task page: the detail and its offline copy, the arrival check, the take with
// its uploads, the scoping of the task notifications, the card's calls and the share.

#include "TaskScreenEnv.h"
#include "dispatch/HomePageViewController.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/records/OrderArchive.h"
#include "core/records/OrderDetailModel.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkPickCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"
#include "tasks/WorkDetailsViewController.h"
#include "support/UnknownOutcome.h"

using Card = NowWorkTableViewController::Card;

namespace {

class CurrentTaskPageTest : public TaskScreenEnv {
  protected:
    NowWorkTableViewController* page() { return frame->nowWorkVC(); }
    auto& task() { return OrderDetailHelper::shareOrderDefault(); }
    QJsonObject takeBody(size_t index) const {
        const auto all = service->requestsTo("/postman/order/take");
        return QJsonDocument::fromJson(QByteArray::fromStdString(all.at(index).body)).object();
    }
    // An arrived order at the pick-up point with the at-pick-up card built.
    QJsonObject atPickUp(QJsonObject fields = {}) {
        fields.insert("arriveAt", "2026-06-14 11:00:00");
        const QJsonObject order = grabOrder(fields);
        openTask();
        EXPECT_EQ(page()->card(), Card::Buy);
        return order;
    }
    static bool logged(const QString& part) {
        for (const QString& line : platform::Log::captured())
            if (line.contains(part)) return true;
        return false;
    }
    static bool inFlight(QObject* screen) { return outstanding(screen) > 0; }
    // The requests of a screen not answered yet.
    static int outstanding(QObject* screen) {
        int n = 0;
        for (auto* manager : screen->findChildren<platform::RequestManager*>())
            n += manager->inFlight();
        return n;
    }
    // Opens the receiver-code pop-up of the frame on top, asks for the code, and types the
    // code the receiver got.
    void typeReceiversCode(const QString& receiver) {
        const size_t before = service->requestsTo("/code").size();
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(tap("getCodeButton"));
        ASSERT_TRUE(waitSent("/code", before + 1));
        settle();
        EXPECT_EQ(service->requestsTo("/code").back().target,
                  "/code?phone=" + receiver.toStdString() + "&type=1");
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(
            frame->getVerificationCodeTextField,
            QString::fromStdString(service->codeFor(receiver.toStdString(), 1))));
    }
};

// A server that closes every connection it accepts without an answer.
class ClosingServer : public QTcpServer {
  public:
    ClosingServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++accepted;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    int accepted = 0;
};

TEST_F(CurrentTaskPageTest, CardFollowsStateAndArrival) {
    const struct {
        qint64 state;
        bool arrived;
        Card card;
        int height;
    } cases[] = {
        {3, false, Card::Pick, 540},        {4, false, Card::Pick, 540},
        {5, false, Card::Pick, 554},        {3, true, Card::Buy, 540},
        {4, true, Card::Distribution, 540}, {5, true, Card::Finish, 554},
        {6, true, Card::None, 554},
    };
    for (const auto& c : cases) {
        // An empty arrival text counts as arrived.
        EXPECT_EQ(NowWorkTableViewController::cardFor(c.state, c.arrived ? "" : QString()), c.card);
        EXPECT_EQ(NowWorkTableViewController::heightFor(c.state, 375), c.height);
    }
    EXPECT_EQ(NowWorkTableViewController::heightFor(3, 320), 454);
}

TEST_F(CurrentTaskPageTest, DetailFillsTheCardAndKeepsAnOfflineCopyOfThisOrderOnly) {
    const QJsonObject order = grabOrder({{"type", 2}, {"price", 25.5}, {"remark", "小心轻放"}});
    task().receiverPhone = "13000000000";
    openTask();
    auto* card = page()->arriveAtCell.data();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->skuLabel->text(), order.value("sku").toString());
    EXPECT_EQ(card->priceLabel->text(), "25.50元");
    EXPECT_EQ(card->remarkLabel->text(), "小心轻放");
    EXPECT_EQ(card->takeGoodsDistanceLabel->text(), "0.12km");
    EXPECT_EQ(task().receiverPhone, order.value("phone").toString());
    const auto copy = OrderArchive::unarchiveOrderDetail(
        platform::UserDefaults::standard().dataForKey("DataOrderDetail"));
    ASSERT_TRUE(copy && copy->order);
    EXPECT_EQ(copy->order->ID, order.value("id").toString());

    // A refused detail replaces nothing: card, copy, receiver and arrival stay.
    frame.clear();
    nav->popToRootViewControllerAnimated(false);
    processEvents();
    grabOrder({{"id", order.value("id")}});
    task().OrderId = order.value("id").toString();
    task().receiverPhone = "13111111111";
    service->scriptJson("/order/detailWithPostman", R"({"state":1,"msg":"订单不存在"})");
    openTask();
    EXPECT_FALSE(page()->NowWorkOrderModel);
    EXPECT_EQ(task().receiverPhone, "13111111111");
    EXPECT_TRUE(task().PostmanArriveAt.isNull());
    EXPECT_EQ(page()->arriveAtCell->skuLabel->text(), "");

    // A failed load shows the copy of this order...
    service->scriptStatus("/order/detailWithPostman", 500);
    openTask();
    ASSERT_TRUE(page()->NowWorkOrderModel);
    EXPECT_EQ(page()->arriveAtCell->skuLabel->text(), order.value("sku").toString());
    // ...and never another order's.
    grabOrder();
    service->scriptStatus("/order/detailWithPostman", 500);
    openTask();
    EXPECT_FALSE(page()->NowWorkOrderModel);
    EXPECT_EQ(page()->arriveAtCell->skuLabel->text(), "");
}

TEST_F(CurrentTaskPageTest, ArrivalWithin300MetresIsReported) {
    struct Case {
        double metres;
        bool sent;
    };
    // 300.0 m (to within a micrometre, the geodesic's own rounding) is near enough.
    for (const Case c : {Case{300.1, false}, Case{300.0 - 1e-6, true}}) {
        SCOPED_TRACE(c.metres);
        nav->popToRootViewControllerAnimated(false);
        processEvents();
        const size_t before = service->requestsTo("/postman/order/arrive").size();
        const QJsonObject order = grabOrder({}, c.metres);
        openTask();
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        if (!c.sent) {
            EXPECT_EQ(alertTitles(), QStringList{"您距离取货点还有300.1米"});
            advance(3000);
            EXPECT_TRUE(alertTitles().isEmpty()) << "the alert closes itself after 3 s";
            settle();
            EXPECT_EQ(service->requestsTo("/postman/order/arrive").size(), before);
            EXPECT_EQ(title(), "已到达取货地点");
            continue;
        }
        ASSERT_TRUE(waitSent("/postman/order/arrive", before + 1));
        EXPECT_EQ(lastBody("/postman/order/arrive"), (QJsonObject{{"id", order.value("id")}}));
        ASSERT_TRUE(waitFor([&] { return page()->card() == Card::Buy; }));
        EXPECT_TRUE(alertTitles().contains("已到达取货地点"));
        EXPECT_EQ(title(), "已取货");
        EXPECT_FALSE(task().PostmanArriveAt.isEmpty());
        EXPECT_EQ(task().PostmanArriveAt, service->service()
                                              .order(order.value("id").toString().toStdString())
                                              ->value("arriveAt")
                                              .toString());
        // Refused the second time: the service's message, nothing changes.
        advance(1000);
        frame->NowWorkTotalButton->setTitle("已到达取货地点");
        service->scriptJson("/postman/order/arrive", R"({"state":1,"msg":"订单状态不正确"})");
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(waitSent("/postman/order/arrive", before + 2));
        settle();
        EXPECT_TRUE(alertTitles().contains("订单状态不正确"));
        EXPECT_EQ(title(), "已到达取货地点");
    }
}

TEST_F(CurrentTaskPageTest, TakeWaitsForEveryUploadWhateverTheOrderTheyAnswerIn) {
    // The service answers uploads on its own threads, in whatever order they finish; one
    // run holds the first upload to arrive back until the other two have answered.
    size_t takes = 0, uploads = 0;
    for (const bool firstAnswersLast : {true, false, false}) {
        SCOPED_TRACE(firstAnswersLast ? "first upload answers last" : "as the service answers");
        const QJsonObject order = atPickUp();
        putPhotos(page(),
                  {photoFile("a.png"), photoFile("b.png", Qt::red), photoFile("c.png", Qt::blue)});
        if (firstAnswersLast) {
            // Scripted replies store nothing: the take is scripted too.
            service->scriptHeld("/img/upload", R"({"state":0})");
            service->scriptJson("/postman/order/take", R"({"state":0})");
        }
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        EXPECT_TRUE(page()->isTaking());
        uploads += 3;
        if (firstAnswersLast) {
            // The other two answered, the held one not: no take yet.
            ASSERT_TRUE(waitSent("/img/upload", uploads));
            ASSERT_TRUE(waitFor([&] { return outstanding(page()) == 1; }));
            EXPECT_TRUE(page()->isTaking());
            EXPECT_EQ(service->requestsTo("/postman/order/take").size(), takes);
            service->releaseHeld();
        }
        ASSERT_TRUE(waitSent("/postman/order/take", takes + 1));
        settle();
        EXPECT_EQ(service->requestsTo("/img/upload").size(), uploads);
        EXPECT_EQ(service->requestsTo("/postman/order/take").size(), ++takes);
        const QJsonObject body = takeBody(takes - 1);
        EXPECT_EQ(body.value("id"), task().OrderId);
        const QJsonObject photo = body.value("photo").toObject();
        EXPECT_EQ(photo.value("count").toInt(), 3);
        const QJsonArray list = photo.value("list").toArray();
        ASSERT_EQ(list.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString url = list[i].toObject().value("url").toString();
            EXPECT_TRUE(url.startsWith(QString::fromStdString(service->baseUrl()) + "/img/"))
                << url.toStdString();
            EXPECT_TRUE(url.contains("410100/icon/postman/")) << url.toStdString();
            EXPECT_TRUE(url.endsWith(QString("_%1.png").arg(i))) << url.toStdString();
            EXPECT_FALSE(list[i].toObject().value("createAt").toString().isEmpty());
        }
        // Each upload carried its own photo as "file<i>" and the folder.
        const auto sent = service->requestsTo("/img/upload");
        QStringList parts;
        for (size_t k = sent.size() - 3; k < sent.size(); ++k) {
            EXPECT_EQ(sent[k].form.at("path"), "410100/icon/postman");
            ASSERT_EQ(sent[k].files.size(), 1u);
            const auto& part = sent[k].files[0];
            EXPECT_EQ(part.contentType, "image/png");
            EXPECT_GT(part.size, 0u);
            parts << QString::fromStdString(part.name);
            EXPECT_TRUE(QString::fromStdString(part.filename)
                            .endsWith(QString::fromStdString(part.name).mid(4) + ".png"));
        }
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, (QStringList{"file0", "file1", "file2"}));
        EXPECT_EQ(task().orderState, 4);
        EXPECT_EQ(page()->card(), Card::Distribution);
        EXPECT_EQ(title(), "已送达");
        EXPECT_TRUE(frame->cancelOrderItem->isHidden());
        EXPECT_TRUE(alertTitles().contains("已采购成功"));
        if (!firstAnswersLast) {
            const auto stored =
                *service->service().order(order.value("id").toString().toStdString());
            EXPECT_EQ(stored.value("state").toInt(), 4) << "the service took the stored photos";
        }
        advance(1000);
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(CurrentTaskPageTest, AFailedTakeKeepsTheTaskAtThePickUpPointAndCanBeTriedAgain) {
    struct Failure {
        const char* what;
        std::function<void(LocalServiceFixture&)> script;
        const char* shown;
        size_t takes;  // takes sent by the failed attempt
    };
    const Failure failures[] = {
        {"an upload refused",
         [](LocalServiceFixture& s) {
             s.scriptJson("/img/upload", R"({"state":1,"msg":"存储已满"})");
         },
         "存储已满", 0},
        {"an upload lost", [](LocalServiceFixture& s) { s.scriptStatus("/img/upload", 500); },
         "照片上传失败，请重试", 0},
        {"the take refused",
         [](LocalServiceFixture& s) {
             s.scriptJson("/postman/order/take", R"({"state":1,"msg":"订单已取消"})");
         },
         "订单已取消", 1},
        {"the take lost",
         [](LocalServiceFixture& s) { s.scriptStatus("/postman/order/take", 502); },
         "照片上传失败，请重试", 1},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        const QJsonObject order = atPickUp();
        putPhotos(page(), {photoFile("a.png"), photoFile("b.png", Qt::red)});
        const size_t takes = service->requestsTo("/postman/order/take").size();
        f.script(*service);
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(waitFor([&] { return !page()->isTaking(); }));
        settle();
        EXPECT_EQ(service->requestsTo("/postman/order/take").size(), takes + f.takes);
        EXPECT_TRUE(alertTitles().contains(QString::fromUtf8(f.shown)))
            << alertTitles().join(",").toStdString();
        EXPECT_FALSE(alertTitles().contains("已采购成功"));
        EXPECT_EQ(task().orderState, 3);
        EXPECT_EQ(page()->card(), Card::Buy);
        EXPECT_EQ(title(), "已取货");
        EXPECT_FALSE(frame->cancelOrderItem->isHidden());
        advance(1000);

        // Tapped again: the real uploads, the take with the stored photos, state 4 here and
        // on the service.
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        ASSERT_TRUE(waitFor([&] { return task().orderState == 4; }));
        settle();
        const auto stored = *service->service().order(order.value("id").toString().toStdString());
        EXPECT_EQ(stored.value("state").toInt(), 4);
        EXPECT_EQ(
            stored.value("postmanPics").toArray(),
            lastBody("/postman/order/take").value("photo").toObject().value("list").toArray());
        advance(1000);
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(CurrentTaskPageTest, ATakeSendsOnceHoweverOftenItIsTapped) {
    atPickUp({{"type", 2}});
    EXPECT_EQ(page()->cell->NowWorkOrderBuyShuomingLabel->text(),
              "请采购商品, 并拍摄商品图片, 本次需垫付");
    // No photo in the first slot: refused, the title set again by type.
    frame->NowWorkTotalButton->setTitle("已取货");
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    EXPECT_TRUE(alertTitles().contains("请至少上传一张照片"));
    EXPECT_EQ(title(), "已采购");
    advance(1000);

    putPhotos(page(), {photoFile("a.png")});
    // The take is answered only after the second tap and the late post.
    service->scriptHeld("/postman/order/take", R"({"state":0})");
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(waitSent("/postman/order/take"));
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    platform::NotificationCenter::defaultCenter().post("HasBeenPurchasing");
    EXPECT_TRUE(page()->isTaking());
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return task().orderState == 4; }));
    settle();
    EXPECT_EQ(service->requestsTo("/img/upload").size(), 1u);
    EXPECT_EQ(service->requestsTo("/postman/order/take").size(), 1u);

    // After "imageClear" the first slot shows the placeholder and the list is empty.
    platform::NotificationCenter::defaultCenter().post("imageClear");
    EXPECT_TRUE(page()->photoArray.isEmpty());
    EXPECT_EQ(page()->imagePath1, "");
}

TEST_F(CurrentTaskPageTest, AFinishedTasksLateEndOfTaskDetailLeavesTheNextTaskAlone) {
    // Order A delivered with the receiver's code; its end-of-task detail is held back.
    const QJsonObject a = grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}});
    QPointer<WorkDetailsViewController> older = openTask();
    typeReceiversCode(a.value("phone").toString());
    const QJsonObject late{{"state", 0},
                           {"order", QJsonObject{{"id", a.value("id")},
                                                 {"state", 5},
                                                 {"phone", a.value("phone")},
                                                 {"arriveAt", "2026-06-14 11:00:00"},
                                                 {"catchAt", "2026-06-14 10:40:00"},
                                                 {"takeingAt", "2026-06-14 11:10:00"},
                                                 {"sendAt", "2026-06-14 11:40:00"},
                                                 {"lucre", 12.5}}}};
    service->scriptHeld("/order/detailWithPostman",
                        QJsonDocument(late).toJson(QJsonDocument::Compact).toStdString());
    const size_t details = service->requestsTo("/order/detailWithPostman").size();
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitSent("/order/detailWithPostman", details + 1));
    ASSERT_TRUE(waitFor([&] { return title() == "继续接单"; }));

    // "继续接单": a fresh home screen, and A's task screen, which nobody can go back to, goes
    // with the detail it waits for. Order B grabbed while the service still holds A's reply.
    advance(1000);
    ASSERT_TRUE(inFlight(older)) << "A's end-of-task detail answered before the home screen";
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    advance(400);
    ASSERT_TRUE(older.isNull());
    const QJsonObject b = grabOrder({}, 50);
    // B's task screen opens and has its own detail; A's reply is let go after it.
    frame = new WorkDetailsViewController;
    nav->pushViewController(frame, false);
    WorkDetailsViewController* newer = frame;
    ASSERT_TRUE(waitSent("/order/detailWithPostman", details + 2));
    ASSERT_TRUE(waitFor([&] { return !inFlight(newer); }));
    service->releaseHeld();
    settle();

    // A's reply was dropped: B's state, times and receiver are as the grab left them.
    const auto& t = task();
    EXPECT_EQ(t.OrderId, b.value("id").toString());
    EXPECT_EQ(t.orderState, 3);
    EXPECT_TRUE(t.PostmanArriveAt.isNull());
    EXPECT_TRUE(t.creatOrderTime.isNull());
    EXPECT_TRUE(t.arriveTime.isNull());
    EXPECT_TRUE(t.buyAndSendOrderTime.isNull());
    EXPECT_EQ(t.postmanLucre, 0);
    EXPECT_EQ(t.receiverPhone, b.value("phone").toString());
    EXPECT_EQ(page()->card(), Card::Pick);

    // B's arrival shows the at-pick-up card, with "取消订单" still offered.
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(waitFor([&] { return page()->card() == Card::Buy; }));
    settle();
    EXPECT_EQ(title(), "已取货");
    EXPECT_FALSE(frame->cancelOrderItem->isHidden());
    EXPECT_EQ(task().orderState, 3);
}

TEST_F(CurrentTaskPageTest, EveryDetailOfTheOrderNamesTheReceiver) {
    // Grabbed from a pushed offer, which carries no receiver; the detail on load is lost
    // on connections closed unanswered.
    const QJsonObject order = grabOrder();
    const QString receiver = order.value("phone").toString();
    task().receiverPhone = QString();
    const QString apiBase = platform::Settings::shared().apiBase();
    ClosingServer closing;
    platform::Settings::shared().set("apiBase", closing.url());
    frame = new WorkDetailsViewController;
    nav->pushViewController(frame, false);
    ASSERT_TRUE(waitFor([&] { return closing.accepted > 0 && !inFlight(frame); }));
    settle();
    platform::Settings::shared().set("apiBase", apiBase);
    EXPECT_FALSE(page()->NowWorkOrderModel);
    EXPECT_TRUE(task().receiverPhone.isNull());

    // The detail after the arrival answers: the receiver is known from then on.
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(waitFor([&] { return page()->card() == Card::Buy; }));
    settle();
    EXPECT_EQ(task().receiverPhone, receiver);
    EXPECT_EQ(page()->cell->receiverPhoneLabel->text(), receiver);
    advance(1000);
    putPhotos(page(), {photoFile("a.png")});
    ASSERT_TRUE(tap("NowWorkTotalButton"));
    ASSERT_TRUE(waitFor([&] { return task().orderState == 4; }));
    settle();
    advance(1000);
    EXPECT_EQ(title(), "已送达");
    typeReceiversCode(receiver);
    EXPECT_EQ(platform::ui::WidgetTree::text(frame->codeRemindLabel),
              "请客户使用收件人号码: " + receiver);
    ASSERT_TRUE(tap("certainButton"));
    ASSERT_TRUE(waitFor([&] { return task().orderState == 5; }));
    settle();
    EXPECT_EQ(service->service()
                  .order(order.value("id").toString().toStdString())
                  ->value("state")
                  .toInt(),
              5);

    // A receiver never known reads as nothing, never "(null)", and nobody is asked.
    advance(60000);
    page()->record().receiverPhone = QString();
    const size_t codes = service->requestsTo("/code").size();
    frame->changeMaskingView();
    EXPECT_EQ(platform::ui::WidgetTree::text(frame->codeRemindLabel), "请客户使用收件人号码: ");
    EXPECT_FALSE(frame->codeRemindLabel->text().contains("(null)"));
    ASSERT_TRUE(tap("getCodeButton"));
    EXPECT_TRUE(alertTitles().contains("该订单没有收件人号码"));
    settle();
    EXPECT_EQ(service->requestsTo("/code").size(), codes);
}

TEST_F(CurrentTaskPageTest, ArrivalWithoutAPositionTellsTheCourierAndSendsNothing) {
    const struct {
        const char* what;
        bool courierKnown, pickUpKnown;
        const char* shown;
    } cases[] = {
        {"the courier without a fix", false, true, "尚未获取到您的位置，请稍后再试"},
        {"an order without a pick-up point", true, false, "取货点位置未知，暂时无法确认到达"},
        {"neither", false, false, "尚未获取到您的位置，请稍后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nav->popToRootViewControllerAnimated(false);
        processEvents();
        auto& where = PostmanImformationHelper::manager();
        where.nowLatitude = c.courierKnown ? kLatitude : 0;
        where.nowLongtitude = c.courierKnown ? kLongitude : 0;
        QJsonObject fields;
        if (!c.pickUpKnown) fields = {{"startLatitude", 0}, {"startLongitude", 0}};
        grabOrder(fields);
        openTask();
        ASSERT_TRUE(tap("NowWorkTotalButton"));
        EXPECT_EQ(alertTitles(), QStringList{QString::fromUtf8(c.shown)});
        advance(3000);
        EXPECT_TRUE(alertTitles().isEmpty()) << "the alert closes itself after 3 s";
        settle();
        EXPECT_TRUE(service->requestsTo("/postman/order/arrive").empty());
        EXPECT_EQ(title(), "已到达取货地点");
    }
}

TEST_F(CurrentTaskPageTest, OnlyTheTaskScreenOnTopActsOnTaskNotifications) {
    const QJsonObject first = grabOrder();
    WorkDetailsViewController* older = openTask();
    // A home screen over the task screen, pushed as any screen is (the app's own pushes of a
    // home screen let the screens beneath go).
    nav->pushViewController(new HomePageViewController, false);
    processEvents();
    ASSERT_EQ(nav->viewControllers().size(), 3);
    EXPECT_EQ(nav->topViewController()->metaObject()->className(),
              QByteArray("HomePageViewController"));
    platform::NotificationCenter::defaultCenter().post("GoHomepage");
    processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 3) << "the covered page pushes no second home";

    const QJsonObject second = grabOrder({}, 50);
    WorkDetailsViewController* newer = openTask();
    older->nowWorkVC()->photoArray = {photoFile("old.png")};
    const size_t details = service->requestsTo("/order/detailWithPostman").size();

    // A sender-less post and the newer frame's own tap: only the newer page acts.
    platform::NotificationCenter::defaultCenter().post("FinishArrive");
    ASSERT_TRUE(waitSent("/postman/order/arrive"));
    ASSERT_TRUE(waitFor([&] { return newer->nowWorkVC()->card() == Card::Buy; }));
    settle();
    EXPECT_EQ(service->requestsTo("/postman/order/arrive").size(), 1u);
    EXPECT_EQ(lastBody("/postman/order/arrive"), (QJsonObject{{"id", second.value("id")}}));
    EXPECT_EQ(older->NowWorkTotalButton->title(), "已到达取货地点");
    EXPECT_EQ(newer->NowWorkTotalButton->title(), "已取货");

    // The older page's photos never go out; neither does its end-of-task detail, even on
    // a late post of its own frame.
    platform::NotificationCenter::defaultCenter().post("HasBeenPurchasing");
    platform::NotificationCenter::defaultCenter().post("VerificationCode", {}, older->scope());
    settle();
    EXPECT_TRUE(service->requestsTo("/img/upload").empty());
    EXPECT_EQ(service->requestsTo("/order/detailWithPostman").size(), details + 1)
        << "only the newer page's detail after its arrival";
    // Another screen's "VerificationCode" (the batch screen's) reaches no errand page.
    QObject batchScreen;
    platform::NotificationCenter::defaultCenter().post("VerificationCode", {}, &batchScreen);
    settle();
    EXPECT_EQ(service->requestsTo("/order/detailWithPostman").size(), details + 1);
    Q_UNUSED(first);
}

TEST_F(CurrentTaskPageTest, CardCallsThePartiesAndTheFinishedCardShares) {
    platform::Dialler::resetForTests();
    const QJsonObject order = grabOrder({{"fromPhone", "0371-6552 9988"}});
    openTask();
    ASSERT_TRUE(tap("nowWorkPickReceiverView"));
    ASSERT_TRUE(tap("nowWorkPickAddresserPhoneView"));
    EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://" + order.value("phone").toString()})
        << "the sender's number with a space is refused";
    EXPECT_TRUE(logged("dial: refused"));

    grabOrder({{"state", 5}, {"arriveAt", "2026-06-14 11:00:00"}});
    openTask();
    EXPECT_TRUE(frame->cancelOrderItem->isHidden());
    ASSERT_TRUE(tap("NowWorkFinishReceiverView"));
    EXPECT_TRUE(alertTitles().contains("该订单已完成"));
    EXPECT_EQ(platform::Dialler::dialled().size(), 1);
    advance(1000);

    platform::ShareSheet::resetForTests();
    platform::ShareResult ok;
    ok.state = platform::ShareState::Success;
    platform::ShareSheet::scriptNextResult(ok);
    ASSERT_TRUE(tap("NowWorkFinishShareButton"));
    EXPECT_TRUE(logged("分享成功"));
    ASSERT_EQ(platform::ShareSheet::offered().size(), 1);
    const auto content = platform::ShareSheet::offered()[0];
    EXPECT_EQ(content.title, "Brisko");
    EXPECT_EQ(content.text,
              "懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。");
    EXPECT_EQ(content.url, QUrl("http://127.0.0.1:9/views/webview/share.html"));
    EXPECT_EQ(content.mediaType, 2);
    EXPECT_FALSE(content.image.isNull());

    platform::ShareResult failed;
    failed.state = platform::ShareState::Fail;
    failed.errorCode = 204;
    failed.errorDescription = "用户未安装";
    platform::ShareSheet::scriptNextResult(failed);
    ASSERT_TRUE(tap("NowWorkFinishShareButton"));
    EXPECT_TRUE(logged("分享失败,错误码:204,错误描述:用户未安装"));
}

// A step whose answer is lost, or comes after the app's time limit, has been carried out at
// the service: the task screen reads the order again and shows it as the service holds it
// (the arrival recorded, the order delivered), the step sent once; no step goes out while the
// order is read again.
TEST_F(CurrentTaskPageTest, AStepWithItsOutcomeUnknownShowsTheTaskAsTheServiceHoldsIt) {
    struct Case {
        const char* name;
        bool delivery;  // else the arrival
        bool lost;      // the answer lost at once; else it would come after the time limit
    };
    const Case cases[] = {
        {"arrival, answered after the time limit", false, false},
        {"delivery, answered after the time limit", true, false},
        {"arrival, answer lost", false, true},
        {"delivery, answer lost", true, true},
    };
    const std::string detailPath = "/order/detailWithPostman";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->setViewControllers({home});
        settle();
        const QJsonObject order =
            c.delivery ? grabOrder({{"state", 4}, {"arriveAt", "2026-06-14 11:00:00"}})
                       : grabOrder();
        openTask();
        const std::string stepPath = c.delivery ? "/postman/order/sendto" : "/postman/order/arrive";
        if (c.delivery) ASSERT_NO_FATAL_FAILURE(typeReceiversCode(order.value("phone").toString()));
        service->script(stepPath, unknown_outcome::carriedOut(c.lost));
        // The order read again is held until the test has tried the step again meanwhile.
        service->script(detailPath, unknown_outcome::heldReadBack());
        const size_t steps = service->requestsTo(stepPath).size();
        const size_t details = service->requestsTo(detailPath).size();

        ASSERT_TRUE(tap(c.delivery ? "certainButton" : "NowWorkTotalButton"));
        ASSERT_TRUE(waitSent(stepPath, steps + 1));
        const std::string id = order.value("id").toString().toStdString();
        ASSERT_TRUE(waitFor([&] {
            const auto held = service->service().order(id);
            return held &&
                   (c.delivery ? held->value("state").toInt() == 5 : held->contains("arriveAt"));
        }));
        if (!c.lost) advance(platform::RequestManager::kTimeoutMs);  // the app gives it up
        ASSERT_TRUE(waitSent(detailPath, details + 1));
        EXPECT_TRUE(page()->isReadingBack());
        // Meanwhile the step goes out no second time: the delivery's confirm button lies
        // under the progress overlay; the arrival's (the frame's, beside the page's overlay)
        // is held by the step's guard.
        QString covered;
        if (c.delivery)
            EXPECT_FALSE(platform::ui::WidgetTree::tap(window.get(), "certainButton", &covered));
        else
            EXPECT_TRUE(tap("NowWorkTotalButton"));
        service->releaseHeld();
        settle();
        EXPECT_FALSE(page()->isReadingBack());
        EXPECT_EQ(service->requestsTo(stepPath).size(), steps + 1);  // sent once
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(frame->view()));
        if (c.delivery) {
            EXPECT_EQ(title(), "继续接单");
            EXPECT_EQ(page()->card(), Card::Finish);
            EXPECT_EQ(task().orderState, 5);
            EXPECT_EQ(platform::ui::alpha(frame->maskingView), 0);
        } else {
            EXPECT_EQ(title(), "已取货");
            EXPECT_EQ(page()->card(), Card::Buy);
            EXPECT_FALSE(task().PostmanArriveAt.isNull());
        }
        // And says what the read found.
        EXPECT_EQ(alertTitles(), QStringList{c.delivery ? "订单已完成" : "已到达取货地点"});
        advance(2000);
        service->clearScripts();
    }
}

}  // namespace
