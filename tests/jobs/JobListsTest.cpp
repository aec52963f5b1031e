// The provider's job container and its two lists against the local service: what each
// list asks and when, the rows, the empty-list picture, replies that say nothing or come
// late, row taps, the evaluation button, the tabs and "GoHomepage".

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

#include "JobsTestEnv.h"
#include "support/StatelessReplies.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/OrderDetailHelper.h"
#include "dispatch/lists/ListViewController.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BusinessDetailViewController.h"
#include "tasks/BusinessOrderDetailsTableViewController.h"
#include "tasks/WorkDetailsViewController.h"
#include "tasks/jobs/BusinessFinishCell.h"
#include "tasks/jobs/BusinessFinishTableViewController.h"
#include "tasks/jobs/BusinessNowWorkCell.h"
#include "tasks/jobs/BusinessNowWorkTableViewController.h"
#include "tasks/jobs/EvaluateListTableViewController.h"

using platform::ui::alpha;

namespace {

class JobListsTest : public JobsTestEnv {
  protected:
    static QStringList ids(const QList<InBusinessDetailModel>& jobs) {
        QStringList out;
        for (const auto& j : jobs) out << j.ID;
        return out;
    }
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }
    static std::string listReply(const QStringList& jobIds) {
        QJsonArray jobs;
        for (const QString& id : jobIds) jobs.append(QJsonObject{{"id", id}, {"state", 3}});
        return QJsonDocument(QJsonObject{{"state", 0}, {"business", jobs}}).toJson().toStdString();
    }
};

}  // namespace

// Both lists ask at once when the container comes into view, whatever tab is in front, and
// again whenever a screen above it goes; switching tabs asks nothing.
TEST_F(JobListsTest, BothListsLoadOnEveryAppearanceAndTabsLoadNothing) {
    const QString waiting = addJob({{"state", 3}}), confirmed = addJob({{"state", 4}}),
                  done = addJob({{"state", 5}});
    addJob({{"state", -1}});
    auto* lists = openLists();
    EXPECT_EQ(lists->title(), "订单详情");
    EXPECT_EQ(sorted(listTypesAsked()), (QStringList{"1", "2"}));
    for (const auto& r : service->requestsTo(kList)) {
        const std::string target = r.target;
        EXPECT_TRUE(target == "/postman/business/list?page=1&limit=150&type=1" ||
                    target == "/postman/business/list?page=1&limit=150&type=2")
            << target;
    }
    EXPECT_EQ(ids(lists->businessNowWorkVC()->businessNowWorkDataSourceAry()),
              (QStringList{waiting, confirmed}));
    EXPECT_EQ(ids(lists->businessFinishVC()->businessFinishDataSourceAry()), QStringList{done});

    for (const char* tab : {"businessFinishButton", "businessFinishButton", "businessNowWorkButton",
                            "businessFinishButton"})
        tap(QString::fromLatin1(tab));
    settle();
    EXPECT_EQ(count(kList), 2u);
    EXPECT_EQ(lists->number, 1);
    EXPECT_EQ(lists->shownList(), lists->businessFinishVC());
    EXPECT_EQ(lists->businessFinishButton()->backgroundColor(), QColor(255, 211, 7));
    EXPECT_EQ(lists->businessNowWorkButton()->backgroundColor(), QColor(Qt::white));

    // Back from a job detail: both again.
    tap("BusinessFinishCell");
    settle();
    ASSERT_EQ(topClass(), "BusinessOrderDetailsTableViewController");
    popTop();
    settle();
    EXPECT_EQ(sorted(listTypesAsked()), (QStringList{"1", "1", "2", "2"}));
    EXPECT_EQ(lists->number, 1) << "the tab in front stays";
}

TEST_F(JobListsTest, Rows) {
    const QString waiting = addJob({{"state", 3},
                                    {"pCategoryName", "维修服务"},
                                    {"categoryName", "空调维修"},
                                    {"createAt", "2016-06-01 09:30:00"}});
    const QString confirmed = addJob({{"state", 4}});
    auto* lists = openLists();
    auto* now = lists->businessNowWorkVC();
    EXPECT_EQ(now->tableView()->rowHeight(), 138);
    auto* row = static_cast<BusinessNowWorkCell*>(now->cellAt(0));
    EXPECT_EQ(row->businessStateLabel->text(), "待确认");
    EXPECT_EQ(row->businessPcategoryNameLabel->text(), "维修服务");
    EXPECT_EQ(row->businessCategoryNameLabel->text(), "空调维修");
    EXPECT_EQ(row->businessDownTimeLabel->text(), "2016_06_01 09:30:00");
    EXPECT_EQ(static_cast<BusinessNowWorkCell*>(now->cellAt(1))->businessStateLabel->text(),
              "已确认");

    // A row tap opens the detail of that row's job.
    ASSERT_TRUE(now->tableView()->selectRow(1));
    settle();
    auto* detail = qobject_cast<BusinessOrderDetailsTableViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->jobId(), confirmed);
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessId, confirmed);
    Q_UNUSED(waiting);
}

