// Process entry: sets up the data directory, settings and clock, hands control to the
// application delegate and runs the event loop (or a drive script, then quits).
//
//   courier-app [--data DIR] [--settings FILE] [--drive FILE] [--out DIR]

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "app/AppDelegate.h"
#include "app/DriveScript.h"
#include "platform/app/Application.h"
#include "platform/clock/Clock.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/Font.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("courier");

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"data", "Data directory.", "dir"});
    parser.addOption({"settings", "Settings file (JSON).", "file"});
    parser.addOption({"drive", "Run a drive script on the virtual clock, then quit.", "file"});
    parser.addOption({"out", "Output folder of the drive script.", "dir", "out"});
    parser.process(app);

    if (parser.isSet("data")) platform::DataDirectory::set(parser.value("data"));
    if (parser.isSet("settings")) platform::Settings::shared().loadFile(parser.value("settings"));

    platform::VirtualClock* clock = nullptr;
    if (parser.isSet("drive")) clock = &platform::installVirtualClock(QDateTime::currentMSecsSinceEpoch());

    platform::ui::installAppFont();

    AppDelegate delegate;
    platform::Application::shared().setDelegate(&delegate);
    delegate.didFinishLaunchingWithOptions({});

    if (!parser.isSet("drive")) return app.exec();

    DriveScript drive(clock, QDir(parser.value("out")).absolutePath());
    const DriveScript::Result result = drive.runFile(parser.value("drive"));
    for (const QString& line : result.log) std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fprintf(stdout, "drive: %d steps, %d screenshots, %s\n", result.stepsRun,
                 int(result.screenshots.size()), result.ok ? "ok" : "FAILED");
    std::fflush(stdout);
    platform::Application::shared().setDelegate(nullptr);
    return result.ok ? 0 : 1;
}
