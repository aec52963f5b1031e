#include "tasks/NowWorkTableViewController.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <cmath>

#include "core/Endpoints.h"
#include "core/LocationHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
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
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Mylabel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "tasks/NowWorkCardCell.h"
#include "tasks/TaskPictures.h"

using platform::Log;
using platform::ui::setAlpha;

namespace {

constexpr int kScreenWidth = 375;
constexpr int kBarHeight = 64;
const char* kUploadFailed = "照片上传失败，请重试";

OrderDetailHelper& task() { return OrderDetailHelper::shareOrderDefault(); }

QString now(const char* format) {
    return platform::Clock::shared().now().toString(QLatin1String(format));
}

}  // namespace

NowWorkTableViewController::NowWorkTableViewController(QObject* parent) : RequestScreen(parent) {}

NowWorkTableViewController::~NowWorkTableViewController() = default;

NowWorkTableViewController::Card NowWorkTableViewController::cardFor(qint64 orderState,
                                                                     const QString& arriveAt) {
    const bool arrived = !arriveAt.isNull();
    if (arrived && orderState == 4) return Card::Distribution;
    if (arrived && orderState == 5) return Card::Finish;
    if (arrived && orderState == 3) return Card::Buy;
    if (!arrived) return Card::Pick;
    return Card::None;
}

int NowWorkTableViewController::heightFor(qint64 orderState, int screenWidth) {
    if (orderState == 3) return screenWidth == 320 ? 454 : 540;
    if (orderState == 4) return 540;
    return 554;
}

void NowWorkTableViewController::post(const char* name) {
    if (scope_)
        scope_->post(QLatin1String(name));
    else
        platform::NotificationCenter::defaultCenter().post(QLatin1String(name));
}

// ---- life cycle

void NowWorkTableViewController::loadView() {
    auto* root = new platform::ui::View;
    root->setObjectName(QStringLiteral("NowWorkTableViewController"));
    root->setBackgroundColor(QColor(245, 246, 247));
    root->resize(kScreenWidth, 667 - 60);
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
    table_->setNumberOfRows([] { return 1; });
    for (auto kind : {NowWorkCardCell::Kind::Pick, NowWorkCardCell::Kind::Buy,
                      NowWorkCardCell::Kind::Distribution, NowWorkCardCell::Kind::Finish}) {
        const QString id = NowWorkCardCell::reuseIdentifierFor(kind);
        table_->registerCell(id, [kind, id] { return new NowWorkCardCell(kind, id); });
    }
    table_->setCellForRow([this](platform::ui::TableView*, int) { return cellForRow(); });
    connect(table_, &platform::ui::TableView::contentOffsetChanged, this, [this] { layoutMap(); });

    setNetWork();
    const auto& t = task();
    Log::line(QStringLiteral("当前任务: 状态 %1, 类型 %2").arg(t.orderState).arg(t.orderType));
    registerNib();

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

    setRouteMap();
}

void NowWorkTableViewController::viewWillAppear(bool) {
    showPickedPhoto();
    // The map and its route searchers get the page as their delegate again here, and the
    // route drawing's pin flags are cleared (the route map's part of the page).
}

void NowWorkTableViewController::viewWillDisappear(bool) {
    // The map and its route searchers lose their delegate here (the route map's part).
}

// ---- the map's place

void NowWorkTableViewController::setRouteMap() {
    const int w = kScreenWidth;
    routeMapHolder = new platform::ui::View(table_);
    routeMapHolder->setObjectName(QStringLiteral("routeMapHolder"));
    static_cast<platform::ui::View*>(routeMapHolder)->setBackgroundColor(QColor(232, 236, 228));
    // Until the map view is built here, the holder shows where the map goes.
    auto* placeholder = new platform::ui::Label(QStringLiteral("骑行路线"), routeMapHolder);
    placeholder->setTextColor(QColor(150, 156, 150));
    placeholder->setTextAlignment(Qt::AlignHCenter);
    placeholder->setGeometry(0, 0, w, 230);
    routeMapView = placeholder;
    imageUpAndDown = new platform::ui::ImageView(table_);
    imageUpAndDown->setObjectName(QStringLiteral("imageUpAndDown"));
    imageUpAndDown->resize(30, 30);
    tasks::setPicture(imageUpAndDown, QLatin1String(tasks::kFoldArrow));
    layoutMap();
}

