// Push messages of every shape fed to a live home screen through both intake paths: the
// remote notification the delegate hands over, and the push client's custom message.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "dispatch/HomePageViewController.h"
#include "platform/clock/Clock.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/FakePushClient.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

namespace {
platform::VirtualClock* gClock = nullptr;
HomePageViewController* gHome = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroying it in the exit handlers races other statics.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    static QTemporaryDir dir;
    platform::DataDirectory::set(dir.path());
    gClock = &platform::installVirtualClock();
    platform::installPushClient(std::make_unique<platform::FakePushClient>());
    platform::SpeechSynthesizer::shared().setBackend(
        std::make_unique<platform::FakeSpeechBackend>());
    // Nothing listens here: requests the screen makes fail without reaching anyone.
    platform::Settings::shared().set("apiBase", "http://127.0.0.1:9");
    platform::Settings::shared().set("geocoderBase", "http://127.0.0.1:9");
    auto* window = new platform::ui::PhoneWindow();
    gHome = new HomePageViewController();
    window->setRootViewController(new platform::ui::NavigationController(gHome));
    window->makeKeyAndVisible();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QVariantMap payload = doc.object().toVariantMap();
    gHome->addNSNotification(payload);
    platform::NotificationCenter::defaultCenter().post(
        platform::PushNotification::DidReceiveMessage, payload);
    gClock->advance(30000);  // speech ends, countdowns lapse
    QCoreApplication::processEvents();
    return 0;
}
