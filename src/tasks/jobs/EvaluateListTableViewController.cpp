/*
 * The evaluation screen. viewDidLoad builds a one-row table 64 points below the top. setNetWork
 * asks for the job detail of jobId_ and stores a good reply in businessDetailModel, then reloads
 * the table. Each reload fills the single cell from that model through mark and faces. Requests
 * carry no number here, so every reply that arrives while the screen exists is applied in arrival
 * order.
 */
#include "tasks/jobs/EvaluateListTableViewController.h"

#include <QPointer>

#include "core/RequestScreen.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/Endpoints.h"
#include "core/records/ShiYan.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "tasks/jobs/EvaluateListCell.h"
#include "tasks/jobs/JobImages.h"

namespace {

// The first `count` views show `chosen`, the others their grey picture.
void mark(const QList<platform::ui::ImageView*>& views, int count, const char* chosen,
          const char* grey) {
    // Example with five views and a count of 3: the first three get chosen, the last two grey. A
    // count of 0 makes all five grey.
    for (int i = 0; i < views.size(); ++i)
        views[i]->setImageNamed(QLatin1String(i < count ? chosen : grey));
}

// A face row: 1 to 3 smiling faces, 4 or 5 laughing ones; any other value, none.
void faces(const QList<platform::ui::ImageView*>& views, double value) {
    // Only an exact 1 to 5 is counted. A value of 3 gives 3, while 2.5 or 0 leave the count at 0
    // and every face grey.
    int count = 0;
    for (int n = 1; n <= 5; ++n)
        if (value == double(n)) count = n;
    // The choice is made once for the whole row. A value of 4 shows four laughing faces and one
    // grey; a value of 2 shows two smiling faces and three grey.
    mark(views, count,
         count >= 4 ? EvaluateListTableViewController::kLaugh
                    : EvaluateListTableViewController::kSmile,
         EvaluateListCell::kFacePicture);
}

}  // namespace

// The ID is read once here, so a later tap in a list does not change this screen.
EvaluateListTableViewController::EvaluateListTableViewController(QObject* parent)
    : platform::ui::ViewController(parent),
      jobId_(BusinessOrderDetailHelper::manager().businessTwoId) {}

void EvaluateListTableViewController::viewDidLoad() {
    jobs::loadJobImages();
    QWidget* root = view();
    static_cast<platform::ui::View*>(root)->setBackgroundColor(QColor(232, 234, 235));
    tableView = new platform::ui::TableView(root);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setBackgroundColor(QColor(232, 234, 235));
    // On a 667-point root the table is 603 high, the height the detail card is laid out for.
    tableView->setGeometry(0, 64, root->width(), root->height() - 64);
    tableView->setRowHeight(kRowHeight);
    tableView->registerCell(EvaluateListCell::kReuseId, [] { return new EvaluateListCell; });
    // Always one row, even before any reply; it is then filled from the empty model.
    tableView->setNumberOfRows([] { return 1; });
    tableView->setCellForRow([this](platform::ui::TableView* table, int) {
        auto* c =
            static_cast<EvaluateListCell*>(table->dequeueReusableCell(EvaluateListCell::kReuseId));
        fill(c);
        return c;
    });
    // Loads now, so the row shows its grey pictures before the first reply.
    tableView->reloadData();
}

void EvaluateListTableViewController::viewWillAppear(bool) { setNetWork(); }

EvaluateListCell* EvaluateListTableViewController::cell() const {
    // Null before viewDidLoad has made the table.
    return tableView ? static_cast<EvaluateListCell*>(tableView->cellForRow(0)) : nullptr;
}

void EvaluateListTableViewController::setNetWork() {
    if (!evaluateManager) evaluateManager = platform::RequestManager::jsonManager(this);
    QPointer<EvaluateListTableViewController> self(this);
    evaluateManager->GET(
        api::businessDetail(jobId_),
        [self](const QJsonValue& reply) {
            if (!self) return;
            const auto envelope = platform::Mapper::toRecord<ShiYan>(reply);
            // The same reply is read twice: once for its state and once for the job.
            const auto detail = platform::Mapper::toRecord<BusinessDetailModel>(reply);
            // A success without a job is treated like a refusal, and the row keeps what it showed.
            if (!RequestScreen::isSuccess(reply) || !detail.business) {
                platform::Log::line(QStringLiteral("evaluation: no job in the reply (state %1)")
                                        .arg(envelope.state));
                return;
            }
            self->businessDetailModel = detail;
            // The reload asks for the cell again, which runs fill with the new model.
            self->tableView->reloadData();
        },
        [](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("evaluation: request failed: %1").arg(error.text));
        });
}

void EvaluateListTableViewController::fill(EvaluateListCell* c) {
    // Until a job arrives, a default-constructed job is shown.
    const InBusinessDetailModel job =
        businessDetailModel.business ? *businessDetailModel.business : InBusinessDetailModel{};
    // A value inside 1 to 5 is truncated to whole stars, so 4 gives four chosen stars. Any value
    // outside that range, such as 7, gives none.
    const int stars = job.evaluation >= 1 && job.evaluation <= 5 ? int(job.evaluation) : 0;
    mark(c->stars(), stars, kChosenStar, EvaluateListCell::kStarPicture);
    // The score text is printed as a whole number even when no star is chosen, so 7 shows "7" with
    // every star grey.
    c->scoreLabel->setText(QString::asprintf("%lld 分", static_cast<long long>(job.evaluation)));
    // Attitude and fee are converted to double before the exact match in faces; speed is passed as
    // it is.
    faces(c->attitudeFaces(), double(job.attitude));
    faces(c->speedFaces(), job.speed);
    faces(c->feeFaces(), double(job.fee));
    // The empty text reads as the default praise; no text at all leaves the label empty.
    c->evaluationContentLabel->setText(job.evaluationContent.isNull() ? QString()
                                       : job.evaluationContent.isEmpty()
                                           ? QStringLiteral("默认好评")
                                           : job.evaluationContent);
}
