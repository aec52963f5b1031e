// The app as its own process: a drive script signs in, opens a web page from the settings
// page and ends with the page still open, or grabs an order and ends while the task page's
// map is decoding its tiles; the process then returns from main and tears itself down, which
// must end in a normal exit, whatever the page or the pictures did. By then every thread of
// ours (workers, connection threads, the push client's) has been stopped and waited for: the
// drive's last line says none is left.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "map/TestPictures.h"
#include "support/AppTestEnv.h"
#include "support/BrokerFixture.h"
#include "support/DefaultsFile.h"
#include "support/HostileBroker.h"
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
wait-text 已发送成功 10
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

// An admitted courier signs in, goes on duty and grabs an order near by; the drive ends as
// soon as a tile of the task page's map is being decoded.
const char* kOpenMap =
    R"(post ${apiBase}/admin/couriers {"id":"40071","phone":"13800000472","name":"李跑客","state":2}
tap guidePage4
advance 1
wait-push 60
type registerPhoneNumber 13800000472
tap getCodeButton
fetch CODE ${apiBase}/admin/code?phone=13800000472&type=0 code
wait-text 已发送成功 10
advance 1
type registerVerificationCode ${CODE}
tap loginButton
wait-name HomePageViewController 10
advance 1
wait 0.5
advance 1
tap circleButton
wait-text 听单中 10
advance 1
post ${apiBase}/admin/orders {"courierId":"40071","type":1,"startLatitude":34.7476,"startLongitude":113.6253,"start":"郑州市金水区花园路","startAddr2":"国贸360","end":"郑州市二七区","endAddr2":"德化街","shipping":12.5}
wait-text 抢单 10
tap circleButton
wait-name WorkDetailsViewController 10
advance 1
wait-decoding 60
say map loading
)";

const char* kNoThreadLeft = "threads of ours left: none";

// The first run's guide page, then a few seconds in which the push client tries its broker
// (a first attempt, and once a first connection is closed, the next one a second later).
const char* kTryTheBroker = R"(tap guidePage4
advance 1
wait 4
say ending
)";

// What the app's end may take at most: its own bounds are a few seconds (the push client's
// network thread 5 s, an access manager's connection thread 5 s), far below the minutes a
// connection attempt to a host that drops every packet lasts; the rest is room for a loaded
// machine.
constexpr int kEndBoundMs = 30 * 1000;

// Starts the app on a drive script in `dir` (its data and output folders there too).
void startDrive(QProcess& app, const QProcessEnvironment& env, const QTemporaryDir& dir,
                const QString& script) {
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(COURIER_APP),
              {"--data", dir.filePath("data"), "--drive", script, "--out", dir.filePath("out")});
}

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
        startDrive(*run.process, env, *run.dir, script.fileName());
        runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
        SCOPED_TRACE(run.c->name);
        ASSERT_TRUE(run.process->waitForFinished(kPatienceMs));
        const QString output = QString::fromUtf8(run.process->readAll());
        EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.process->exitCode(), run.c->exitCode) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(run.c->output))) << output.toStdString();
        EXPECT_TRUE(output.contains(kNoThreadLeft)) << output.toStdString();
        const auto page = run.service->requestsTo(kTermsPage);
        EXPECT_EQ(page.size(), run.c->refused ? 0u : 1u);
        if (QString(run.c->name) == "redirect")
            EXPECT_EQ(run.service->requestsTo("/views/weixin/aboutus.html").size(), 1u);
    }
}

// Every tile is a photo of 4000 x 3000 pixels, a tenth of a second or more to decode, so the
// process returns from main while tiles are being decoded and more wait their turn.
TEST_F(ExitEndToEnd, QuittingWithTheMapLoadingExitsNormally) {
    BrokerFixture broker;
    std::string error;
    ASSERT_TRUE(broker.start(&error)) << error;
    LocalServiceFixture service(broker.url());
    ASSERT_TRUE(service.started());
    service::ScriptedReply tile;
    tile.contentType = "image/jpeg";
    tile.body = jpegOf(photoLike(QSize(4000, 3000)), false).toStdString();
    tile.once = false;
    service.script("/big/tile.jpg", tile);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("open-map.drive"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(kOpenMap);
    script.close();

    const QString base = QString::fromStdString(service.baseUrl());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name :
         {"COURIER_API_BASE", "COURIER_GEOCODER_BASE", "COURIER_ROUTE_BASE", "COURIER_WEB_BASE"})
        env.insert(name, base);
    env.insert("COURIER_TILE_BASE", base + "/big/tile.jpg?z={z}&x={x}&y={y}");
    env.insert("COURIER_PUSH_BROKER", QString::fromStdString(broker.url()));
    env.insert("COURIER_POSITION", "34.7466,113.6253");
    QProcess app;
    startDrive(app, env, dir, script.fileName());
    ASSERT_TRUE(app.waitForFinished(kPatienceMs));
    const QString output = QString::fromUtf8(app.readAll());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("map loading")) << output.toStdString();
    EXPECT_TRUE(output.contains(kNoThreadLeft)) << output.toStdString();
    EXPECT_FALSE(service.requestsTo("/big/tile.jpg").empty());
}

