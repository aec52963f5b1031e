// LocationHelper: fixes into the position holder through the 10 m filter, the city by
// reverse geocoding against the local service's Nominatim-style /reverse, "stateBJ" once
// per process.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>

#include "LocationTestSupport.h"
#include "support/LocalServiceFixture.h"
#include "core/PostmanImformationHelper.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"

namespace {

int countLines(const QString& text) {
    int n = 0;
    for (const QString& line : platform::Log::captured())
        if (line.contains(text)) ++n;
    return n;
}

}  // namespace

class LocationHelperTest : public ScriptedLocationTest {
  public:
    // One service for the suite: stopping it waits for idle connections to close.
    static void SetUpTestSuite() { shared = new LocalServiceFixture(); }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

  protected:
    void SetUp() override {
        ScriptedLocationTest::SetUp();
        ASSERT_TRUE(service.started());
        service.clearScripts();
        service.clearRequests();
        platform::Settings::shared().set("geocoderBase", QString::fromStdString(service.baseUrl()));
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, "stateBJ", [this](const platform::Notification& n) {
                ++stateBJ;
                EXPECT_TRUE(n.userInfo.isEmpty());
                EXPECT_EQ(n.sender, nullptr);
            });
    }

    // Pushes a fix to the running source and waits for its city to come back (or fail).
    void fixAndWait(Point p) {
        const int answered = answers();
        current()->push(p.lat, p.lon);
        ASSERT_TRUE(waitFor([&] { return answers() > answered; })) << "no geocoding answer";
    }
    // Lookups answered so far: failures, and the results the helper logs (without the city).
    static int answers() {
        int n = 0;
        for (const QString& line : platform::Log::captured())
            if (line.contains("抱歉，未找到结果") || line.startsWith("反geo检索结果 ")) ++n;
        return n;
    }
    static PostmanImformationHelper& info() { return PostmanImformationHelper::manager(); }

    // Targets (path with query) of the geocoding requests the service received.
    std::vector<std::string> lookups() const {
        std::vector<std::string> targets;
        for (const auto& r : service.requestsTo("/reverse")) targets.push_back(r.target);
        return targets;
    }
    // Every later lookup gets this reply.
    void answerAlways(int status, const char* contentType, const char* body) {
        service::ScriptedReply reply;
        reply.status = status;
        reply.contentType = contentType;
        reply.body = body;
        reply.once = false;
        service.script("/reverse", reply);
    }

    static inline LocalServiceFixture* shared = nullptr;
    LocalServiceFixture& service = *shared;
    QObject observer;
    int stateBJ = 0;
};

TEST_F(LocationHelperTest, StartsASourceWithTenMetreFilterAndAccuracy) {
    LocationHelper::manager().usingTheLocation();
    ASSERT_TRUE(current());
    EXPECT_TRUE(current()->isRunning());
    EXPECT_DOUBLE_EQ(current()->distanceFilter(), 10.0);
    EXPECT_EQ(current()->desiredAccuracy(), platform::LocationAccuracy::NearestTenMeters);
}

TEST_F(LocationHelperTest, AFixIsStoredAndItsCityLookedUp) {
    EXPECT_EQ(info().nowLatitude, 0.0);
    EXPECT_EQ(info().nowLongtitude, 0.0);
    LocationHelper::manager().usingTheLocation();
    fixAndWait(kZhengzhou);
    EXPECT_DOUBLE_EQ(info().nowLatitude, 34.7466);
    EXPECT_DOUBLE_EQ(info().nowLongtitude, 113.6253);
    EXPECT_EQ(info().homePostmanCity, "郑州市");
    ASSERT_EQ(lookups().size(), 1u);
    EXPECT_EQ(lookups()[0], "/reverse?format=jsonv2&lat=34.7466000&lon=113.6253000");
    EXPECT_EQ(countLines("反geo检索发送成功"), 1);
    EXPECT_EQ(countLines("郑州"), 0) << "the city places the courier: the log never names it";
}

