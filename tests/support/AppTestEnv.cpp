/*
 * Gives each test a fresh app state and the tools to drive it: running queued events, moving the
 * virtual clock, tapping widgets and waiting on conditions. SetUp clears the session first, then
 * points app data at a new temporary directory, installs a virtual clock, resets each shared
 * holder, picks a log sink and starts capturing log lines. TearDown handles what is still queued
 * and writes user defaults out while the directory still exists. waitFor spins the event loop
 * against real time, while advance moves only the virtual clock.
 */
#include "AppTestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>
#include <cstdio>

#include "core/BusinessOrderDetailHelper.h"
#include "core/CourierSession.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WidgetTree.h"

void AppTestEnv::SetUp() {
    // Nobody is signed in at a test's start (reset while an earlier test's clock still runs).
    CourierSession::shared().resetForTests();
    // Each test gets a new directory; replacing dir_ destroys the previous QTemporaryDir, which
    // removes its folder.
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    platform::DataDirectory::set(dir_->path());
    // advance moves this clock, so clock stays null until SetUp has run.
    clock = &platform::installVirtualClock();
    platform::Settings::shared().resetForTests();
    platform::UserDefaults::standard().resetForTests();
    platform::CookieStore::shared().resetForTests();
    platform::NotificationCenter::defaultCenter().resetForTests();
    platform::ui::Screen::resetForTests();
    Singletonbrko::resetForTests();
    PostmanImformationHelper::resetForTests();
    OrderDetailHelper::resetForTests();
    BusinessOrderDetailHelper::resetForTests();
    // Quiet unless COURIER_TEST_LOG is set: then the app's log lines go to the test's output
    // with the wall-clock time, to follow a test that fails only on a busy machine.
    if (qEnvironmentVariableIsSet("COURIER_TEST_LOG"))
        platform::Log::setSink([](const QString& line) {
            // Wall-clock time, not the virtual clock, which a test may hold still.
            const QByteArray time = QTime::currentTime().toString("HH:mm:ss.zzz").toLatin1();
            std::fprintf(stderr, "%s %s\n", time.constData(), line.toUtf8().constData());
        });
    else
        platform::Log::setSink([](const QString&) {});
    platform::Log::startCapture();
}

void AppTestEnv::TearDown() {
    processEvents();
    CourierSession::shared().resetForTests();
    // What the test stored is written before its data directory goes.
    platform::UserDefaults::standard().synchronize();
    platform::Log::stopCapture();
    platform::NotificationCenter::defaultCenter().resetForTests();
}

void AppTestEnv::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not deliver deleteLater requests at this level, so they are sent here,
    // and objects a handler released are gone before the test looks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Events queued before the move run first, so the timers they start count from the current virtual
// time; the second pass runs the handlers of timers that came due, e.g. a 1000 ms toast closes on
// advance(1000).
void AppTestEnv::advance(qint64 ms) {
    processEvents();
    clock->advance(ms);
    processEvents();
}

bool AppTestEnv::tapWithoutEvents(const QWidget* root, const QString& name) {
    QString error;
    const bool ok = platform::ui::WidgetTree::tap(root, name, &error);
    // ADD_FAILURE does not stop the test; the caller decides from the returned false.
    if (!ok) ADD_FAILURE() << "tap " << name.toStdString() << ": " << error.toStdString();
    return ok;
}

bool AppTestEnv::nothingInFlight() {
    processEvents();
    return platform::RequestManager::allInFlight() == 0;
}

// done is checked before any event runs, so a condition that already holds returns at once;
// otherwise events run for up to 20 ms per pass until realMs of real time has passed.
bool AppTestEnv::waitFor(const std::function<bool()>& done, int realMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
