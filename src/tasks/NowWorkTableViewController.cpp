/*
 * Runs the current-task page: a table with a single row holding the card for the task's stage
 * (pick-up, buy, distribution or finish), with the route map and a fold arrow laid over the
 * table's content. The page's task record is copied once through task(). registerNib chooses the
 * card from the record's state and arrival time, and every reload fills it from the latest order
 * detail (NowWorkOrderModel), or from defaults and the record while no detail has come. Detail
 * replies (detailReplied, taskReadAgain, finishReplied) write into the record and choose the card
 * again. The arrival and the take run as changes::send steps guarded by steps_, and the take first
 * uploads each listed photo. Notifications from the page's scope start the verification finish,
 * the take, going home, clearing photos and arrival; viewDidLoad needs table_ from loadView.
 */
#include "tasks/NowWorkTableViewController.h"

#include "tasks/NowWorkRouteMap.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <cmath>

#include "core/CourierTraces.h"
#include "core/Endpoints.h"
#include "core/LocationHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/TaskReadBack.h"
#include "core/records/OrderArchive.h"
#include "core/records/OrderDetailModel.h"
#include "core/records/ShiYan.h"
#include "core/records/returnPostman.h"
#include "dispatch/HomePageViewController.h"
#include "platform/clock/Clock.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/notify/NotificationScope.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PhotoChoice.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkCardCell.h"
#include "tasks/NowWorkCardFolding.h"
#include "tasks/NowWorkDistributionCell.h"
#include "tasks/NowWorkFinishCell.h"
#include "tasks/NowWorkPickCell.h"
#include "tasks/ServiceShare.h"
#include "tasks/TaskPictures.h"

using platform::Log;
using platform::ui::setAlpha;

namespace {

// The table starts this far below the root view's top, and its height is the root's height minus
// this.
constexpr int kBarHeight = 64;
// The refusal told when the take's photo uploads fail; it becomes the change's refusedText.
const char* kUploadFailed = "照片上传失败，请重试";

// The platform clock's current time in a Qt date format. Upload file names and their createAt
// fields are built from it.
QString now(const char* format) {
    return platform::Clock::shared().now().toString(QLatin1String(format));
}

}  // namespace

NowWorkTableViewController::NowWorkTableViewController(QObject* parent) : RequestScreen(parent) {}

NowWorkTableViewController::~NowWorkTableViewController() = default;

// The record is copied on the first call only, and each later call returns that same copy. Row
// heights, the card, the map and every request read one record.
const OrderDetailHelper& NowWorkTableViewController::task() const {
    if (!record_) record_ = OrderDetailHelper::copyForScreen();
    return *record_;
}

// A null arrival time means not arrived, so the task gets the pick-up card whatever its state:
// state 4 with no arrival gives Pick. An arrived task maps state 3 to Buy, 4 to Distribution and 5
// to Finish, and any other state to None. An empty but non-null string counts as arrived.
NowWorkTableViewController::Card NowWorkTableViewController::cardFor(qint64 orderState,
                                                                     const QString& arriveAt) {
    const bool arrived = !arriveAt.isNull();
    if (arrived && orderState == 4) return Card::Distribution;
    if (arrived && orderState == 5) return Card::Finish;
    if (arrived && orderState == 3) return Card::Buy;
    if (!arrived) return Card::Pick;
    return Card::None;
}

// State 3 (the buy card) is 454 high on a 320-wide screen and 540 otherwise. State 4 is 540, and
// every other state is 554, including 5 and unarrived tasks. Example: state 3 on a 375-wide screen
// gives 540.
int NowWorkTableViewController::heightFor(qint64 orderState, int screenWidth) {
    if (orderState == 3) return screenWidth == 320 ? 454 : 540;
    if (orderState == 4) return 540;
    return 554;
}

// The courier's distance in metres is divided by 1000 and printed with two decimals, so 1234.5 m
// gives "1.23km". A non-finite distance, when a position is unknown, gives a null string, and the
// label shows nothing.
QString NowWorkTableViewController::distanceText(double latitude, double longitude) {
    const double metres = LocationHelper::distanceFromCourier(latitude, longitude);
    return std::isfinite(metres) ? QString::asprintf("%.2fkm", metres / 1000) : QString();
}

// Goes through the page's scope once viewDidLoad has set it. Before that, the default centre is
// used, so an early post is not lost.
void NowWorkTableViewController::post(const char* name) {
    if (scope_)
        scope_->post(QLatin1String(name));
    else
        platform::NotificationCenter::defaultCenter().post(QLatin1String(name));
}

// ---- life cycle

void NowWorkTableViewController::loadView() {
    // The root is the phone window's size less 60 in height. table_ is made here, and its geometry
    // and data source are set in viewDidLoad.
    auto* root = new platform::ui::View;
    root->setObjectName(QStringLiteral("NowWorkTableViewController"));
    root->setBackgroundColor(QColor(245, 246, 247));
    root->resize(platform::ui::PhoneWindow::kWidth, platform::ui::PhoneWindow::kHeight - 60);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("nowWorkTableView"));
    table_->setBackgroundColor(QColor(245, 246, 247));
    setView(root);
}

