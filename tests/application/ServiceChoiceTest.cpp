// The service catalogue and the choice of items: what is shown, the chosen ids, the
// certificate flag, the watchdogs and late replies, the icons through the image cache.

#include <QBuffer>
#include <QJsonArray>

#include "ApplicationTestEnv.h"
#include "application/InderntifyInformationViewController.h"
#include "application/SelectedSericesDetailsViewController.h"
#include "application/SelectedServicesClassesViewController.h"
#include "application/ServiceCells.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"

using namespace platform::ui;

namespace {
// The warning text the screens show when a request ends on its watchdog. The time-out tests expect
// it, and the failure test expects its absence.
const QString kTimeOut = QStringLiteral("请求超时，请检查网络");

// One service item. In the choice test, aptitude 1 counts as needing a certificate, while 0 and 2
// both leave the flag at 0.
QJsonObject item(qint64 id, const QString& name, int aptitude) {
    return {{"id", id}, {"name", name}, {"aptitude", aptitude}};
}

// Two groups: 保洁 (A 11 needs a certificate, B 12 needs one, C 13 does not) and 维修
// (D 21 with aptitude 2, E 22 without).
QJsonObject category(qint64 id, const QString& name) {
    // Every category shares one icon path, so the catalogue test can check that several cells
    // cause only one download. The second group has id 0 and still shows as a section on the items
    // screen.
    return {{"id", id},
            {"name", name},
            {"icon", "/icons/home.png"},
            {"items",
             QJsonArray{QJsonObject{{"id", 1},
                                    {"name", "保洁"},
                                    {"items", QJsonArray{item(11, "A", 1), item(12, "B", 1),
                                                         item(13, "C", 0)}}},
                        QJsonObject{{"id", 0},
                                    {"name", "维修"},
                                    {"items", QJsonArray{item(21, "D", 2), item(22, "E", 0)}}}}}};
}

// A real 8 by 8 PNG encoded in memory, so the icon route returns bytes the image cache can decode
// and the cells can show.
QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

// Each test gets the scripted service from ApplicationTestEnv with the icon route already
// answering, so catalogue cells can load their image.
class ServiceChoice : public ApplicationTestEnv {
  protected:
    void SetUp() override {
        ApplicationTestEnv::SetUp();
        service.script("/icons/home.png", [](const ScriptedService::Request&) {
            ScriptedService::Reply reply;
            reply.body = pngBytes();
            reply.contentType = "image/png";
            return reply;
        });
    }
    // The reply is scripted before the push, because the screen sends its request while it opens.
    SelectedServicesClassesViewController* openCatalogue(const QJsonObject& reply) {
        service.script("/business/category/list", reply);
        auto* screen = new SelectedServicesClassesViewController;
        push(screen);
        return screen;
    }
    SelectedSericesDetailsViewController* openItems() {
        auto* screen = new SelectedSericesDetailsViewController;
        // The items screen is filled without any request: its model comes straight from category
        // 5, mapped the way a reply would be.
        screen->model = platform::Mapper::toRecord<MainServicesCategorysModel>(category(5, "家政"));
        push(screen);
        return screen;
    }
    // The current warning text and whether the warning is showing; these tests treat isAnimating
    // as the warning being shown.
    static QString warning(RequestScreen* screen) { return screen->warningView()->label()->text(); }
    static bool warned(RequestScreen* screen) { return screen->warningView()->isAnimating(); }
};

// Of six entries, only the three objects with a non-zero id are shown, in reply order. dataSource
// keeps the five objects, while the id 0 entry, the entry without an id and the plain string are
// left out of the cells.
TEST_F(ServiceChoice, CatalogueShowsCategoriesWithAnIdInReplyOrder) {
    const QJsonObject reply{
        {"state", 0},
        {"categorys", QJsonArray{category(3, "家政"), QJsonObject{{"id", 0}, {"name", "零"}},
                                 QJsonObject{{"name", "无编号"}}, category(1, "维修"),
                                 QJsonValue("not a category"), category(7, "搬家")}},
        {"page", QJsonObject{{"page", 1}, {"limit", 10000000}}}};
    // The reply is held until the overlay has been seen: the push runs the loop, in which a
    // quick reply would hide it.
    service.hold("/business/category/list");
    SelectedServicesClassesViewController* screen = openCatalogue(reply);
    EXPECT_EQ(screen->title(), QStringLiteral("请选择服务类型"));
    // Seeing the held request proves it was sent while its reply is still out, so the overlay
    // check cannot race the answer.
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    service.release(0);
    ASSERT_TRUE(waitFor([&] { return screen->dataSourceAry.size() == 3; }));
    // The request carries its paging in the query, so it is found by route and its full path is
    // then compared.
    EXPECT_EQ(service.requests("/business/category/list").first().path,
              QStringLiteral("/business/category/list?page=1&limit=10000000"));
    EXPECT_EQ(service.requests("/business/category/list").first().method, QStringLiteral("GET"));
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    EXPECT_EQ(screen->dataSource.size(), 5);
    QStringList shown;
    for (int r = 0; r < 3; ++r) shown << screen->cellForItem(r)->nameLabel->text();
    EXPECT_EQ(shown, (QStringList{"家政", "维修", "搬家"}));

    // Icons come through the image cache: one download for the shared URL.
    ASSERT_TRUE(waitFor([&] { return !screen->cellForItem(2)->selectedView->image().isNull(); }));
    // Three cells share the URL, but the service logs a single request for it.
    EXPECT_EQ(service.count("/icons/home.png"), 1);
    const QString file = ImageCache::filePathFor(service.baseUrl() + "/icons/home.png");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(file.contains("icons")) << "the file is named by a hash, not by the URL";

    // A tap opens the item screen for that category.
    screen->collectionViewDidSelectItem(1);
    advance(400);
    auto* items = qobject_cast<SelectedSericesDetailsViewController*>(top());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->model.name, QStringLiteral("维修"));
    EXPECT_EQ(items->title(), QStringLiteral("请选择服务项目"));
}

