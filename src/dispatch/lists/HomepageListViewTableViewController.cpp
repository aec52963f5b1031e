/*
 * The grab-list screen. viewDidLoad builds a table with a pull header and a load-more footer. Each
 * appearance resets paging, takes a position snapshot and asks for either nearby orders (typeId 0)
 * or the provider's jobs. Replies replace rows_ and reload the table, and cellForRow picks its
 * texts by row kind and provider flag. A grab button goes through GrabSingleButtonClick to
 * grabOrder or grabJob; these hand a changes::Send to changes::send under the single grab_ guard
 * and open the task, batch or job screen when the outcome is Made. Shared state includes the
 * process-wide snapshot, the task helpers and the user default "newOrder".
 */
#include "dispatch/lists/HomepageListViewTableViewController.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QVBoxLayout>

#include "core/BusinessOrderDetailHelper.h"
#include "core/Endpoints.h"
#include "core/GrabReadBack.h"
#include "core/LocationHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/HistoryOrderModel.h"
#include "core/records/MoreBusinessModel.h"
#include "dispatch/lists/ListCells.h"
#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListSupport.h"
#include "dispatch/lists/ListTexts.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

// Kept once for the process: every list that is shown overwrites it.
HomepageListViewTableViewController::Position& snapshot() {
    // A function-local static, created on the first call and shared by every instance;
    // viewWillAppear overwrites it, and loadMoreData and cellForRow read it.
    static HomepageListViewTableViewController::Position position;
    return position;
}

// The user default that holds the stored job ids: setNetWorkBusiness falls back to it, and jobWon
// rewrites it.
const QString kNewOrderKey = QStringLiteral("newOrder");

}  // namespace

HomepageListViewTableViewController::HomepageListViewTableViewController(QObject* parent)
    : RequestScreen(parent) {}

HomepageListViewTableViewController::Position
HomepageListViewTableViewController::positionSnapshot() {
    return snapshot();
}

platform::ui::TableView* HomepageListViewTableViewController::tableView() {
    // table_ is created in viewDidLoad, so the view is loaded first to make sure it exists.
    loadViewIfNeeded();
    return table_;
}

void HomepageListViewTableViewController::viewDidLoad() {
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(QColor(lists::kListGrey[0], lists::kListGrey[1], lists::kListGrey[2]));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("tableView"));
    table_->setBackgroundColor(root->backgroundColor());
    layout->addWidget(table_);
    // Each new cell's button is connected once, when the factory creates the cell. Because cells
    // are reused, the row is looked up from the button at click time rather than captured here.
    table_->registerCell(HomeListCell::kReuseId, [this] {
        auto* cell = new HomeListCell;
        QAbstractButton* button = cell->GrabSingleButton;
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { GrabSingleButtonClick(button); });
        return cell;
    });
    table_->setRowHeight(HomeListCell::kHeight);
    // The row count is read from rows_ on every reload, so callers replace rows_ and then call
    // reloadData.
    table_->setNumberOfRows([this] { return int(rows_.size()); });
    table_->setCellForRow(
        [this](platform::ui::TableView* t, int row) { return cellForRow(t, row); });
    header_ = platform::ui::RefreshControl::header(table_, [this] { loadRefreshData(); });
    footer_ = platform::ui::RefreshControl::footer(table_, [this] { loadMoreData(); });

    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        [this] { homelistBackClick(); });
    // If the named image is not found, a 22 by 22 list picture is used instead.
    if (back->image().isNull())
        back->setImage(lists::listPicture(QStringLiteral("fanhui_btn_down@3x"), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);
}

void HomepageListViewTableViewController::viewWillAppear(bool) {
    // Paging restarts on every appearance, so the first load-more then asks for 10.
    limitCount_ = 0;
    const auto& where = PostmanImformationHelper::manager();
    // The snapshot is taken before any request, so later load-more pages and the row distances all
    // use this same position.
    snapshot() = {where.nowLongtitude, where.nowLatitude};
    if (PostmanImformationHelper::manager().typeId == 0)
        loadRefreshData();
    else
        setNetWorkBusiness();
}

