/*
 * Test helpers for the batch detail screen, built on the task-screen environment. They create
 * batches on the local service, push the screen and wait for its detail request, read and tap
 * table rows, and reset state between table-driven cases. openBatch() and reappear() both count
 * the detail requests before acting and then wait for one more, so a test goes on only after the
 * screen's own fetch is answered. `batch` is a QPointer, so it turns null once the screen is
 * destroyed.
 */
#include "BatchScreenEnv.h"

#include <QJsonArray>

#include "core/OrderDetailHelper.h"
#include "core/SessionCookie.h"
#include "platform/log/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/dial/Dialler.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BatchOrderListCell.h"
#include "tasks/BatchOrderListTakeCell.h"

void BatchScreenEnv::SetUp() {
    TaskScreenEnv::SetUp();
    // The dialler's and share sheet's test state is reset after the base setup, so each test's
    // dialled and offered lists start from their reset state.
    platform::Dialler::resetForTests();
    platform::ShareSheet::resetForTests();
}

QJsonObject BatchScreenEnv::holdBatch(int type, int count, int state, int memberState) {
    const QString me = QString::fromStdString(courierId);
    QJsonArray members;
    // Each member gets an end address, remark and mileage from its index (1.26, 2.26, and so on).
    // Member ids and phones are not set here; memberId() and memberPhone() read them from the
    // batch the service returns.
    for (int i = 0; i < count; ++i)
        members.append(QJsonObject{{"postman", me},
                                   {"state", memberState},
                                   {"end", QStringLiteral("郑州市金水区经%1路").arg(i + 1)},
                                   {"remark", QStringLiteral("第%1件").arg(i + 1)},
                                   {"mileage", 1.26 + i}});
    return service->service().addBatch(QJsonObject{{"type", type},
                                                   {"state", state},
                                                   {"postmanId", me},
                                                   {"fromPhone", "13700000007"},
                                                   {"orders", members}});
}

QString BatchScreenEnv::memberId(const QJsonObject& batch, int i) {
    // An index past the end gives an undefined JSON value, so the result is an empty string rather
    // than a crash.
    return batch.value("orders").toArray().at(i).toObject().value("id").toString();
}

QString BatchScreenEnv::memberPhone(const QJsonObject& batch, int i) {
    return batch.value("orders").toArray().at(i).toObject().value("phone").toString();
}

BatchOrderDetailListViewController* BatchScreenEnv::openBatch(const QString& batchId,
                                                              qint64 orderState) {
    // The screen reads its batch id and state from the shared holder, so both must be set before
    // the push.
    auto& t = OrderDetailHelper::shareOrderDefault();
    t.OrderId = batchId;
    t.orderState = orderState;
    // Counting the existing detail requests first makes the wait look for this screen's request,
    // not one left from an earlier open.
    const size_t before = service->requestsTo("/order/batch/detail").size();
    batch = new BatchOrderDetailListViewController;
    nav->pushViewController(batch, false);
    // Events are processed so that the pushed screen loads and sends its request before the wait
    // starts.
    processEvents();
    EXPECT_TRUE(waitSent("/order/batch/detail", before + 1));
    settle();
    return batch;
}

void BatchScreenEnv::reappear() {
    const size_t before = service->requestsTo("/order/batch/detail").size();
    // Pushing and popping a plain screen makes the batch screen appear again, which sends another
    // detail request.
    nav->pushViewController(new platform::ui::ViewController, false);
    nav->popViewControllerAnimated(false);
    processEvents();
    EXPECT_TRUE(waitSent("/order/batch/detail", before + 1));
    settle();
}

BatchOrderListCell* BatchScreenEnv::plainRow(int row) const {
    // Scrolling first makes the table create the row's cell. qobject_cast returns null when the
    // row holds the other kind of cell, which is how the tests tell plain rows from take rows.
    batch->batchOrderDetailListTableView->scrollToRow(row);
    return qobject_cast<BatchOrderListCell*>(batch->batchOrderDetailListTableView->cellForRow(row));
}

BatchOrderListTakeCell* BatchScreenEnv::takeRow(int row) const {
    batch->batchOrderDetailListTableView->scrollToRow(row);
    return qobject_cast<BatchOrderListTakeCell*>(
        batch->batchOrderDetailListTableView->cellForRow(row));
}

bool BatchScreenEnv::tapInRow(int row, const char* name) {
    batch->batchOrderDetailListTableView->scrollToRow(row);
    auto* cell = batch->batchOrderDetailListTableView->cellForRow(row);
    // A missing cell fails the test but still returns false, so the caller's ASSERT can stop the
    // test.
    EXPECT_NE(cell, nullptr) << "row " << row;
    if (!cell) return false;
    QWidget* target = cell->findChild<QWidget*>(QLatin1String(name));
    QString error;
    // A missing child widget and a refused tap both give false; `error` is only filled by the tap.
    const bool ok = target && platform::ui::WidgetTree::tap(target, &error);
    EXPECT_TRUE(ok) << name << ": " << error.toStdString();
    // Events are processed so the tap's handlers run before the caller checks the screen.
    processEvents();
    return ok;
}

QString BatchScreenEnv::right() const { return batch->batchRightButtonView->title(); }
QString BatchScreenEnv::left() const { return batch->batchLeftButton->title(); }

void BatchScreenEnv::startAtHome() {
    // Setting the stack to home alone drops every pushed screen. The 5 s advance lets the last
    // case's toasts run out.
    nav->setViewControllers({home});
    settle();
    advance(5000);
    // Scripts and requests are cleared after the stack reset and the advance, so requests caused
    // by those steps do not count against the next case.
    service->clearScripts();
    service->clearRequests();
    platform::Log::startCapture();
    // A fresh sign-in token rebuilds the session, and copying it to the defaults lets a new home
    // screen find it as after a real sign-in.
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    SessionCookie::copyToDefaults();
    platform::UserDefaults::standard().setObject("phone", "13912345678");
}