// The push broker's host gone bad in each way it can: the app's end is bounded all the same.
// It exits normally soon after its drive ends, every thread of ours stopped and what it stored
// on disk. (libmosquitto's own loop reconnects with a blocking connect(): to a host that drops
// every attempt, that took over two minutes, and the end waited for it.) Over TLS too, with a
// host that drops every attempt or takes the connection and never answers the handshake.
TEST_F(ExitEndToEnd, TheEndIsBoundedWhateverThePushBrokerDoes) {
    using Kind = HostileBroker::Kind;
    struct Run {
        Kind kind;
        bool tls;
        std::unique_ptr<HostileBroker> broker;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<QProcess> process;
    };
    LocalServiceFixture service;
    ASSERT_TRUE(service.started());
    const QString base = QString::fromStdString(service.baseUrl());
    // The runs go side by side: each has its own broker's host and data folder.
    std::vector<Run> runs;
    const struct {
        Kind kind;
        bool tls;
    } brokers[] = {{Kind::DropsAfterAFirstConnection, false},
                   {Kind::DropsEverything, false},
                   {Kind::Silent, false},
                   {Kind::Refuses, false},
                   {Kind::DropsEverything, true},
                   {Kind::Silent, true}};
    for (const auto& [kind, tls] : brokers) {
        Run run{kind, tls, std::make_unique<HostileBroker>(kind), std::make_unique<QTemporaryDir>(),
                std::make_unique<QProcess>()};
        std::string error;
        ASSERT_TRUE(run.broker->start(&error)) << HostileBroker::name(kind) << ": " << error;
        ASSERT_TRUE(run.dir->isValid());
        QFile script(run.dir->filePath("try-the-broker.drive"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kTryTheBroker);
        script.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* name : {"COURIER_API_BASE", "COURIER_GEOCODER_BASE", "COURIER_ROUTE_BASE",
                                 "COURIER_WEB_BASE"})
            env.insert(name, base);
        env.insert("COURIER_PUSH_BROKER",
                   QString::fromStdString(tls ? run.broker->tlsUrl() : run.broker->url()));
        startDrive(*run.process, env, *run.dir, script.fileName());
        runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
        const std::string name =
            std::string(HostileBroker::name(run.kind)) + (run.tls ? " (TLS)" : "");
        SCOPED_TRACE(name);
        QProcess& app = *run.process;
        // The drive's summary line, then the end.
        QByteArray output;
        QDeadlineTimer patience(kPatienceMs);
        while (!output.contains("peak memory") && app.state() != QProcess::NotRunning &&
               !patience.hasExpired()) {
            app.waitForReadyRead(1000);
            output += app.readAll();
        }
        ASSERT_TRUE(output.contains("peak memory")) << output.constData();
        const bool ended = app.waitForFinished(kEndBoundMs);
        if (!ended) {
            app.kill();
            app.waitForFinished();
        }
        output += app.readAll();
        ASSERT_TRUE(ended) << "still running " << kEndBoundMs / 1000 << " s after its drive ended\n"
                           << output.constData();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output.constData();
        EXPECT_EQ(app.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("ending")) << output.constData();
        EXPECT_TRUE(output.contains(kNoThreadLeft)) << output.constData();
        const QRegularExpressionMatch took =
            QRegularExpression("ended in ([0-9.]+) s").match(QString::fromUtf8(output));
        ASSERT_TRUE(took.hasMatch()) << output.constData();
        std::printf("the end with a broker that %s took %s s\n", name.c_str(),
                    took.captured(1).toUtf8().constData());
        EXPECT_LT(took.captured(1).toDouble(), kEndBoundMs / 1000.0);
        EXPECT_TRUE(
            defaultsOnDisk(run.dir->filePath("data/defaults.dat")).contains("CFBundleVersion"));
        if (run.kind == Kind::DropsAfterAFirstConnection)
            EXPECT_EQ(run.broker->connectionsTaken(), 1);
    }
}