// ---- requests

void HomepageListViewTableViewController::loadRefreshData() {
    const auto& where = PostmanImformationHelper::manager();
    // Always page 1 with limit 10 around the live position. limitCount_ is not reset here: after
    // two load-mores (20), a refresh asks for 10, and the next load-more asks for 30.
    requestOrders(api::nearbyOrders(1, 10, where.nowLongtitude, where.nowLatitude));
}

void HomepageListViewTableViewController::loadMoreData() {
    // The page stays 1 and the limit grows, so each load-more asks for the whole list again: 10
    // rows the first time, then 20.
    limitCount_ += kPageStep;
    const Position at = snapshot();
    requestOrders(api::nearbyOrders(1, limitCount_, at.longitude, at.latitude));
}

void HomepageListViewTableViewController::requestOrders(const QString& url) {
    // The QPointer drops a reply that arrives after this screen is gone.
    QPointer<HomepageListViewTableViewController> self(this);
    // List requests use manager_, while grabs use managerCatch_.
    lazyManager(manager_)->GET(
        url,
        [self](const QJsonValue& reply) {
            if (self) self->listReply(reply);
        },
        [self](const platform::NetError& error) {
            if (self) self->listFailed(error.text);
        });
}

void HomepageListViewTableViewController::listReply(const QJsonValue& reply) {
    // The rows follow the reply whatever its state: a refused reply usually empties them.
    const auto model = platform::Mapper::toRecord<HistoryOrderModel>(reply);
    rows_.clear();
    for (const InOrderDetailModel& order :
         platform::Mapper::toRecords<InOrderDetailModel>(model.orders))
        rows_ << Row(order);
    // A refused reply shows its failure text (or the default) with a dismiss button, after the
    // rows have already been replaced.
    if (!isSuccess(reply))
        platform::ui::Toast::show(view(), failureText(reply, QString::fromUtf8(kRequestFailed)),
                                  QString(), platform::ui::Toast::kLongMs,
                                  QString::fromUtf8("取消"));
    table_->reloadData();
    // Both controls are ended, whichever one started the request.
    endRefreshing();
}

void HomepageListViewTableViewController::listFailed(const QString& error) {
    platform::Log::line(QStringLiteral("nearby orders: request failed: %1").arg(error));
    platform::ui::Toast::show(view(), QString::fromUtf8("数据请求失败"), error,
                              platform::ui::Toast::kMediumMs);
    // Unlike a refused reply, a failed request leaves the rows as they were.
    endRefreshing();
}

void HomepageListViewTableViewController::endRefreshing() {
    if (header_) header_->endRefreshing();
    if (footer_) footer_->endRefreshing();
}

void HomepageListViewTableViewController::setNetWorkBusiness() {
    QStringList ids = Singletonbrko::shareSingletonbrko().homeListDataSourceAry;
    // The stored default is read only when the session list is empty.
    if (ids.isEmpty()) {
        for (const QVariant& id : platform::UserDefaults::standard().arrayForKey(kNewOrderKey))
            ids << id.toString();
    }
    QPointer<HomepageListViewTableViewController> self(this);
    lazyManager(manager_)->GET(
        api::businessDetails(ids),
        [self](const QJsonValue& reply) {
            if (!self) return;
            const auto model = platform::Mapper::toRecord<MoreBusinessModel>(reply);
            self->jobs_ = platform::Mapper::toRecords<InBusinessDetailModel>(model.business);
            self->rows_.clear();
            for (const InBusinessDetailModel& job : self->jobs_)
                if (job.state == 2) self->rows_ << Row(job);
            self->table_->reloadData();
        },
        [](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("jobs: request failed: %1").arg(error.text));
        });
}

// ---- rows