void NowWorkTableViewController::viewDidLoad() {
    // The frame's scope when hosted by the task screen; a page on its own makes its own.
    scope_ = platform::NotificationScope::of(this);
    if (!scope_) scope_ = new platform::NotificationScope(this);

    table_->setGeometry(0, kBarHeight, view()->width(), view()->height() - kBarHeight);
    // Always exactly one row: the card, or an empty cell.
    table_->setNumberOfRows([] { return 1; });
    table_->setCellForRow([this](platform::ui::TableView*, int) { return cellForRow(); });
    // The row's height, asked at every reload, by the task's state alone.
    table_->setHeightForRow(
        [this](int) { return heightFor(task().orderState, platform::ui::Screen::width()); });
    // The folding owns the map's open and closed state. Arrow taps and the table's drags are
    // handed to it.
    folding_ = new NowWorkCardFolding(this);
    // The table's content offset at the start and end of each drag is what the folding works from.
    connect(table_, &platform::ui::TableView::willBeginDragging, this,
            [this] { scrollViewWillBeginDragging(); });
    connect(table_, &platform::ui::TableView::didEndDragging, this,
            [this] { scrollViewDidEndDragging(); });

    // The order this page works on: its requests name it.
    task();
    // Taken once. Every request of this page names this id (detail, arrival, take), even after the
    // record is rewritten.
    orderId_ = record_->OrderId;
    // The detail is requested before the first card exists. Its reply only reloads the card that
    // registerNib builds next from the record alone.
    setNetWork();
    const auto& t = task();
    Log::line(QStringLiteral("当前任务: 状态 %1, 类型 %2").arg(t.orderState).arg(t.orderType));
    // Until a detail arrives, NowWorkOrderModel is empty, so fillCard shows a default-constructed
    // order's fields with the record's distances.
    registerNib();

    // The observers are tied to this page through the scope. Each notification name runs exactly
    // one handler.
    scope_->observe(this, QStringLiteral("VerificationCode"),
                    [this](const platform::Notification&) { finishVerificationCode(); });
    scope_->observe(this, QStringLiteral("HasBeenPurchasing"),
                    [this](const platform::Notification&) { nowWorkBuyClick(); });
    scope_->observe(this, QStringLiteral("GoHomepage"),
                    [this](const platform::Notification&) { notificationGoHomepage(); });
    scope_->observe(this, QStringLiteral("imageClear"),
                    [this](const platform::Notification&) { imageClear(); });
    scope_->observe(this, QStringLiteral("FinishArrive"),
                    [this](const platform::Notification&) { FinishArrive(); });

    // Last, because it lays the map over the table content that the lines above have set up.
    setRouteMap();
}

void NowWorkTableViewController::viewWillAppear(bool) {
    // A photo picked while the page was covered is put into its slot as the page shows again.
    showPickedPhoto();
    // The map and its route searchers have the page as their delegate (again), and the
    // route drawing's flags are cleared.
    if (routeMap_) routeMap_->connectDelegates();
    // The flags are static, one copy for all current-task pages, so this clears them for every
    // such page, not only this one.
    NowWorkRouteMap::clearFlags();
}

void NowWorkTableViewController::viewWillDisappear(bool) {
    // The map and its route searchers keep the page as their delegate while it is covered,
    // so a route that arrives meanwhile is drawn on its map at once.
}

// ---- the map's place

void NowWorkTableViewController::setRouteMap() {
    // Map height by screen width: 375 gives 230, 320 gives 232, and any other width gives 250.
    const int w = platform::ui::Screen::width();
    const int mapHeight = w == 375 ? 230 : w == 320 ? 232 : 250;
    // Made without a parent; it becomes part of the table's content on the next lines.
    routeMapHolder = new platform::ui::View;
    routeMapHolder->setObjectName(QStringLiteral("routeMapHolder"));
    static_cast<platform::ui::View*>(routeMapHolder)->setBackgroundColor(QColor(232, 236, 228));
    imageUpAndDown = new platform::ui::ImageView;
    imageUpAndDown->setObjectName(QStringLiteral("imageUpAndDown"));
    imageUpAndDown->resize(30, 30);
    // Both lie over the content and scroll with it; the arrow above the map.
    table_->addContentSubview(routeMapHolder);
    table_->addContentSubview(imageUpAndDown);
    const int offset = table_->contentOffset();
    // Both positions subtract the table's current content offset. With offset 0 the map's top sits
    // at 30 and the 30-wide arrow is centred: on a 375 screen its x is 172.
    routeMapHolder->setGeometry(0, 30 - offset, w, mapHeight);
    imageUpAndDown->move(w / 2 - 15, NowWorkCardFolding::openArrowY(w) - offset);
    tasks::setPicture(imageUpAndDown, QLatin1String(tasks::kFoldArrow));
    platform::ui::TapGesture::attach(imageUpAndDown, [this] { imageUpAndDowntapClick(); });
    // The map in the holder, its "刷新" button, the two searchers and the first search.
    routeMap_ = new NowWorkRouteMap(routeMapHolder, table_, this);
    task();
    // The map gets the page's own record (the shared pointer), so routes are searched between the
    // points the page holds.
    routeMap_->task = record_;
    // The map, its button, both searchers and the first search are built here. The page's pointers
    // below are only set after this.
    routeMap_->build();
    // Plain copies of the map's pointers. They are null if read before setRouteMap, and they
    // follow the map object's members only at this moment.
    routeMapView = routeMap_->routeMapView;
    routesearch = routeMap_->routesearch;
    routesearch1 = routeMap_->routesearch1;
}

// These forwarders do nothing, or return null, until setRouteMap has made routeMap_.
void NowWorkTableViewController::buttonClick() {
    if (routeMap_) routeMap_->buttonClick();
}

void NowWorkTableViewController::setLujingGuiHHua() {
    if (routeMap_) routeMap_->setLujingGuiHHua();
}

void NowWorkTableViewController::setLujingGuiHHua1() {
    if (routeMap_) routeMap_->setLujingGuiHHua1();
}

platform::map::AnnotationView* NowWorkTableViewController::getRouteAnnotationView(
    platform::map::MapView* mapView, RouteAnnotation* annotation) {
    return routeMap_ ? routeMap_->getRouteAnnotationView(mapView, annotation) : nullptr;
}