void NowWorkTableViewController::layoutMap() {
    if (!routeMapHolder) return;
    const int offset = table_->contentOffset();
    routeMapHolder->setGeometry(0, 30 - offset, kScreenWidth, 230);
    imageUpAndDown->move(kScreenWidth / 2 - 15, 255 - offset);
    routeMapHolder->show();
    imageUpAndDown->show();
    routeMapHolder->raise();
    imageUpAndDown->raise();
}

// ---- the card

void NowWorkTableViewController::registerNib() {
    const auto& t = task();
    card_ = cardFor(t.orderState, t.PostmanArriveAt);
    table_->setRowHeight(heightFor(t.orderState, kScreenWidth));
    table_->reloadData();
    if (card_ != Card::Pick && card_ != Card::None && routeMapHolder) {
        setAlpha(routeMapHolder, 1);
        imageUpAndDown->move(kScreenWidth / 2 - 15, 255 - table_->contentOffset());
        tasks::setPicture(imageUpAndDown, QLatin1String(tasks::kFoldArrow));
    }
    layoutMap();
}

NowWorkCardCell* NowWorkTableViewController::cellForRow() {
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
        case Card::None:
            break;
    }
    auto* card = static_cast<NowWorkCardCell*>(
        table_->dequeueReusableCell(NowWorkCardCell::reuseIdentifierFor(kind)));
    fillCard(card);
    QMetaObject::invokeMethod(
        this, [this] { layoutMap(); }, Qt::QueuedConnection);
    return card;
}

void NowWorkTableViewController::fillCard(NowWorkCardCell* card) {
    const auto& t = task();
    const InOrderDetailModel o = NowWorkOrderModel && NowWorkOrderModel->order
                                     ? *NowWorkOrderModel->order
                                     : InOrderDetailModel();
    const double toPickUp =
        LocationHelper::distanceFromCourier(t.orderStartLatitude, t.orderStartLongitude);
    const QString toPickUpText =
        std::isfinite(toPickUp) ? QString::asprintf("%.2fkm", toPickUp / 1000) : QString();

    card->receiverPhoneLabel->setText(o.phone);
    card->skuLabel->setText(o.sku);
    card->orderTimeLabel->setText(o.createAt);
    card->pickUpAddressLabel->setText(o.start + o.startAddr2);
    card->destinationLabel->setText(o.end + o.endAddr2);
    card->orderDistanceLabel->setText(QString::asprintf("%.1f千米", o.mileage));
    card->priceLabel->setText(QString::asprintf("%.2f元", o.price));
    const bool feeHidden = PostmanImformationHelper::manager().professionId == 1;
    if (feeHidden) {
        card->errandPriceLabel->setText(QString());
        setAlpha(card->errandPriceLabel, 0);
        setAlpha(card->errandPriceCaption, 0);
    } else {
        card->errandPriceLabel->setText(QString::asprintf("%.2f元", o.shipping));
        setAlpha(card->errandPriceLabel, 1);
        setAlpha(card->errandPriceCaption, 1);
    }
    card->remarkLabel->setText(o.remark);
    card->takeGoodsDistanceLabel->setText(toPickUpText);
    card->arriveDistanceLabel->setText(QString::asprintf("%.2fkm", t.orderMilleage));

    const bool finished = card->kind() == NowWorkCardCell::Kind::Finish;
    card->onSender = [this, finished] { finished ? tapSenderFinishClick() : tapSenderClick(); };
    card->onReceiver = [this, finished] {
        finished ? tapRevericeFinishClick() : tapRevericeClick();
    };

    switch (card->kind()) {
        case NowWorkCardCell::Kind::Pick:
            if (card_ == Card::Pick) arriveAtCell = card;
            card->stepLabel->setText(QStringLiteral("请前往取货地点"));
            card->arriveGetGoodsLabel->setText(
                QStringLiteral("取货地址: %1%2").arg(o.start, o.startAddr2));
            break;
        case NowWorkCardCell::Kind::Buy:
            cell = card;
            for (auto* slot : {card->firstImageView, card->secondImageView, card->thirdImageView})
                tasks::setPicture(slot, QLatin1String(tasks::kCameraPlaceholder));
            if (t.orderType == 1 || t.orderType == 3) {
                card->instructionLabel->setText(QStringLiteral("请联系发件人, 并拍摄商品图片"));
                setAlpha(card->advanceLabel, 0);
            } else if (t.orderType == 2) {
                card->instructionLabel->setText(
                    QStringLiteral("请采购商品, 并拍摄商品图片, 本次需垫付"));
                setAlpha(card->advanceLabel, 1);
                card->advanceLabel->setText(QString::asprintf("%.2f元", o.price));
            }
            card->onPhotoSlot = [this](int slot) { usingPhoto(slot); };
            imageDocPath =
                QDir(platform::DataDirectory::documents()).filePath(QStringLiteral("ImageFile"));
            platform::DataDirectory::makeDir(imageDocPath);
            break;
        case NowWorkCardCell::Kind::Distribution:
            distributionCell = card;
            card->stepLabel->setText(QStringLiteral("配送中, 送达后请收件人提供验证码"));
            post("buttonHide");
            break;
        case NowWorkCardCell::Kind::Finish:
            finishCell = card;
            card->stepLabel->setText(QStringLiteral("订单已完成"));
            card->onShare = [this] { shareClick(); };
            post("buttonHide");
            break;
    }
}

