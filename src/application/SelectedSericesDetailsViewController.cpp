/*
 * Builds the item screen from `model`. settingView maps the category's groups into dataSource and
 * each group's items into dataSourceAry, and reloadData lays out one header plus a two-column grid
 * of cells per group inside a scroll area that ends above the confirm button. A tap toggles the
 * item's id in itemArray and its aptitude in itemArrayAptitude, then re-marks every cell. Confirm
 * sets the session's aptitudeState, sends the chosen ids through the `changes_` guard, and pushes
 * the identity form only when the outcome is Made.
 */
#include "application/SelectedSericesDetailsViewController.h"

#include <QScrollArea>
#include <algorithm>

#include "application/ApplicationViews.h"
#include "application/InderntifyInformationViewController.h"
#include "application/ServiceCells.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/ShiYan.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGesture.h"

using namespace platform::ui;

namespace {
// The scroll area ends where this button starts, so it is 667 − 64 − 50 = 553 tall.
constexpr int kConfirmHeight = 50;
// These names also choose ServiceMarkView's drawn fallback: a name starting with "xuanzhong" gets
// a filled tick, any other name gets a ring.
const QString kChosen = QStringLiteral("xuanzhong_blue@3x");
const QString kNotChosen = QStringLiteral("black@3x");
// Given to the change as its unknownText, for when the read-back cannot settle whether the choice
// was stored.
const char* kUnknown = "未能确认服务项目是否已保存，请稍后再试。";

// Converts each value through QVariant, so a value that does not convert becomes 0. Sorting makes
// order irrelevant: [3,1] and [1,3] both give [1,3]. Duplicates are kept, so [1,1] does not equal
// [1].
QList<qint64> idsOf(const QJsonArray& values) {
    QList<qint64> ids;
    for (const QJsonValue& value : values) ids.append(value.toVariant().toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether the service's items are the ones chosen, in any order.
bool sameItems(const QJsonArray& held, const QJsonArray& chosen) {
    return idsOf(held) == idsOf(chosen);
}
}  // namespace

SelectedSericesDetailsViewController::SelectedSericesDetailsViewController(QObject* parent)
    : RequestScreen(parent), changes_(QStringLiteral("选择服务项目")) {}

// The scroll area must exist before settingView runs, because reloadData places its widgets in
// collectionView_'s content widget.
void SelectedSericesDetailsViewController::viewDidLoad() {
    collectionView_ = new QScrollArea(view());
    collectionView_->setObjectName(QStringLiteral("collectionView"));
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area sits below the 64-tall bar and above the 50-tall confirm button.
    collectionView_->setGeometry(0, 64, 375, 667 - 64 - kConfirmHeight);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("collectionContent"));
    content->resize(375, 10);
    collectionView_->setWidget(content);

    confirmButton_ = new Button(QStringLiteral("确定"), view());
    confirmButton_->setObjectName(QStringLiteral("comfirmButton"));
    confirmButton_->setFontSize(18, true);
    confirmButton_->setTitleColor(Qt::white);
    confirmButton_->setBackgroundColor(application::yellow());
    confirmButton_->setGeometry(0, 667 - kConfirmHeight, 375, kConfirmHeight);
    connect(confirmButton_, &QAbstractButton::clicked, this,
            &SelectedSericesDetailsViewController::comfirmButtonAction);

    setWarningView();
    settingView();
    setTitle(QStringLiteral("请选择服务项目"));
    auto* back =
        BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"), [this] { backClick(); });
    // When the back picture is missing, the item shows a text title instead.
    if (back->image().isNull()) back->setTitle(QStringLiteral("返回"));
    navigationItem()->setLeftBarButtonItem(back);
}

// dataSourceAry is cleared and refilled in group order, so dataSourceAry[s] always holds the items
// of dataSource[s].
void SelectedSericesDetailsViewController::settingView() {
    dataSource = platform::Mapper::toRecords<MainServicesItermModel>(model.items);
    dataSourceAry.clear();
    for (const MainServicesItermModel& group : dataSource)
        dataSourceAry << platform::Mapper::toRecords<MainServicesItermModel>(group.items);
    reloadData();
}

// Deletes the previous headers and cells first, so calling it again does not stack widgets. Each
// section takes 44 for its header, 54 per row of two cells, and 6 more after the rows. The content
// widget is then resized to the final y plus 10.
void SelectedSericesDetailsViewController::reloadData() {
    QWidget* content = collectionView_->widget();
    qDeleteAll(headers_);
    headers_.clear();
    for (auto& section : cells_) qDeleteAll(section);
    cells_.clear();
    int y = 0;
    for (int s = 0; s < dataSource.size(); ++s) {
        auto* header = new ServiceItemHeaderReusableView(content);
        header->setGeometry(0, y, 375, 40);
        header->ServiceHeaderTitleLabel->setText(dataSource[s].name);
        header->show();
        headers_ << header;
        y += 44;
        QList<ServiceItemCollectionViewCell*> section;
        for (int r = 0; r < dataSourceAry[s].size(); ++r) {
            auto* cell = new ServiceItemCollectionViewCell(content);
            // Row r sits in column r % 2 and line r / 2. For example, r = 3 gives x = 15 + 180 =
            // 195 and y + 54.
            cell->setGeometry(15 + (r % 2) * 180, y + (r / 2) * 54, 165, 44);
            // The tap captures indexes rather than the item, so it stays correct only while the
            // cells match dataSourceAry, which reloadData guarantees by rebuilding both together.
            TapGesture::attach(cell, [this, s, r] { collectionViewDidSelectItem(s, r); });
            cell->show();
            section << cell;
        }
        cells_ << section;
        // (n + 1) / 2 rounds the row count up. For example, 3 items give 2 rows and advance y by
        // 108 + 6 = 114; an empty group advances y by 6 only.
        y += int((dataSourceAry[s].size() + 1) / 2) * 54 + 6;
        // Runs after the section is appended to cells_, because configureCell looks cells up
        // through cellForItem, which reads cells_.
        for (int r = 0; r < dataSourceAry[s].size(); ++r) configureCell(s, r);
    }
    content->resize(375, y + 10);
}

// A linear scan of itemArray; ids are compared as integers.
bool SelectedSericesDetailsViewController::isChosen(qint64 id) const {
    for (const QJsonValue& value : itemArray)
        if (value.toInteger() == id) return true;
    return false;
}

void SelectedSericesDetailsViewController::configureCell(int section, int row) {
    ServiceItemCollectionViewCell* cell = cellForItem(section, row);
    if (!cell) return;
    const MainServicesItermModel& item = dataSourceAry[section][row];
    cell->nameLabel->setText(item.name);
    cell->selectedView->setImageNamed(isChosen(item.ID) ? kChosen : kNotChosen);
}

ServiceItemCollectionViewCell* SelectedSericesDetailsViewController::cellForItem(int section,
                                                                                 int row) const {
    if (section < 0 || section >= cells_.size()) return nullptr;
    const auto& cells = cells_[section];
    return row >= 0 && row < cells.size() ? cells[row] : nullptr;
}

ServiceItemHeaderReusableView* SelectedSericesDetailsViewController::headerForSection(
    int section) const {
    return section >= 0 && section < headers_.size() ? headers_[section] : nullptr;
}

// Taps outside the data are ignored.
void SelectedSericesDetailsViewController::collectionViewDidSelectItem(int section, int row) {
    if (section < 0 || section >= dataSourceAry.size() || row < 0 ||
        row >= dataSourceAry[section].size())
        return;
    itemsModel = dataSourceAry[section][row];
    // An item that is not yet chosen is appended together with its aptitude, so both arrays grow
    // in step.
    if (!isChosen(itemsModel.ID)) {
        platform::Log::line(QStringLiteral("ID ==== %1").arg(itemsModel.ID));
        itemArray.append(itemsModel.ID);
        itemArrayAptitude.append(itemsModel.aptitude);
    } else {
        // Walks backwards so a removal does not shift entries that have not been visited yet, and
        // every copy of the id goes.
        for (qsizetype i = itemArray.size() - 1; i >= 0; --i)
            if (itemArray.at(i).toInteger() == itemsModel.ID) itemArray.removeAt(i);
        // Removes only the first aptitude equal to this item's value, keeping one aptitude entry
        // per chosen id.
        for (qsizetype i = 0; i < itemArrayAptitude.size(); ++i) {
            if (itemArrayAptitude.at(i).toInteger() == itemsModel.aptitude) {
                itemArrayAptitude.removeAt(i);
                break;
            }
        }
    }
    // Marks follow the chosen ids (an id that two groups share is marked in both).
    for (int s = 0; s < cells_.size(); ++s)
        for (int r = 0; r < cells_[s].size(); ++r) configureCell(s, r);
}

// blocks() returns true while an earlier choice or its read-back is unanswered, so a repeated
// confirm does nothing.
void SelectedSericesDetailsViewController::comfirmButtonAction() {
    if (changes_.blocks()) return;
    CategoryModel category;
    category.category = itemArray;
    const QJsonObject dic = category.body();
    platform::Log::line(QStringLiteral("dic === ") + platform::Log::shown(dic));
    // The certificate flag is set if any chosen item has aptitude 1. For example, aptitudes [0, 1]
    // give aptitudeState 1. The flag is written before the request, whatever its outcome.
    bool needsCertificate = false;
    for (const QJsonValue& value : itemArrayAptitude)
        if (value.toInteger() == 1) needsCertificate = true;
    Singletonbrko::shareSingletonbrko().aptitudeState = needsCertificate ? 1 : 0;

    changes::Send change;
    change.logName = QStringLiteral("选择服务项目");
    // dic is captured by value, so taps made after confirm do not change the body that is sent.
    change.request = [this, dic](auto success, auto failure) {
        lazyManager(manager)->POST(api::businessChoose(), dic, std::move(success),
                                   std::move(failure));
    };
    // Captures a copy of itemArray at confirm time. A read-back counts as made when the profile's
    // type is 1 and its categories hold the same ids in any order.
    change.check = changes::profile([chosen = itemArray](const returnPostman& p) {
        return p.type == 1 && sameItems(p.categories, chosen);
    });
    change.unknownText = QString::fromUtf8(kUnknown);
    // The cookie is copied for every outcome; the identity form opens only on Made.
    changes::send(this, changes_, lazyManager(manager), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      // A choice the service holds (the courier a provider of these items) was
                      // made: the identity form opens.
                      if (ended.outcome == changes::Outcome::Made)
                          askPush(new InderntifyInformationViewController);
                  });
}

void SelectedSericesDetailsViewController::backClick() { askPop(); }