// Static: works without a map, straight from the map kit's bundle.
QString NowWorkTableViewController::getMyBundlePath1(const QString& fileName) {
    return NowWorkRouteMap::getMyBundlePath1(fileName);
}

void NowWorkTableViewController::mapViewFitPolyLine(platform::map::Polyline* polyline) {
    if (routeMap_) routeMap_->mapViewFitPolyLine(polyline);
}

// ---- the card

void NowWorkTableViewController::registerNib() {
    const auto& t = task();
    // Stored for cellForRow, which reads it at every reload, not only this one.
    card_ = cardFor(t.orderState, t.PostmanArriveAt);
    // This table builds its row as it reloads: the card is registered first.
    if (card_ != Card::None) {
        const auto kind = card_ == Card::Buy            ? NowWorkCardCell::Kind::Buy
                          : card_ == Card::Distribution ? NowWorkCardCell::Kind::Distribution
                          : card_ == Card::Finish       ? NowWorkCardCell::Kind::Finish
                                                        : NowWorkCardCell::Kind::Pick;
        table_->registerCell(NowWorkCardCell::reuseIdentifierFor(kind),
                             [kind] { return NowWorkCardCell::create(kind); });
    }
    // Reloading asks heightFor and cellForRow again, so the new card and its height take effect
    // together.
    table_->reloadData();
    // A new card of an arrived task comes with the map open.
    if (card_ != Card::Pick && card_ != Card::None) folding_->resetToOpen();
}

platform::ui::TableViewCell* NowWorkTableViewController::cellForRow() {
    // Pick is the default; only the None case leaves the switch early.
    NowWorkCardCell::Kind kind = NowWorkCardCell::Kind::Pick;
    switch (card_) {
        case Card::Buy:
            kind = NowWorkCardCell::Kind::Buy;
            break;
        case Card::Distribution:
            kind = NowWorkCardCell::Kind::Distribution;
            break;
        case Card::Finish:
            kind = NowWorkCardCell::Kind::Finish;
            break;
        case Card::Pick:
            break;
        case Card::None: {
            // Arrived with a state outside 3 to 5: an empty row.
            auto* empty = table_->dequeueReusableCell(QStringLiteral("NowWorkEmptyCellId"));
            empty->setBackgroundColor(QColor(245, 246, 247));
            return empty;
        }
    }
    // The cast relies on registerNib having registered this kind's factory, which makes a
    // NowWorkCardCell of that kind.
    auto* card = static_cast<NowWorkCardCell*>(
        table_->dequeueReusableCell(NowWorkCardCell::reuseIdentifierFor(kind)));
    // Filled at every reload, so labels always show the latest detail and distances.
    fillCard(card);
    return card;
}

void NowWorkTableViewController::fillCard(NowWorkCardCell* card) {
    const auto& t = task();
    // A copy of the latest detail's order. When no detail arrived or it had no order, a default
    // order is used, and the labels show its empty or zero fields.
    const InOrderDetailModel o = NowWorkOrderModel && NowWorkOrderModel->order
                                     ? *NowWorkOrderModel->order
                                     : InOrderDetailModel();
    const QString toPickUp = distanceText(t.orderStartLatitude, t.orderStartLongitude);
    // The record's route length with two decimals: 3.456 gives "3.46km".
    const QString route = QString::asprintf("%.2fkm", t.orderMilleage);

    auto fillOrder = [&] {
        card->receiverPhoneLabel->setText(o.phone);
        card->skuLabel->setText(o.sku);
        card->orderTimeLabel->setText(o.createAt);
        card->pickUpAddressLabel->setText(o.start + o.startAddr2);
        card->destinationLabel->setText(o.end + o.endAddr2);
        // The detail's own mileage with one decimal: 2.04 gives "2.0千米".
        card->orderDistanceLabel->setText(QString::asprintf("%.1f千米", o.mileage));
        card->priceLabel->setText(QString::asprintf("%.2f元", o.price));
        // A full-time courier's errand fees are not shown.
        if (PostmanImformationHelper::manager().professionId == 1) {
            card->errandPriceLabel->setText(QString());
            setAlpha(card->errandPriceLabel, 0);
            setAlpha(card->errandPriceCaption, 0);
        } else {
            card->errandPriceLabel->setText(QString::asprintf("%.2f元", o.shipping));
            setAlpha(card->errandPriceLabel, 1);
            setAlpha(card->errandPriceCaption, 1);
        }
        card->remarkLabel->setText(o.remark);
    };
    auto fillDistances = [&] {
        card->takeGoodsDistanceLabel->setText(toPickUp);
        card->arriveDistanceLabel->setText(route);
    };
    auto callParties = [&] {
        card->onSender = [this] { tapSenderClick(); };
        card->onReceiver = [this] { tapRevericeClick(); };
    };

    // Each kind keeps a pointer to its cell in its own field (distributionCell, finishCell, cell,
    // arriveAtCell), which later handlers use.
    switch (card->kind()) {
        case NowWorkCardCell::Kind::Distribution:
            distributionCell = static_cast<NowWorkDistributionCell*>(card);
            fillOrder();
            fillDistances();
            // Posted at every fill of a distribution or finish card, so listeners hear it again on
            // each reload.
            post("buttonHide");
            callParties();
            // Runs after fillOrder has set the remark, so the label is sized to its text.
            card->sizeRemarkToFit();
            break;
        case NowWorkCardCell::Kind::Finish: {
            auto* finished = static_cast<NowWorkFinishCell*>(card);
            finishCell = finished;
            fillOrder();
            fillDistances();
            post("buttonHide");
            finished->onShare = [this] { shareClick(); };
            // A finished card's contact taps only toast that the order is done; nothing is
            // dialled.
            card->onSender = [this] { tapSenderFinishClick(); };
            card->onReceiver = [this] { tapRevericeFinishClick(); };
            break;
        }
        case NowWorkCardCell::Kind::Buy: {
            auto* buy = static_cast<NowWorkBuyCell*>(card);
            // The buy card is the one the photo handlers and nowWorkBuyClick work on.
            cell = buy;
            fillDistances();
            // Slots are drawn before takingPhotos sets the slot tap handler.
            fillPhotoSlots(buy);
            callParties();
            fillOrder();
            // Types 1 and 3 ask for goods photos only, and type 2 also shows the price to advance.
            // Any other type leaves both labels as the cell had them.
            if (t.orderType == 1 || t.orderType == 3) {
                buy->NowWorkOrderBuyShuomingLabel->setText(
                    QStringLiteral("请联系发件人, 并拍摄商品图片"));
                setAlpha(buy->NowWorkBuyDianFuLabel, 0);
            } else if (t.orderType == 2) {
                buy->NowWorkOrderBuyShuomingLabel->setText(
                    QStringLiteral("请采购商品, 并拍摄商品图片, 本次需垫付"));
                setAlpha(buy->NowWorkBuyDianFuLabel, 1);
                buy->NowWorkBuyDianFuLabel->setText(QString::asprintf("%.2f元", o.price));
            }
            takingPhotos();
            break;
        }
        case NowWorkCardCell::Kind::Pick: {
            auto* pick = static_cast<NowWorkPickCell*>(card);
            arriveAtCell = pick;
            fillOrder();
            fillDistances();
            callParties();
            // Pick-up address and its second line joined, after "取货地址: ".
            pick->NowWorkFinishArriveGetGoodsLabel->setText(
                QStringLiteral("取货地址: %1%2").arg(o.start, o.startAddr2));
            break;
        }
    }
}

