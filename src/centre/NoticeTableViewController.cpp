/*
 * Runs the notice page. The table reads the shared notices list anew for its row count, heights
 * and cells. getNotices fills that list: it starts the watchdog and the progress indicator, then
 * GETs the notices. On success it maps the reply to SystemNoticeM, turns each notice record into a
 * shared_ptr, and replaces the whole shared list before reloading. Each cell's showMoreTextBlock
 * reloads that cell's row; heightForRow then reads the record's isShowMoreText to pick the
 * unfolded height.
 */
#include "centre/NoticeTableViewController.h"

#include <QJsonValue>
#include <QPointer>

#include "centre/ReportPictures.h"
#include "centre/TextListCell.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/records/NoticeContent.h"
#include "core/records/SystemNoticeM.h"
#include "platform/net/Mapper.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"

namespace {

constexpr int kWatchdogSeconds = 30;

// Returns a reference to the helper's list, so assigning to it changes what every notice page
// reads.
QList<std::shared_ptr<NoticeContent>>& notices() {
    return PostmanImformationHelper::manager().noticesArray;
}

}  // namespace

NoticeTableViewController::NoticeTableViewController(QObject* parent) : RequestScreen(parent) {}

int NoticeTableViewController::heightForRow(int row) {
    const auto& list = notices();
    // The row index and the record pointer are checked; an out-of-range row or a null record falls
    // back to the default height.
    if (row >= 0 && row < list.size() && list.at(row) && list.at(row)->isShowMoreText)
        return TextListCell::cellMoreHeight(*list.at(row));
    return TextListCell::cellDefaultHeight(NoticeContent{});
}

void NoticeTableViewController::viewDidLoad() {
    view()->setObjectName(QStringLiteral("NoticeTableViewController"));
    setTitle(QString::fromUtf8("通知"));
    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        [this] { returnUp(); });
    // If the named image is missing, a drawn 22×22 picture takes its place.
    if (back->image().isNull())
        back->setImage(reports::reportPicture(QStringLiteral("fanhui_btn_down@3x"), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);

    tableView = new platform::ui::TableView(view());
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setGeometry(0, 64, platform::ui::PhoneWindow::kWidth,
                           platform::ui::PhoneWindow::kHeight - 64);
    tableView->registerCell(QString::fromLatin1(TextListCell::kReuseIdentifier),
                            [] { return new TextListCell; });
    tableView->setNumberOfRows([] { return int(notices().size()); });
    tableView->setHeightForRow([](int row) { return heightForRow(row); });
    tableView->setCellForRow([this](platform::ui::TableView* table, int row) {
        auto* cell = static_cast<TextListCell*>(
            table->dequeueReusableCell(QString::fromLatin1(TextListCell::kReuseIdentifier)));
        // The row is checked against the current list size; if it is past the end, the cell is
        // returned as it was dequeued.
        if (row < notices().size()) {
            notice = notices().at(row);
            cell->setEntity(notice);
        }
        // The block can outlive the table; the QPointer turns a call made after the table is
        // destroyed into a no-op.
        QPointer<platform::ui::TableView> list(table);
        cell->showMoreTextBlock = [list](TextListCell* tapped) {
            // The row is found from the tapped cell at tap time rather than captured, so a reused
            // cell reloads the row it now shows.
            if (list) list->reloadRow(list->rowForWidget(tapped));
        };
        return cell;
    });

    getNotices();
    setWarningView();
}

void NoticeTableViewController::viewWillAppear(bool) {
    // Another home screen's notice page may have replaced the shared list meanwhile.
    tableView->reloadData();
}

void NoticeTableViewController::returnUp() { askPop(); }

void NoticeTableViewController::getNotices() {
    countDownTime(kWatchdogSeconds);
    showProgress();
    lazyManager(manager)->GET(
        api::notices(),
        [this](const QJsonValue& reply) {
            hideProgress();
            stopWatchdog();
            // The session cookie is copied on success, on refusal and on network failure alike.
            SessionCookie::copyToDefaults();
            if (!isSuccess(reply)) {
                showWarning(messageOf(reply));
                return;
            }
            // The new list is built separately and assigned whole, so a refused reply leaves the
            // old list in place.
            QList<std::shared_ptr<NoticeContent>> list;
            const auto model = platform::Mapper::toRecord<SystemNoticeM>(reply);
            for (const NoticeContent& record :
                 platform::Mapper::toRecords<NoticeContent>(model.notices))
                list << std::make_shared<NoticeContent>(record);
            notices() = list;
            tableView->reloadData();
        },
        [this](const platform::NetError& error) {
            // The failure goes to requestFailed; the shared list is untouched.
            requestFailed(error);
            SessionCookie::copyToDefaults();
        });
}
