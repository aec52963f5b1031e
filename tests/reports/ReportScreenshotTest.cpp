// The statistics, notice and feedback pages with data from the local service, driven by
// tour/statistics.drive, tour/notices.drive and tour/suggestions.drive, whose expect steps
// check each page. The screenshots go to COURIER_SHOTS_DIR when it names a folder:
//   COURIER_SHOTS_DIR=/tmp/shots build/tests/test_reports --gtest_filter='ReportScreenshots*'

#include "app/DriveScript.h"
#include "centre/MonthStatisticsViewController.h"
#include "centre/NoticeTableViewController.h"
#include "centre/SuggestController.h"
#include "ReportsTestEnv.h"
#include "support/Screenshots.h"

namespace {

class ReportScreenshots : public ReportsTestEnv {
  protected:
    void SetUp() override {
        ReportsTestEnv::SetUp();
        signInCourier();
    }
    // Runs the script; every screenshot it names is a picture of the phone window.
    void run(const char* script, int screenshots) {
        DriveScript drive(clock, testshots::dir());
        drive.setVariable("courierId", QString::fromStdString(courierId));
        drive.setVariable("apiBase", QString::fromStdString(service->baseUrl()));
        const auto result =
            drive.runFile(QStringLiteral(COURIER_SOURCE_DIR "/tour/") + QLatin1String(script));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.screenshots.size(), screenshots);
        QString why;
        EXPECT_TRUE(testshots::arePhoneShots(result.screenshots, &why)) << why.toStdString();
    }
};

TEST_F(ReportScreenshots, Statistics) {
    open<MonthStatisticsViewController>();
    run("statistics.drive", 4);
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
    QObject home;  // the notice page belongs to its home screen
    open(new NoticeTableViewController(&home));
    run("notices.drive", 2);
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
                                 {"proposal", "验证码收不到"},
                                 {"createAt", "2026-05-03 19:05:00"}});
    open<SuggestController>();
    run("suggestions.drive", 6);
}

}  // namespace
