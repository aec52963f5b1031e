// A courier's day in one process: the app as it starts (application delegate, the MQTT push
// client, the home screen the delegate keeps) on the virtual clock, against a mosquitto
// broker of its own and the local service (courier-service) on loopback, each in a process
// of its own so that only the app's memory is counted; then order after order pushed,
// grabbed (tour/grab.drive) and cancelled, each cancel ending on a fresh home screen.
//
// It prints the process's resident memory every 50 orders, the growth per 100 orders after
// the first 50 (what is made once is in by then; the slope that fits those samples best), the
// orders handled per minute, the screens alive at the end by class, and the position reports of
// three 20-second cycles after the last order. The growth and the pace need 100 orders or
// more; fewer (the test command's smoke run takes one) only show that the day still runs.
//
//   courier_day [ORDERS]      (default 300)

#include <httplib.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/DriveScript.h"
#include "dispatch/HomePageViewController.h"
#include "platform/app/Application.h"
#include "platform/app/NameLookups.h"
#include "platform/app/ProcessMemory.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ViewController.h"
#include "support/BrokerFixture.h"

namespace {

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000) return false;
        pump();
    }
    return true;
}

// The local service in a process of its own, and its admin routes.
class Service {
  public:
    bool start(const std::string& brokerUrl, const QString& dataDir) {
        process_.setProgram(QStringLiteral(COURIER_SERVICE));
        process_.setArguments(
            {"--port", "0", "--broker", QString::fromStdString(brokerUrl), "--data", dataDir});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
        static const QRegularExpression listening(QStringLiteral("listening on (http\\S+)"));
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        // Until it says where it listens (however long a busy machine keeps it from saying so
        // within a given second), while it runs; a minute at most.
        if (!process_.waitForStarted(60000)) return false;
        while (timer.elapsed() < 60000 && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(1000);
            out += process_.readAll();
            const auto m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                base_ = m.captured(1);
                const QUrl url(base_);
                client_ = std::make_unique<httplib::Client>(url.host().toStdString(), url.port());
                return true;
            }
        }
        return false;
    }
    ~Service() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    QString base() const { return base_; }
    QJsonObject post(const std::string& path, const QJsonObject& body) {
        const auto reply =
            client_->Post(path, QJsonDocument(body).toJson().toStdString(), "application/json");
        return reply ? QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object()
                     : QJsonObject();
    }
    int requestsTo(const std::string& path) {
        const auto reply = client_->Get("/admin/requests?path=" + path);
        if (!reply) return -1;
        return int(QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))
                       .object()
                       .value("requests")
                       .toArray()
                       .size());
    }
    void clearRequests() { client_->Delete("/admin/requests"); }
    // The push id the service holds for a courier (empty when none, or not read).
    QString pushIdOf(const QString& courierId) {
        const auto reply = client_->Get("/admin/couriers/" + courierId.toStdString());
        if (!reply) return QString();
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))
            .object()
            .value("postman")
            .toObject()
            .value("pushId")
            .toString();
    }

  private:
    QProcess process_;
    QString base_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::configureProcessMemory();
    platform::configureNameLookups();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int orders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    QTemporaryDir dir;
    platform::DataDirectory::set(dir.path());
    platform::VirtualClock& clock = platform::installVirtualClock();
    platform::Log::setSink([](const QString&) {});

    BrokerFixture broker;
    std::string error;
    if (!broker.start(&error)) {
        std::fprintf(stderr, "courier_day: the broker did not start: %s\n", error.c_str());
        return 1;
    }
    QTemporaryDir serviceDir;
    Service service;
    if (!service.start(broker.url(), serviceDir.path())) {
        std::fprintf(stderr, "courier_day: the local service did not start\n");
        return 1;
    }
    const QString base = service.base();
    auto& settings = platform::Settings::shared();
    for (const char* key : {"apiBase", "webBase", "geocoderBase", "routeBase"})
        settings.set(key, base);
    settings.set("tileBase", base + "/tiles");
    settings.set("pushBroker", QString::fromStdString(broker.url()));
    settings.set("position", "34.7466,113.6253");
    settings.set("bundleVersion", "1");
    settings.set("audioOutput", "off");
    // Announcements end on the virtual clock, unheard.
    auto speech = std::make_unique<platform::FakeSpeechBackend>();
    platform::FakeSpeechBackend* announcements = speech.get();
    platform::SpeechSynthesizer::shared().setBackend(std::move(speech));

    // An admitted courier on duty who signed in before.
    const QJsonObject courier =
        service.post("/admin/couriers",
                     {{"id", "88001"}, {"phone", "13800000888"}, {"name", "李跑客"}, {"state", 3}});
    const QString courierId = courier.value("postman").toObject().value("id").toString();
    const QString session =
        service.post("/admin/sessions", {{"courierId", courierId}}).value("sessionId").toString();
    if (courierId.isEmpty() || session.isEmpty()) {
        std::fprintf(stderr, "courier_day: no courier in the service\n");
        return 1;
    }
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "1");
    defaults.setObject("phone", "13800000888");
    defaults.setObject("cookie", session);

    auto* delegate = new AppDelegate();
    platform::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions({});

    QFile grabFile(QStringLiteral(COURIER_SOURCE_DIR "/tour/grab.drive"));
    if (!grabFile.open(QIODevice::ReadOnly)) return 1;
    const QString order = QString::fromUtf8(grabFile.readAll()) +
                          "tap rightBarButtonItem\nadvance 0.3\ntap submitButton\n"
                          "wait-name HomePageViewController 20\nadvance 1\n";
    auto run = [&](const QString& script) {
        DriveScript runner(&clock, dir.path());
        runner.setVariable("courierId", courierId);
        const DriveScript::Result result = runner.run(script);
        if (!result.ok)
            std::fprintf(stderr, "courier_day: %s\n", result.error.toUtf8().constData());
        return result.ok;
    };
    if (!run("wait-name HomePageViewController 20\nwait-text 听单中 20\nwait-push 20\n")) return 1;
    // An offer reaches the courier through the push id the service holds for him: the first
    // order is offered once the service holds this client's id, not merely once the client has
    // registered with the broker (the id is sent after that, and answered in real time).
    const bool bound = waitUntil([&] {
        const QString id = platform::pushClient().registrationID();
        return !id.isEmpty() && service.pushIdOf(courierId) == id;
    });
    if (!bound) {
        std::fprintf(stderr, "courier_day: the service never got the push id\n");
        return 1;
    }

    std::printf("orders  RSS MiB\n");
    std::printf("%6d  %7.1f\n", 0, residentMiB());
    std::vector<std::pair<double, double>> samples;  // orders, RSS from 50 orders on
    QElapsedTimer elapsed;
    qint64 msAt50 = 0;
    elapsed.start();
    for (int n = 1; n <= orders; ++n) {
        if (!run(order)) return 1;
        // What the stand-in for the speech engine records of each announcement is no part
        // of the app.
        announcements->spoken.clear();
        announcements->parameters.clear();
        // A home screen opens the list of accepted orders by itself once after a sign-in
        // when the courier holds one: the courier closes it.
        auto* nav = qobject_cast<platform::ui::NavigationController*>(
            delegate->window()->rootViewController());
        waitUntil([&] {
            // A screen pushed meanwhile (the list a late sign-in opens) slides in.
            if (nav->isTransitioning())
                clock.advance(platform::ui::NavigationController::kTransitionMs);
            return !nav->isTransitioning() && platform::RequestManager::allInFlight() == 0;
        });
        if (!qobject_cast<HomePageViewController*>(nav->topViewController()) &&
            !run("tap leftBarButtonItem\nadvance 1\n"))
            return 1;
        waitUntil([] { return platform::RequestManager::allInFlight() == 0; });
        if (n % 50 == 0) {
            pump();
            const double rss = residentMiB();
            std::printf("%6d  %7.1f\n", n, rss);
            std::fflush(stdout);
            if (n == 50) msAt50 = elapsed.elapsed();
            samples.push_back({double(n), rss});
        }
    }
    // The growth is the slope of the straight line that fits the samples best (least
    // squares), so that one sample's ups and downs do not decide it.
    double meanN = 0, meanRss = 0;
    for (const auto& [n, rss] : samples) meanN += n, meanRss += rss;
    meanN /= std::max<double>(1, double(samples.size()));
    meanRss /= std::max<double>(1, double(samples.size()));
    double covariance = 0, variance = 0;
    for (const auto& [n, rss] : samples)
        covariance += (n - meanN) * (rss - meanRss), variance += (n - meanN) * (n - meanN);
    const double growth = variance > 0 ? covariance / variance * 100 : 0;
    const double perMinute =
        (orders - 50) * 60000.0 / std::max<qint64>(1, elapsed.elapsed() - msAt50);

    QMap<QString, int> live;
    for (auto* screen : delegate->window()->findChildren<platform::ui::ViewController*>())
        ++live[QString::fromLatin1(screen->metaObject()->className())];
    QStringList screens;
    for (auto it = live.begin(); it != live.end(); ++it)
        screens << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());

    service.clearRequests();
    for (int cycle = 0; cycle < 3; ++cycle) {
        clock.advance(20000);
        waitUntil([&] {
            return service.requestsTo("/postman/position") > cycle &&
                   platform::RequestManager::allInFlight() == 0;
        });
    }
    const int reports = service.requestsTo("/postman/position");

    if (samples.size() >= 2) {
        std::printf("RSS growth per 100 orders after the first 50: %.2f MiB\n", growth);
        std::printf("orders per minute after the first 50: %.1f\n", perMinute);
    } else {
        std::printf("RSS growth and pace: 100 orders or more are needed\n");
    }
    std::printf("screens alive: %s\n", screens.join(", ").toUtf8().constData());
    std::printf("position reports per 20 s cycle after the last order: %.1f\n", reports / 3.0);

    platform::Application::shared().terminate();
    platform::Application::shared().setDelegate(nullptr);
    delete delegate->window();
    delete delegate;
    return 0;
}
