/*
 * Base for an order list screen: viewDidLoad builds a table and an empty-list placeholder,
 * setNetWork asks the server for the orders of one list state, and handleReply or showOfflineCopy
 * turns the answer or the stored copy into rows_. Both paths end with updatePlaceholder and then
 * redraw, so the placeholder and the table follow rows_. Subclasses supply the cells through
 * registerCells and cellForRow, and may keep the raw reply or adjust the request manager. A row
 * tap fills the shared current-order holder and asks for the batch or task screen to be pushed,
 * and tapRow and cellAt drive the same path from tests.
 */
#include "dispatch/lists/OwnOrdersList.h"

#include <QVBoxLayout>

#include "core/CourierTraces.h"
#include "core/Endpoints.h"
#include "core/OrderDetailHelper.h"
#include "core/records/HistoryOrderModel.h"
#include "core/records/ShiYan.h"
#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListSupport.h"
#include "dispatch/lists/OrderBatchWork.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/WorkDetailsViewController.h"

OwnOrdersList::OwnOrdersList(QString defaultsKey, int listState, int rowHeight, QObject* parent)
    : RequestScreen(parent),
      key_(std::move(defaultsKey)),
      listState_(listState),
      rowHeight_(rowHeight) {}

// Forces viewDidLoad to run first, so table_ is set before callers use it; cellAt relies on this.
platform::ui::TableView* OwnOrdersList::tableView() {
    loadViewIfNeeded();
    return table_;
}

void OwnOrdersList::viewDidLoad() {
    auto* root = static_cast<platform::ui::View*>(view());
    const QColor grey(lists::kListGrey[0], lists::kListGrey[1], lists::kListGrey[2]);
    root->setBackgroundColor(grey);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("tableView"));
    table_->setBackgroundColor(grey);
    layout->addWidget(table_);
    registerCells(table_);
    table_->setRowHeight(rowHeight_);
    // Row count and cells are read from rows_ at each reload, so a new rows_ shows only after
    // redraw.
    table_->setNumberOfRows([this] { return int(rows_.size()); });
    table_->setCellForRow(
        [this](platform::ui::TableView* t, int row) { return cellForRow(t, row); });
    connect(table_, &platform::ui::TableView::didSelectRow, this, &OwnOrdersList::didSelectRow);

    // The empty-list placeholder, centred horizontally, hidden until a reply has no rows.
    noNumberImageView = new lists::PictureView(table_);
    noNumberImageView->setObjectName(QStringLiteral("noNumberImageView"));
    // Centred in a 375-wide area: (375 - 80) / 2 = 147 from the left, with the label below it at
    // 210.
    noNumberImageView->setGeometry((375 - 80) / 2, 120, 80, 80);
    noNumberImageView->setPicture(QStringLiteral("xinxi_icon@3x"));
    noNumberLabel = new platform::ui::Label(QString::fromUtf8("没有订单信息"), table_);
    noNumberLabel->setObjectName(QStringLiteral("noNumberLabel"));
    noNumberLabel->setGeometry(0, 210, 375, 24);
    noNumberLabel->setTextAlignment(Qt::AlignHCenter);
    noNumberLabel->setTextColor(QColor(150, 150, 150));
    noNumberLabel->setFontSize(16);
    // Alpha 0 hides both until updatePlaceholder decides; isPlaceholderShown reads the label's
    // alpha.
    platform::ui::setAlpha(noNumberImageView, 0);
    platform::ui::setAlpha(noNumberLabel, 0);
}

bool OwnOrdersList::isPlaceholderShown() const {
    return noNumberLabel && platform::ui::alpha(noNumberLabel) > 0;
}