// ---- the detail

void NowWorkTableViewController::setNetWork() {
    // Held weakly, so a reply after the page is gone is dropped.
    QPointer<NowWorkTableViewController> self(this);
    // The offline copy of the reply is kept for the courier signed in now.
    const QString courier = CourierTraces::signedInCourier();
    lazyManager(OrderDetailManager)
        ->GET(
            api::orderDetail(orderId_),
            [self, courier](const QJsonValue& reply) {
                if (self) self->detailReplied(reply, false, courier);
            },
            [self](const platform::NetError& error) {
                if (self) self->detailFailed(error.text);
            });
}

void NowWorkTableViewController::setNewNetWork() {
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(OrderDetailManager)
        ->GET(
            api::orderDetail(orderId_),
            [self](const QJsonValue& reply) {
                if (self) self->detailReplied(reply, true);
            },
            [self](const platform::NetError& error) {
                if (self) self->detailFailed(error.text);
            });
}

void NowWorkTableViewController::detailReplied(const QJsonValue& reply, bool afterArrival,
                                               const QString& courier) {
    Log::line(QStringLiteral("订单详情: %1").arg(Log::shown(reply)));
    // Read whatever the reply says; the success check and the order's presence then decide if
    // anything changes.
    auto detail =
        std::make_shared<OrderDetailModel>(platform::Mapper::toRecord<OrderDetailModel>(reply));
    if (!RequestScreen::isSuccess(reply) || !detail->order) {
        // A refused or unreadable detail replaces nothing.
        Log::line(
            QStringLiteral("订单详情未更新: %1")
                .arg(Log::shownField(QStringLiteral("msg"), RequestScreen::messageOf(reply))));
        return;
    }
    Log::line(QStringLiteral("arriveAt: %1")
                  .arg(Log::shownField(QStringLiteral("arriveAt"), detail->order->arriveAt)));
    // Replaced only after a successful reply with an order, so a bad reply keeps the detail shown.
    NowWorkOrderModel = detail;
    // Every detail names the receiver, whichever request it answers: the code goes to them
    // even when the detail on load failed.
    const InOrderDetailModel& order = *detail->order;
    OrderDetailHelper::writeReply(record(),
                                  [&](OrderDetailHelper& t) { t.receiverPhone = order.phone; });
    // Reached from setNetWork. The offline copy is stored only while this order is the shared
    // current one, and the card is only reloaded, not rechosen.
    if (!afterArrival) {
        // The offline copy is the current task's: a task left behind keeps it out.
        if (OrderDetailHelper::shareOrderDefault().OrderId == orderId_)
            CourierTraces::storeCopy(CourierTraces::kTaskCopy, OrderArchive::archivedData(*detail),
                                     courier);
        table_->reloadData();
        return;
    }
    // Reached from setNewNetWork after arrival: the arrival time from the detail goes into the
    // record.
    OrderDetailHelper::writeReply(
        record(), [&](OrderDetailHelper& t) { t.PostmanArriveAt = order.arriveAt; });
    // Only a non-null arrival time re-chooses the card. With it, state 3 becomes the buy card;
    // without it, the pick-up card stays.
    if (!task().PostmanArriveAt.isNull()) registerNib();
}

// Falls back to the offline copy of whoever is signed in now, not of the courier at request time.
void NowWorkTableViewController::detailFailed(const QString& error) {
    Log::line(QStringLiteral("订单详情请求失败: %1").arg(error));
    // Only the signed-in courier's own copy.
    const QByteArray data =
        CourierTraces::copyFor(CourierTraces::kTaskCopy, CourierTraces::signedInCourier())
            .toByteArray();
    // No copy: the table keeps what it already shows.
    if (data.isEmpty()) return;
    auto copy = OrderArchive::unarchiveOrderDetail(data);
    // The one offline copy may be another order's: it is shown only for this one.
    if (!copy || !copy->order || copy->order->ID != orderId_) {
        Log::line(QStringLiteral("离线订单详情不是当前订单"));
        return;
    }
    // A fresh detail built from the copy; the table then reloads from it.
    NowWorkOrderModel = std::make_shared<OrderDetailModel>(*copy);
    table_->reloadData();
}

