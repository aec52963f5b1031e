// Replies of the task screens fed through the mapper into the screens that show them: the
// batch detail with its member orders (the batch screen's rows and buttons), the job detail (its
// card, in each state and after each pushed status), the provider's job lists and the customer's
// evaluation. Whatever the server sends, a screen is filled and drawn.
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/records/BusinessDetailModel.h"
#include "core/records/BusinessHistoryModel.h"
#include "core/records/InBatchOrderDetailModel.h"
#include "core/records/InBusinessDetailModel.h"
#include "core/records/InOrderDetailModel.h"
#include "core/records/ShiYan.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/TableView.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/jobs/BusinessFinishTableViewController.h"
#include "tasks/jobs/BusinessNowWorkTableViewController.h"
#include "tasks/jobs/EvaluateListTableViewController.h"

using platform::Mapper;

namespace {

// At most this many rows of one list are drawn; the mapping takes them all.
constexpr int kRowsDrawn = 4;

// The lists take their rows from the reply the way their own request does.
template <class List>
struct ListOfRows : List {
    void show(const QList<InBusinessDetailModel>& jobs) {
        this->rows_ = jobs.mid(0, kRowsDrawn);
        this->tableView()->reloadData();
    }
};

BatchOrderDetailListViewController* gBatch = nullptr;
BusinessOrderDetailsTableViewController* gDetail = nullptr;
EvaluateListTableViewController* gEvaluation = nullptr;
ListOfRows<BusinessNowWorkTableViewController>* gNow = nullptr;
ListOfRows<BusinessFinishTableViewController>* gFinished = nullptr;

void draw(QWidget* view) {
    QImage image(view->size().boundedTo(QSize(375, 667)), QImage::Format_ARGB32);
    view->render(&image);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroying it in the exit handlers races other statics.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    // The screens log every reply; a fuzzer's millions of them would only slow it down.
    platform::Log::setSink([](const QString&) {});
    // Loaded but never shown: no screen sends its requests.
    gBatch = new BatchOrderDetailListViewController();
    gDetail = new BusinessOrderDetailsTableViewController();
    gEvaluation = new EvaluateListTableViewController();
    gNow = new ListOfRows<BusinessNowWorkTableViewController>();
    gFinished = new ListOfRows<BusinessFinishTableViewController>();
    for (platform::ui::ViewController* screen :
         std::initializer_list<platform::ui::ViewController*>{gBatch, gDetail, gEvaluation, gNow,
                                                              gFinished})
        screen->view()->resize(375, 667);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    (void)Mapper::toRecord<ShiYan>(value);

    // The batch detail: the batch itself (top level or under "batch") and its members.
    for (const QJsonValue& batchValue : {value, value.toObject().value("batch")}) {
        const auto batch = Mapper::toRecord<InBatchOrderDetailModel>(batchValue);
        const auto members = Mapper::toRecords<InOrderDetailModel>(batch.orders);
        (void)Mapper::toJson(batch);
        for (int i = 0; i < members.size() && i < kRowsDrawn; ++i) (void)Mapper::toJson(members[i]);
    }
    // The batch screen as its detail reply leaves it.
    gBatch->batchDetailReplied(value);
    draw(gBatch->view());

    // The job detail: the card as the reply leaves it, then after each pushed status.
    const auto detail = Mapper::toRecord<BusinessDetailModel>(value);
    gDetail->model = detail;
    gDetail->tableView->reloadData();
    draw(gDetail->view());
    if (detail.business) {
        gDetail->businessConfirm();
        gDetail->businessChange();
        gDetail->businessOrderCancel();
        gDetail->businessFinish();
        draw(gDetail->view());
    }
    gEvaluation->businessDetailModel = detail;
    gEvaluation->tableView->reloadData();
    draw(gEvaluation->view());

    // The provider's lists.
    const auto jobs = Mapper::toRecords<InBusinessDetailModel>(
        Mapper::toRecord<BusinessHistoryModel>(value).business);
    gNow->show(jobs);
    draw(gNow->view());
    gFinished->show(jobs);
    draw(gFinished->view());
    return 0;
}