// ---- the detail

void NowWorkTableViewController::setNetWork() {
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(OrderDetailManager)
        ->GET(
            api::orderDetail(task().OrderId),
            [self](const QJsonValue& reply) {
                if (self) self->detailReplied(reply, false);
            },
            [self](const platform::NetError& error) {
                if (self) self->detailFailed(error.text);
            });
}

void NowWorkTableViewController::setNewNetWork() {
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(OrderDetailManager)
        ->GET(
            api::orderDetail(task().OrderId),
            [self](const QJsonValue& reply) {
                if (self) self->detailReplied(reply, true);
            },
            [self](const platform::NetError& error) {
                if (self) self->detailFailed(error.text);
            });
}

void NowWorkTableViewController::detailReplied(const QJsonValue& reply, bool afterArrival) {
    Log::line(QStringLiteral("订单详情: %1").arg(Log::compact(reply)));
    auto detail =
        std::make_shared<OrderDetailModel>(platform::Mapper::toRecord<OrderDetailModel>(reply));
    if (!reply.isObject() || detail->state != 0 || !detail->order) {
        // A refused or unreadable detail replaces nothing.
        Log::line(QStringLiteral("订单详情未更新: %1").arg(RequestScreen::messageOf(reply)));
        return;
    }
    Log::line(QStringLiteral("arriveAt: %1").arg(detail->order->arriveAt));
    NowWorkOrderModel = detail;
    auto& t = task();
    if (!afterArrival) {
        t.receiverPhone = detail->order->phone;
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(QLatin1String(kOfflineCopyKey), OrderArchive::archivedData(*detail));
        defaults.synchronize();
        table_->reloadData();
        return;
    }
    t.PostmanArriveAt = detail->order->arriveAt;
    if (!t.PostmanArriveAt.isNull()) registerNib();
}

void NowWorkTableViewController::detailFailed(const QString& error) {
    Log::line(QStringLiteral("订单详情请求失败: %1").arg(error));
    const QByteArray data =
        platform::UserDefaults::standard().dataForKey(QLatin1String(kOfflineCopyKey));
    if (data.isEmpty()) return;
    auto copy = OrderArchive::unarchiveOrderDetail(data);
    // The one offline copy may be another order's: it is shown only for this one.
    if (!copy || !copy->order || copy->order->ID != task().OrderId) {
        Log::line(QStringLiteral("离线订单详情不是当前订单"));
        return;
    }
    NowWorkOrderModel = std::make_shared<OrderDetailModel>(*copy);
    table_->reloadData();
}