TEST_F(ServiceChoice, CatalogueWithStateNotZeroShowsItsMessageAndTheCategories) {
    SelectedServicesClassesViewController* screen = openCatalogue(
        {{"state", 4}, {"msg", "暂无权限"}, {"categorys", QJsonArray{category(3, "家政")}}});
    ASSERT_TRUE(waitFor([&] { return screen->dataSourceAry.size() == 1; }));
    EXPECT_TRUE(warned(screen));
    EXPECT_EQ(warning(screen), QStringLiteral("暂无权限"));
}

// The catalogue's request ends with its watchdog (every request ends on the app's clock): a
// reply that would come later shows nothing.
TEST_F(ServiceChoice, CatalogueWatchdogTimesOutAndALateReplyShowsNothing) {
    service.hold("/business/category/list");
    SelectedServicesClassesViewController* screen =
        openCatalogue({{"state", 0}, {"categorys", QJsonArray{category(3, "家政")}}});
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    // The two advances bracket the watchdog: no warning at 28600 ms of advanced time, the time-out
    // warning by 29600.
    advance(29000 - 400);
    EXPECT_FALSE(warned(screen));
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    advance(1000);
    EXPECT_TRUE(warned(screen));
    EXPECT_EQ(warning(screen), kTimeOut);
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    // The log line names the method and the route without the query.
    EXPECT_TRUE(
        platform::Log::captured().contains("GET /business/category/list failed: timed out"));
    // The reply released after the time-out must be ignored, so the list stays empty.
    service.release(0);
    ASSERT_TRUE(waitFor(nothingInFlight));
    // Lets any handler queued by the late reply run before the check.
    processEvents();
    EXPECT_TRUE(screen->dataSourceAry.isEmpty());
}

// A failure ends the overlay and the watchdog at once: no time-out text follows it.
TEST_F(ServiceChoice, CatalogueFailureEndsAtOnceWithNoTimeOutText) {
    service.hold("/business/category/list");
    // An empty reply is scripted, but fail answers instead with a 502 HTML page the app cannot
    // parse.
    SelectedServicesClassesViewController* screen = openCatalogue({});
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    advance(2000);
    service.fail(0);
    ASSERT_TRUE(waitFor([&] { return !ProgressHUD::isShown(screen->view()); }));
    EXPECT_FALSE(warned(screen));
    // Thirty more seconds, well past where the watchdog would fire, show it was stopped and not
    // merely not yet due.
    EXPECT_FALSE(screen->watchdog().isRunning());
    advance(30000);
    EXPECT_FALSE(warned(screen));
    EXPECT_NE(warning(screen), kTimeOut);
}