platform::ui::TableViewCell* HomepageListViewTableViewController::cellForRow(
    platform::ui::TableView* table, int row) {
    auto* cell = static_cast<HomeListCell*>(table->dequeueReusableCell(HomeListCell::kReuseId));
    const bool provider = PostmanImformationHelper::manager().typeId != 0;
    const Row& item = rows_.at(row);
    lists::NearbyRow texts;
    bool grabShown = true;
    // A job row uses the job texts and keeps its grab button visible.
    if (const auto* job = std::get_if<InBusinessDetailModel>(&item)) {
        texts = lists::jobRow(*job);
    } else {
        const auto& order = std::get<InOrderDetailModel>(item);
        const Position at = snapshot();
        // The distance is measured from the snapshot to the order's start, with latitude passed
        // before longitude.
        const double d = LocationHelper::metresBetween(at.latitude, at.longitude,
                                                       order.startLatitude, order.startLongitude);
        if (provider) {
            // A provider's row that holds an order (after a pull): its addresses, no grab.
            texts.start = lists::addressLine("取货地址: ", order.start, order.startAddr2);
            texts.end = lists::addressLine("收货地址: ", order.end, order.endAddr2);
            grabShown = false;
        } else {
            texts =
                lists::nearbyRow(order, d, PostmanImformationHelper::manager().professionId == 1);
        }
    }
    cell->homelistStartLabel->setText(texts.start);
    cell->homelistEndLabel->setText(texts.end);
    cell->priceHomelistLabel->setText(texts.priceLine);
    cell->typeHomeList->setPicture(texts.picture);
    // This is set on every fill because cells are reused: without it, a button hidden for one row
    // would stay hidden for the next.
    cell->GrabSingleButton->setVisible(grabShown);
    return cell;
}

HomeListCell* HomepageListViewTableViewController::cellAt(int row) {
    auto* table = tableView();
    // Returns null for a row that does not exist; otherwise it scrolls first, so the row is in
    // view before its cell is asked for.
    if (row < 0 || row >= table->numberOfRows()) return nullptr;
    table->scrollToRow(row);
    return static_cast<HomeListCell*>(table->cellForRow(row));
}

QAbstractButton* HomepageListViewTableViewController::grabButton(int row) {
    HomeListCell* cell = cellAt(row);
    return cell ? cell->GrabSingleButton : nullptr;
}

// ---- grabs

void HomepageListViewTableViewController::GrabSingleButtonClick(QAbstractButton* button) {
    // The row is found from the button itself, which stays correct after the cell is reused.
    const int row = table_ ? table_->rowForWidget(button) : -1;
    if (row < 0 || row >= rows_.size()) return;
    // The row is copied, so a later change to rows_ (for example, jobWon clearing it) does not
    // touch the value being grabbed.
    const Row item = rows_.at(row);
    if (const auto* job = std::get_if<InBusinessDetailModel>(&item)) {
        grabJob(*job);
        return;
    }
    // A provider's order rows have their button hidden, and a click on one does nothing as well.
    if (PostmanImformationHelper::manager().typeId != 0) return;  // an order row of a provider
    grabOrder(std::get<InOrderDetailModel>(item));
}

