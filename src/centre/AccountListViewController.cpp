/*
 * Shows the courier's bills in a table that is fetched again each time the screen is about to
 * appear. viewDidLoad builds the table and ties its row count and cells to `bills_`.
 * viewWillAppear sends a GET of api::bills(), and handleReply either puts the server's message in
 * the warning view or replaces `bills_` and reloads the table. cellForRow fills a reused
 * AccountListCell from the bill at that row. Network failures are only logged.
 */
#include "centre/AccountListViewController.h"

#include <QPointer>
#include <QVBoxLayout>

#include "centre/AccountListCell.h"
#include "centre/CentreWidgets.h"
#include "core/Endpoints.h"
#include "core/records/AccountListModel.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

AccountListViewController::AccountListViewController(QObject* parent) : RequestScreen(parent) {}

void AccountListViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("账单明细"));
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(centre::pageGrey());
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 64, 0, 0);
    AccountListTableView = new platform::ui::TableView(root);
    AccountListTableView->setObjectName(QStringLiteral("AccountListTableView"));
    layout->addWidget(AccountListTableView);
    AccountListTableView->registerCell(AccountListCell::kReuseIdentifier,
                                       [] { return new AccountListCell; });
    AccountListTableView->setRowHeight(AccountListCell::kHeight);
    // The count is read from `bills_` on every reload, so the table follows whatever handleReply
    // last stored; before the first good reply it has no rows.
    AccountListTableView->setNumberOfRows([this] { return int(bills_.size()); });
    AccountListTableView->setCellForRow(
        [this](platform::ui::TableView* table, int row) { return cellForRow(table, row); });
    setWarningView();
}

void AccountListViewController::viewWillAppear(bool) { setAccountNetWork(); }

void AccountListViewController::setAccountNetWork() {
    // The screen can be deleted before the reply comes; the QPointer is then null and the reply is
    // dropped instead of reaching a destroyed object.
    QPointer<AccountListViewController> self(this);
    lazyManager(manager_)->GET(
        api::bills(),
        [self](const QJsonValue& reply) {
            if (self) self->handleReply(reply);
        },
        [](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("账单: %1").arg(error.text));
        });
}

void AccountListViewController::handleReply(const QJsonValue& reply) {
    // The reply is parsed before the success check so that the log line carries the state and the
    // bill count even for a refused reply.
    const auto model = platform::Mapper::toRecord<AccountListModel>(reply);
    platform::Log::line(QStringLiteral("账单: state %1, %2 条")
                            .arg(model.state)
                            .arg(model.bill.size()));  // the reply itself is in the log already
    // Returning here leaves `bills_` and the table untouched, so the rows already shown stay on
    // screen.
    if (!isSuccess(reply)) {
        // A refusal (an expired session, say) is no empty account.
        showWarning(messageOf(reply));
        return;
    }
    // The whole list is replaced, not appended to.
    bills_ = platform::Mapper::toRecords<AccountBillModel>(model.bill);
    if (AccountListTableView) AccountListTableView->reloadData();
}

platform::ui::TableViewCell* AccountListViewController::cellForRow(platform::ui::TableView* table,
                                                                   int row) {
    auto* cell = static_cast<AccountListCell*>(
        table->dequeueReusableCell(AccountListCell::kReuseIdentifier));
    // A row outside `bills_` gets the dequeued cell back without setBill being called.
    if (row >= 0 && row < bills_.size()) cell->setBill(bills_.at(row));
    return cell;
}