TEST_F(LocationHelperTest, FixesWithinTenMetresOfTheLastDeliveredOneAreIgnored) {
    LocationHelper::manager().usingTheLocation();
    fixAndWait(kZhengzhou);
    const Point nine = moved(kZhengzhou, 9), six = moved(kZhengzhou, 6, 90),
                twelve = moved(kZhengzhou, 12, 90), eleven = moved(twelve, 11, 180);

    current()->push(nine.lat, nine.lon);
    current()->push(six.lat, six.lon);
    EXPECT_DOUBLE_EQ(info().nowLatitude, kZhengzhou.lat);
    EXPECT_DOUBLE_EQ(info().nowLongtitude, kZhengzhou.lon);

    fixAndWait(twelve);  // 12 m from the last delivered fix, though 6 m from the last one seen
    EXPECT_DOUBLE_EQ(info().nowLatitude, twelve.lat);
    EXPECT_DOUBLE_EQ(info().nowLongtitude, twelve.lon);

    fixAndWait(eleven);
    EXPECT_DOUBLE_EQ(info().nowLatitude, eleven.lat);
    EXPECT_DOUBLE_EQ(info().nowLongtitude, eleven.lon);
    EXPECT_EQ(lookups().size(), 3u);  // no search for the ignored fixes
}

TEST_F(LocationHelperTest, StateBJIsPostedOncePerProcess) {
    LocationHelper::manager().usingTheLocation();
    fixAndWait(kZhengzhou);
    EXPECT_EQ(stateBJ, 1);
    EXPECT_TRUE(LocationHelper::cityAnnounced());

    const Point route[] = {kBeijing, moved(kBeijing, 50), kShanghai, kZhengzhou, kBeijing};
    for (Point p : route) fixAndWait(p);
    EXPECT_EQ(info().homePostmanCity, "北京市");

    // A home screen loading later restarts location; the city still goes unannounced.
    LocationHelper::manager().usingTheLocation();
    fixAndWait(kShanghai);
    EXPECT_EQ(info().homePostmanCity, "上海市");
    EXPECT_EQ(stateBJ, 1);
}

TEST_F(LocationHelperTest, AFailedLookupKeepsTheCityAndDelaysStateBJ) {
    const struct {
        const char* name;
        int status;
        const char* contentType;
        const char* body;
    } failures[] = {
        {"server error", 500, "application/json", R"({"error":"down"})"},
        {"not JSON", 200, "text/html", "<html>busy</html>"},
        {"broken JSON", 200, "application/json", R"({"address":{"city":"郑)"},
        {"nothing there", 200, "application/json", R"({"error":"Unable to geocode"})"},
        {"an array", 200, "application/json", "[]"},
        {"no city in the address", 200, "application/json", R"({"address":{"country":"中国"}})"},
        {"address is text", 200, "application/json", R"({"address":"郑州市"})"},
        {"city is a number", 200, "application/json", R"({"address":{"city":42}})"},
        {"city is blank", 200, "application/json", R"({"address":{"city":"  "}})"},
    };
    LocationHelper::manager().usingTheLocation();
    Point at = kZhengzhou;
    auto failAll = [&](const QString& cityBefore) {
        for (const auto& f : failures) {
            SCOPED_TRACE(f.name);
            answerAlways(f.status, f.contentType, f.body);
            const int notFound = countLines("抱歉，未找到结果");
            at = moved(at, 20);
            current()->push(at.lat, at.lon);
            ASSERT_TRUE(waitFor([&] { return countLines("抱歉，未找到结果") > notFound; }))
                << platform::Log::captured().join("\n").toStdString();
            EXPECT_DOUBLE_EQ(info().nowLatitude, at.lat);  // the position itself is kept
            EXPECT_EQ(info().homePostmanCity, cityBefore);
        }
    };
    failAll(QString());
    EXPECT_EQ(stateBJ, 0);

    service.clearScripts();
    at = moved(at, 20);
    fixAndWait(at);
    EXPECT_EQ(info().homePostmanCity, "郑州市");
    EXPECT_EQ(stateBJ, 1);

    failAll("郑州市");
    EXPECT_EQ(stateBJ, 1);
}

TEST_F(LocationHelperTest, NoGeocoderLeavesTheCityAlone) {
    LocationHelper::manager().usingTheLocation();
    // Nothing listens there: the request fails.
    platform::Settings::shared().set("geocoderBase", "http://127.0.0.1:1");
    fixAndWait(kZhengzhou);
    EXPECT_TRUE(info().homePostmanCity.isEmpty());
    // A base that is no web address: the search is not sent at all.
    platform::Settings::shared().set("geocoderBase", "file:///etc");
    current()->push(kBeijing.lat, kBeijing.lon);
    EXPECT_EQ(countLines("反geo检索发送失败"), 1);
    EXPECT_DOUBLE_EQ(info().nowLatitude, kBeijing.lat);
    EXPECT_TRUE(info().homePostmanCity.isEmpty());
    EXPECT_EQ(stateBJ, 0);
}