// ---- the task read again

void NowWorkTableViewController::readTaskAgain(std::function<void()> ended) {
    // lastReadBack_ is NotRead until a reply is judged. `ended` runs once per request, after
    // success or failure, but only while the page lives.
    Log::line(QStringLiteral("任务再次显示: 重新读取订单详情"));
    lastReadBack_ = taskread::Held::NotRead;
    QPointer<NowWorkTableViewController> self(this);
    auto end = [self, ended] {
        if (self && ended) ended();
    };
    lazyManager(timeManager)
        ->GET(
            api::orderDetail(orderId_),
            [self, end](const QJsonValue& reply) {
                if (self) self->taskReadAgain(reply);
                end();
            },
            [end](const platform::NetError& error) {
                Log::line(QStringLiteral("订单详情请求失败: %1").arg(error.text));
                end();
            });
}

void NowWorkTableViewController::taskReadAgain(const QJsonValue& reply) {
    Log::line(QStringLiteral("订单详情: %1").arg(Log::shown(reply)));
    // The judgement of the reply is kept for callers even when the screen stays unchanged.
    lastReadBack_ = taskread::ofOrder(reply);
    const auto detail = platform::Mapper::toRecord<OrderDetailModel>(reply);
    // 0 when the reply has no order; that case returns below before the state is used.
    const qint64 state = detail.order ? detail.order->state : 0;
    if (lastReadBack_ != taskread::Held::Task || !detail.order) {
        // Not an order of the courier's in a state the task screen shows: the screen stays.
        Log::line(
            QStringLiteral("订单详情未更新: %1")
                .arg(Log::shownField(QStringLiteral("msg"), RequestScreen::messageOf(reply))));
        return;
    }
    NowWorkOrderModel = std::make_shared<OrderDetailModel>(detail);
    const InOrderDetailModel& order = *detail.order;
    // Every accepted reply writes the phone, arrival time and state. Only state 5 also copies the
    // finish times and earnings: a state 4 reply leaves the earlier finish fields as they were.
    OrderDetailHelper::writeReply(record(), [&](OrderDetailHelper& t) {
        t.receiverPhone = order.phone;
        t.PostmanArriveAt = order.arriveAt;
        t.orderState = state;
        if (state == 5) {
            t.creatOrderTime = order.catchAt;
            t.arriveTime = order.sendAt;
            t.buyAndSendOrderTime = order.takeingAt;
            t.postmanLucre = order.lucre;
        }
    });
    // The card is chosen again from the new state and arrival time before listeners hear
    // taskStateRead.
    registerNib();
    post("taskStateRead");
}

// ---- arrival

void NowWorkTableViewController::FinishArrive() {
    const auto& t = task();
    // NaN when either the courier's or the pick-up point's position is missing.
    const double d =
        LocationHelper::distanceFromCourier(t.orderStartLatitude, t.orderStartLongitude);
    auto tell = [this](const QString& text) {
        platform::ui::Toast::show(view(), text, QString(), platform::ui::Toast::kLongMs,
                                  QStringLiteral("确定"));
    };
    if (std::isnan(d)) {
        // No distance without both positions: the courier is told which one is missing and
        // nothing is sent.
        const auto& me = PostmanImformationHelper::manager();
        // The courier's distance to its own position is NaN only when that position is unusable. A
        // finite value means the pick-up point is the missing one.
        const bool courierKnown = !std::isnan(LocationHelper::metresBetween(
            me.nowLatitude, me.nowLongtitude, me.nowLatitude, me.nowLongtitude));
        Log::line(QStringLiteral("到达: 位置无效"));
        tell(courierKnown ? QStringLiteral("取货点位置未知，暂时无法确认到达")
                          : QStringLiteral("尚未获取到您的位置，请稍后再试"));
        return;
    }
    // Too far: the remaining metres with one decimal, so 312.46 gives "您距离取货点还有312.5米". Nothing is
    // sent.
    if (d > kArrivalMetres) {
        tell(QString::asprintf("您距离取货点还有%.1f米", d));
        return;
    }
    // While steps_ blocks, the tap returns without a word; no second arrival is started.
    if (steps_.blocks()) return;
    changes::Send change;
    change.logName = QStringLiteral("到达");
    // The request itself only posts the id. Success and failure go to the change, which decides
    // the outcome.
    change.request = [this](auto success, auto failure) {
        lazyManager(FinishArriveManager)
            ->POST(api::orderArrive(), QJsonObject{{QStringLiteral("id"), orderId_}},
                   std::move(success), std::move(failure));
    };
    // The order read again shows the arrival made by its arrival time.
    change.check = taskread::arrived(orderId_);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    // Answered: logged. Read back instead: shown with showTaskRead. Made and answered: arrived().
    // Made but known only from the read: just the toast, with no new detail request.
    changes::send(this, steps_, lazyManager(timeManager), change,
                  [this](const changes::Ended& ended) {
                      if (ended.answered)
                          Log::line(QStringLiteral("到达: %1").arg(Log::shown(ended.reply)));
                      else if (ended.outcome != changes::Outcome::Unknown)
                          showTaskRead(ended.reply);
                      if (ended.outcome == changes::Outcome::Made && ended.answered) arrived();
                      if (ended.outcome == changes::Outcome::Made && !ended.answered)
                          toast(QStringLiteral("已到达取货地点"));
                  });
}