// Every grab goes through changes::send: guarded while unanswered (a second tap on any row
// sends nothing), under the overlay, its refusal's "msg" shown; its outcome unknown, the
// courier's orders are read again and one that is his opens as on success. A grab won opens
// its task screen over whatever is on top, even while the list lies held beneath a fresh home
// screen: the door's addition (askAdd), which removes nothing.
void HomepageListViewTableViewController::grabOrder(const InOrderDetailModel& order) {
    // A batch value of 0 is a single order; 1 and 2 go through the batch catch.
    if (order.batch != 0 && order.batch != 1 && order.batch != 2)
        return;  // an unknown kind: nothing to grab
    platform::RequestManager* manager = lazyManager(managerCatch_);
    changes::Send change;
    change.logName = QStringLiteral("grab");
    // Single orders post their id; the other kinds send a GET with the batchId.
    change.request = [manager, order](auto success, auto failure) {
        if (order.batch == 0)
            manager->POST(api::orderCatch(), QJsonObject{{"id", order.ID}}, std::move(success),
                          std::move(failure));
        else
            manager->GETChange(api::batchCatch(order.batchId), std::move(success),
                               std::move(failure));
    };
    // The check carries the kind and the id that was sent, for reading back a grab whose outcome
    // is unknown.
    change.check = order.batch == 0 ? grabs::check(grabs::Kind::Order, order.ID)
                                    : grabs::check(grabs::Kind::Batch, order.batchId);
    change.unknownText = QString::fromUtf8(grabs::kUnknownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    QPointer<HomepageListViewTableViewController> self(this);
    changes::send(this, grab_, manager, change, [self, order](const changes::Ended& ended) {
        // The session cookie is copied whenever a reply came, whether or not it was a success.
        if (ended.answered) SessionCookie::copyToDefaults();
        if (ended.outcome == changes::Outcome::Made) self->orderWon(order);
    });
}

void HomepageListViewTableViewController::grabJob(const InBusinessDetailModel& job) {
    platform::RequestManager* manager = lazyManager(managerCatch_);
    changes::Send change;
    change.logName = QStringLiteral("job grab");
    change.request = [manager, job](auto success, auto failure) {
        manager->GETChange(api::businessCatch(job.ID), std::move(success), std::move(failure));
    };
    change.check = grabs::check(grabs::Kind::Job, job.ID);
    change.unknownText = QString::fromUtf8(grabs::kUnknownText);
    change.sayRefusal = [this](const QString& text) { toast(text); };
    QPointer<HomepageListViewTableViewController> self(this);
    changes::send(this, grab_, manager, change, [self, job](const changes::Ended& ended) {
        if (ended.answered) SessionCookie::copyToDefaults();
        if (ended.outcome == changes::Outcome::Made) self->jobWon(job);
    });
}

// A grab won: as its success, for a reply or a read-back.
void HomepageListViewTableViewController::orderWon(const InOrderDetailModel& order) {
    // A single order becomes the current task with state 3. A batch sets the shared task's OrderId
    // to its batchId and its state to 3 before the batch screen is added.
    if (order.batch == 0) {
        lists::takeAsCurrentTask(order, 3);
        askAdd(new WorkDetailsViewController);
        return;
    }
    auto& task = OrderDetailHelper::shareOrderDefault();
    task.OrderId = order.batchId;
    task.orderState = 3;
    askAdd(new BatchOrderDetailListViewController);
}

void HomepageListViewTableViewController::jobWon(const InBusinessDetailModel& job) {
    toast(QString::fromUtf8("抢单成功"));
    // The job id is stored before the job screen is added.
    BusinessOrderDetailHelper::manager().businessId = job.ID;
    // The grabbed job leaves the stored ids; the other ids stay, wherever they were kept.
    auto& session = Singletonbrko::shareSingletonbrko();
    QVariantList kept;
    // The id is removed from the store it was read from, and the default is then set to what
    // remains. For example, a session list ["a","b"] after grabbing "a" becomes ["b"] in both
    // places.
    if (!session.homeListDataSourceAry.isEmpty()) {
        session.homeListDataSourceAry.removeAll(job.ID);
        for (const QString& id : session.homeListDataSourceAry) kept << id;
    } else {
        for (const QVariant& id : platform::UserDefaults::standard().arrayForKey(kNewOrderKey))
            if (id.toString() != job.ID) kept << id.toString();
    }
    platform::UserDefaults::standard().setObject(kNewOrderKey, kept);
    // Every row is cleared, not just the grabbed one; the list stays empty until it asks again.
    rows_.clear();
    table_->reloadData();
    askAdd(new BusinessOrderDetailsTableViewController);
}

void HomepageListViewTableViewController::homelistBackClick() {
    askPop();
    // Records the row count as it was when the back button was tapped.
    OrderDetailHelper::shareOrderDefault().homeListState = rows_.size();
}
