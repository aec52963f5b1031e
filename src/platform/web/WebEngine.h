#pragma once
// Loads the web engine module (Qt WebEngine, built apart) into the process the first time a
// page needs it, and keeps it for the life of the process.
//
// Before loading it sets QTWEBENGINE_DISABLE_SANDBOX=1 when the process runs as root
// (Chromium refuses to start there with its sandbox on) and only then. The application
// must have been created with Qt::AA_ShareOpenGLContexts set (main() and the test mains
// do so): Qt WebEngine cannot start in a QApplication made without it, so the module is
// then not loaded at all and every page stays empty.
//
// Where the module is looked for: $COURIER_WEBENGINE_MODULE (a file), the build's plugin
// folder, then "plugins" beside the executable and one folder up.

#include <QString>

namespace platform::web {

class Engine;

class WebEngine {
  public:
    // The engine, loaded on the first call; nullptr when it cannot start (see error()).
    static Engine* engine();
    // Whether the module has been loaded into this process.
    static bool isLoaded();
    // Why the engine could not start ("" while it has not failed).
    static QString error();
    // The module's file as found (absolute), "" when none.
    static QString modulePath();
};

}  // namespace platform::web