// ---- arrival

void NowWorkTableViewController::FinishArrive() {
    const auto& t = task();
    const double d =
        LocationHelper::distanceFromCourier(t.orderStartLatitude, t.orderStartLongitude);
    if (std::isnan(d)) {
        Log::line(QStringLiteral("到达: 位置无效"));
        return;
    }
    if (d > kArrivalMetres) {
        platform::ui::Toast::show(view(), QString::asprintf("您距离取货点还有%.1f米", d), QString(),
                                  platform::ui::Toast::kLongMs, QStringLiteral("确定"));
        return;
    }
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(FinishArriveManager)
        ->POST(
            api::orderArrive(), QJsonObject{{QStringLiteral("id"), t.OrderId}},
            [self](const QJsonValue& reply) {
                if (self) self->arrivalReplied(reply);
            },
            [](const platform::NetError& error) {
                Log::line(QStringLiteral("到达请求失败: %1").arg(error.text));
            });
}

void NowWorkTableViewController::arrivalReplied(const QJsonValue& reply) {
    Log::line(QStringLiteral("到达: %1").arg(Log::compact(reply)));
    if (!RequestScreen::isSuccess(reply)) {
        toast(RequestScreen::messageOf(reply));
        return;
    }
    setNewNetWork();
    toast(QStringLiteral("已到达取货地点"));
    post("arriveSuceess");
}

// ---- the take

