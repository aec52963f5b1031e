/*
 * The finished-orders list, built on OwnOrdersList with kind 2 and the FinishListCell height. It
 * asks once, when it loads; later appearances only redraw the rows it holds. Each cell is filled
 * from lists::finishRow.
 */
#include "dispatch/lists/FinishTableViewController.h"

#include "core/PostmanImformationHelper.h"
#include "dispatch/lists/ListCells.h"
#include "dispatch/lists/ListPictures.h"
#include "dispatch/lists/ListTexts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

FinishTableViewController::FinishTableViewController(QObject* parent)
    : OwnOrdersList(kDefaultsKey, 2, FinishListCell::kHeight, parent) {}

void FinishTableViewController::viewDidLoad() {
    // The base setup runs before the single request is sent.
    OwnOrdersList::viewDidLoad();
    setNetWork();
}

// No request is made here, so returning to the screen shows the held rows without asking again.
void FinishTableViewController::viewWillAppear(bool) { redraw(); }

void FinishTableViewController::registerCells(platform::ui::TableView* table) {
    table->registerCell(FinishListCell::kReuseId, [] { return new FinishListCell; });
}

platform::ui::TableViewCell* FinishTableViewController::cellForRow(platform::ui::TableView* table,
                                                                   int row) {
    auto* cell = static_cast<FinishListCell*>(table->dequeueReusableCell(FinishListCell::kReuseId));
    const lists::FinishRow texts =
        lists::finishRow(rows_.at(row), PostmanImformationHelper::manager().professionId == 1);
    cell->finishStateLabel->setText(texts.state);
    cell->finishOrderImageView->setPicture(texts.picture);
    cell->finishStartLabel->setText(texts.start);
    cell->finishEndLabel->setText(texts.end);
    cell->finishPhoneAndEvaluation->setText(texts.phoneAndEvaluation);
    return cell;
}