TEST_F(LocationHelperTest, ALateAnswerForAnEarlierFixIsDropped) {
    int finished = 0;
    QObject::connect(platform::RequestManager::network(), &QNetworkAccessManager::finished,
                     &observer, [&] { ++finished; });
    LocationHelper::manager().usingTheLocation();
    // Zhengzhou's answer is held back until Beijing's, which comes at once, is in.
    service.scriptHeld("/reverse",
                       R"({"address":{"city":"郑州市"},"display_name":"郑州市, 河南省, 中国"})");
    current()->push(kZhengzhou.lat, kZhengzhou.lon);
    ASSERT_TRUE(waitFor([&] { return lookups().size() == 1; }));
    current()->push(kBeijing.lat, kBeijing.lon);  // Zhengzhou's answer is still out
    ASSERT_TRUE(waitFor([&] { return info().homePostmanCity == "北京市"; }));
    EXPECT_EQ(stateBJ, 1);

    service.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    processEvents();
    EXPECT_EQ(info().homePostmanCity, "北京市");
    EXPECT_EQ(stateBJ, 1);
}

TEST_F(LocationHelperTest, StartingAgainReplacesTheSource) {
    LocationHelper::manager().usingTheLocation();
    fixAndWait(kZhengzhou);
    LocationHelper::manager().usingTheLocation();
    ASSERT_EQ(sources.size(), 2);
    ASSERT_EQ(current(), sources[1]);
    processEvents();
    EXPECT_TRUE(sources[0].isNull());  // the previous source is released

    // The same place again comes through the new source's filter.
    const int before = int(lookups().size());
    fixAndWait(kZhengzhou);
    EXPECT_EQ(int(lookups().size()), before + 1);
    fixAndWait(kBeijing);
    EXPECT_DOUBLE_EQ(info().nowLatitude, kBeijing.lat);
    EXPECT_EQ(stateBJ, 1);
}

TEST_F(LocationHelperTest, WithoutAnySourceThePositionStaysZero) {
    platform::setLocationSourceFactoryForTests([] { return nullptr; });
    LocationHelper::manager().usingTheLocation();
    LocationHelper::manager().usingTheLocation();
    advance(60000);
    EXPECT_EQ(LocationHelper::manager().locationService(), nullptr);
    EXPECT_EQ(info().nowLatitude, 0.0);
    EXPECT_EQ(info().nowLongtitude, 0.0);
    EXPECT_TRUE(lookups().empty());
}

// A lookup the geocoder never answers ends on the app's clock after the requests' time, as
// a network failure, and the geocoder takes the next search: one lost reply no longer
// leaves it searching for good.
TEST_F(LocationHelperTest, ALookupNeverAnsweredEndsAndTheGeocoderTakesTheNext) {
    platform::ReverseGeocoder geocoder;
    QList<int> errors;
    QString city;
    QObject::connect(
        &geocoder, &platform::ReverseGeocoder::resultReady, &observer,
        [&](platform::ReverseGeocoder*, const platform::ReverseGeoCodeResult& result, int error) {
            errors << error;
            city = result.addressDetail.city;
        });
    service.scriptNoAnswer("/reverse");
    ASSERT_TRUE(geocoder.reverseGeoCode(kZhengzhou.lat, kZhengzhou.lon));
    ASSERT_TRUE(waitFor([&] { return lookups().size() == 1; }));
    advance(platform::RequestManager::kTimeoutMs - 1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(geocoder.reverseGeoCode(kBeijing.lat, kBeijing.lon)) << "still searching";
    advance(1);
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QList<int>{platform::kGeoCodeNetworkError});
    EXPECT_FALSE(geocoder.isSearching());

    ASSERT_TRUE(geocoder.reverseGeoCode(kBeijing.lat, kBeijing.lon));
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    EXPECT_EQ(errors.last(), platform::kGeoCodeNoError);
    EXPECT_EQ(city, "北京市");
}
