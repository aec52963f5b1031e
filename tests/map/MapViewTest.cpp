// The map view: region and its callbacks, annotations and their views, overlays, gestures,
// tiles and drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "platform/log/Log.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/Polyline.h"
#include "platform/map/PolylineView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ImageCache.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"
#include "TestPictures.h"

using namespace platform::map;

namespace {

// The coordinate every map here is centred on; as the centre it is drawn at the middle of the 375
// by 230 view, (187.5, 115).
const LocationCoordinate2D kHere{34.7466, 113.6253};

// Fills a side by side pixmap with one colour; the default of 20 is why a delegate-made pin has a
// 20 by 20 frame.
QPixmap square(const QColor& colour, int side = 20) {
    QPixmap p(side, side);
    p.fill(colour);
    return p;
}

// Delegate that records what the map asks for and reports; giveViews and styleLines let a test
// turn view-making off to reach the map's own fallbacks.
class Recorder : public MapViewDelegate {
  public:
    // Logs each annotation asked about, in order, then tries the "pin" queue first and counts a
    // reuse; otherwise it builds a green 20-point view whose centre is offset 10 points up from
    // the coordinate, with a callout allowed.
    AnnotationView* viewForAnnotation(MapView* map, Annotation* annotation) override {
        asked << annotation;
        // Null here makes the map fall back to its own pin, which the annotation test checks has
        // an image.
        if (!giveViews) return nullptr;
        AnnotationView* view = map->dequeueReusableAnnotationView("pin");
        if (view) {
            ++reused;
            return view;
        }
        view = new AnnotationView(annotation, "pin");
        view->setImage(square(Qt::green));
        view->setCenterOffset(QPointF(0, -10));
        view->setCanShowCallout(true);
        return view;
    }
    // Counts every overlay request, including those it answers with null; only a Polyline gets a
    // view, and only while styleLines is on.
    OverlayView* viewForOverlay(MapView*, Overlay* overlay) override {
        ++overlaysAsked;
        auto* line = dynamic_cast<Polyline*>(overlay);
        if (!line || !styleLines) return nullptr;
        auto* view = new PolylineView(line);
        view->setStrokeColor(QColor(0, 0, 255));
        view->setLineWidth(6);
        return view;
    }
    void mapViewDidFinishLoading(MapView*) override { events << "loaded"; }
    void regionWillChangeAnimated(MapView*, bool) override { events << "will"; }
    void regionDidChangeAnimated(MapView*, bool) override { events << "did"; }