// "未评价" for a job not evaluated (its button does nothing), "查看评价" otherwise (it opens
// that job's evaluation); cells scrolled out and reused show their own job's title.
TEST_F(JobListsTest, EvaluationButtonByTitle) {
    QStringList jobIds;
    for (int i = 0; i < 12; ++i)
        jobIds << addJob({{"state", 5}, {"evaluation", i % 3 == 0 ? 0 : 1 + i % 5}});
    auto* lists = openLists();
    tap("businessFinishButton");
    auto* finished = lists->businessFinishVC();
    ASSERT_EQ(finished->businessFinishDataSourceAry().size(), 12);
    for (int i = 0; i < 12; ++i) {
        auto* cell = static_cast<BusinessFinishCell*>(finished->cellAt(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->seeEvaluateButton->title(), i % 3 == 0 ? "未评价" : "查看评价") << i;
    }
    EXPECT_LT(finished->tableView()->cellCount(), 12) << "cells are reused";

    auto* notEvaluated = static_cast<BusinessFinishCell*>(finished->cellAt(9));
    tap(notEvaluated->seeEvaluateButton);
    advance(400);
    EXPECT_EQ(nav->topViewController(), lists);
    EXPECT_TRUE(BusinessOrderDetailHelper::manager().businessTwoId.isNull());

    auto* evaluated = static_cast<BusinessFinishCell*>(finished->cellAt(10));
    tap(evaluated->seeEvaluateButton);
    advance(400);
    EXPECT_EQ(topClass(), "EvaluateListTableViewController");
    EXPECT_EQ(BusinessOrderDetailHelper::manager().businessTwoId, jobIds.at(10));
    settle();
    EXPECT_EQ(QString::fromStdString(service->requestsTo(kDetail).back().target),
              "/business/detail?id=" + jobIds.at(10));
}

// An empty list shows "没有订单信息" with its picture, at the places taken from the list's
// height at set-up; a later reply with jobs hides them.
TEST_F(JobListsTest, EmptyList) {
    auto* lists = openLists();
    auto* now = lists->businessNowWorkVC();
    EXPECT_TRUE(now->isPlaceholderShown());
    EXPECT_EQ(alpha(now->noNumberImageView), 1);
    EXPECT_EQ(now->noNumberImageView->imageName(), "xinxi_icon@3x");
    EXPECT_FALSE(now->noNumberImageView->image().isNull());
    EXPECT_EQ(now->noNumberImageView->geometry(), QRect(375 / 2 - 70, 667 - 400, 140, 120));
    EXPECT_EQ(now->noNumberLabel->geometry(), QRect(375 / 2 - 55, 667 - 275, 110, 50));
    EXPECT_TRUE(platform::ui::WidgetTree::findByText(window.get(), "没有订单信息"));
    if (const QString shots = qEnvironmentVariable("COURIER_SHOTS_DIR"); !shots.isEmpty())
        platform::ui::WidgetTree::saveScreenshot(window.get(), shots + "/jobs-empty.png");

    addJob();
    coverAndUncover();
    EXPECT_EQ(count(kList), 4u);
    EXPECT_EQ(now->businessNowWorkDataSourceAry().size(), 1);
    EXPECT_FALSE(now->isPlaceholderShown());
    EXPECT_EQ(alpha(now->noNumberImageView), 0);
    EXPECT_TRUE(lists->businessFinishVC()->isPlaceholderShown());
}

// A refusal, a reply without jobs that says so by its state, and a failed request leave the
// rows and the empty-list picture as they were.
TEST_F(JobListsTest, RepliesThatSayNothingKeepTheRows) {
    const QString id = addJob();
    auto* lists = openLists();
    auto* now = lists->businessNowWorkVC();
    auto* finished = lists->businessFinishVC();
    ASSERT_EQ(ids(now->businessNowWorkDataSourceAry()), QStringList{id});
    ASSERT_TRUE(finished->isPlaceholderShown());
    const struct {
        const char* what;
        int status;
        const char* body;
    } cases[] = {
        {"refusal", 200, R"({"state":3,"msg":"请重新登录"})"},
        {"refusal with rows", 200, R"({"state":1,"business":[]})"},
        {"server error", 502, R"({"state":0,"business":[]})"},
        {"not JSON", 200, "<html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->scriptStatus(kList, c.status, c.body, false);
        const size_t before = count(kList);
        coverAndUncover();
        ASSERT_EQ(count(kList), before + 2);
        EXPECT_EQ(ids(now->businessNowWorkDataSourceAry()), QStringList{id});
        EXPECT_EQ(now->tableView()->numberOfRows(), 1);
        EXPECT_FALSE(now->isPlaceholderShown());
        EXPECT_TRUE(finished->isPlaceholderShown());
        EXPECT_FALSE(platform::ui::WidgetTree::findByText(window.get(), "请重新登录"));
    }
}

// Rows in a reply without an envelope that says so replace nothing.
TEST_F(JobListsTest, RowsWithoutAStateReplaceNothing) {
    const QString id = addJob();
    auto* lists = openLists();
    auto* now = lists->businessNowWorkVC();
    auto* finished = lists->businessFinishVC();
    const QJsonObject rows{{"business", QJsonArray{QJsonObject{{"id", "other"}, {"state", 3}}}}};
    for (const auto& c : statelessReplies(rows)) {
        SCOPED_TRACE(c.what);
        service->scriptJson(kList, c.body, false);
        const size_t before = count(kList);
        coverAndUncover();
        ASSERT_EQ(count(kList), before + 2);
        EXPECT_EQ(ids(now->businessNowWorkDataSourceAry()), QStringList{id});
        EXPECT_TRUE(finished->isPlaceholderShown());
    }
}

// Replies to an earlier request than the last one a list sent are dropped, however late
// they come.
TEST_F(JobListsTest, AnEarlierReplyComingLateIsDropped) {
    auto* lists = openLists();
    // The next requests of both lists are held back, to be answered late with one job.
    service::ScriptedReply late;
    late.body = listReply({"late"});
    late.held = true;
    late.once = false;
    service->script(kList, late);
    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    popTop();
    ASSERT_TRUE(waitFor([&] { return count(kList) == 4; }));
    // Then at once with two.
    service->scriptJson(kList, listReply({"a", "b"}), false);
    nav->pushViewController(new platform::ui::ViewController, false);
    processEvents();
    popTop();
    auto* now = lists->businessNowWorkVC();
    auto* finished = lists->businessFinishVC();
    ASSERT_TRUE(waitFor(
        [&] {
            return now->businessNowWorkDataSourceAry().size() == 2 &&
                   finished->businessFinishDataSourceAry().size() == 2;
        },
        120000));
    // Now the late replies come.
    service->releaseHeld();
    service->releaseHeld();
    settle();
    EXPECT_EQ(ids(now->businessNowWorkDataSourceAry()), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(finished->businessFinishDataSourceAry()), (QStringList{"a", "b"}));
}

// "GoHomepage" pops the top screen of the stack once per trip to the background: the
// topmost container that pops on it acts (a job detail above it goes), the others do
// nothing, and a task screen popped so leaves no home screen behind.
TEST_F(JobListsTest, GoHomepagePopsOneScreen) {
    addJob();
    auto background = [&] {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoHomepage"));
        advance(400);
        settle();
    };
    auto stack = [&] {
        QStringList out;
        for (auto* screen : nav->viewControllers())
            out << QString::fromLatin1(screen->metaObject()->className());
        return out;
    };
    const QString root = "platform::ui::ViewController", jobs = "BusinessDetailViewController",
                  detail = "BusinessOrderDetailsTableViewController";

    openLists();
    tap("BusinessNowWorkCell");
    settle();
    ASSERT_EQ(stack(), (QStringList{root, jobs, detail}));
    openLists();
    background();
    EXPECT_EQ(stack(), (QStringList{root, jobs, detail})) << "two job containers: one pop";
    background();
    EXPECT_EQ(stack(), (QStringList{root, jobs}));
    background();
    EXPECT_EQ(stack(), QStringList{root});

    // The errand courier's container below a job container: the job container goes alone.
    nav->pushViewController(new ListViewController, false);
    settle();
    openLists();
    background();
    EXPECT_EQ(stack(), (QStringList{root, "ListViewController"}));
    popTop();

    // A task screen above a job container: the container pops it, its page pushes no home.
    openLists();
    OrderDetailHelper::shareOrderDefault().OrderId = QStringLiteral("777");
    OrderDetailHelper::shareOrderDefault().orderState = 3;
    nav->pushViewController(new WorkDetailsViewController, false);
    settle();
    background();
    advance(1000);
    EXPECT_EQ(stack(), (QStringList{root, jobs}));
}

// The job's cancel pop-up open, a reason typed, when the app goes to the background: the
// container pops the job's detail; its pop-up, covered with it, is never over the container
// and goes with the detail, which nothing holds any more. Nothing is sent.
TEST_F(JobListsTest, GoHomepageTakesTheDetailsCancelPopUpAlong) {
    addJob();
    openLists();
    tap("BusinessNowWorkCell");
    settle();
    QPointer<BusinessOrderDetailsTableViewController> detail =
        qobject_cast<BusinessOrderDetailsTableViewController*>(nav->topViewController());
    ASSERT_TRUE(detail);
    tap("rightBarButtonItem");
    ASSERT_EQ(platform::ui::CustomAlertView::presented(window.get()).size(), 1);
    ASSERT_TRUE(platform::ui::WidgetTree::typeText(detail->textView, QStringLiteral("临时有事")));

    platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoHomepage"));
    advance(400);
    settle();
    EXPECT_EQ(topClass(), "BusinessDetailViewController");
    EXPECT_FALSE(detail) << "a covered pop-up holds nothing";
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
    EXPECT_TRUE(window->overlays().isEmpty());
    EXPECT_EQ(count(kCancel), 0u);
}

// The job's cancel sent, its reason typed, then one, two and three trips to the background,
// the reply answered or never coming (it ends on the app's clock): each trip pops one screen
// and leaves one of each kind; the detail is held beneath while its request is out, with
// nothing of it over the window but its progress overlay, and once the request has ended
// nothing of the detail is held, over the window or in the stack beneath.
TEST_F(JobListsTest, TheDetailsCancelSentBeforeSeveralTripsHoldsItUntilItEnds) {
    for (const bool answered : {true, false}) {
        for (int trips = 1; trips <= 3; ++trips) {
            SCOPED_TRACE((answered ? "answered, trips " : "never answered, trips ") +
                         std::to_string(trips));
            nav->setViewControllers({nav->viewControllers().first()});
            settle();
            addJob();
            openLists();
            tap("BusinessNowWorkCell");
            settle();
            QPointer<BusinessOrderDetailsTableViewController> detail =
                qobject_cast<BusinessOrderDetailsTableViewController*>(nav->topViewController());
            ASSERT_TRUE(detail);
            tap("rightBarButtonItem");
            ASSERT_EQ(platform::ui::CustomAlertView::presented(window.get()).size(), 1);
            ASSERT_TRUE(
                platform::ui::WidgetTree::typeText(detail->textView, QStringLiteral("临时有事")));
            const size_t sent = count(kCancel);
            service::ScriptedReply reply;
            if (answered) {
                reply.held = true;
                reply.body = R"({"state":0,"msg":"成功"})";
            } else {
                reply.noAnswer = true;
            }
            service->script(kCancel, reply);
            const qint64 sentAt = clock->nowMs();
            tap("submitButton");
            ASSERT_TRUE(waitFor([&] { return count(kCancel) == sent + 1; }));
            for (int trip = 0; trip < trips; ++trip) {
                platform::NotificationCenter::defaultCenter().post(QStringLiteral("GoHomepage"));
                advance(400);  // the pop's slide; the request stays out
                processEvents();
                ASSERT_TRUE(detail) << "held while its request is out";
                EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
                QSet<QString> kinds;
                for (auto* screen : nav->viewControllers()) {
                    const QString kind = QString::fromLatin1(screen->metaObject()->className());
                    EXPECT_FALSE(kinds.contains(kind)) << "two of a kind: " << kind.toStdString();
                    kinds.insert(kind);
                }
            }
            if (answered) {
                service->releaseHeld();
            } else {
                ASSERT_TRUE(waitFor([&] { return platform::RequestManager::allInFlight() == 1; }));
                advance(sentAt + platform::RequestManager::kTimeoutMs - clock->nowMs());
            }
            ASSERT_TRUE(waitFor([&] { return idle(); }));
            advance(5000);
            settle();
            EXPECT_EQ(lastBody(kCancel).value("reason").toString(), QStringLiteral("临时有事"));
            EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
            EXPECT_TRUE(window->overlays().isEmpty());
            if (detail) {
                EXPECT_EQ(nav->topViewController(), detail.data()) << "only on top, never beneath";
                EXPECT_FALSE(platform::ui::ProgressHUD::isShown(detail->view()));
            }
        }
    }
}
