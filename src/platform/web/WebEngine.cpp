/*
 * Finds the web engine plugin, loads it at most once and remembers it for the whole process.
 * engine() runs the checks and the load only on its first call and records the outcome in one
 * function-local State. Every later call, and isLoaded(), error() and modulePath(), only reads
 * that State, so a failure is never retried. findModule() chooses the file, and fail() records and
 * logs why the load stopped.
 */
#include "platform/web/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/web/WebEngineModule.h"

namespace platform::web {

namespace {

// The one file name looked for in each candidate folder.
constexpr const char* kModuleName = "courier_webengine.so";

// The outcome of the single load attempt, shared by every static accessor.
struct State {
    bool tried = false;
    Engine* engine = nullptr;
    // Kept for the life of the process (never deleted): the module's code must outlive
    // every page.
    QPluginLoader* loader = nullptr;
    QString error;
    QString path;
};

State& state() {
    static State s;
    return s;
}

// The environment variable wins even when its file does not exist, in which case the loader fails
// and reports why. Otherwise the first folder, in the listed order, that holds kModuleName is
// used.
QString findModule() {
    const QString fromEnv = qEnvironmentVariable("COURIER_WEBENGINE_MODULE");
    if (!fromEnv.isEmpty()) return QFileInfo(fromEnv).absoluteFilePath();
    QStringList dirs;
#ifdef COURIER_WEBENGINE_MODULE_DIR
    dirs << QStringLiteral(COURIER_WEBENGINE_MODULE_DIR);
#endif
    const QString appDir = QCoreApplication::applicationDirPath();
    dirs << appDir + "/plugins" << appDir + "/../plugins";
    for (const QString& dir : dirs) {
        const QFileInfo file(QDir(dir).filePath(kModuleName));
        if (file.exists()) return file.absoluteFilePath();
    }
    return QString();
}

// error() is non-empty only after this has run, which is why it reads as "" while nothing has
// failed.
void fail(State& s, const QString& why) {
    s.error = why;
    Log::line(QStringLiteral("web engine: ") + why);
}

}  // namespace

Engine* WebEngine::engine() {
    State& s = state();
    // tried is set before any check, so a first call that fails stays failed and later calls
    // return nullptr without looking again.
    if (s.tried) return s.engine;
    s.tried = true;
    if (!QCoreApplication::instance()) {
        fail(s, QStringLiteral("no application"));
        return nullptr;
    }
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        fail(s, QStringLiteral("the application was created without "
                               "Qt::AA_ShareOpenGLContexts; pages cannot be shown"));
        return nullptr;
    }
    s.path = findModule();
    if (s.path.isEmpty()) {
        fail(s, QStringLiteral("module %1 not found").arg(QLatin1String(kModuleName)));
        return nullptr;
    }
    // A value the environment already sets is left as it is.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    s.loader = new QPluginLoader(s.path);
    QObject* instance = s.loader->instance();
    // instance() is null when the file cannot be loaded, and a plugin whose root object is not an
    // Engine is also treated as a failure, with the loader's errorString() as the reason.
    s.engine = instance ? qobject_cast<Engine*>(instance) : nullptr;
    if (!s.engine) {
        fail(s, QStringLiteral("cannot load %1: %2").arg(s.path, s.loader->errorString()));
        return nullptr;
    }
    Log::line(QStringLiteral("web engine: loaded %1").arg(s.path));
    return s.engine;
}

bool WebEngine::isLoaded() { return state().engine != nullptr; }

QString WebEngine::error() { return state().error; }

QString WebEngine::modulePath() { return state().path; }

}  // namespace platform::web
