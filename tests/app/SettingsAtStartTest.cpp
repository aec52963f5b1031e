// What a person gives the app at start, its settings file and the environment, is used or
// refused before anything starts, with a message that names the file or the key and its
// value (a password never shown). The cases run what the app runs first
// (Settings::loadAtStart); a few run the app itself for its status and its message.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <unistd.h>

#include "AppProcess.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/sound/AudioPlayer.h"
#include "support/AppTestEnv.h"

using platform::Settings;

namespace {

// The settings file a case names: none, one that is not there, a folder, or one with `json`.
enum class File { None, Missing, Folder, Json };
// Where the case names it: --settings, or COURIER_SETTINGS.
enum class Named { Option, Environment };

struct Case {
    const char* name;
    File file = File::Json;
    QByteArray json;
    QList<std::pair<const char*, QByteArray>> env;  // COURIER_... variables
    // What the messages say, each part in one of them; none: the settings are taken.
    QStringList refused;
    // What holds once the settings are taken.
    std::function<void(const Settings&)> then;
    Named named = Named::Option;
    // One log line names every key the app does not know.
    QString unknownKeysLine;
};

const char* const kSecret = "s3cret";

class SettingsAtStartTest : public AppTestEnv {
  protected:
    void SetUp() override {
        AppTestEnv::SetUp();
        // The test programs keep the app silent through the environment; the cases give
        // their own.
        for (const QString& key : Settings::knownKeys()) unset(Settings::envName(key));
        unset(QStringLiteral("COURIER_SETTINGS"));
    }
    void TearDown() override {
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().toLatin1().constData());
            else
                qputenv(it.key().toLatin1().constData(), it.value());
        }
        Settings::shared().resetForTests();
        AppTestEnv::TearDown();
    }

    void unset(const QString& name) { put(name, QByteArray()); }
    // Sets (or with a null value unsets) a variable until the test ends.
    void put(const QString& name, const QByteArray& value) {
        const QByteArray variable = name.toLatin1();
        if (!saved_.contains(name))
            saved_.insert(name, qEnvironmentVariableIsSet(variable.constData())
                                    ? qgetenv(variable.constData())
                                    : QByteArray());
        if (value.isNull())
            qunsetenv(variable.constData());
        else
            qputenv(variable.constData(), value);
    }

    // Runs what the app runs at start for `c` and checks what comes of it.
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        Settings::shared().resetForTests();
        platform::Log::startCapture();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString path;
        switch (c.file) {
            case File::None:
                break;
            case File::Missing:
                path = dir.filePath("nowhere/settings.json");
                break;
            case File::Folder:
                path = dir.path();
                break;
            case File::Json: {
                path = dir.filePath("settings.json");
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.json);
                break;
            }
        }
        std::optional<QString> option;
        if (!path.isEmpty() && c.named == Named::Option) option = path;
        put("COURIER_SETTINGS", c.named == Named::Environment ? path.toLocal8Bit() : QByteArray());
        for (const auto& [name, value] : c.env) put(name, value);
        const QStringList problems = Settings::shared().loadAtStart(option);
        for (const auto& [name, value] : c.env) unset(name);
        const QString said = problems.join('\n');

        if (c.refused.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << said.toStdString();
            if (c.then) {
                for (const auto& [name, value] : c.env) put(name, value);
                c.then(Settings::shared());
                for (const auto& [name, value] : c.env) unset(name);
            }
        } else {
            EXPECT_EQ(problems.size(), 1) << said.toStdString();
            for (const QString& part : c.refused)
                EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n"
                                                 << said.toStdString();
            if (c.file != File::None)
                EXPECT_TRUE(said.contains(path) || !c.env.isEmpty()) << said.toStdString();
        }
        const QStringList log = platform::Log::captured();
        const QStringList unknownLines = log.filter(QStringLiteral("does not know"));
        if (c.unknownKeysLine.isEmpty()) {
            EXPECT_TRUE(unknownLines.isEmpty()) << unknownLines.join('\n').toStdString();
        } else {
            ASSERT_EQ(unknownLines.size(), 1) << log.join('\n').toStdString();
            EXPECT_TRUE(unknownLines[0].contains(path)) << unknownLines[0].toStdString();
            EXPECT_TRUE(unknownLines[0].contains(c.unknownKeysLine))
                << unknownLines[0].toStdString();
        }
        EXPECT_FALSE(said.contains(kSecret)) << said.toStdString();
        EXPECT_FALSE(log.join('\n').contains(kSecret));
    }

  private:
    QHash<QString, QByteArray> saved_;
};

