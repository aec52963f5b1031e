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
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "AppProcess.h"
#include "kits/TestCertificates.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/sound/AudioPlayer.h"
#include "support/AppTestEnv.h"

using platform::Settings;

namespace {

// The settings file a case names: none, one that is not there, a folder, one below a file
// (the system cannot look into it: "Not a directory"), one with `json`, a named pipe (FIFO)
// that no program writes to, one that a program writes `json` to, a pipe as "<(...)" names
// one (/dev/fd/N) that a program writes `json` to, or a device (/dev/zero).
enum class File { None, Missing, Folder, BelowAFile, Json, Fifo, FifoWritten, Pipe, Device };
// Where the case names it: --settings, COURIER_SETTINGS, or COURIER_SETTINGS with white
// space around it (a line end as a file edited on Windows leaves it).
enum class Named { Option, Environment, EnvironmentPadded };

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
        // The program that writes a pipe, and the test's own end of it.
        std::thread writer;
        int keptOpen = -1;
        auto write = [&c](int fd) {
            // In two parts: the reader may find the pipe empty while its writer holds it.
            return std::thread([fd, json = c.json] {
                const qsizetype half = json.size() / 2;
                if (::write(fd, json.constData(), half) == half) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    [[maybe_unused]] auto n =
                        ::write(fd, json.constData() + half, json.size() - half);
                }
                ::close(fd);
            });
        };
        switch (c.file) {
            case File::None:
                break;
            case File::Missing:
                path = dir.filePath("nowhere/settings.json");
                break;
            case File::Folder:
                path = dir.path();
                break;
            case File::BelowAFile: {
                QFile file(dir.filePath("plain"));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                path = file.fileName() + "/settings.json";
                break;
            }
            case File::Json: {
                path = dir.filePath("settings.json");
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(c.json);
                break;
            }
            case File::Fifo:
            case File::FifoWritten: {
                path = dir.filePath("settings.fifo");
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                if (c.file == File::Fifo) break;
                // The writer opens it before the app does (a reader of the test's own lets
                // its open return at once).
                keptOpen = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(keptOpen, 0);
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
                ASSERT_GE(fd, 0);
                writer = write(fd);
                break;
            }
            case File::Pipe: {
                int fds[2];
                ASSERT_EQ(::pipe(fds), 0);
                keptOpen = fds[0];
                path = QStringLiteral("/dev/fd/%1").arg(fds[0]);
                writer = write(fds[1]);
                break;
            }
            case File::Device:
                path = QStringLiteral("/dev/zero");
                break;
        }
        std::optional<QString> option;
        if (!path.isEmpty() && c.named == Named::Option) option = path;
        put("COURIER_SETTINGS", c.named == Named::Environment ? path.toLocal8Bit()
                                : c.named == Named::EnvironmentPadded
                                    ? " " + path.toLocal8Bit() + "\r"
                                    : QByteArray());
        for (const auto& [name, value] : c.env) put(name, value);
        const QStringList problems = Settings::shared().loadAtStart(option);
        for (const auto& [name, value] : c.env) unset(name);
        if (writer.joinable()) writer.join();
        if (keptOpen >= 0) ::close(keptOpen);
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

