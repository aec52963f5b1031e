// An application to review, end to end: the drive scripts of the tour sign a new courier in
// by SMS code, go through the role choice, the forms, the pickers and the photos, and end on
// the home screen. The service then holds exactly one application with the typed values and
// photo addresses it serves itself, and the courier is under review.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include "EndToEnd.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

namespace {

struct Road {
    const char* name;
    const char* script;  // under tour/
    const char* phone;   // as the script signs in
    // The application body: its keys, the texts typed or picked, the photo addresses.
    QStringList keys;
    QList<QPair<QString, QString>> texts;
    QStringList photos;
    // The uploads: requests, and file parts in all.
    int uploadRequests, uploadedFiles;
    int type;  // the courier's type afterwards: 0 errand runner, 1 provider
    std::vector<long long> categories;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

const Road kRoads[] = {
    {"ErrandRunner",
     "apply-errand.drive",
     "13800000011",
     {"city", "icon", "identity", "identityPic1", "identityPic2", "identityPic3", "name",
      "password"},
     {{"name", "李四"},
      {"identity", "41010519900101123X"},
      {"city", "郑州_金水区"},
      {"password", "abc123"}},
     {"icon", "identityPic1", "identityPic2", "identityPic3"},
     4,
     4,
     0,
     {}},
    {"ServiceProvider",
     "apply-provider.drive",
     "13800000012",
     {"aptitude", "icon", "identity", "identityPic1", "identityPic2", "identityPic3", "name",
      "password", "workLife", "zone"},
     {{"name", "王五"},
      {"identity", "410105198001011234"},
      {"workLife", "5年以上"},
      {"zone", "410100"},
      {"password", "pw1234"}},
     {"icon", "identityPic1", "identityPic2", "identityPic3", "aptitude"},
     1,
     5,
     1,
     {201, 211}},
};

}  // namespace

class ApplicationEndToEnd : public EndToEnd, public ::testing::WithParamInterface<Road> {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        platform::ui::PhotoSource::setTestSource({});  // the scripts' own photo folder
    }

    static QString readScript(const QString& name) {
        QFile file(QStringLiteral(COURIER_SOURCE_DIR "/tour/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // GET from the local service, as anyone holding the address would.
    // Fetches as the app's own images do: with the app's cookies, i.e. its signed-in session
    // (stored photos go only to their owner).
    QByteArray get(const QString& url, int* status) {
        QNetworkReply* reply = platform::RequestManager::network()->get(QNetworkRequest{QUrl(url)});
        waitFor([reply] { return reply->isFinished(); });
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }
};

TEST_P(ApplicationEndToEnd, NewCourierAppliesAndTheHomeScreenShowsTheReview) {
    const Road& road = GetParam();
    launch();
    const auto result = drive(readScript(QString::fromLatin1(road.script)));
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    // Every screenshot is a whole phone window.
    ASSERT_FALSE(result.screenshots.isEmpty());
    for (const QString& path : result.screenshots) {
        const QImage shot(path);
        ASSERT_FALSE(shot.isNull()) << path.toStdString();
        EXPECT_EQ(shot.width() * 667, shot.height() * 375) << path.toStdString();
    }

    // Exactly one application, with what the forms took and nothing else.
    const auto applications = service->requestsTo("/postman/modify");
    ASSERT_EQ(applications.size(), 1u);
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromStdString(applications.front().body)).object();
    QStringList keys = body.keys();
    keys.sort();
    EXPECT_EQ(keys.join(' ').toStdString(), road.keys.join(' ').toStdString());
    for (const auto& [key, text] : road.texts)
        EXPECT_EQ(body.value(key).toString().toStdString(), text.toStdString())
            << key.toStdString();

    // The photos went up, and each address in the application serves a different picture
    // that the service stored from those uploads.
    const auto uploads = service->requestsTo("/img/upload");
    EXPECT_EQ(int(uploads.size()), road.uploadRequests);
    int files = 0;
    for (const auto& upload : uploads) {
        for (const auto& part : upload.files) {
            EXPECT_EQ(part.contentType, "image/png");
            EXPECT_GT(part.size, 0u);
            ++files;
        }
    }
    EXPECT_EQ(files, road.uploadedFiles);
    QSet<QString> addresses;
    for (const QString& key : road.photos) {
        const QString url = body.value(key).toString();
        EXPECT_TRUE(url.startsWith(base() + "/img/"))
            << key.toStdString() << ": " << url.toStdString();
        addresses << url;
        int status = 0;
        const QImage picture = QImage::fromData(get(url, &status));
        EXPECT_EQ(status, 200) << url.toStdString();
        EXPECT_FALSE(picture.isNull()) << url.toStdString();
    }
    EXPECT_EQ(int(addresses.size()), int(road.photos.size())) << "one address per photo";

    // The courier the sign-in made is now under review.
    const auto courier = service->service().courierByPhone(road.phone);
    ASSERT_TRUE(courier.has_value());
    EXPECT_EQ(courier->state, 1);
    EXPECT_EQ(courier->type, road.type);
    EXPECT_EQ(courier->name, body.value("name").toString().toStdString());
    EXPECT_EQ(courier->identity, body.value("identity").toString().toStdString());
    EXPECT_EQ(courier->categories, road.categories);

    // The home screen is in front, says so, and no longer offers the application.
    ASSERT_NE(WidgetTree::find(nullptr, "HomePageViewController"), nullptr);
    EXPECT_TRUE(WidgetTree::visibleTexts(nullptr).contains(QStringLiteral("身份信息正在审核")));
    for (QWidget* button : WidgetTree::findAll(nullptr, "verificationButton"))
        EXPECT_FALSE(platform::ui::isShown(button));

    // The password and the identity number went only into the application body.
    for (const QString& line : platform::Log::captured()) {
        for (const auto& [key, text] : road.texts) {
            if (key == "password" || key == "identity")
                EXPECT_FALSE(line.contains(text))
                    << key.toStdString() << " in the log: " << line.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ApplicationEndToEnd, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return std::string(info.param.name);
                         });