QString quoted(const char* text) { return QStringLiteral("\"%1\"").arg(text); }

}  // namespace

TEST_F(SettingsAtStartTest, TheFileAndTheValuesAreTakenOrRefusedByName) {
    auto apiBaseIs = [](const char* base) {
        return [base](const Settings& s) { EXPECT_EQ(s.apiBase(), base); };
    };
    auto audio = [](bool on) {
        return [on](const Settings& s) {
            EXPECT_EQ(s.audioOutputOn(), on);
            if (!on) EXPECT_FALSE(platform::AudioPlayer::outputAvailable());
        };
    };
    const QString usable = QStringLiteral("is not an http:// or https:// URL with a host");
    const Case cases[] = {
        // The file.
        {"missing file", File::Missing, {}, {}, {"does not exist"}},
        {"a folder", File::Folder, {}, {}, {"is a folder"}},
        {"missing file named by COURIER_SETTINGS",
         File::Missing,
         {},
         {},
         {"does not exist"},
         {},
         Named::Environment},
        {"trailing comma",
         File::Json,
         "{\n  \"apiBase\": \"http://127.0.0.1:9\",\n}\n",
         {},
         {"is not JSON: object is missing after a comma at offset 38 (line 3, column"}},
        {"key=value", File::Json, "apiBase=http://127.0.0.1:9\n", {}, {"is not JSON", "offset"}},
        {"an array", File::Json, "[{\"apiBase\": \"http://127.0.0.1:9\"}]", {}, {"JSON array"}},
        {"an empty file", File::Json, "", {}, {"is not JSON"}},
        {"an object as a value",
         File::Json,
         R"({"apiBase": {"url": "http://127.0.0.1:9"}})",
         {},
         {"apiBase is an object"}},
        {"unknown keys are named, the others taken",
         File::Json,
         R"({"apiBaseUrl": "http://a", "api_base": "http://b", "apiBase": "http://127.0.0.1:9"})",
         {},
         {},
         apiBaseIs("http://127.0.0.1:9"),
         Named::Option,
         "apiBaseUrl, api_base"},
        {"a BOM, a path prefix and a trailing slash",
         File::Json,
         "\xef\xbb\xbf{\"apiBase\": \"http://127.0.0.1:9/courier/\"}",
         {},
         {},
         apiBaseIs("http://127.0.0.1:9/courier")},
        {"named by COURIER_SETTINGS",
         File::Json,
         R"({"apiBase": "https://api.example"})",
         {},
         {},
         apiBaseIs("https://api.example"),
         Named::Environment},
        {"the environment wins, even over a value that could not work",
         File::Json,
         R"({"apiBase": "api.example"})",
         {{"COURIER_API_BASE", "http://127.0.0.1:9"}},
         {},
         apiBaseIs("http://127.0.0.1:9")},
        {"an empty variable is not set",
         File::Json,
         R"({"apiBase": "http://127.0.0.1:9"})",
         {{"COURIER_API_BASE", ""}},
         {},
         apiBaseIs("http://127.0.0.1:9")},

        // The bases.
        {"apiBase without a scheme, from the environment",
         File::None,
         {},
         {{"COURIER_API_BASE", "127.0.0.1:49419"}},
         {"apiBase", quoted("127.0.0.1:49419"), "COURIER_API_BASE", usable}},
        {"webBase of another scheme",
         File::Json,
         R"({"webBase": "ftp://web.example"})",
         {},
         {"webBase", quoted("ftp://web.example"), usable}},
        {"geocoderBase without a host",
         File::Json,
         R"({"geocoderBase": "http://"})",
         {},
         {"geocoderBase", usable}},
        {"routeBase empty", File::Json, R"({"routeBase": ""})", {}, {"routeBase", usable}},
        {"tileBase without a scheme",
         File::Json,
         R"({"tileBase": "tiles.example/{z}/{x}/{y}"})",
         {},
         {"tileBase", usable}},
        {"tileBase, a template short of {y}",
         File::Json,
         R"({"tileBase": "http://tiles.example/{z}/{x}.png"})",
         {},
         {"tileBase", "{z}, {x} and {y}"}},
        {"tileBase, a template",
         File::Json,
         R"({"tileBase": "https://tiles.example/t.png?z={z}&x={x}&y={y}"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.tileBase(), "https://tiles.example/t.png?z={z}&x={x}&y={y}");
         }},
        {"tileBase empty: no tiles",
         File::Json,
         R"({"tileBase": ""})",
         {},
         {},
         [](const Settings& s) { EXPECT_EQ(s.tileBase(), ""); }},

        // The push broker and its credentials.
        {"pushBroker of another scheme",
         File::Json,
         R"({"pushBroker": "tcp://broker.example"})",
         {},
         {"pushBroker", quoted("tcp://broker.example"), "mqtt:// or mqtts://"}},
        {"pushBroker without a host",
         File::None,
         {},
         {{"COURIER_PUSH_BROKER", "mqtt://"}},
         {"pushBroker", "COURIER_PUSH_BROKER", "mqtt:// or mqtts://"}},
        {"credentials in the broker's URL are used",
         File::Json,
         R"({"pushBroker": "mqtts://courier:s3cret%20pass@broker.example:8883"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.pushUser(), "courier");
             EXPECT_EQ(s.pushPassword(), "s3cret pass");
         }},
        {"credentials in the URL and pushUser",
         File::Json,
         R"({"pushBroker": "mqtt://courier:s3cret@broker.example", "pushUser": "other"})",
         {},
         {"pushBroker", quoted("mqtt://courier:****@broker.example"), "pushUser", "pushPassword"}},
        {"credentials in the URL and pushPassword",
         File::None,
         {},
         {{"COURIER_PUSH_BROKER", "mqtt://courier:s3cret@broker.example"},
          {"COURIER_PUSH_PASSWORD", "s3cret2"}},
         {"pushUser", "pushPassword", "****"}},
        {"a password without a user in the URL",
         File::Json,
         R"({"pushBroker": "mqtt://:s3cret@broker.example"})",
         {},
         {"pushBroker", "password without a user"}},
        {"pushPassword without pushUser",
         File::Json,
         R"({"pushPassword": "s3cret"})",
         {},
         {"pushPassword", "without pushUser"}},
        {"pushUser and pushPassword",
         File::Json,
         R"({"pushBroker": "mqtt://broker.example", "pushUser": "courier", "pushPassword": "s3cret"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.pushUser(), "courier");
             EXPECT_EQ(s.pushPassword(), kSecret);
         }},

        // audioOutput in its spellings.
        {"audioOutput OFF", File::Json, R"({"audioOutput": "OFF"})", {}, {}, audio(false)},
        {"audioOutput false", File::Json, R"({"audioOutput": "false"})", {}, {}, audio(false)},
        {"audioOutput JSON false", File::Json, R"({"audioOutput": false})", {}, {}, audio(false)},
        {"audioOutput Off from the environment",
         File::None,
         {},
         {{"COURIER_AUDIO_OUTPUT", "Off"}},
         {},
         audio(false)},
        {"audioOutput JSON true", File::Json, R"({"audioOutput": true})", {}, {}, audio(true)},
        {"audioOutput On", File::Json, R"({"audioOutput": "On"})", {}, {}, audio(true)},
        {"audioOutput loud",
         File::Json,
         R"({"audioOutput": "loud"})",
         {},
         {"audioOutput", quoted("loud"), "neither on nor off"}},
        {"audioOutput 0",
         File::Json,
         R"({"audioOutput": 0})",
         {},
         {"audioOutput", quoted("0"), "neither on nor off"}},
    };
    for (const Case& c : cases) run(c);
}