// Sections come from the model's two groups. Tapping row 1 of section 0 chooses B (id 12) and sets
// itemsModel, and tapping it again unchooses it.
TEST_F(ServiceChoice, ItemsShowGroupsAsSectionsAndToggleTheirMark) {
    SelectedSericesDetailsViewController* screen = openItems();
    ASSERT_EQ(screen->numberOfSections(), 2);
    EXPECT_EQ(screen->headerForSection(0)->ServiceHeaderTitleLabel->text(), QStringLiteral("保洁"));
    EXPECT_EQ(screen->headerForSection(1)->ServiceHeaderTitleLabel->text(), QStringLiteral("维修"));
    EXPECT_EQ(screen->dataSourceAry[0].size(), 3);
    EXPECT_EQ(screen->cellForItem(1, 0)->nameLabel->text(), QStringLiteral("D"));
    // black@3x is the unchosen mark and xuanzhong_blue@3x the chosen one.
    EXPECT_EQ(screen->cellForItem(0, 1)->selectedView->imageName(), QStringLiteral("black@3x"));
    screen->collectionViewDidSelectItem(0, 1);
    EXPECT_EQ(screen->cellForItem(0, 1)->selectedView->imageName(),
              QStringLiteral("xuanzhong_blue@3x"));
    EXPECT_EQ(screen->itemsModel.ID, 12);
    screen->collectionViewDidSelectItem(0, 1);
    EXPECT_EQ(screen->cellForItem(0, 1)->selectedView->imageName(), QStringLiteral("black@3x"));
}

// The body carries the chosen ids in choosing order; the flag says whether any needs a
// certificate; both are set before the reply.
TEST_F(ServiceChoice, ChosenIdsAndTheCertificateFlag) {
    using Tap = std::pair<int, int>;
    // Taps are (section, row) pairs into category(), body is the expected id array and flag the
    // expected aptitudeState. Worked case: A, B, then A again chooses 11 and 12 and drops 11,
    // leaving [12] with flag 1 from B.
    const struct {
        const char* name;
        QList<Tap> taps;
        QJsonArray body;
        qint64 flag;
    } cases[] = {
        {"nothing chosen", {}, QJsonArray{}, 0},
        {"A and B, then A again", {{0, 0}, {0, 1}, {0, 0}}, QJsonArray{12}, 1},
        {"only aptitude 0 and 2", {{0, 2}, {1, 0}, {1, 1}}, QJsonArray{13, 21, 22}, 0},
        {"across groups", {{1, 1}, {0, 0}}, QJsonArray{22, 11}, 1},
        {"chosen, unchosen, chosen again goes to the end",
         {{0, 2}, {1, 1}, {0, 2}, {0, 2}},
         QJsonArray{22, 13},
         0},
        {"A chosen and B unchosen keeps the flag", {{0, 0}, {0, 1}, {0, 1}}, QJsonArray{11}, 1},
    };
    // The choice route stays held for every case, so the test checks the request and the flag
    // without a reply moving the screen on.
    service.hold("/postman/business/choose");
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to 7 before each case, so the check shows that the confirm action itself wrote 0 or
        // 1.
        Singletonbrko::shareSingletonbrko().aptitudeState = 7;
        SelectedSericesDetailsViewController* screen = openItems();
        for (const Tap& t : c.taps) screen->collectionViewDidSelectItem(t.first, t.second);
        screen->comfirmButtonAction();
        EXPECT_EQ(Singletonbrko::shareSingletonbrko().aptitudeState, c.flag);
        // sent counts across cases, because the log keeps every earlier request.
        ASSERT_TRUE(waitForRequests("/postman/business/choose", ++sent));
        const auto request = service.requests("/postman/business/choose").last();
        EXPECT_EQ(request.method, QStringLiteral("POST"));
        EXPECT_EQ(request.json(), (QJsonObject{{"category", c.body}}));
        // Popping to the root gives each case a fresh items screen with nothing chosen.
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

// First a refusal: state 3 with a msg warns and stays on the screen. Then, rescripted to state 0,
// the same screen opens the provider form.
TEST_F(ServiceChoice, AcceptedChoiceOpensTheProviderFormRefusedShowsTheMessage) {
    service.script("/postman/business/choose",
                   QJsonObject{{"state", 3}, {"msg", "请至少选择一项"}});
    SelectedSericesDetailsViewController* screen = openItems();
    screen->comfirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return warned(screen); }));
    EXPECT_EQ(warning(screen), QStringLiteral("请至少选择一项"));
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    advance(400);
    EXPECT_EQ(top(), screen);

    service.script("/postman/business/choose", QJsonObject{{"state", 0}});
    screen->collectionViewDidSelectItem(0, 0);
    screen->comfirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return top() != screen; }));
    advance(400);
    EXPECT_NE(qobject_cast<InderntifyInformationViewController*>(top()), nullptr);
    // Back from the form: the choices are kept.
    nav->popViewControllerAnimated(false);
    // Only A (11) was tapped before the accepted confirm.
    EXPECT_EQ(screen->itemArray, QJsonArray{11});
}