    QList<Annotation*> asked;
    QStringList events;
    int reused = 0;
    int overlaysAsked = 0;
    bool giveViews = true;
    bool styleLines = true;
};

// Makes a new PointAnnotation that the tests hand to addAnnotation and do not delete themselves.
PointAnnotation* pinAt(LocationCoordinate2D c, const QString& title = QString()) {
    auto* a = new PointAnnotation;
    a->setCoordinate(c);
    a->setTitle(title);
    return a;
}

class MapViewTest : public AppTestEnv {
  protected:
    // The shared ImageCache is reset so download counts start from 0 in each test; the events are
    // cleared last so the will/did pairs from setting the centre and zoom here are not counted.
    void SetUp() override {
        AppTestEnv::SetUp();
        platform::ui::ImageCache::shared().resetForTests();
        map = std::make_unique<MapView>();
        map->resize(375, 230);
        map->setDelegate(&delegate);
        map->setCenterCoordinate(kHere);
        map->setZoomLevel(14.5f);
        delegate.events.clear();
    }
    void TearDown() override {
        // The map is released before the environment's own tear-down runs.
        map.reset();
        AppTestEnv::TearDown();
    }
    // Draws through drawMap straight onto an image, so pixels can be checked without showing the
    // widget.
    QImage render() {
        QImage image(map->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        map->drawMap(painter, map->rect());
        return image;
    }
    // The event's button is always the left one; `buttons` is the held state, so a release passes
    // NoButton.
    void send(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, map->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(map.get(), &e);
    }
    // Press, four evenly spaced moves ending on `to`, then release; from (100, 100) to (160, 140)
    // the moves land on (115, 110), (130, 120), (145, 130) and (160, 140).
    void drag(QPointF from, QPointF to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 4.0, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void click(QPointF at) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    Recorder delegate;
    std::unique_ptr<MapView> map;
};

// Each setZoomLevel call brings one will/did pair; values outside the allowed range are clamped to
// kMinZoomLevel or kMaxZoomLevel.
TEST_F(MapViewTest, RegionChangesAreBracketedAndZoomIsAClampedFloat) {
    map->setZoomLevel(map->zoomLevel() - 0.1f);
    map->setZoomLevel(map->zoomLevel() - 0.1f);
    // Compared exactly with float arithmetic, so each step has to be kept as a float and not as a
    // rounded double.
    EXPECT_EQ(map->zoomLevel(), 14.5f - 0.1f - 0.1f) << "stored as a float, step by step";
    EXPECT_NEAR(map->zoomLevel(), 14.3, 1e-5);
    EXPECT_EQ(delegate.events, (QStringList{"will", "did", "will", "did"}));
    map->setZoomLevel(30);
    EXPECT_EQ(map->zoomLevel(), MapView::kMaxZoomLevel);
    map->setZoomLevel(-4);
    EXPECT_EQ(map->zoomLevel(), MapView::kMinZoomLevel);
    // Back to the zoom used by the rest of the test.
    map->setZoomLevel(14.5f);

    const LocationCoordinate2D elsewhere{39.9042, 116.4074};
    map->setCenterCoordinate(elsewhere);
    EXPECT_NEAR(map->centerCoordinate().latitude, elsewhere.latitude, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().longitude, elsewhere.longitude, 1e-9);
    EXPECT_EQ(map->convertCoordinate(elsewhere), QPointF(187.5, 115));
    // The view's top-left corner is north-west of the centre: a higher latitude and a lower
    // longitude.
    const LocationCoordinate2D corner = map->convertPoint(QPointF(0, 0));
    EXPECT_GT(corner.latitude, elsewhere.latitude);
    EXPECT_LT(corner.longitude, elsewhere.longitude);
    // Nonsense is ignored.
    map->setCenterCoordinate({NAN, 1});
    // The NaN centre was dropped, so the centre is still the one set before it.
    EXPECT_NEAR(map->centerCoordinate().latitude, elsewhere.latitude, 1e-9);
}

TEST_F(MapViewTest, EachAnnotationGetsOneViewInTheOrderAddedAndKeepsIt) {
    QList<Annotation*> added;
    for (int i = 0; i < 5; ++i) {
        added << pinAt({kHere.latitude + i * 0.001, kHere.longitude}, QString::number(i));
        map->addAnnotation(added.last());
    }
    EXPECT_EQ(delegate.asked, added);
    EXPECT_EQ(map->annotations(), added);
    // The view is looked up again after gestures and zooms below, and must still be this same
    // object.
    AnnotationView* third = map->viewForAnnotation(added[2]);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->annotation(), added[2]);
    // The frame takes the size of the 20-point image the delegate set.
    EXPECT_EQ(third->frameSize(), QSizeF(20, 20));

    // Pans and zooms never ask again.
    drag(QPointF(100, 100), QPointF(160, 140));
    map->setZoomLevel(16);
    map->setCenterCoordinate(kHere);
    render();
    // Five annotations, five questions: neither the drag, the zoom, the recentring nor drawing
    // asks the delegate again.
    EXPECT_EQ(delegate.asked.size(), 5);
    EXPECT_EQ(map->viewForAnnotation(added[2]), third);

    // A removed annotation's view waits in the queue and serves the next one, image kept.
    map->removeAnnotation(added[2]);
    EXPECT_EQ(map->annotations().size(), 4);
    // Once removed, the annotation has no view.
    EXPECT_EQ(map->viewForAnnotation(added[2]), nullptr);
    Annotation* next = pinAt(kHere);
    map->addAnnotation(next);
    // The new annotation's view comes from the queue, so the delegate counts one reuse.
    EXPECT_EQ(delegate.reused, 1);
    EXPECT_EQ(map->viewForAnnotation(next), third);
    // The reused view is bound to the new annotation and keeps the green image it already had.
    EXPECT_EQ(third->annotation(), next);
    EXPECT_FALSE(third->image().isNull());
    // The one queued view was taken, so the queue is empty.
    EXPECT_EQ(map->dequeueReusableAnnotationView("pin"), nullptr);

    // Without a view from the delegate the map shows its own pin.
    delegate.giveViews = false;
    Annotation* plain = pinAt(kHere);
    map->addAnnotation(plain);
    ASSERT_NE(map->viewForAnnotation(plain), nullptr);
    // The map's own pin has an image even though the delegate gave none.
    EXPECT_FALSE(map->viewForAnnotation(plain)->image().isNull());
    // And without a delegate too, without a crash.
    map->setDelegate(nullptr);
    map->addAnnotation(pinAt(kHere));
    // Five added, one removed, then next, plain and this one: seven.
    EXPECT_EQ(map->annotations().size(), 7);
}

TEST_F(MapViewTest, PolylineKeepsItsOwnPointsAndIsDrawnUnderThePins) {
    const MapPoint centre = mapPointForCoordinate(kHere);
    // scale() is view points per map point, so 100 view points are 100 / scale map points; at zoom
    // 14.5 the scale is 2^-5.5 and step is about 4525.
    const double step = 100 / map->viewport().scale();  // 100 view points
    {
        std::vector<MapPoint> points{{centre.x - step, centre.y}, {centre.x + step, centre.y}};
        auto line = Polyline::polylineWithPoints(points.data(), int(points.size()));
        // The array is zeroed after the line is built; the checks below still find the first x at
        // centre.x - step, so the line holds its own points.
        points.assign(points.size(), MapPoint{0, 0});  // the caller's array is gone
        map->addOverlay(line.release());
    }
    ASSERT_EQ(map->overlays().size(), 1);
    auto* line = static_cast<Polyline*>(map->overlays().first());
    EXPECT_EQ(line->pointCount(), 2);
    EXPECT_DOUBLE_EQ(line->points()[0].x, centre.x - step);
    // The bounding rect spans both ends: 2 * step wide.
    EXPECT_NEAR(line->boundingMapRect().width, 2 * step, 1e-6);
    EXPECT_EQ(delegate.overlaysAsked, 1);

    // 0.0001 degrees east of the centre, so the pin lies on the horizontal line.
    map->addAnnotation(pinAt({kHere.latitude, kHere.longitude + 0.0001}));  // near the centre
    const QImage image = render();
    // The blue line runs through the middle, from x 87 to 287; the green pin sits on it.
    EXPECT_EQ(QColor(image.pixel(130, 115)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(250, 115)), QColor(0, 0, 255));
    EXPECT_NE(QColor(image.pixel(40, 115)), QColor(0, 0, 255));
    const QPointF pin = map->convertCoordinate({kHere.latitude, kHere.longitude + 0.0001});
    // The pin's image is centred 10 points above its coordinate; green there over the blue line
    // shows pins are drawn after overlays.
    EXPECT_EQ(QColor(image.pixel((pin + QPointF(0, -10)).toPoint())), QColor(Qt::green));

    // An overlay without a view is kept but not drawn.
    delegate.styleLines = false;
    MapPoint vertical[] = {{centre.x, centre.y - step}, {centre.x, centre.y + step}};
    map->addOverlay(Polyline::polylineWithPoints(vertical, 2).release());
    EXPECT_EQ(map->overlays().size(), 2);
    // (187, 40) lies on the vertical line, which spans y 15 to 215, but that line has no view and
    // is not drawn, so the pixel is not blue.
    EXPECT_NE(QColor(render().pixel(187, 40)), QColor(0, 0, 255));
    // Empty lines are harmless.
    map->addOverlay(Polyline::polylineWithPoints(nullptr, 5).release());
    // A null point array and a negative count are both accepted; the render below has to get
    // through them.
    map->addOverlay(Polyline::polylineWithPoints(vertical, -1).release());
    render();
}

TEST_F(MapViewTest, GesturesPanZoomAndSelect) {
    map->show();
    // Waits up to 120000 ms for the map to report it has loaded.
    ASSERT_TRUE(waitFor([&] { return map->isLoaded(); }, 120000));
    delegate.events.clear();
    const MapPoint before = map->centerMapPoint();
    drag(QPointF(200, 100), QPointF(150, 130));
    const double s = map->viewport().scale();
    // Dragging by (-50, +30) view points moves the content with the pointer, so the centre goes 50
    // / s map points east and 30 / s north.
    EXPECT_NEAR(map->centerMapPoint().x, before.x + 50 / s, 1e-6);
    EXPECT_NEAR(map->centerMapPoint().y, before.y - 30 / s, 1e-6);
    // The four moves of one drag make a single will/did pair.
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"})) << "one drag, one change";

    // The wheel zooms around the pointer: the place under it stays under it.
    delegate.events.clear();
    const QPointF pointer(300, 50);
    const LocationCoordinate2D under = map->convertPoint(pointer);
    // An angle delta of 120 is one wheel step; it takes the zoom from 14.5 to 15.0, half a level.
    QWheelEvent wheel(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.get(), &wheel);
    EXPECT_NEAR(map->zoomLevel(), 15.0, 1e-5);
    const QPointF again = map->convertCoordinate(under);
    // The coordinate that was under the pointer before the zoom is still under it afterwards.
    EXPECT_NEAR(again.x(), pointer.x(), 1e-3);
    EXPECT_NEAR(again.y(), pointer.y(), 1e-3);
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"}));

    // Two fingers moving apart to twice their distance: one level closer.
    delegate.events.clear();
    std::unique_ptr<QPointingDevice> touchscreen(QTest::createTouchDevice());
    // The fingers start 70 points apart and move to 140 apart; doubling the distance adds one
    // level, 15 to 16.
    QTest::touchEvent(map.get(), touchscreen.get())
        .press(0, QPoint(150, 115))
        .press(1, QPoint(220, 115));
    QTest::touchEvent(map.get(), touchscreen.get())
        .move(0, QPoint(115, 115))
        .move(1, QPoint(255, 115));
    QTest::touchEvent(map.get(), touchscreen.get())
        .release(0, QPoint(115, 115))
        .release(1, QPoint(255, 115));
    EXPECT_NEAR(map->zoomLevel(), 16.0, 1e-4);
    EXPECT_EQ(delegate.events, (QStringList{"will", "did"}));

    // Switched off, gestures change nothing.
    map->setGesturesEnabled(false);
    const MapPoint still = map->centerMapPoint();
    // With gestures off, neither this drag nor the wheel event below moves or zooms the map.
    drag(QPointF(200, 100), QPointF(100, 100));
    QApplication::sendEvent(map.get(), &wheel);
    EXPECT_DOUBLE_EQ(map->centerMapPoint().x, still.x);
    EXPECT_NEAR(map->zoomLevel(), 16.0, 1e-4);
    map->setGesturesEnabled(true);

    // A tap on a pin selects it and shows its callout; a tap elsewhere clears it.
    map->setCenterCoordinate(kHere);
    Annotation* pin = pinAt(kHere, QString::fromUtf8("左转进入嵩山路"));
    map->addAnnotation(pin);
    const QImage plain = render();
    // The pin's coordinate is at (187.5, 115) and its image is centred 10 points higher, so a tap
    // at y 105 lands on the image.
    click(QPointF(187.5, 105));
    EXPECT_EQ(map->selectedAnnotation(), pin);
    EXPECT_TRUE(map->viewForAnnotation(pin)->isSelected());
    const QImage withCallout = render();
    // (187, 80) is above the top of the pin's image at y 95, so a change there comes from the
    // callout.
    EXPECT_NE(withCallout.pixel(187, 80), plain.pixel(187, 80)) << "the callout is drawn above";
    // A tap far from any pin clears the selection.
    click(QPointF(20, 200));
    EXPECT_EQ(map->selectedAnnotation(), nullptr);
    // Removing the selected annotation clears the selection.
    map->selectAnnotation(pin);
    map->removeAnnotation(pin);
    // Removing the selected annotation leaves nothing selected.
    EXPECT_EQ(map->selectedAnnotation(), nullptr);
}

TEST_F(MapViewTest, TilesComeFromTheTileServerAndTheMapSaysWhenItHasLoaded) {
    // No tile base: nothing is fetched, the background is plain, and loading still ends.
    map->show();
    // show() does not report loading inside the call.
    EXPECT_FALSE(delegate.events.contains("loaded")) << "reported on a later turn";
    ASSERT_TRUE(waitFor([&] { return map->isLoaded(); }, 120000));
    EXPECT_EQ(delegate.events.count("loaded"), 1);
    EXPECT_EQ(platform::ui::ImageCache::shared().downloadsStarted(), 0);
    // The plain background colour, kept to compare with a map whose tiles all fail.
    const QColor background = render().pixel(5, 5);

    LocalServiceFixture service;
    platform::Settings::shared().set("tileBase",
                                     QString::fromStdString(service.baseUrl()) + "/tiles");
    // A base without {z}, {x} and {y} gets /z/x/y.png appended; these numbers are the zoom-15 tile
    // over kHere.
    EXPECT_EQ(MapView::tileUrl(15, 26726, 13007),
              QString::fromStdString(service.baseUrl()) + "/tiles/15/26726/13007.png");
    auto second = std::make_unique<MapView>();
    Recorder other;
    second->setDelegate(&other);
    second->resize(375, 230);
    second->setCenterCoordinate(kHere);
    second->setZoomLevel(14.5f);
    second->show();
    ASSERT_TRUE(waitFor([&] { return second->isLoaded(); }, 120000));
    EXPECT_EQ(other.events.count("loaded"), 1);
    EXPECT_GT(second->tilesInView(), 0);
    EXPECT_EQ(second->tilesLoaded(), second->tilesInView());
    const int fetched = platform::ui::ImageCache::shared().downloadsStarted();
    // One download for each tile in view: none is fetched twice.
    EXPECT_EQ(fetched, second->tilesInView()) << "each tile once";
    QImage drawn(second->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&drawn);
        second->drawMap(painter, second->rect());
    }
    // Every third pixel is sampled; more than three colours means tile content was drawn and not
    // just the plain background.
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); y += 3)
        for (int x = 0; x < drawn.width(); x += 3) colours.insert(drawn.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << "streets drawn from the tiles";
    // Panning a little further fetches only the new tiles; moving back fetches none.
    second->setCenterCoordinate({kHere.latitude, kHere.longitude + 0.02});
    ASSERT_TRUE(waitFor([&] { return second->tilesLoaded() == second->tilesInView(); }, 120000));
    const int afterPan = platform::ui::ImageCache::shared().downloadsStarted();
    EXPECT_GT(afterPan, fetched);
    second->setCenterCoordinate(kHere);
    // Back at the first centre, all tiles are loaded at once and no new download starts: the tiles
    // are still held.
    EXPECT_EQ(second->tilesLoaded(), second->tilesInView());
    EXPECT_EQ(platform::ui::ImageCache::shared().downloadsStarted(), afterPan);

    // A tile server that does not answer leaves the plain background and still loads. Its key
    // (with a space and a quote in it) is masked to its end in each failure's log line.
    platform::Settings::shared().set("tileBase",
                                     "http://127.0.0.1:1/tiles/{z}/{x}/{y}.png?key=ab s3cret\"x");
    // Port 1 on the local host is used as an address where nothing answers.
    auto third = std::make_unique<MapView>();
    Recorder failing;
    third->setDelegate(&failing);
    third->resize(375, 230);
    third->setCenterCoordinate({31.2304, 121.4737});
    third->show();
    ASSERT_TRUE(waitFor([&] { return third->isLoaded(); }, 120000));
    // No tile arrives, yet the map still reaches isLoaded.
    EXPECT_EQ(third->tilesLoaded(), 0);
    QImage empty(third->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&empty);
        third->drawMap(painter, third->rect());
    }
    EXPECT_EQ(QColor(empty.pixel(100, 100)), background);
    const QStringList failures = platform::Log::captured().filter("image download failed");
    EXPECT_FALSE(failures.isEmpty());
    for (const QString& line : failures)
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
}

