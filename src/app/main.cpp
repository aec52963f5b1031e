// Process entry: sets up the data directory, settings and clock, hands control to the
// application delegate and runs the event loop (or a drive script, then quits).
//
//   courier-app [--data DIR] [--settings FILE] [--drive FILE] [--out DIR]

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/resource.h>

#include "app/AppDelegate.h"
#include "app/DriveScript.h"
#include "platform/app/Application.h"
#include "platform/app/NameLookups.h"
#include "platform/app/ProcessMemory.h"
#include "platform/app/ThreadCensus.h"
#include "platform/clock/Clock.h"
#include "platform/settings/Settings.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/Font.h"

int main(int argc, char** argv) {
    // The allocator's settings for the whole process (large pictures go back to the system
    // when freed, map tiles reuse the heap), made before any thread starts.
    platform::configureProcessMemory();
    // Name lookups that are not answered end within seconds, so the process's end does too.
    platform::configureNameLookups();
    // The web view's engine (loaded when the first page opens) can start only in an
    // application made with shared OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("courier");

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"data", "Data directory.", "dir"});
    parser.addOption({"settings", "Settings file (JSON).", "file"});
    parser.addOption({"drive", "Run a drive script on the virtual clock, then quit.", "file"});
    parser.addOption({"out", "Output folder of the drive script.", "dir", "out"});
    parser.process(app);

    // Settings that cannot be used stop the app here, before anything starts, with what is
    // wrong with them.
    QStringList problems = platform::Settings::shared().loadAtStart(
        parser.isSet("settings") ? std::optional(parser.value("settings")) : std::nullopt);
    // An empty --data would make the working folder the data folder, one of white space a
    // folder named so in it.
    if (parser.isSet("data") && parser.value("data").trimmed().isEmpty())
        problems << QStringLiteral("no data folder named (--data is empty or white space)");
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            std::fprintf(stderr, "courier-app: %s\n", problem.toUtf8().constData());
        return 2;
    }
    if (parser.isSet("data")) platform::DataDirectory::set(parser.value("data"));

    platform::VirtualClock* clock = nullptr;
    if (parser.isSet("drive")) {
        clock = &platform::installVirtualClock(QDateTime::currentMSecsSinceEpoch());
        // A drive run is not heard, so its speech keeps the virtual clock (a script may turn
        // it on with "setting audioOutput on").
        platform::Settings::shared().set("audioOutput", "off");
    }

    platform::ui::installAppFont();

    AppDelegate delegate;
    platform::Application::shared().setDelegate(&delegate);
    delegate.didFinishLaunchingWithOptions({});

    if (!parser.isSet("drive")) {
        const int status = app.exec();
        platform::Application::shared().terminate();
        platform::Application::shared().setDelegate(nullptr);
        return status;
    }

    const QString out = QDir(parser.value("out")).absolutePath();
    // Keep each announcement as a WAV file in the output folder (not in the data folder: an
    // announcement speaks a customer's address, and the data folder keeps none after the
    // sign-out).
    if (auto* espeak = dynamic_cast<platform::EspeakBackend*>(
            &platform::SpeechSynthesizer::shared().backend())) {
        espeak->setAudioWrittenHandler(
            [out, n = 0](const QString& /*pcmPath*/,
                         const platform::EspeakBackend::Audio& audio) mutable {
                const QByteArray wav = platform::EspeakBackend::wav(audio.pcm, audio.sampleRate);
                const QString name = QString::asprintf("speech-%02d.wav", ++n);
                // Owner-only and atomic, like every file the app writes.
                platform::DataDirectory::writeFile(out + "/" + name, wav);
            });
    }
    DriveScript drive(clock, out);
    const DriveScript::Result result = drive.runFile(parser.value("drive"));
    for (const QString& line : result.log) std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);  // ru_maxrss is in KiB on Linux
    std::fprintf(stdout, "drive: %d steps, %d screenshots, peak memory %.1f MiB, %s\n",
                 result.stepsRun, int(result.screenshots.size()), usage.ru_maxrss / 1024.0,
                 result.ok ? "ok" : "FAILED");
    if (!result.ok) std::fprintf(stdout, "drive: %s\n", result.error.toUtf8().constData());
    std::fflush(stdout);
    QElapsedTimer ending;
    ending.start();
    platform::Application::shared().terminate();
    platform::Application::shared().setDelegate(nullptr);
    const double endSeconds = ending.elapsed() / 1000.0;
    // Whatever was in flight, every thread of ours has been stopped and waited for by now.
    std::string left;
    for (const std::string& name : platform::threadsOfOursLeft(60 * 1000))
        left += " \"" + name + "\"";
    std::fprintf(stdout, "drive: ended in %.1f s, threads of ours left:%s\n", endSeconds,
                 left.empty() ? " none" : left.c_str());
    std::fflush(stdout);
    return result.ok ? 0 : 1;
}