// Only where the test does not run as root: root reads any file.
TEST_F(SettingsAtStartTest, AFileThePersonMayNotReadIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"apiBase": "http://127.0.0.1:9"})");
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const QStringList problems = Settings::shared().loadAtStart(path);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("cannot read " + path)) << problems[0].toStdString();
}

// The app itself: a settings file it cannot use or a value that cannot work stops it with a
// status of its own and the message on its error output, before it makes its data folder; a
// key it does not know is named and the app runs.
TEST_F(SettingsAtStartTest, TheAppStopsBeforeAnythingStarts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString drive = apptest::writeStartedDrive(dir);
    ASSERT_FALSE(drive.isEmpty());
    QFile unknown(dir.filePath("unknown.json"));
    ASSERT_TRUE(unknown.open(QIODevice::WriteOnly));
    unknown.write(R"({"apiBaseUrl": "http://127.0.0.1:9"})");
    unknown.close();

    const struct Run {
        const char* name;
        QStringList args;
        QList<std::pair<const char*, const char*>> env;
        int status;
        QString says;
    } runs[] = {
        {"a missing settings file",
         {"--settings", dir.filePath("nowhere.json")},
         {},
         2,
         dir.filePath("nowhere.json") + " does not exist"},
        {"apiBase without a scheme",
         {},
         {{"COURIER_API_BASE", "127.0.0.1:49419"}},
         2,
         "apiBase \"127.0.0.1:49419\" (from COURIER_API_BASE) is not an http:// or https:// URL"},
        {"an unknown key", {"--settings", unknown.fileName()}, {}, 0, "ignored: apiBaseUrl"},
    };
    auto dataOf = [&](size_t i) { return dir.filePath(QStringLiteral("data-%1").arg(i)); };
    std::vector<std::unique_ptr<QProcess>> apps;
    for (const Run& run : runs) {
        apps.push_back(apptest::startApp(QStringList{"--data", dataOf(apps.size()), "--drive",
                                                     drive, "--out", dir.filePath("out")} +
                                             run.args,
                                         run.env));
    }
    for (size_t i = 0; i < apps.size(); ++i) {
        const Run& run = runs[i];
        QProcess& app = *apps[i];
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(app.waitForFinished(kPatienceMs));
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        const QString err = QString::fromUtf8(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), run.status) << err.toStdString();
        EXPECT_TRUE(err.contains(run.says)) << err.toStdString();
        EXPECT_EQ(out.contains("started"), run.status == 0) << out.toStdString();
        EXPECT_EQ(QFileInfo::exists(dataOf(i)), run.status == 0);
    }
}

