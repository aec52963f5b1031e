#pragma once
// The app itself as a process, for the tests that look at how it starts: offscreen, its API
// and push broker on loopback's port 9 (discard), where nothing listens, on a drive script
// that only says "started".

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace apptest {

// Writes the drive script into `dir`; returns its path (empty when it cannot be written).
inline QString writeStartedDrive(const QTemporaryDir& dir) {
    QFile drive(dir.filePath(QStringLiteral("started.drive")));
    if (!drive.open(QIODevice::WriteOnly) || drive.write("say started\n") < 0) return {};
    return drive.fileName();
}

// Starts the app with `arguments`, the environment above and the variables of `extra`, in
// `workingFolder` when one is given.
inline std::unique_ptr<QProcess> startApp(
    const QStringList& arguments, const QList<std::pair<const char*, const char*>>& extra = {},
    QProcess::ProcessChannelMode channels = QProcess::SeparateChannels,
    const QString& workingFolder = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("COURIER_API_BASE", "http://127.0.0.1:9");
    env.insert("COURIER_PUSH_BROKER", "mqtt://127.0.0.1:9");
    for (const auto& [name, value] : extra) env.insert(name, value);
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(env);
    app->setProcessChannelMode(channels);
    if (!workingFolder.isEmpty()) app->setWorkingDirectory(workingFolder);
    app->start(QStringLiteral(COURIER_APP), arguments);
    return app;
}

}  // namespace apptest