void OwnOrdersList::setNetWork() {
    // The guarded pointer lets a reply or failure that arrives after the screen is destroyed do
    // nothing instead of touching it.
    QPointer<OwnOrdersList> self(this);
    // The manager is made once, and configureManager runs only at that first creation.
    if (!manager_) configureManager(lazyManager(manager_));
    // The reply is the orders of the courier signed in now: its copy is kept for them.
    const QString courier = CourierTraces::signedInCourier();
    manager_->GET(
        api::ownOrders(listState_),
        [self, courier](const QJsonValue& value) {
            if (self) self->handleReply(value, courier);
        },
        [self, key = key_](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("%1: request failed: %2").arg(key, error.text));
            if (self) self->showOfflineCopy();
        });
}

void OwnOrdersList::handleReply(const QJsonValue& value) {
    // Without a courier given, the reply is stored for whoever is signed in at the moment it is
    // handled.
    handleReply(value, CourierTraces::signedInCourier());
}

void OwnOrdersList::handleReply(const QJsonValue& value, const QString& courier) {
    // A refused reply is no list: the last good copy stays and is shown, as on a failure.
    const auto envelope = platform::Mapper::toRecord<ShiYan>(value);
    if (!isSuccess(value)) {
        platform::Log::line(
            QStringLiteral("%1: refused (state %2)").arg(key_, QString::number(envelope.state)));
        showOfflineCopy();
        return;
    }
    // Subclasses see only successful replies, before they are mapped into rows.
    keepReply(value);
    const auto model = platform::Mapper::toRecord<HistoryOrderModel>(value);
    // A courier may have thousands of orders: mapping and archiving use every core while
    // this routine waits for them.
    rows_ = lists::ordersFromJson(model.orders);
    archives_ = lists::archivesOf(rows_);
    // Kept for the courier it was fetched for, written through to storage at once.
    CourierTraces::storeCopy(key_, archives_, courier);
    updatePlaceholder();
    redraw();
}

void OwnOrdersList::showOfflineCopy() {
    // Only the signed-in courier's own copy: another courier's orders never show here.
    rows_ = lists::ordersFromArchives(
        CourierTraces::copyFor(key_, CourierTraces::signedInCourier()).toList());
    updatePlaceholder();
    redraw();
}

void OwnOrdersList::redraw() {
    if (table_) table_->reloadData();
}

void OwnOrdersList::updatePlaceholder() {
    if (!noNumberLabel) return;
    // Shown only when there are no rows, whether they came from a reply or from the offline copy;
    // raise keeps both above the table's cells.
    const qreal a = rows_.isEmpty() ? 1 : 0;
    platform::ui::setAlpha(noNumberImageView, a);
    platform::ui::setAlpha(noNumberLabel, a);
    noNumberImageView->raise();
    noNumberLabel->raise();
}

void OwnOrdersList::didSelectRow(int row) {
    // Drops stale indices, such as a tap delivered after a reload shrank rows_.
    if (row < 0 || row >= rows_.size()) return;
    const InOrderDetailModel order = rows_.at(row);
    auto& task = OrderDetailHelper::shareOrderDefault();
    // Batch values 1 and 2 open the batch screen with the batch id, 0 opens the single-order task
    // screen, and any other value opens nothing.
    if (order.batch == 1 || order.batch == 2) {
        task.OrderId = order.batchId;
        task.orderState = order.state;
        askPush(new BatchOrderDetailListViewController);
        return;
    }
    if (order.batch != 0) return;
    lists::takeAsCurrentTask(order, order.state);
    askPush(new WorkDetailsViewController);
}

platform::ui::TableViewCell* OwnOrdersList::cellAt(int row) {
    auto* table = tableView();
    // Checked against the table's own row count; scrolling first makes the cell exist before it is
    // fetched.
    if (row < 0 || row >= table->numberOfRows()) return nullptr;
    table->scrollToRow(row);
    return table->cellForRow(row);
}

bool OwnOrdersList::tapRow(int row) {
    platform::ui::TableViewCell* cell = cellAt(row);
    // False when there is no cell or the tap does not reach it.
    return cell && platform::ui::WidgetTree::tap(cell);
}