void NowWorkTableViewController::nowWorkBuyClick() {
    if (taking_) {
        Log::line(QStringLiteral("取货: 上一次提交尚未完成"));
        return;
    }
    if (cell &&
        tasks::pictureOf(cell->firstImageView) == QLatin1String(tasks::kCameraPlaceholder)) {
        toast(QStringLiteral("请至少上传一张照片"));
        post("stateChange2");
        return;
    }
    if (photoArray.isEmpty()) {
        Log::line(QStringLiteral("取货: 没有照片, 不提交"));
        return;
    }
    taking_ = true;
    uploadFailed_ = false;
    uploadMessage_.clear();
    photoPath = QJsonArray();
    const int count = int(photoArray.size());
    uploadsPending_ = count;
    uploadEntries_ = QList<QJsonObject>(count);
    const auto postman = Singletonbrko::shareSingletonbrko().postman;
    const QString folder =
        QStringLiteral("%1/icon/postman").arg(postman ? postman->zone : QStringLiteral("(null)"));
    for (int i = 0; i < count; ++i) {
        const QString createAt = now("yyyy-MM-dd HH:mm:ss");
        const QString fileName = QStringLiteral("%1_%2.png").arg(createAt).arg(i);
        uploadEntries_[i] = QJsonObject{{QStringLiteral("url"), api::storedFile(folder, fileName)},
                                        {QStringLiteral("createAt"), createAt}};
        QFile file(photoArray.at(i));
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
                    Log::line(QStringLiteral("上传: %1").arg(Log::compact(reply)));
                    SessionCookie::copyToDefaults();
                    if (!self) return;
                    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
                    const bool stored = reply.isObject() && envelope.state == 0;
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
    if (!taking_ || index < 0 || index >= uploadEntries_.size()) return;
    if (stored) {
        // The address the service stored it under, when it says so.
        if (!storedUrl.isEmpty()) uploadEntries_[index][QStringLiteral("url")] = storedUrl;
    } else {
        uploadFailed_ = true;
        if (uploadMessage_.isEmpty()) uploadMessage_ = message;
    }
    if (--uploadsPending_ > 0) return;
    if (uploadFailed_) {
        taking_ = false;
        toast(uploadMessage_.isEmpty() ? QString::fromUtf8(kUploadFailed) : uploadMessage_);
        return;
    }
    for (const QJsonObject& entry : uploadEntries_) photoPath.append(entry);
    sss();
}

void NowWorkTableViewController::sss() {
    const QJsonObject body{
        {QStringLiteral("id"), task().OrderId},
        {QStringLiteral("photo"), QJsonObject{{QStringLiteral("count"), photoPath.size()},
                                              {QStringLiteral("list"), photoPath}}}};
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(nowWorkManager)
        ->POST(
            api::orderTake(), body,
            [self](const QJsonValue& reply) {
                if (self) self->takeReplied(reply);
            },
            [self](const platform::NetError& error) {
                Log::line(QStringLiteral("取货请求失败: %1").arg(error.text));
                if (self) self->takeFailed(QString());
            });
}

void NowWorkTableViewController::takeReplied(const QJsonValue& reply) {
    Log::line(QStringLiteral("取货: %1").arg(Log::compact(reply)));
    if (!reply.isObject() || !RequestScreen::isSuccess(reply)) {
        takeFailed(RequestScreen::messageOf(reply));
        return;
    }
    taking_ = false;
    toast(QStringLiteral("已采购成功"));
    task().orderState = 4;
    registerNib();
    post("stateChange");
}

void NowWorkTableViewController::takeFailed(const QString& message) {
    taking_ = false;
    toast(message.isEmpty() ? QString::fromUtf8(kUploadFailed) : message);
}

// ---- the end of the task

void NowWorkTableViewController::finishVerificationCode() {
    QPointer<NowWorkTableViewController> self(this);
    lazyManager(timeManager)
        ->GET(
            api::orderDetail(task().OrderId),
            [self](const QJsonValue& reply) {
                if (self) self->finishReplied(reply);
            },
            [](const platform::NetError& error) {
                Log::line(QStringLiteral("完成订单详情请求失败: %1").arg(error.text));
            });
}

void NowWorkTableViewController::finishReplied(const QJsonValue& reply) {
    Log::line(QStringLiteral("完成订单详情: %1").arg(Log::compact(reply)));
    const auto detail = platform::Mapper::toRecord<OrderDetailModel>(reply);
    if (!reply.isObject() || detail.state != 0 || !detail.order) return;
    auto& t = task();
    t.creatOrderTime = detail.order->catchAt;
    t.arriveTime = detail.order->sendAt;
    t.buyAndSendOrderTime = detail.order->takeingAt;
    t.postmanLucre = detail.order->lucre;
    t.orderState = 5;
    registerNib();
    post("changeState1");
}

// ---- photos

void NowWorkTableViewController::imageClear() {
    if (cell) tasks::setPicture(cell->firstImageView, QLatin1String(tasks::kCameraPlaceholder));
    imagePath1 = QString::fromLatin1("");
    photoArray = QStringList();
    // The route drawing's two pin flags are cleared here too (the route map's part).
}

void NowWorkTableViewController::showPickedPhoto() {
    if (!cell || image.isNull()) return;
    const struct {
        const char* mark;
        platform::ui::ImageView* slot;
        QString path;
    } slotViews[] = {{"photo1", cell->firstImageView, imagePath1},
                     {"photo2", cell->secondImageView, imagePath2},
                     {"photo3", cell->thirdImageView, imagePath3}};
    for (const auto& s : slotViews) {
        if (photoMark != QLatin1String(s.mark)) continue;
        image = QImage();
        tasks::setPhoto(s.slot, QPixmap(s.path));
        return;
    }
}

void NowWorkTableViewController::usingPhoto(int slot) {
    photoMark = QStringLiteral("photo%1").arg(slot);
    QPointer<NowWorkTableViewController> self(this);
    auto open = [self](platform::ui::PhotoSource::SourceType type) {
        if (!self) return;
        if (type == platform::ui::PhotoSource::SourceType::Camera &&
            !platform::ui::PhotoSource::isSourceTypeAvailable(type)) {
            Log::line(QStringLiteral("该设备无摄像头"));
            return;
        }
        platform::ui::PhotoSource::present(self->view(), type, true, [self](const QImage& picked) {
            if (self) self->storePickedPhoto(picked);
        });
    };
    auto* sheet = new platform::ui::AlertController(
        QString(), QString(), platform::ui::AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("从相册选择"),
                     platform::ui::AlertController::ActionStyle::Default,
                     [open] { open(platform::ui::PhotoSource::SourceType::PhotoLibrary); });
    sheet->addAction(QStringLiteral("拍照"), platform::ui::AlertController::ActionStyle::Default,
                     [open] { open(platform::ui::PhotoSource::SourceType::Camera); });
    sheet->addAction(QStringLiteral("取消"), platform::ui::AlertController::ActionStyle::Cancel);
    if (!sheet->present(view())) delete sheet;
}

void NowWorkTableViewController::storePickedPhoto(const QImage& picked) {
    if (cell) {
        if (platform::ui::alpha(cell->secondImageView) == 0 &&
            platform::ui::alpha(cell->thirdImageView) == 0)
            setAlpha(cell->secondImageView, 1);
        else
            setAlpha(cell->thirdImageView, 1);
    }
    QString* path = nullptr;
    qint64* flag = nullptr;
    int number = 0;
    if (photoMark == QLatin1String("photo1")) {
        path = &imagePath1, flag = &photoIndexNumber1, number = 1;
    } else if (photoMark == QLatin1String("photo2")) {
        path = &imagePath2, flag = &photoIndexNumber2, number = 2;
    } else if (photoMark == QLatin1String("photo3")) {
        path = &imagePath3, flag = &photoIndexNumber3, number = 3;
    }
    if (!picked.isNull() && path) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picked.save(&buffer, "PNG")) picked.save(&buffer, "JPEG", 100);
        if (imageDocPath.isEmpty())
            imageDocPath =
                QDir(platform::DataDirectory::documents()).filePath(QStringLiteral("ImageFile"));
        const QString oldPath = *path;
        image = picked;
        *path = QDir(imageDocPath).filePath(now("yyyyMMddHHmmss") + QStringLiteral(".png"));
        const qsizetype entry = oldPath.isEmpty() ? -1 : photoArray.indexOf(oldPath);
        if (*flag == 0 || entry < 0) {
            photoArray.append(*path);
            *flag = number;
        } else {
            photoArray[entry] = *path;
        }
        platform::DataDirectory::writeFile(*path, bytes);
    }
    post("stateChange2");
    showPickedPhoto();
}

