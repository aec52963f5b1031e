// Screenshots of the statistics (figures, the month list open), the notices (folded and
// unfolded), the feedback list, form and answer, written only when COURIER_SHOTS_DIR names
// a folder:
//   COURIER_SHOTS_DIR=/tmp/shots build/tests/test_reports --gtest_filter='ReportScreenshots*'

#include "centre/FiltrateView.h"
#include "centre/MonthStatisticsViewController.h"
#include "centre/NoticeTableViewController.h"
#include "centre/SuggestController.h"
#include "centre/TextListCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "ReportsTestEnv.h"

namespace {

class ReportScreenshots : public ReportsTestEnv {
  protected:
    void SetUp() override {
        if (qEnvironmentVariable("COURIER_SHOTS_DIR").isEmpty())
            GTEST_SKIP() << "set COURIER_SHOTS_DIR to write screenshots";
        ReportsTestEnv::SetUp();
        signInCourier();
    }
    void transition() { advance(platform::ui::NavigationController::kTransitionMs); }
};

TEST_F(ReportScreenshots, Statistics) {
    admin("/admin/situation", {{"courierId", QString::fromStdString(courierId)},
                               {"year", 2026},
                               {"month", 6},
                               {"orders", 128},
                               {"mileages", 356.48},
                               {"cancels", 1},
                               {"pushs", 3},
                               {"takeout", 2}});
    auto* page = open<MonthStatisticsViewController>();
    waitForRequests("/postman/situation", 1);
    shot("statistics.png");
    tap(page->filtrateView->btnArr.first());
    shot("statistics-months.png");
    tap(QString::fromUtf8("btnArr"));
    tap(page->filtrateView->btnArr.first());
    tap(platform::ui::WidgetTree::findByText(window.get(), QString::fromUtf8("6月")));
    waitForRequests("/postman/situation", 2);
    tap(page->filtrateView->btnArr.first());
    shot("statistics-months-chosen.png");
}

TEST_F(ReportScreenshots, Notices) {
    admin("/admin/notices",
          {{"subject", "春节补贴通知"},
           {"content",
            "各位跑客：因春节期间订单量大幅增加，平台将于除夕至初六期间对每单额外"
            "补贴三元，补贴将在订单完成后自动计入余额。请大家注意交通安全，按时取送，"
            "遇到恶劣天气请及时联系客服调整配送时间。祝大家新春快乐，阖家幸福！"},
           {"createAt", "2026-01-20 10:00:00"}});
    admin("/admin/notices", {{"subject", "系统维护"},
                             {"content", "今晚零点至一点系统维护，期间暂停派单。"},
                             {"createAt", "2026-02-01 18:00:00"}});
    admin("/admin/notices", {{"subject", "<b>天气提醒</b>"},
                             {"content", "明日有暴雨，请注意安全。"},
                             {"createAt", "2026-03-05 07:30:00"}});
    QObject owner;
    auto* page = new NoticeTableViewController(&owner);
    open(page);
    waitForRequests("/notice", 1);
    shot("notices-folded.png");
    tap(static_cast<TextListCell*>(page->tableView->cellForRow(0))->moreTextBtn);
    shot("notices-unfolded.png");
}

TEST_F(ReportScreenshots, Suggestions) {
    const QString me = QString::fromStdString(courierId);
    admin("/admin/suggestions", {{"courierId", me},
                                 {"touch", 1},
                                 {"proposal", "收件人电话打不通"},
                                 {"createAt", "2026-05-02 08:12:00"},
                                 {"answer", "您好，已联系发件人核实收件人电话，请稍后重试。"},
                                 {"answerAt", "2026-05-02 09:40:00"}});
    admin("/admin/suggestions", {{"courierId", me},
                                 {"validation", 1},
                                 {"other", 1},
                                 {"proposal", "验证码收不到"},
                                 {"createAt", "2026-05-03 19:05:00"}});
    auto* list = open<SuggestController>();
    waitForRequests("/postman/suggestion/list", 1);
    shot("suggestions.png");
    tap(list->collectionView->cellForRow(1));
    transition();
    shot("suggestion-answer.png");
    tap(QStringLiteral("leftBarButtonItem"));
    transition();
    tap(QStringLiteral("addSuggestionView"));
    transition();
    shot("suggestion-form-empty.png");
    tap(QStringLiteral("timeOut"));
    tap(QStringLiteral("otherQuestions"));
    platform::ui::WidgetTree::typeText(
        find("textFieldSuggest"),
        QString::fromUtf8("收件人留的电话是空号，联系不上，请帮忙核实。"));
    processEvents();
    shot("suggestion-form.png");
    tap(QStringLiteral("submitSuggests"));
    waitForRequests("/postman/suggestion", 1);
    transition();
    waitForRequests("/postman/suggestion/list", 2);
    shot("suggestions-after-send.png");
}

}  // namespace
