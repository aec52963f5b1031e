#pragma once
// The main of a test program: an offscreen QApplication, then every test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

#include "core/ChangeList.h"
#include "platform/app/NameLookups.h"
#include "platform/app/ProcessMemory.h"

// Which changes the test program may send.
enum class ListedChanges {
    Only,  // every change sent must stand in the app's list of changes
    Any,   // the request layer's own tests send changes to paths of their own
};

inline int runQtTests(int argc, char** argv, ListedChanges changesSent = ListedChanges::Only) {
    // Tests allocate under the app's memory settings (platform/app/ProcessMemory.h).
    platform::configureProcessMemory();
    // Name lookups are bounded as the app's are (platform/app/NameLookups.h).
    platform::configureNameLookups();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test is heard (their speech keeps the app's clock); the sound test turns it on.
    qputenv("COURIER_AUDIO_OUTPUT", "off");
    // Drive scripts wait for what they expect as long as ctest lets a test run.
    qputenv("COURIER_DRIVE_WAIT_FLOOR", "240");
    // Qt WebEngine starts only in an application made with shared OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Test programs run side by side on every core: each keeps its worker threads few.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    ::testing::InitGoogleTest(&argc, argv);
    // A change the list does not hold fails the test that sent it.
    if (changesSent == ListedChanges::Only)
        changes::watchSends([](const QString& method, const QString& path) {
            ADD_FAILURE() << "a change not in the list of changes was sent: "
                          << method.toStdString() << ' ' << path.toStdString();
        });
    return RUN_ALL_TESTS();
}
