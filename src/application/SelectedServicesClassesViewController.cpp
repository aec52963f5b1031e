/*
 * Shows the service categories. viewDidLoad builds an empty scroll area and starts
 * getNetWorkDataSoure, which GETs the category list and maps the reply into dataSource. Categories
 * with a nonzero ID are appended to dataSourceAry, and reloadData lays them out as a three-column
 * grid of icon and name. Tapping a cell pushes the item screen, carrying that category as its
 * model.
 */
#include "application/SelectedServicesClassesViewController.h"

#include <QScrollArea>

#include "application/SelectedSericesDetailsViewController.h"
#include "application/ServiceCells.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/records/ShiYan.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"

using namespace platform::ui;

SelectedServicesClassesViewController::SelectedServicesClassesViewController(QObject* parent)
    : RequestScreen(parent) {}

void SelectedServicesClassesViewController::viewDidLoad() {
    collectionView_ = new QScrollArea(view());
    collectionView_->setObjectName(QStringLiteral("collectionView"));
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid fills the screen below the 64-tall bar, 603 tall.
    collectionView_->setGeometry(0, 64, 375, 667 - 64);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("collectionContent"));
    content->resize(375, 10);
    collectionView_->setWidget(content);

    // The reply's reloadData reads collectionView_'s content widget, which is created above.
    getNetWorkDataSoure();
    setWarningView();
    setTitle(QStringLiteral("请选择服务类型"));
    auto* back =
        BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"), [this] { backClick(); });
    if (back->image().isNull()) back->setTitle(QStringLiteral("返回"));
    navigationItem()->setLeftBarButtonItem(back);
}

void SelectedServicesClassesViewController::getNetWorkDataSoure() {
    showProgress();
    countDownTime(30);
    // The QPointer makes a reply that arrives after the screen is destroyed do nothing.
    QPointer<SelectedServicesClassesViewController> self(this);
    lazyManager(manager)->GET(
        api::categoryList(),
        [self](const QJsonValue& reply) {
            if (!self) return;
            platform::Log::line(QStringLiteral("responseObject ===== ") +
                                platform::Log::shown(reply));
            self->hideProgress();
            self->stopWatchdog();
            const ShiYan envelope = platform::Mapper::toRecord<ShiYan>(reply);
            // A failed reply shows its msg but is still mapped, so whatever categories it carries
            // are listed.
            if (!isSuccess(reply)) self->showWarning(envelope.msg);
            SessionCookie::copyToDefaults();
            const MainServicesModel model = platform::Mapper::toRecord<MainServicesModel>(reply);
            self->dataSource =
                platform::Mapper::toRecords<MainServicesCategorysModel>(model.categorys);
            // Categories with ID 0 stay in dataSource but get no cell.
            for (const MainServicesCategorysModel& category : self->dataSource)
                if (category.ID != 0) self->dataSourceAry << category;
            self->reloadData();
        },
        [self](const platform::NetError& error) {
            // requestFailed runs only while the screen exists; the cookie is copied either way.
            if (self) self->requestFailed(error);
            SessionCookie::copyToDefaults();
        });
}

void SelectedServicesClassesViewController::reloadData() {
    QWidget* content = collectionView_->widget();
    qDeleteAll(cells_);
    cells_.clear();
    const int cellWidth = 375 / kColumns;
    const int cellHeight = 110;
    for (int row = 0; row < dataSourceAry.size(); ++row) {
        const MainServicesCategorysModel& category = dataSourceAry[row];
        auto* cell = new MainServicesSelectedCollectionViewCell(content);
        cell->setGeometry((row % kColumns) * cellWidth + (cellWidth - 110) / 2,
                          16 + (row / kColumns) * cellHeight, 110, cellHeight);
        cell->nameLabel->setText(category.name);
        // The icon view shows the name's first character until the picture from category.icon
        // arrives.
        cell->selectedView->setLetter(category.name);
        ImageCache::shared().setImage(cell->selectedView, category.icon);
        TapGesture::attach(cell, [this, row] { collectionViewDidSelectItem(row); });
        cell->show();
        cells_ << cell;
    }
    const int rows = int((dataSourceAry.size() + kColumns - 1) / kColumns);
    content->resize(375, 32 + rows * cellHeight);
}

MainServicesSelectedCollectionViewCell* SelectedServicesClassesViewController::cellForItem(
    int row) const {
    return row >= 0 && row < cells_.size() ? cells_[row] : nullptr;
}

void SelectedServicesClassesViewController::collectionViewDidSelectItem(int row) {
    // Taps outside the list are ignored.
    if (row < 0 || row >= dataSourceAry.size()) return;
    auto* items = new SelectedSericesDetailsViewController;
    // The item screen builds its sections from `model` in its own viewDidLoad, so the model is
    // assigned before askPush.
    items->model = dataSourceAry[row];
    askPush(items);
}

void SelectedServicesClassesViewController::backClick() { askPop(); }