// ---- home, contacts, share

void NowWorkTableViewController::notificationGoHomepage() {
    // The frame's navigation stack: the page is its frame's child, not a screen of the stack.
    for (QObject* o = this; o; o = o->parent()) {
        auto* screen = qobject_cast<platform::ui::ViewController*>(o);
        if (auto* nav = screen ? screen->navigationController() : nullptr) {
            nav->pushViewController(new HomePageViewController, true);
            return;
        }
    }
}

void NowWorkTableViewController::tapSenderClick() {
    const bool known = NowWorkOrderModel && NowWorkOrderModel->order;
    platform::Dialler::dial(known ? NowWorkOrderModel->order->fromPhone : task().senderPhone);
}

void NowWorkTableViewController::tapRevericeClick() {
    const bool known = NowWorkOrderModel && NowWorkOrderModel->order;
    platform::Dialler::dial(known ? NowWorkOrderModel->order->phone : task().receiverPhone);
}

void NowWorkTableViewController::tapSenderFinishClick() { toast(QStringLiteral("该订单已完成")); }

void NowWorkTableViewController::tapRevericeFinishClick() { toast(QStringLiteral("该订单已完成")); }

void NowWorkTableViewController::shareClick() {
    platform::ShareContent content;
    content.text =
        QStringLiteral("懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。");
    content.image = tasks::shareImage();
    content.title = QStringLiteral("Brisko");
    content.url =
        QUrl(platform::Settings::shared().webBase() + QStringLiteral("/views/webview/share.html"));
    content.mediaType = 2;
    platform::ShareSheet::show(view(), content, [](const platform::ShareResult& result) {
        if (result.state == platform::ShareState::Success) {
            Log::line(QStringLiteral("分享成功"));
        } else if (result.state == platform::ShareState::Fail) {
            Log::line(QString::asprintf("分享失败,错误码:%ld,错误描述:%s", result.errorCode,
                                        result.errorDescription.toUtf8().constData()));
        }
    });
}