// The choice's request ends with its watchdog: a success that would come later opens nothing,
// and the next tap, answered, opens the form.
TEST_F(ServiceChoice, ChoiceWatchdogTimesOutAndTheNextTapOpensTheForm) {
    service.hold("/postman/business/choose");
    SelectedSericesDetailsViewController* screen = openItems();
    screen->comfirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    // Counted from the held request: no warning after 29000 ms, the time-out after 30000.
    advance(29000);
    EXPECT_FALSE(warned(screen));
    advance(1000);
    // Its outcome unknown, the choice is read again (not held as the courier's here): then
    // the time-out shows.
    ASSERT_TRUE(waitFor(nothingInFlight));
    // Exactly one read of /profile happens before the time-out text is checked.
    EXPECT_EQ(service.count("/profile"), 1);
    EXPECT_EQ(warning(screen), kTimeOut);
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    // The success released after the time-out must not push the form.
    service.release(0);
    ASSERT_TRUE(waitFor(nothingInFlight));
    processEvents();
    EXPECT_EQ(top(), screen) << "the late success opens nothing";
    advance(2000);

    // Turning holding off affects only new requests; the earlier held one was already released.
    service.hold("/postman/business/choose", false);
    screen->comfirmButtonAction();
    ASSERT_TRUE(waitFor([&] { return top() != screen; }));
    advance(400);
    EXPECT_NE(qobject_cast<InderntifyInformationViewController*>(top()), nullptr);
}

// Two views asking for one URL share a single download. After resetForTests clears memory, a third
// view is served from the file on disk, so no download starts and the service count stays at 1.
TEST_F(ServiceChoice, ImageCacheFetchesOnlyWebUrlsAndReusesItsFiles) {
    const QString url = service.baseUrl() + "/icons/home.png";
    ImageView first, second, local;
    ImageCache::shared().setImage(&first, url);
    ImageCache::shared().setImage(&second, url);
    ASSERT_TRUE(waitFor([&] { return !first.image().isNull() && !second.image().isNull(); }));
    EXPECT_EQ(service.count("/icons/home.png"), 1);
    ImageCache::shared().resetForTests();  // memory gone, files stay
    ImageView third;
    ImageCache::shared().setImage(&third, url);
    ASSERT_TRUE(waitFor([&] { return !third.image().isNull(); }));
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
    EXPECT_EQ(service.count("/icons/home.png"), 1);
    // Only web URLs are fetched: file, javascript, empty, ftp and scheme-relative inputs leave the
    // view without an image and start no download.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://x/y.png", "//host/x.png"}) {
        ImageCache::shared().setImage(&local, QString::fromLatin1(bad));
        EXPECT_TRUE(local.image().isNull()) << bad;
    }
    EXPECT_EQ(ImageCache::shared().downloadsStarted(), 0);
}