TEST_F(MapViewTest, ATileIsHeldAtTheSizeTheMapDrawsItWhateverTheServerSends) {
    // Every tile of this server is a picture of 5000 x 5000 pixels.
    LocalServiceFixture service;
    // once is false because every tile request goes to the same path and differs only in its
    // query.
    service::ScriptedReply reply;
    reply.contentType = "image/png";
    reply.body = hugePng().toStdString();
    reply.once = false;
    service.script("/big/tile.png", reply);
    // Here {z}, {x} and {y} sit in the query, so each tile becomes its own URL on that one path.
    platform::Settings::shared().set(
        "tileBase", QString::fromStdString(service.baseUrl()) + "/big/tile.png?z={z}&x={x}&y={y}");
    MapView small;
    small.resize(100, 100);
    small.setCenterCoordinate(kHere);
    small.setZoomLevel(15);
    small.show();
    ASSERT_TRUE(waitFor([&] { return small.isLoaded(); }, 120000));
    ASSERT_GT(small.tilesInView(), 0);
    EXPECT_EQ(small.tilesLoaded(), small.tilesInView());
    // The held tile is kTileSize square even though the server sent 5000 pixels each way.
    EXPECT_EQ(small.tilePixelSize(), QSize(MapView::kTileSize, MapView::kTileSize));
    const int count = 1 << 15;
    const MapPoint centre = mapPointForCoordinate(kHere);
    // The world is split into 2^15 tiles a side at zoom 15; the floor of the centre over one
    // tile's width gives the tile under kHere.
    const int x = int(std::floor(centre.x / (kMapWorldSize / count)));
    const int y = int(std::floor(centre.y / (kMapWorldSize / count)));
    EXPECT_EQ(small.tile(15, x, y).size(), small.tilePixelSize());
}

}  // namespace
