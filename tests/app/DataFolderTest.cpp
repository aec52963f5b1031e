// The folder given with --data: one the app makes (with the folders above it that were
// missing) is owner-only; one that was there before keeps its permissions, also a shared one
// (the sticky bit of a temporary folder) and another program's file in it. The app's own
// files are owner-only in each.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "AppProcess.h"
#include "support/AppTestEnv.h"

namespace {

// The permission bits of `path`, sticky bit included (QFileInfo has no word for it).
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

}  // namespace

class DataFolderTest : public AppTestEnv {};

TEST_F(DataFolderTest, AFolderThatWasThereKeepsItsModeAndTheAppsFilesAreOwnerOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString drive = apptest::writeStartedDrive(dir);
    ASSERT_FALSE(drive.isEmpty());

    const struct Case {
        const char* name;
        const char* folder;
        int modeBefore;    // -1: not there before
        int modeAfter;     // of the folder and of each folder the app made above it
        const char* made;  // the folders above it the app makes
    } cases[] = {
        {"shared for reading", "shared", 0755, 0755, nullptr},
        {"shared like a temporary folder", "temporary", 01777, 01777, nullptr},
        {"new, below a new folder", "new/data", -1, 0700, "new"},
    };
    std::vector<std::unique_ptr<QProcess>> apps;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(c.folder);
        if (c.modeBefore >= 0) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(c.modeBefore)), 0);
            QFile other(folder + "/other-program.txt");
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("not the app's");
            other.close();
            ASSERT_EQ(::chmod(QFile::encodeName(other.fileName()).constData(), 0644), 0);
        }
        apps.push_back(apptest::startApp({"--data", folder, "--drive", drive, "--out",
                                          dir.filePath(QStringLiteral("out-%1").arg(apps.size()))},
                                         {}, QProcess::MergedChannels));
    }
    for (size_t i = 0; i < apps.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        QProcess& app = *apps[i];
        ASSERT_TRUE(app.waitForFinished(kPatienceMs));
        const QString output = QString::fromUtf8(app.readAll());
        ASSERT_EQ(app.exitCode(), 0) << output.toStdString();
        ASSERT_TRUE(output.contains("started")) << output.toStdString();

        const QString folder = dir.filePath(c.folder);
        EXPECT_EQ(modeOf(folder), c.modeAfter) << std::oct << modeOf(folder);
        if (c.made) EXPECT_EQ(modeOf(dir.filePath(c.made)), 0700);
        if (c.modeBefore >= 0) {
            EXPECT_EQ(modeOf(folder + "/other-program.txt"), 0644);
            EXPECT_TRUE(output.contains("others may")) << output.toStdString();
        }
        // The app wrote its files: its defaults at the end, its push registration id.
        const QStringList own =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(own.contains("defaults.dat")) << own.join(", ").toStdString();
        for (const QString& name : own) {
            if (name == "other-program.txt") continue;
            const int mode = modeOf(folder + "/" + name);
            const int ownerOnly = QFileInfo(folder + "/" + name).isDir() ? 0700 : 0600;
            EXPECT_EQ(mode, ownerOnly) << name.toStdString() << " " << std::oct << mode;
        }
    }
}
