/*
 * Builds the history table and fills it from one GET per load or per appearance, as the Config
 * chooses. setNetWork sends the request through the lazily made manager. handleReply checks the
 * state, maps the chosen array into records_ and reloads the table. The table's row count and its
 * cells both read records_ directly, so replacing records_ and reloading is all an update needs.
 */
#include "centre/ScoreHistoryList.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/records/PointsModel.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

ScoreHistoryList::ScoreHistoryList(Config config, QObject* parent)
    : RequestScreen(parent), config_(std::move(config)) {}

void ScoreHistoryList::viewDidLoad() {
    // The request may go out before the table is built, which is why handleReply checks table_
    // before reloading.
    if (config_.askOnLoad) setNetWork();
    auto* root = static_cast<platform::ui::View*>(view());
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new platform::ui::TableView(root);
    table_->setObjectName(QStringLiteral("historyTableView"));
    layout->addWidget(table_);
    const ScoreHistoryCell::Names names = config_.cell;
    // The factory captures its own copy of the names, so cells it makes later never read config_.
    table_->registerCell(names.reuse, [names] { return new ScoreHistoryCell(names); });
    table_->setRowHeight(ScoreHistoryCell::kHeight);
    table_->setNumberOfRows([this] { return int(records_.size()); });
    table_->setCellForRow([this](platform::ui::TableView* table, int row) {
        auto* cell = static_cast<ScoreHistoryCell*>(table->dequeueReusableCell(config_.cell.reuse));
        if (row >= 0 && row < records_.size()) {
            const PointsInPonits& r = records_.at(row);
            // The change arrives as a 64-bit value and setRecord takes an int, so it is clamped:
            // 3000000000 becomes 2147483647.
            const int change = int(std::clamp<qint64>(r.points, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
            cell->setRecord(r.remark, change, r.createAt);
        }
        return cell;
    });
}

void ScoreHistoryList::viewWillAppear(bool) {
    if (!config_.askOnLoad) setNetWork();
}

void ScoreHistoryList::setNetWork() {
    // The guard drops a reply that arrives after the list is gone. The failure routine copies the
    // key, so it never touches the list.
    QPointer<ScoreHistoryList> self(this);
    const QString key = config_.arrayKey;
    lazyManager(manager_)->GET(
        config_.url(),
        [self](const QJsonValue& reply) {
            if (self) self->handleReply(reply);
        },
        [key](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("%1: %2").arg(key, error.text));
        });
}

void ScoreHistoryList::handleReply(const QJsonValue& reply) {
    if (!isSuccess(reply)) {
        warn(messageOf(reply));
        return;
    }
    const auto model = platform::Mapper::toRecord<PointsModel>(reply);
    // Any arrayKey other than "credit" reads the points array.
    const QJsonArray& list =
        config_.arrayKey == QLatin1String("credit") ? model.credit : model.points;
    platform::Log::line(QStringLiteral("%1: %2 条").arg(config_.arrayKey).arg(list.size()));
    records_ = platform::Mapper::toRecords<PointsInPonits>(list);
    if (table_) table_->reloadData();
}

void ScoreHistoryList::warn(const QString& text) {
    // The page this list belongs to shows it, centred on the screen.
    if (auto* page = qobject_cast<RequestScreen*>(parent())) {
        page->showWarning(text);
        return;
    }
    showWarning(text);
}