// Every key the app reads is one it knows (a file's key it does not know is named in the log
// as a mistake), and the README lists them all.
TEST_F(SettingsAtStartTest, EveryKeyTheAppReadsIsKnownAndListed) {
    // Settings::shared().value("key"), settings.value(QStringLiteral("key")), or value("key")
    // within the settings' own class.
    static const QRegularExpression read(QStringLiteral(
        R"rx((?:(?:Settings::shared\(\)|\bsettings|\bs)\.|[^.>\w])value\(\s*(?:QStringLiteral\()?"(\w+)")rx"));
    QSet<QString> reads;
    for (QDirIterator it(QStringLiteral(COURIER_SOURCE_DIR "/src"), {"*.cpp"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile source(it.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        if (!text.contains("platform/settings/Settings.h") &&
            !it.filePath().endsWith("settings/Settings.cpp"))
            continue;
        for (auto m = read.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            reads.insert(match.captured(1));
        }
    }
    const QStringList& known = Settings::knownKeys();
    EXPECT_GT(reads.size(), 20);
    for (const QString& key : reads)
        EXPECT_TRUE(known.contains(key)) << key.toStdString() << " is read but not known";

    QFile readme(QStringLiteral(COURIER_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Settings"));
    ASSERT_GE(start, 0);
    const QString section =
        text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    for (const QString& key : known)
        EXPECT_TRUE(section.contains('`' + key + '`')) << key.toStdString() << " not in the README";
}