void NowWorkTableViewController::arrived() {
    // Fetches the arrival time, which re-chooses the card once the detail says the courier has
    // arrived.
    setNewNetWork();
    toast(QStringLiteral("已到达取货地点"));
    post("arriveSuceess");
}

// ---- the take

void NowWorkTableViewController::nowWorkBuyClick() {
    if (steps_.blocks()) return;
    // The first slot still showing the camera means no photo: the courier is asked for one and
    // listeners hear stateChange2.
    if (cell &&
        tasks::pictureOf(cell->firstImageView) == QLatin1String(tasks::kCameraPlaceholder)) {
        toast(QStringLiteral("请至少上传一张照片"));
        post("stateChange2");
        return;
    }
    // An empty list sends nothing and only logs; the courier is not told.
    if (photoArray.isEmpty()) {
        Log::line(QStringLiteral("取货: 没有照片, 不提交"));
        return;
    }
    // One change: the goods photos' uploads, then the take naming them. A stored photo changes
    // nothing until the take names it, so an upload that failed in any way ends the change
    // unmade (told to try again); the take's own outcome, when unknown, is read again.
    changes::Send change;
    change.logName = QStringLiteral("取货");
    // Nothing is posted here. The routines are kept, and uploadAnswered and sss call them once the
    // uploads and the take have answered.
    change.request = [this](auto success, auto failure) {
        takeSuccess_ = std::move(success);
        takeFailure_ = std::move(failure);
        uploadPhotos();
    };
    change.check = taskread::taken(orderId_);
    change.unknownText = QString::fromUtf8(taskread::kNotKnownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    change.refusedText = QString::fromUtf8(kUploadFailed);
    // taking_ holds what send returns. uploadAnswered ignores answers while it is false, and the
    // end resets it.
    taking_ = changes::send(
        this, steps_, lazyManager(timeManager), change, [this](const changes::Ended& ended) {
            taking_ = false;
            // Dropped at the end, so a late take reply finds no routine to call.
            takeSuccess_ = {};
            takeFailure_ = {};
            if (ended.answered)
                Log::line(QStringLiteral("取货: %1").arg(Log::shown(ended.reply)));
            else if (ended.outcome != changes::Outcome::Unknown)
                showTaskRead(ended.reply);
            if (ended.outcome == changes::Outcome::Made && ended.answered) taken();
            if (ended.outcome == changes::Outcome::Made && !ended.answered)
                toast(QStringLiteral("已采购成功"));  // as when accepted
        });
}

void NowWorkTableViewController::uploadPhotos() {
    uploadFailed_ = false;
    uploadMessage_.clear();
    photoPath = QJsonArray();
    const int count = int(photoArray.size());
    // Counts down to zero in uploadAnswered. The entries are prefilled by index, so photoPath
    // keeps photoArray's order whatever order the answers come in.
    uploadsPending_ = count;
    uploadEntries_ = QList<QJsonObject>(count);
    const auto postman = Singletonbrko::shareSingletonbrko().postman;
    const QString folder =
        QStringLiteral("%1/icon/postman").arg(postman ? postman->zone : QStringLiteral("(null)"));
    for (int i = 0; i < count; ++i) {
        const QString createAt = now("yyyy-MM-dd HH:mm:ss");
        // Names look like "<time>_0.png". The index tells apart photos sent within the same
        // second.
        const QString fileName = QStringLiteral("%1_%2.png").arg(createAt).arg(i);
        // A default address, replaced by the one the service returns when its reply names one.
        uploadEntries_[i] = QJsonObject{{QStringLiteral("url"), api::storedFile(folder, fileName)},
                                        {QStringLiteral("createAt"), createAt}};
        QFile file(photoArray.at(i));
        // An unreadable file answers as failed. The answer is queued so it arrives after this
        // loop, like any network answer.
        if (!file.open(QIODevice::ReadOnly)) {
            Log::line(QStringLiteral("取货: 照片 %1 读不到").arg(i));
            QMetaObject::invokeMethod(
                this, [this, i] { uploadAnswered(i, false, QString(), QString()); },
                Qt::QueuedConnection);
            continue;
        }
        const QList<platform::FormPart> parts{
            {QStringLiteral("path"), folder.toUtf8(), QString(), QString()},
            {QStringLiteral("file%1").arg(i), file.readAll(), fileName,
             QStringLiteral("image/png")}};
        QPointer<NowWorkTableViewController> self(this);
        lazyManager(netThirdmanager)
            ->POSTMultipart(
                api::upload(), parts,
                [self, i](const QJsonValue& reply) {
                    Log::line(QStringLiteral("上传: %1").arg(Log::shown(reply)));
                    // The session cookie is copied on both success and failure, even when the page
                    // is gone.
                    SessionCookie::copyToDefaults();
                    if (!self) return;
                    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
                    const bool stored = RequestScreen::isSuccess(reply);
                    // The first returned address and the reply's message go with the answer.
                    self->uploadAnswered(i, stored, envelope.urls.value(0), envelope.msg);
                },
                [self, i](const platform::NetError& error) {
                    Log::line(QStringLiteral("上传失败: %1").arg(error.text));
                    SessionCookie::copyToDefaults();
                    if (self) self->uploadAnswered(i, false, QString(), QString());
                });
    }
}

void NowWorkTableViewController::uploadAnswered(int index, bool stored, const QString& storedUrl,
                                                const QString& message) {
    // Answers from an index out of range, or while no take runs, change nothing.
    if (!taking_ || index < 0 || index >= uploadEntries_.size()) return;
    if (stored) {
        // The address the service stored it under, when it says so.
        if (!storedUrl.isEmpty()) uploadEntries_[index][QStringLiteral("url")] = storedUrl;
    } else {
        uploadFailed_ = true;
        // The first failure's message is kept; later ones do not replace it.
        if (uploadMessage_.isEmpty()) uploadMessage_ = message;
    }
    // With three photos, only the third answer brings the count to zero; only then is the outcome
    // decided.
    if (--uploadsPending_ > 0) return;
    if (uploadFailed_) {
        // Not taken: ends as a refusal, in the upload's words or the request to try again.
        if (auto success = takeSuccess_) success(notTaken(uploadMessage_));
        return;
    }
    // Every photo stored: the entries are listed in photo order and the take is posted.
    for (const QJsonObject& entry : uploadEntries_) photoPath.append(entry);
    sss();
}

QJsonValue NowWorkTableViewController::notTaken(const QString& message) {
    // State 1 with "msg" only when there is a message: notTaken("") gives {"state":1}.
    QJsonObject reply{{QStringLiteral("state"), 1}};
    if (!message.isEmpty()) reply.insert(QStringLiteral("msg"), message);
    return reply;
}

void NowWorkTableViewController::sss() {
    // The count is the list's size, so they always agree.
    const QJsonObject body{
        {QStringLiteral("id"), orderId_},
        {QStringLiteral("photo"), QJsonObject{{QStringLiteral("count"), photoPath.size()},
                                              {QStringLiteral("list"), photoPath}}}};
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(nowWorkManager)
        ->POST(
            api::orderTake(), body,
            [self](const QJsonValue& reply) {
                if (!self) return;
                // A copy: the change's end lets go of the routines it runs through.
                if (auto success = self->takeSuccess_) success(reply);
            },
            [self](const platform::NetError& error) {
                if (!self) return;
                // A take that surely failed is told as one to try again; one whose outcome is
                // unknown is read again.
                if (!error.outcomeUnknown()) {
                    Log::line(QStringLiteral("取货请求失败: %1").arg(error.text));
                    if (auto success = self->takeSuccess_) success(notTaken(QString()));
                } else if (auto failure = self->takeFailure_) {
                    failure(error);
                }
            });
}

void NowWorkTableViewController::taken() {
    // State 4 is written locally; with the arrival time set, cardFor then picks the distribution
    // card.
    toast(QStringLiteral("已采购成功"));
    OrderDetailHelper::writeReply(record(), [](OrderDetailHelper& t) { t.orderState = 4; });
    registerNib();
    post("stateChange");
}

// ---- the end of the task

void NowWorkTableViewController::finishVerificationCode() {
    // Asked after the VerificationCode notification. A failed request is only logged, and the card
    // stays.
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(timeManager)
        ->GET(
            api::orderDetail(orderId_),
            [self](const QJsonValue& reply) {
                if (self) self->finishReplied(reply);
            },
            [](const platform::NetError& error) {
                Log::line(QStringLiteral("完成订单详情请求失败: %1").arg(error.text));
            });
}

void NowWorkTableViewController::finishReplied(const QJsonValue& reply) {
    Log::line(QStringLiteral("完成订单详情: %1").arg(Log::shown(reply)));
    const auto detail = platform::Mapper::toRecord<OrderDetailModel>(reply);
    // An unsuccessful reply, or one with no order, changes nothing.
    if (!RequestScreen::isSuccess(reply) || !detail.order) return;
    const InOrderDetailModel& order = *detail.order;
    // The record is moved to state 5 with the finish times and earnings, so an arrived task gets
    // the finish card.
    OrderDetailHelper::writeReply(record(), [&](OrderDetailHelper& t) {
        t.receiverPhone = order.phone;
        t.creatOrderTime = order.catchAt;
        t.arriveTime = order.sendAt;
        t.buyAndSendOrderTime = order.takeingAt;
        t.postmanLucre = order.lucre;
        t.orderState = 5;
    });
    registerNib();
    post("changeState1");
}

// ---- photos

void NowWorkTableViewController::imageClear() {
    // The first slot goes back to the camera and the list is emptied. The second and third paths
    // stay set but are no longer listed, so fillPhotoSlots shows the camera there.
    if (cell) tasks::setPicture(cell->firstImageView, QLatin1String(tasks::kCameraPlaceholder));
    imagePath1 = QString::fromLatin1("");
    photoArray = QStringList();
    // The route pins get their pictures again at the next drawing.
    NowWorkRouteMap::clearPinFlags();
}

void NowWorkTableViewController::fillPhotoSlots(NowWorkBuyCell* card) {
    // Each slot shows its photo while the photo is listed for the take, else the camera:
    // the take never sends a photo the courier cannot see.
    const struct {
        platform::ui::ImageView* slot;
        const QString& path;
    } slotList[] = {{card->firstImageView, imagePath1},
                    {card->secondImageView, imagePath2},
                    {card->thirdImageView, imagePath3}};
    for (const auto& s : slotList) {
        // A path set but not in photoArray, or a file that will not load, gives a null pixmap and
        // the camera.
        const QPixmap photo =
            !s.path.isEmpty() && photoArray.contains(s.path) ? QPixmap(s.path) : QPixmap();
        if (photo.isNull())
            tasks::setPicture(s.slot, QLatin1String(tasks::kCameraPlaceholder));
        else
            tasks::setPhoto(s.slot, photo);
    }
}

void NowWorkTableViewController::takingPhotos() {
    // The photo folder is read before the slot taps are wired.
    imageDocPath = platform::PhotoFiles::folder();
    addGesture();
}

void NowWorkTableViewController::addGesture() {
    // The slotList' own taps call onPhotoSlot: setting it again adds no second handler.
    if (cell) cell->onPhotoSlot = [this](int slot) { usingPhoto(slot); };
}

void NowWorkTableViewController::showPickedPhoto() {
    // Runs only for a picked image still pending. The image is cleared once it is placed, so the
    // photo is put in only once.
    if (!cell || image.isNull()) return;
    const struct {
        const char* mark;
        platform::ui::ImageView* slot;
        QString path;
    } slotViews[] = {{"photo1", cell->firstImageView, imagePath1},
                     {"photo2", cell->secondImageView, imagePath2},
                     {"photo3", cell->thirdImageView, imagePath3}};
    for (const auto& s : slotViews) {
        // photoMark names the slot last tapped; other slots are skipped.
        if (photoMark != QLatin1String(s.mark)) continue;
        image = QImage();
        tasks::setPhoto(s.slot, QPixmap(s.path));
        return;
    }
}

void NowWorkTableViewController::usingPhoto(int slot) {
    // Slot 2 gives "photo2"; the mark tells the picker's result which slot it fills.
    photoMark = QStringLiteral("photo%1").arg(slot);
    QPointer<NowWorkTableViewController> self(this);
    platform::ui::choosePhoto(view(), [self](const QImage& picked) {
        if (self) self->imagePickerDidFinishPickingImage(picked);
    });
}

void NowWorkTableViewController::imagePickerDidFinishPickingImage(const QImage& picked) {
    // The next slot shows, whichever slot was tapped.
    if (cell) {
        // Both later slots hidden: the second shows. Otherwise the third shows. After the first
        // pick the second slot appears, and after the second pick the third.
        if (platform::ui::alpha(cell->secondImageView) == 0 &&
            platform::ui::alpha(cell->thirdImageView) == 0)
            setAlpha(cell->secondImageView, 1);
        else
            setAlpha(cell->thirdImageView, 1);
    }
    struct Slot {
        const char* mark;
        QString* name;
        QString* path;
        qint64* flag;
        int number;
    };
    const Slot slotList[] = {{"photo1", &photoImage1, &imagePath1, &photoIndexNumber1, 1},
                             {"photo2", &photoImage2, &imagePath2, &photoIndexNumber2, 2},
                             {"photo3", &photoImage3, &imagePath3, &photoIndexNumber3, 3}};
    const Slot* target = nullptr;
    // The marks differ, so at most one slot matches; none matches an unknown mark.
    for (const Slot& s : slotList)
        if (photoMark == QLatin1String(s.mark)) target = &s;
    // No image or no slot stores nothing, but the folding and stateChange2 below still run.
    if (!picked.isNull() && target) {
        if (imageDocPath.isEmpty()) imageDocPath = platform::PhotoFiles::folder();
        const QByteArray bytes = platform::PhotoFiles::encode(picked);
        const QString name = platform::PhotoFiles::newFileName(imageDocPath);
        const QString path = QDir(imageDocPath).filePath(name);
        // Empty encoded bytes or a failed write both count as not stored.
        if (bytes.isEmpty() || !platform::DataDirectory::writeFile(path, bytes)) {
            // Not stored: not listed, and the slot keeps what it had.
            Log::line(QStringLiteral("照片未保存: %1").arg(path));
            toast(QStringLiteral("照片保存失败，请重试"));
        } else {
            const QString oldPath = *target->path;
            image = picked;
            *target->name = name;
            *target->path = path;
            // The slot's earlier path, if listed, is replaced in place; otherwise the new path is
            // appended and the slot's flag is set to its number. Picking slot 1 twice appends
            // once, then replaces that entry.
            const qsizetype entry = oldPath.isEmpty() ? -1 : photoArray.indexOf(oldPath);
            if (*target->flag != 0 && entry >= 0) {
                photoArray[entry] = path;
            } else {
                photoArray.append(path);
                *target->flag = target->number;
            }
        }
    }
    // The map opens after any pick, stored or not.
    folding_->openAfterPhoto();
    post("stateChange2");
    // The picker closes and the page shows again with the photo in its slot.
    showPickedPhoto();
}

// ---- folding

void NowWorkTableViewController::imageUpAndDowntapClick() { folding_->tap(); }

// The folding gets the offset at the start and end of each drag to decide whether to fold.
void NowWorkTableViewController::scrollViewWillBeginDragging() {
    folding_->dragBegan(table_->contentOffset());
}

void NowWorkTableViewController::scrollViewDidEndDragging() {
    folding_->dragEnded(table_->contentOffset());
}

// ---- home, contacts, share

void NowWorkTableViewController::notificationGoHomepage() {
    // The page asks as its frame, whose child it is.
    HomePageViewController::pushNew(this);
}

// The latest detail's sender phone when a detail with an order is held; otherwise the record's.
void NowWorkTableViewController::tapSenderClick() {
    const bool known = NowWorkOrderModel && NowWorkOrderModel->order;
    platform::Dialler::dial(known ? NowWorkOrderModel->order->fromPhone : task().senderPhone);
}

// The receiver is chosen the same way, from the detail's phone or the record's receiverPhone.
void NowWorkTableViewController::tapRevericeClick() {
    const bool known = NowWorkOrderModel && NowWorkOrderModel->order;
    platform::Dialler::dial(known ? NowWorkOrderModel->order->phone : task().receiverPhone);
}

// A finished order's contacts are not dialled; both taps only toast.
void NowWorkTableViewController::tapSenderFinishClick() { toast(QStringLiteral("该订单已完成")); }

void NowWorkTableViewController::tapRevericeFinishClick() { toast(QStringLiteral("该订单已完成")); }

void NowWorkTableViewController::shareClick() {
    // The share page is shown over this page's view.
    tasks::shareServicePage(view(), QStringLiteral("Brisko"));
}
