#include <QApplication>
#include <cstring>

#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "support/QtTestMain.h"

// `--store-and-exit DIR KEY VALUE`: stores one default and returns from main at once, as an
// application that quits right after a change does (the store tests run it as a child).
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--store-and-exit") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        platform::DataDirectory::set(QString::fromLocal8Bit(argv[2]));
        platform::UserDefaults::standard().setObject(QString::fromLocal8Bit(argv[3]),
                                                     QString::fromLocal8Bit(argv[4]));
        return 0;
    }
    return runQtTests(argc, argv);
}
