#include "support/QtTestMain.h"

int main(int argc, char** argv) {
    // The referral pages embed a web page; these tests check its address, not the page, so
    // they leave the page engine unloaded, unless COURIER_SHOTS_DIR asks for pictures of
    // the pages for a person to look at.
    if (qEnvironmentVariableIsEmpty("COURIER_SHOTS_DIR"))
        qputenv("COURIER_WEBENGINE_MODULE", "/nonexistent/courier_webengine.so");
    return runQtTests(argc, argv);
}
