/*
 * Shows one order as a single-row table whose only cell is filled from the model's order each time
 * the table asks for the row. viewDidLoad places the table under the navigation bar and wires its
 * row count and cell callback. setModel swaps the model and reloads only if the table already
 * exists, so a model set before the view loads is read at the first fill. fillRow also reads the
 * courier's profession and the current task's order type from the shared helpers, keeps the filled
 * cell for cell(), and attaches the two call taps once per cell. The taps dial the phones of
 * OrderDetailHelper's current order, not those of the model's order.
 */
#include "tasks/OrderDetailTableViewController.h"

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "platform/dial/Dialler.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "tasks/OrderDetailCell.h"
#include "tasks/OrderPictures.h"

OrderDetailTableViewController::OrderDetailTableViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

OrderDetailTableViewController::~OrderDetailTableViewController() = default;

std::shared_ptr<OrderDetailModel> OrderDetailTableViewController::model() {
    // Creates an empty model on first use so that fillRow always has one to read. A later setModel
    // replaces it.
    if (!model_) model_ = std::make_shared<OrderDetailModel>();
    return model_;
}

OrderDetailCell* OrderDetailTableViewController::cell() const {
    // cell_ is a QPointer, so this returns null both before the first fill and after the cell has
    // been destroyed.
    return static_cast<OrderDetailCell*>(cell_.data());
}

void OrderDetailTableViewController::setModel(std::shared_ptr<OrderDetailModel> model) {
    model_ = std::move(model);
    // Before viewDidLoad there is no table yet, and the new model is simply read at the first
    // fill.
    if (tableView_) tableView_->reloadData();
}

void OrderDetailTableViewController::viewDidLoad() {
    QWidget* root = view();
    root->setObjectName(QStringLiteral("OrderDetailTableViewController"));
    setTitle(QStringLiteral("订单详情"));
    const int top = platform::ui::NavigationBar::kHeight;
    tableView_ = new platform::ui::TableView(root);
    tableView_->setObjectName(QStringLiteral("orderDetailTableView"));
    // The table starts at y = NavigationBar::kHeight and takes the rest of the root's height, so
    // the bar is never covered.
    tableView_->setGeometry(0, top, root->width(), root->height() - top);
    tableView_->setBackgroundColor(QColor(232, 234, 235));
    tableView_->setRowHeight(OrderDetailCell::kHeight);
    tableView_->registerCell(OrderDetailCell::kReuseId, [] { return new OrderDetailCell; });
    // There is always exactly one row, whatever the model holds. The row index passed to the cell
    // callback is ignored.
    tableView_->setNumberOfRows([] { return 1; });
    tableView_->setCellForRow(
        [this](platform::ui::TableView* table, int) { return fillRow(table); });
    tableView_->reloadData();
}

platform::ui::TableViewCell* OrderDetailTableViewController::fillRow(
    platform::ui::TableView* table) {
    auto* c = static_cast<OrderDetailCell*>(table->dequeueReusableCell(OrderDetailCell::kReuseId));
    cell_ = c;
    const std::shared_ptr<OrderDetailModel> m = model();
    // With no order set, the cell shows a default-constructed order, so its fields read empty or
    // zero.
    const InOrderDetailModel order = m->order ? *m->order : InOrderDetailModel();
    c->OrderNoLabel->setText(order.sku);
    c->placeOrderTimeLabel->setText(order.createAt);
    c->takeGoodsPlaceLabel->setText(
        QString::asprintf("%s%s", qUtf8Printable(order.start), qUtf8Printable(order.startAddr2)));
    c->OrderEndLabel->setText(
        QString::asprintf("%s%s", qUtf8Printable(order.end), qUtf8Printable(order.endAddr2)));
    // One decimal place: a mileage of 3.46 shows as 3.5 followed by the unit.
    c->distanceLabel->setText(QString::asprintf("%.1f千米", order.mileage));
    c->priceLabel->setText(QString::asprintf("%.2f元", order.price));
    c->remarkLabel->setText(order.remark);
    // For profession 1, the fee and its caption are hidden with zero alpha rather than removed.
    // For any other profession, the fee is shown with two decimal places.
    if (PostmanImformationHelper::manager().professionId == 1) {
        platform::ui::setAlpha(c->errandPriceLabel, 0);
        platform::ui::setAlpha(c->orderDeatlPaoPrice, 0);
    } else {
        c->errandPriceLabel->setText(QString::asprintf("%.2f元", order.shipping));
    }
    // The flag lives on the cell, so a reused cell keeps its taps. This means each tap calls its
    // handler once, not once per fill.
    if (!c->tapsAttached) {
        // Once per cell, however often it is filled: one tap, one call.
        c->tapsAttached = true;
        platform::ui::TapGesture::attach(c->OrderDetailAddresserView, [this] { tapSenderClick(); });
        platform::ui::TapGesture::attach(c->OrderDetailSenderView, [this] { tapRevericeClick(); });
    }
    // The order type is read from the helper's current order, not from the model. A type other
    // than 1, 2 or 3 leaves the label's text unchanged.
    const qint64 type = OrderDetailHelper::shareOrderDefault().orderType;
    // A fetch order (3) is picked up as a delivery is.
    if (type == 1 || type == 3)
        c->buyAndSendLabel->setText(QStringLiteral("取货中"));
    else if (type == 2)
        c->buyAndSendLabel->setText(QStringLiteral("采购中"));
    // States 4 and 5 set the delivering mark, and only state 5 also sets the finish mark. Lower
    // states leave both marks as the cell already had them.
    if (order.state == 4 || order.state == 5)
        c->distributionImageView->setPicture(QLatin1String(tasks::kDeliveringDone));
    if (order.state == 5) c->finishImageView->setPicture(QLatin1String(tasks::kFinishedDone));
    return c;
}

void OrderDetailTableViewController::tapSenderClick() {
    // Dials whatever number the helper holds at the moment of the tap.
    platform::Dialler::dial(OrderDetailHelper::shareOrderDefault().senderPhone);
}

void OrderDetailTableViewController::tapRevericeClick() {
    platform::Dialler::dial(OrderDetailHelper::shareOrderDefault().receiverPhone);
}