// What the system says for `error` ("Permission denied", "Not a directory").
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
    // Files a value may name: a readable one (that is no certificate), a folder, and a CA.
    QTemporaryDir side;
    ASSERT_TRUE(side.isValid());
    QFile track(side.filePath("track.nmea"));
    ASSERT_TRUE(track.open(QIODevice::WriteOnly));
    track.write("$GPRMC,120000,A,3444.796,N,11337.518,E,,,,,*00\r\n");
    track.close();
    TestCertificates certificates;
    QString certificatesError;
    ASSERT_TRUE(certificates.make(&certificatesError)) << certificatesError.toStdString();
    auto named = [](const char* key, const QString& value) {
        return QStringLiteral(R"("%1": "%2")").arg(key, value).toUtf8();
    };
    auto mqtts = [&](const QString& caFile) {
        return "{\"pushBroker\": \"mqtts://broker.example\", " + named("pushCaFile", caFile) + "}";
    };
    QByteArray manyUnknownKeys = R"({"apiBase": "http://127.0.0.1:9")";
    for (int i = 0; i < 1000; ++i)
        manyUnknownKeys += QStringLiteral(R"(, "key%1": %1)").arg(i).toUtf8();
    manyUnknownKeys += "}";
    auto placeholders = [](const char* which) {
        return QStringLiteral("holds the placeholder%1, which the map does not fill").arg(which);
    };
    const Case cases[] = {
        // The file.
        {"missing file", File::Missing, {}, {}, {"settings (--settings): ", "does not exist"}},
        {"a folder", File::Folder, {}, {}, {"is a folder"}},
        {"below a file: the system's reason",
         File::BelowAFile,
         {},
         {},
         {"cannot read", systemReason(ENOTDIR)}},
        {"missing file named by COURIER_SETTINGS",
         File::Missing,
         {},
         {},
         {"settings (COURIER_SETTINGS): ", "does not exist"},
         {},
         Named::Environment},
        {"named by COURIER_SETTINGS with a line end and spaces around it",
         File::Json,
         R"({"apiBase": "https://api.example"})",
         {},
         {},
         apiBaseIs("https://api.example"),
         Named::EnvironmentPadded},
        {"COURIER_SETTINGS of white space is not set",
         File::None,
         {},
         {{"COURIER_SETTINGS", " \r\n"}},
         {},
         apiBaseIs("http://127.0.0.1:8080")},
        {"a FIFO that no program writes to",
         File::Fifo,
         {},
         {},
         {"settings (--settings): ", "is a pipe that no program writes to"}},
        {"a FIFO that no program writes to, named by COURIER_SETTINGS",
         File::Fifo,
         {},
         {},
         {"settings (COURIER_SETTINGS): ", "is a pipe that no program writes to"},
         {},
         Named::Environment},
        {"a FIFO that a program writes",
         File::FifoWritten,
         R"({"apiBase": "https://api.example"})",
         {},
         {},
         apiBaseIs("https://api.example")},
        {"a pipe as <(...) names it",
         File::Pipe,
         R"({"apiBase": "https://api.example"})",
         {},
         {},
         apiBaseIs("https://api.example")},
        {"a device", File::Device, {}, {}, {"/dev/zero is a device, not a settings file"}},
        {"a file past 1 MiB",
         File::Json,
         R"({"apiBase": "https://api.example"})" + QByteArray(1024 * 1024, ' '),
         {},
         {"holds more than 1 MiB"}},
        {"JSON null as a value is shown as null",
         File::Json,
         R"({"apiBase": null})",
         {},
         {"apiBase null (in ", "named by --settings) " + usable}},
        {"trailing comma",
         File::Json,
         "{\n  \"apiBase\": \"http://127.0.0.1:9\",\n}\n",
         {},
         {"is not JSON: object is missing after a comma at offset 38 (line 3, column"}},
        {"key=value", File::Json, "apiBase=http://127.0.0.1:9\n", {}, {"is not JSON", "offset"}},
        {"an array", File::Json, "[{\"apiBase\": \"http://127.0.0.1:9\"}]", {}, {"JSON array"}},
        {"an empty file", File::Json, "", {}, {"is not JSON"}},
        {"JSON null", File::Json, "null\n", {}, {"holds JSON null, not a JSON object"}},
        {"a JSON string", File::Json, R"("x")", {}, {"holds a JSON string, not a JSON object"}},
        {"a BOM and a JSON number",
         File::Json,
         "\xef\xbb\xbf 12",
         {},
         {"a JSON number, not a JSON"}},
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
        {"a thousand unknown keys: a few are named, and how many more",
         File::Json,
         manyUnknownKeys,
         {},
         {},
         apiBaseIs("http://127.0.0.1:9"),
         Named::Option,
         "key0, key1, key10, key100, key101 and 995 more"},
        {"CRLF line ends",
         File::Json,
         "{\r\n  \"apiBase\": \"http://127.0.0.1:9/v2\"\r\n}\r\n",
         {},
         {},
         apiBaseIs("http://127.0.0.1:9/v2")},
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

        // White space around a value is no part of it, wherever the value comes from.
        {"a space after a base's path, in the file",
         File::Json,
         R"({"apiBase": "http://127.0.0.1:9/v2/ "})",
         {},
         {},
         apiBaseIs("http://127.0.0.1:9/v2")},
        {"a line end after a base, from the environment",
         File::None,
         {},
         {{"COURIER_API_BASE", "http://127.0.0.1:9/v2\n"}},
         {},
         apiBaseIs("http://127.0.0.1:9/v2")},
        {"spaces before a base and around other values",
         File::Json,
         R"({"webBase": "  https://web.example/m", "hotline": " 400-000-0000\t",
             "pushBroker": "mqtt://broker.example:1883 ", "position": " 34.7466,113.6253 "})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.webBase(), "https://web.example/m");
             EXPECT_EQ(s.hotline(), "400-000-0000");
             EXPECT_EQ(s.pushBroker(), "mqtt://broker.example:1883");
             EXPECT_EQ(s.value("position"), "34.7466,113.6253");
         }},
        {"a variable of white space is not set",
         File::Json,
         R"({"apiBase": "http://127.0.0.1:9"})",
         {{"COURIER_API_BASE", " \n"}},
         {},
         apiBaseIs("http://127.0.0.1:9")},

        // The bases.
        {"apiBase with a query",
         File::Json,
         R"({"apiBase": "http://127.0.0.1:9/v2?key=abc"})",
         {},
         {"apiBase", quoted("http://127.0.0.1:9/v2?key=***"), "has a query"}},
        {"geocoderBase with a fragment, from the environment",
         File::None,
         {},
         {{"COURIER_GEOCODER_BASE", "http://127.0.0.1:9/v2#frag"}},
         {"geocoderBase", "COURIER_GEOCODER_BASE", "has a fragment"}},
        {"routeBase with a user and a password",
         File::Json,
         R"({"routeBase": "http://courier:s3cret@127.0.0.1:9/osrm"})",
         {},
         {"routeBase", quoted("http://courier:****@127.0.0.1:9/osrm"), "a user and a password"}},
        {"apiBase with a ':' and a '/' in its password, from the environment",
         File::None,
         {},
         {{"COURIER_API_BASE", "https://deploy:s3cret:/x@api.example.com/v1"}},
         {"apiBase", quoted("https://deploy:****@api.example.com/v1"), "COURIER_API_BASE"}},
        {"apiBase with three slashes before its user, from the environment",
         File::None,
         {},
         {{"COURIER_API_BASE", "http:///u:s3cret@api.example.com/x"}},
         {"apiBase", "COURIER_API_BASE"}},
        {"webBase with a '@', a ':' and a '/' in its password",
         File::Json,
         R"({"webBase": "https://u:p@ss:/s3cret@web.example/m"})",
         {},
         {"webBase", quoted("https://u:****@web.example/m")}},
        {"webBase with a user",
         File::Json,
         R"({"webBase": "https://courier@web.example"})",
         {},
         {"webBase", "holds a user"}},
        {"apiBase on port 0",
         File::None,
         {},
         {{"COURIER_API_BASE", "http://127.0.0.1:0/v2"}},
         {"apiBase", "COURIER_API_BASE", "port 0"}},
        {"apiBase on a port past 65535",
         File::Json,
         R"({"apiBase": "http://127.0.0.1:70000"})",
         {},
         {"apiBase", "has port \"70000\", which is not a number from 1 to 65535"}},
        {"webBase on a port that is not a number, from the environment",
         File::None,
         {},
         {{"COURIER_WEB_BASE", "https://web.example:80a/m"}},
         {"webBase", "COURIER_WEB_BASE", "has port \"80a\", which is not a number"}},
        {"an IPv6 host, a port, a path prefix and a trailing slash",
         File::Json,
         R"({"apiBase": "http://[::1]:8080/courier/"})",
         {},
         {},
         apiBaseIs("http://[::1]:8080/courier")},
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
        {"tileBase, a template for screens of double density",
         File::Json,
         R"({"tileBase": "https://tiles.example/{z}/{x}/{y}@2x.png"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.tileBase(), "https://tiles.example/{z}/{x}/{y}@2x.png");
         }},
        {"tileBase, a placeholder the map does not fill",
         File::Json,
         R"({"tileBase": "https://tiles.example/{z}/{x}/{y}{r}.png"})",
         {},
         {"tileBase", placeholders(" {r}")}},
        {"tileBase, the placeholders in capitals",
         File::Json,
         R"({"tileBase": "https://tiles.example/{Z}/{X}/{Y}.png"})",
         {},
         {"tileBase", placeholders("s {Z}, {X}, {Y}")}},
        {"tileBase, {s} in the host",
         File::Json,
         R"({"tileBase": "https://{s}.tile.example.org/{z}/{x}/{y}.png"})",
         {},
         {"tileBase", placeholders(" {s}")}},
        {"tileBase, a placeholder in the query",
         File::None,
         {},
         {{"COURIER_TILE_BASE", "https://tiles.example/wms?bbox={bbox-epsg-3857}&s={switch:a,b}"}},
         {"tileBase", "COURIER_TILE_BASE", placeholders("s {bbox-epsg-3857}, {switch:a,b}")}},
        {"tileBase, braces as an address bar writes them",
         File::Json,
         R"({"tileBase": "https://tiles.example.com/%7Bz%7D/%7Bx%7D/%7By%7D.png"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.tileBase(), "https://tiles.example.com/{z}/{x}/{y}.png");
         }},
        {"tileBase, placeholders with a $",
         File::Json,
         R"({"tileBase": "https://tiles.example.com/${z}/${x}/${y}.png"})",
         {},
         {"tileBase", "holds ${z}, ${x}, ${y}, which the map does not fill"}},
        {"tileBase, placeholders in doubled braces",
         File::Json,
         R"({"tileBase": "https://tiles.example.com/{{z}}/{{x}}/{{y}}.png"})",
         {},
         {"tileBase", "holds {{z}}, {{x}}, {{y}}, which the map does not fill"}},
        {"tileBase with a key, refused for what it lacks",
         File::Json,
         R"({"tileBase": "https://tiles.example/{z}/{x}.png?key=s3cret"})",
         {},
         {"tileBase", "png?key=***", "{z}, {x} and {y}"}},
        {"tileBase, braces in the password",
         File::Json,
         R"({"tileBase": "https://tiles:Xy{s3cret}q@tiles.example/{z}/{x}/{y}.png"})",
         {},
         {"tileBase", quoted("https://tiles:****@tiles.example/{z}/{x}/{y}.png"),
          "a user and a password"}},
        {"tileBase, braces as an address bar writes them in a key",
         File::Json,
         R"({"tileBase": "https://tiles.example/{z}/{x}/{y}.png?key=ab%7Bs3cret%7Def"})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.tileBase(), "https://tiles.example/{z}/{x}/{y}.png?key=ab{s3cret}ef");
         }},
        {"tileBase, a key with a space and a quote, refused for what it lacks",
         File::Json,
         R"({"tileBase": "https://tiles.example/{z}/{x}.png?key=ab s3cret\"x&lang=zh"})",
         {},
         {"tileBase", quoted("https://tiles.example/{z}/{x}.png?key=***&lang=zh"),
          "{z}, {x} and {y}"}},
        {"tileBase, a plain base with a query",
         File::Json,
         R"({"tileBase": "https://tiles.example/tiles?key=abc"})",
         {},
         {"tileBase", "has a query"}},
        {"tileBase on port 0",
         File::Json,
         R"({"tileBase": "http://tiles.example:0/{z}/{x}/{y}.png"})",
         {},
         {"tileBase", "port 0"}},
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
        {"pushBroker on port 0",
         File::Json,
         R"({"pushBroker": "mqtt://broker.example:0"})",
         {},
         {"pushBroker", "port 0"}},
        {"pushBroker on a port past 65535",
         File::Json,
         R"({"pushBroker": "mqtt://broker.example:70000"})",
         {},
         {"pushBroker", "has port \"70000\", which is not a number from 1 to 65535"}},
        {"pushCaFile missing, for an mqtts:// broker",
         File::Json,
         mqtts(side.filePath("missing.pem")),
         {},
         {"pushCaFile", "cannot be used", "it does not exist"}},
        {"pushCaFile a folder, for an mqtts:// broker",
         File::Json,
         mqtts(side.path()),
         {},
         {"pushCaFile", "cannot be used", "it is not a file"}},
        {"pushCaFile holding no certificate, for an mqtts:// broker",
         File::Json,
         mqtts(track.fileName()),
         {},
         {"pushCaFile", "cannot be used", "it holds no certificate that can be read"}},
        {"pushCaFile a CA, for an mqtts:// broker",
         File::Json,
         mqtts(certificates.caFile()),
         {},
         {}},
        {"pushCaFile missing, for a plain mqtt:// broker that does not use it",
         File::Json,
         R"({"pushBroker": "mqtt://broker.example", "pushCaFile": "missing.pem"})",
         {},
         {}},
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
         {"pushBroker", quoted("mqtt://courier:****@broker.example"), "pushUser (in ",
          "pushPassword"}},
        {"a '/' in the broker's password",
         File::Json,
         R"({"pushBroker": "mqtt://courier:pa/s3cret@broker.example.com"})",
         {},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com"), "mqtt://", "%2F"}},
        {"a '#' in the broker's password, from the environment",
         File::None,
         {},
         {{"COURIER_PUSH_BROKER", "mqtt://courier:pa#s3cret@broker.example.com"}},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com"), "COURIER_PUSH_BROKER"}},
        {"a ':' and a '/' in the broker's password, from the environment",
         File::None,
         {},
         {{"COURIER_PUSH_BROKER", "mqtt://courier:Pa:12/s3cret@broker.example.com"}},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com"), "%2F"}},
        {"a '?' in the broker's password, from the environment",
         File::None,
         {},
         {{"COURIER_PUSH_BROKER", "mqtt://courier:s3cret?x@broker.example.com:1883"}},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com:1883")}},
        {"a broker's user and password without a scheme",
         File::Json,
         R"({"pushBroker": "courier:s3cret@broker.example.com:1883"})",
         {},
         {"pushBroker", quoted("courier:****@broker.example.com:1883"), "mqtt://"}},
        {"a broker's user and password after one slash",
         File::Json,
         R"({"pushBroker": "mqtt:/courier:s3cret@broker.example.com"})",
         {},
         {"pushBroker", quoted("mqtt:/courier:****@broker.example.com"), "mqtt://"}},
        {"a space in the broker's password, on port 0",
         File::Json,
         R"({"pushBroker": "mqtt://courier:s3cret pass@broker.example.com:0"})",
         {},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com:0"), "port 0"}},
        {"a space in the broker's password, and pushUser from the environment",
         File::Json,
         R"({"pushBroker": "mqtt://courier:s3cret pass@broker.example.com"})",
         {{"COURIER_PUSH_USER", "other"}},
         {"pushBroker", quoted("mqtt://courier:****@broker.example.com"),
          "while pushUser (from COURIER_PUSH_USER) is set too"}},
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

        // Where the courier is.
        {"position that is not lat,lon",
         File::Json,
         R"({"position": "here"})",
         {},
         {"position", quoted("here"), "is not \"lat,lon\""}},
        {"position with a semicolon",
         File::Json,
         R"({"position": "34.7466;113.6253"})",
         {},
         {"position", "is not \"lat,lon\""}},
        {"position out of range",
         File::None,
         {},
         {{"COURIER_POSITION", "91,113.6253"}},
         {"position", "COURIER_POSITION", "is not \"lat,lon\""}},
        {"position with a space after the comma",
         File::Json,
         R"({"position": "34.7466, 113.6253"})",
         {},
         {}},
        {"nmeaFile missing",
         File::Json,
         "{" + named("nmeaFile", side.filePath("missing.nmea")) + "}",
         {},
         {"nmeaFile", "cannot be read", "it does not exist"}},
        {"nmeaFile a folder",
         File::Json,
         "{" + named("nmeaFile", side.path()) + "}",
         {},
         {"nmeaFile", "cannot be read", "it is not a file"}},
        {"nmeaFile below a file",
         File::Json,
         "{" + named("nmeaFile", track.fileName() + "/track.nmea") + "}",
         {},
         {"nmeaFile", "cannot be read", systemReason(ENOTDIR)}},
        {"nmeaFile readable", File::Json, "{" + named("nmeaFile", track.fileName()) + "}", {}, {}},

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

        // What a message shows of a value.
        {"control characters in a value are shown escaped",
         File::Json,
         R"({"position": "here\u0000a\u001b[31mb\rc"})",
         {},
         {"position", quoted(R"(here\u0000a\u001b[31mb\u000dc)"), "is not \"lat,lon\""}},
        {"a number past what a JSON number holds exactly",
         File::Json,
         R"({"qqAppId": 12345678901234567890, "hotline": 4008001234})",
         {},
         {"qqAppId is a number that would not be read as written", "write it in quotes"}},
        {"a number whose text would be read otherwise",
         File::Json,
         R"({"shortVersion": 2.10, "bundleVersion": 1.0})",
         {},
         {"bundleVersion, shortVersion are each a number that would not be read as written"}},
        {"numbers read as written, and a number in quotes",
         File::Json,
         R"({"hotline": 4008001234, "pushAppKey": 34.7466, "qqAppId": "12345678901234567890",
             "speechAppId": 9223372036854775807, "other": {"n": 12345678901234567890}})",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.hotline(), "4008001234");
             EXPECT_EQ(s.value("qqAppId"), "12345678901234567890");
             EXPECT_EQ(s.value("speechAppId"), "9223372036854775807");
             EXPECT_EQ(s.value("pushAppKey"), "34.7466");
         },
         Named::Option,
         "other"},
    };
    for (const Case& c : cases) run(c);
}

// Only where the test does not run as root: root reads any file and enters any folder. (The
// cases above show the system's reason for a file below a file, which holds for root too.)
TEST_F(SettingsAtStartTest, AFileThePersonMayNotReadIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may read any file";
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const struct Case {
        const char* name;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
    } cases[] = {
        {"a file that may not be read", QFileDevice::WriteOwner, all},
        {"in a folder that may not be entered", all, QFileDevice::ReadOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath("closed");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/settings.json";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"apiBase": "http://127.0.0.1:9"})");
        file.close();
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        const QStringList problems = Settings::shared().loadAtStart(path);
        QFile::setPermissions(folder, all);  // for the folder's removal
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains("cannot read " + path + ": " + systemReason(EACCES)))
            << problems[0].toStdString();
    }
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
    const QString fifo = dir.filePath("settings.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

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
        {"an empty data folder", {"--data", ""}, {}, 2, "no data folder named"},
        {"a data folder of white space", {"--data", " "}, {}, 2, "no data folder named"},
        {"a FIFO that no program writes to",
         {"--settings", fifo},
         {},
         2,
         "settings (--settings): " + fifo + " is a pipe that no program writes to"},
        {"a device", {}, {{"COURIER_SETTINGS", "/dev/zero"}}, 2, "/dev/zero is a device"},
    };
    auto dataOf = [&](size_t i) { return dir.filePath(QStringLiteral("data-%1").arg(i)); };
    // Each runs in a working folder of its own, where it makes nothing.
    auto workingFolderOf = [&](size_t i) {
        return dir.filePath(QStringLiteral("working-%1").arg(i));
    };
    std::vector<std::unique_ptr<QProcess>> apps;
    for (const Run& run : runs) {
        ASSERT_TRUE(QDir().mkpath(workingFolderOf(apps.size())));
        apps.push_back(apptest::startApp(QStringList{"--data", dataOf(apps.size()), "--drive",
                                                     drive, "--out", dir.filePath("out")} +
                                             run.args,
                                         run.env, QProcess::SeparateChannels,
                                         workingFolderOf(apps.size())));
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
        EXPECT_TRUE(QDir(workingFolderOf(i))
                        .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << QDir(workingFolderOf(i))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                   .join(", ")
                   .toStdString();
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
