// A task screen acts on the record it was opened for: the errand task, the batch screen and
// a job's detail, each with a second record (errand, batch or job) opened over it and closed
// again. Back on the first screen, its button shows its own record's state and its step goes
// out for its own order, batch or job, whatever the second screen put in the holders.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "BatchScreenEnv.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/BatchOrderListCell.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"

namespace {

enum class Kind { Errand, Batch, Job };

const char* nameOf(Kind k) {
    return k == Kind::Errand ? "Errand" : k == Kind::Batch ? "Batch" : "Job";
}

class ScreenRecord : public BatchScreenEnv,
                     public ::testing::WithParamInterface<std::tuple<Kind, Kind>> {
  protected:
    // A record of `kind` the courier holds, its screen opened as a grab or a list opens it.
    // The errand is taken (state 4, arrived): its button is "已送达"; a second errand is
    // only taken on (state 3, not arrived); the batch waits for its pick-up; the job for the
    // customer's confirmation.
    struct Opened {
        QString id;
        QString phone;  // an errand's receiver
        QPointer<platform::ui::ViewController> screen;
    };

    Opened open(Kind kind, bool first) {
        Opened o;
        switch (kind) {
            case Kind::Errand: {
                QJsonObject fields{{"phone", first ? "13911112222" : "13933334444"}};
                if (first) {
                    fields.insert("state", 4);
                    fields.insert("arriveAt", "2026-12-16 10:00:00");
                }
                const QJsonObject order = grabOrder(fields);
                o.id = order.value("id").toString();
                o.phone = order.value("phone").toString();
                o.screen = openTask();
                break;
            }
            case Kind::Batch: {
                const QJsonObject held = holdBatch(1, 2);
                o.id = held.value("id").toString();
                o.screen = openBatch(o.id, 3);
                break;
            }
            case Kind::Job: {
                QJsonObject fields{{"state", 3}, {"postmanId", QString::fromStdString(courierId)}};
                o.id = service->service().addJob(fields).value("id").toString();
                BusinessOrderDetailHelper::manager().businessId = o.id;
                o.screen = new BusinessOrderDetailsTableViewController;
                nav->pushViewController(o.screen, false);
                settle();
                break;
            }
        }
        return o;
    }

    // Types into the field `name` of the window.
    void type(const char* name, const QString& text) {
        QWidget* w = platform::ui::WidgetTree::find(window.get(), QLatin1String(name));
        ASSERT_TRUE(w) << name;
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
        if (auto* edit = qobject_cast<QTextEdit*>(w)) edit->setPlainText(text);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(text);
    }
};

}  // namespace

TEST_P(ScreenRecord, BackOnTheFirstScreenItsButtonAndItsStepAreItsOwn) {
    const auto [firstKind, secondKind] = GetParam();
    const Opened first = open(firstKind, true);
    ASSERT_TRUE(first.screen);
    const Opened second = open(secondKind, false);
    ASSERT_TRUE(second.screen);
    ASSERT_NE(first.id, second.id);
    ASSERT_EQ(nav->topViewController(), second.screen.data());

    // The courier backs out of the second screen to the first.
    nav->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(nav->topViewController(), first.screen.data());

    switch (firstKind) {
        case Kind::Errand: {
            auto* task = qobject_cast<WorkDetailsViewController*>(first.screen);
            EXPECT_EQ(task->NowWorkTotalButton->title(), QStringLiteral("已送达"))
                << "the first order's state, not the second's";
            // The receiver's code and the delivery go for the first order and its receiver.
            ASSERT_TRUE(tap("NowWorkTotalButton"));
            ASSERT_TRUE(tap("getCodeButton"));
            ASSERT_TRUE(waitSent("/code"));
            settle();
            EXPECT_EQ(service->requestsTo("/code").back().query("phone"),
                      first.phone.toStdString());
            type("getVerificationCodeTextField", "123456");
            const size_t before = service->requestsTo("/postman/order/sendto").size();
            ASSERT_TRUE(tap("certainButton"));
            ASSERT_TRUE(waitSent("/postman/order/sendto", before + 1));
            settle();
            EXPECT_EQ(lastBody("/postman/order/sendto").value("id").toString(), first.id);
            break;
        }
        case Kind::Batch: {
            auto* screen = qobject_cast<BatchOrderDetailListViewController*>(first.screen);
            batch = screen;  // the rows read below are this screen's
            EXPECT_EQ(screen->batchRightButtonView->title(), QStringLiteral("已取货"));
            EXPECT_TRUE(plainRow(0)) << "the rows of the batch's own state";
            ASSERT_TRUE(tap("batchRightButton"));
            ASSERT_TRUE(waitSent("/postman/order/batch/take"));
            settle();
            EXPECT_EQ(service->requestsTo("/postman/order/batch/take").back().query("id"),
                      first.id.toStdString());
            break;
        }
        case Kind::Job: {
            auto* screen = qobject_cast<BusinessOrderDetailsTableViewController*>(first.screen);
            EXPECT_EQ(screen->jobId(), first.id);
            ASSERT_TRUE(tap("rightBarButtonItem"));
            type("textView", QStringLiteral("临时有事"));
            ASSERT_TRUE(tap("submitButton"));
            ASSERT_TRUE(waitSent("/postman/business/cancel"));
            settle();
            EXPECT_EQ(lastBody("/postman/business/cancel").value("id").toString(), first.id);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, ScreenRecord,
                         ::testing::Combine(::testing::Values(Kind::Errand, Kind::Batch, Kind::Job),
                                            ::testing::Values(Kind::Errand, Kind::Batch,
                                                              Kind::Job)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "Under" +
                                    nameOf(std::get<1>(info.param));
                         });
