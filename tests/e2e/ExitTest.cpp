// The app as its own process: a drive script signs in, opens a web page from the settings
// page and ends with the page still open; the process then returns from main and tears
// itself down, which must end in a normal exit, whatever the page did.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

namespace {

// Signs in by SMS code on a first run, opens the terms page from the settings page and waits
// until it has loaded (and drawn) or failed.
const char* kOpenPage = R"(set PHONE 13800000071
tap guidePage4
advance 1
type registerPhoneNumber ${PHONE}
tap getCodeButton
fetch CODE ${apiBase}/admin/code?phone=${PHONE}&type=0 code
wait 0.3
advance 5
type registerVerificationCode ${CODE}
tap loginButton
wait-name HomePageViewController 10
advance 1
tap leftBarButtonItem
advance 1
tap rightBarButtonItem
advance 1
wait-name commonProblemButton 5
tap TermsOfService
advance 1
wait-name webView 10
wait-page 60
)";

const char* kTermsPage = "/views/weixin/service.html";

}  // namespace

class ExitEndToEnd : public AppTestEnv {};

// A page shown, a 404, a refused connection and a redirect (the page sends the view on to
// another one): each run ends as its script says (0 when the page loaded, 1 when the script's
// wait for the page saw the load fail), never by a signal.
TEST_F(ExitEndToEnd, QuittingWithAWebPageOpenExitsNormally) {
    const struct Case {
        const char* name;
        bool refused;      // the web host's port takes no connection
        int status;        // the page's reply (0: the service's own page)
        const char* body;  // its HTML
        int exitCode;
        const char* output;  // a line the run prints
    } cases[] = {
        {"page", false, 0, "", 0, "page open"},
        {"404", false, 404, "<html><body>not here</body></html>", 1, "the page did not load"},
        {"refused", true, 0, "", 1, "the page did not load"},
        {"redirect", false, 200,
         "<html><head><meta http-equiv=\"refresh\" "
         "content=\"0; url=/views/weixin/aboutus.html\"></head></html>",
         0, "page open"},
    };
    struct Run {
        const Case* c;
        std::unique_ptr<LocalServiceFixture> service;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<QProcess> process;
    };
    // The runs go side by side: each has its own service and data folder.
    std::vector<Run> runs;
    for (const Case& c : cases) {
        Run run{&c, std::make_unique<LocalServiceFixture>(), std::make_unique<QTemporaryDir>(),
                std::make_unique<QProcess>()};
        ASSERT_TRUE(run.service->started());
        ASSERT_TRUE(run.dir->isValid());
        const QString base = QString::fromStdString(run.service->baseUrl());
        if (c.status) run.service->script(kTermsPage, {c.status, "text/html", c.body});
        QFile script(run.dir->filePath("open-page.drive"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kOpenPage);
        script.write("say page open\n");
        script.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("COURIER_API_BASE", base);
        env.insert("COURIER_GEOCODER_BASE", base);
        env.insert("COURIER_ROUTE_BASE", base);
        env.insert("COURIER_POSITION", "34.7466,113.6253");
        // Port 9 (discard) of loopback: nothing listens there.
        env.insert("COURIER_WEB_BASE", c.refused ? QStringLiteral("http://127.0.0.1:9") : base);
        run.process->setProcessEnvironment(env);
        run.process->setProcessChannelMode(QProcess::MergedChannels);
        run.process->start(QStringLiteral(COURIER_APP),
                           {"--data", run.dir->filePath("data"), "--drive", script.fileName(),
                            "--out", run.dir->filePath("out")});
        runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
        SCOPED_TRACE(run.c->name);
        ASSERT_TRUE(run.process->waitForFinished(kPatienceMs));
        const QString output = QString::fromUtf8(run.process->readAll());
        EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.process->exitCode(), run.c->exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(run.c->output))) << output.toStdString();
        const auto page = run.service->requestsTo(kTermsPage);
        EXPECT_EQ(page.size(), run.c->refused ? 0u : 1u);
        if (QString(run.c->name) == "redirect")
            EXPECT_EQ(run.service->requestsTo("/views/weixin/aboutus.html").size(), 1u);
    }
}
