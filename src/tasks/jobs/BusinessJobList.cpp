/*
 * Base of the two job lists. viewDidLoad builds the table and the empty-list picture and text,
 * which start hidden. load sends the list request under a fresh number in sent_, and takeReply
 * handles only the reply to the newest request: it replaces rows_, shows or hides the placeholder
 * and reloads the table. The table reads its row count and cells live from rows_ through
 * callbacks, and subclasses supply the reuse identifier, the cell factory and the filling. A row
 * tap stores that job's ID in BusinessOrderDetailHelper before the detail screen is created.
 */
#include "tasks/jobs/BusinessJobList.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/RequestScreen.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/Endpoints.h"
#include "core/records/BusinessHistoryModel.h"
#include "core/records/ShiYan.h"
#include "dispatch/lists/ListSupport.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/jobs/JobImages.h"

namespace {
// The root view and the table both use this grey, so the area around and behind the rows looks the
// same.
const QColor kListGrey(232, 234, 235);
}

// The constructor is protected, so only a subclass fixes the type; the current-jobs list passes 1.
// The value is sent unchanged in the request.
BusinessJobList::BusinessJobList(int type, QObject* parent)
    : platform::ui::ViewController(parent), type_(type) {}

platform::ui::TableView* BusinessJobList::tableView() {
    // The first call runs viewDidLoad, which creates table_; before that, table_ is still null.
    loadViewIfNeeded();
    return table_;
}

void BusinessJobList::viewDidLoad() {
    // Registers the picture resources before kEmptyPicture is looked up below. Later calls do
    // nothing.
    jobs::loadJobImages();
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(kListGrey);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("tableView"));
    table_->setBackgroundColor(kListGrey);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setRowHeight(kRowHeight);
    // Registration happens here, after construction, so the factory's makeCell and this
    // reuseIdentifier call reach the subclass's overrides.
    table_->registerCell(reuseIdentifier(), [this] { return makeCell(); });
    // The count is read from rows_ each time, so replacing rows_ and calling reloadData is enough
    // to change the table.
    table_->setNumberOfRows([this] { return int(rows_.size()); });
    table_->setCellForRow([this](platform::ui::TableView* t, int row) {
        platform::ui::TableViewCell* cell = t->dequeueReusableCell(reuseIdentifier());
        // at() assumes the table asks only for rows below the count given just above.
        fillCell(cell, rows_.at(row));
        return cell;
    });
    connect(table_, &platform::ui::TableView::didSelectRow, this, &BusinessJobList::didSelectRow);

    // The empty-list picture and text, placed from the list's height at set-up.
    const int half = root->width() / 2, height = root->height();
    // For a 375 by 667 root, half is 187, so the picture sits at x 117, y 267 and the text at x
    // 132, y 392.
    noNumberImageView = new platform::ui::ImageView(QLatin1String(kEmptyPicture), root);
    noNumberImageView->setObjectName(QStringLiteral("noNumberImageView"));
    noNumberImageView->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    noNumberImageView->setGeometry(half - 70, height - 400, 140, 120);
    noNumberLabel = new platform::ui::Label(QStringLiteral("没有订单信息"), root);
    noNumberLabel->setObjectName(QStringLiteral("noNumberLabel"));
    noNumberLabel->setTextColor(QColor(150, 150, 150));
    noNumberLabel->setTextAlignment(Qt::AlignHCenter);
    noNumberLabel->setFontSize(17);
    noNumberLabel->setGeometry(half - 55, height - 275, 110, 50);
    // Hidden until the first good reply. isPlaceholderShown reads the label's alpha.
    platform::ui::setAlpha(noNumberImageView, 0);
    platform::ui::setAlpha(noNumberLabel, 0);
}

void BusinessJobList::load() {
    // The number is raised before sending, so each request gets a larger number than every earlier
    // one. Example: the list appears (1), then the app returns from the background (2); a late
    // reply to 1 finds sent_ at 2 and is dropped.
    const quint64 request = ++sent_;
    // The reply can arrive after the controller is gone; the guarded pointer then reads null.
    QPointer<BusinessJobList> self(this);
    // Created on the first load only, with this controller as parent, and reused by every later
    // request.
    if (!manager_) manager_ = platform::RequestManager::jsonManager(this);
    manager_->GET(
        api::businessList(type_),
        [self, request](const QJsonValue& reply) {
            if (!self) return;
            if (request != self->sent_) {
                platform::Log::line(
                    QStringLiteral("job list %1: an earlier reply dropped").arg(self->type_));
                return;
            }
            self->takeReply(reply);
        },
        [type = type_](const platform::NetError& error) {
            platform::Log::line(
                QStringLiteral("job list %1: request failed: %2").arg(type).arg(error.text));
        });
}

void BusinessJobList::takeReply(const QJsonValue& reply) {
    // The envelope is read only to log its state on a refusal.
    const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
    // A refusal returns before rows_ is touched, so the last good list stays on screen.
    if (!RequestScreen::isSuccess(reply)) {
        platform::Log::line(
            QStringLiteral("job list %1: refused (state %2)").arg(type_).arg(envelope.state));
        return;
    }
    const auto model = platform::Mapper::toRecord<BusinessHistoryModel>(reply);
    rows_ = platform::Mapper::toRecords<InBusinessDetailModel>(model.business);
    // Alpha 1 when the reply held no job, 0 otherwise. The picture and the text always change
    // together.
    const qreal shown = rows_.isEmpty() ? 1 : 0;
    platform::ui::setAlpha(noNumberImageView, shown);
    platform::ui::setAlpha(noNumberLabel, shown);
    // Raised above the table so they are drawn on top of it.
    noNumberImageView->raise();
    noNumberLabel->raise();
    // The table asks for the count and cells again, now taken from the new rows_.
    table_->reloadData();
}

bool BusinessJobList::isPlaceholderShown() const {
    // False before viewDidLoad, while the label is still null.
    return noNumberLabel && platform::ui::alpha(noNumberLabel) > 0;
}

platform::ui::TableViewCell* BusinessJobList::cellAt(int row) {
    // Going through tableView() loads the view first if needed, so table is never null here.
    auto* table = tableView();
    if (row < 0 || row >= table->numberOfRows()) return nullptr;
    // Scrolls first, so the row is in view when its cell is fetched.
    table->scrollToRow(row);
    return table->cellForRow(row);
}

void BusinessJobList::didSelectRow(int row) {
    // The row may be outside rows_ if a reply shrank the list.
    if (row < 0 || row >= rows_.size()) return;
    // The ID is stored before the detail screen is created, so it is already in place when that
    // screen is made.
    BusinessOrderDetailHelper::manager().businessId = rows_.at(row).ID;
    askPush(new BusinessOrderDetailsTableViewController);
}
