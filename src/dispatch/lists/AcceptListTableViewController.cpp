/*
 * The accepted-orders list, built on OwnOrdersList with kind 1 and the AcceptCell row height. Each
 * time it is about to appear, it redraws the rows it already holds and then asks again through
 * setNetWork. The reply is also kept whole as a HistoryOrderModel. Each cell is filled from the
 * texts that lists::acceptRow derives from its order.
 */
#include "dispatch/lists/AcceptListTableViewController.h"

#include "core/PostmanImformationHelper.h"
#include "dispatch/lists/ListCells.h"
#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListTexts.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

AcceptListTableViewController::AcceptListTableViewController(QObject* parent)
    : OwnOrdersList(kDefaultsKey, 1, AcceptCell::kHeight, parent) {}

void AcceptListTableViewController::viewWillAppear(bool) {
    // The held rows are drawn before the request goes out, so the list is not blank while it
    // waits.
    redraw();
    setNetWork();
}

void AcceptListTableViewController::registerCells(platform::ui::TableView* table) {
    table->registerCell(AcceptCell::kReuseId, [] { return new AcceptCell; });
}

void AcceptListTableViewController::configureManager(platform::RequestManager* manager) {
    // Asks this list's manager to remove keys whose values are null.
    manager->setRemovesKeysWithNullValues(true);
}

void AcceptListTableViewController::keepReply(const QJsonValue& reply) {
    history_ = platform::Mapper::toRecord<HistoryOrderModel>(reply);
}

platform::ui::TableViewCell* AcceptListTableViewController::cellForRow(
    platform::ui::TableView* table, int row) {
    auto* cell = static_cast<AcceptCell*>(table->dequeueReusableCell(AcceptCell::kReuseId));
    // The flag is true only for professionId 1 and picks the text variant; the money line is
    // hidden when moneyShown is false, and the remark is aligned right or left as the texts say.
    const lists::AcceptRow texts =
        lists::acceptRow(rows_.at(row), PostmanImformationHelper::manager().professionId == 1);
    cell->acceptStartLabel->setText(texts.start);
    cell->acceptEndLabel->setText(texts.end);
    cell->acceptStateLabel->setText(texts.state);
    cell->acceptImageView->setPicture(texts.picture);
    cell->acceptCntAndMillegeLabel->setText(texts.moneyLine);
    cell->acceptCntAndMillegeLabel->setVisible(texts.moneyShown);
    cell->acceptRemarkLabel->setText(texts.remark);
    cell->acceptRemarkLabel->setTextAlignment(texts.remarkRight ? Qt::AlignRight : Qt::AlignLeft);
    return cell;
}
