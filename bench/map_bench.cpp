// One frame of the route map at zoom 14.5: 20 tiles, a 2000-point route line and 50 pins,
// drawn by the map view, against a bare QPainter drawing the same tiles, line and pins into
// the same image. The map's frame should stay within 1.5 times the bare drawing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/Polyline.h"
#include "platform/map/PolylineView.h"

using namespace platform::map;

namespace {

// Each pin sits on a line point: kLinePoints / kPins is 40, so the pins fall on points 0, 40, …,
// 1960.
constexpr int kPins = 50;
constexpr int kLinePoints = 2000;

// A 256×256 tile with white grid lines at 0, 48, …, 240 and a green square whose left edge moves
// by n % 5 * 10, so neighbouring tiles differ (n = 7 puts it at x = 80).
QPixmap tilePicture(int n) {
    QPixmap tile(256, 256);
    tile.fill(QColor(242, 239, 233));
    QPainter p(&tile);
    p.setPen(QPen(Qt::white, 6));
    for (int i = 0; i < 256; i += 48) {
        p.drawLine(i, 0, i, 256);
        p.drawLine(0, i, 256, i);
    }
    p.fillRect(QRect(60 + n % 5 * 10, 60, 30, 30), QColor(205, 232, 192));
    return tile;
}

// Drawn at device pixel ratio 3: the pixmap holds 66×90 pixels but measures 22×30
// device-independent, and the circle and stem use those 22×30 coordinates.
QPixmap pinPicture() {
    QPixmap pin(QSize(22, 30) * 3);
    pin.setDevicePixelRatio(3);
    pin.fill(Qt::transparent);
    QPainter p(&pin);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 120, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 20, 20));
    p.drawRect(QRectF(9, 18, 4, 11));
    return pin;
}

// Supplies the map's views: a new pin view per annotation with the shared image, and a polyline
// view whose stroke colour and width match the pen of the bare drawing.
class Pins : public MapViewDelegate {
  public:
    AnnotationView* viewForAnnotation(MapView*, Annotation* annotation) override {
        auto* view = new AnnotationView(annotation, "pin");
        view->setImage(pin);
        // Raises the view by half its frame height, so its bottom edge rests on the coordinate, as
        // pinRects place the pin for the bare drawing.
        view->setCenterOffset(QPointF(0, -view->frameSize().height() / 2));
        return view;
    }
    OverlayView* viewForOverlay(MapView*, Overlay* overlay) override {
        auto* view = new PolylineView(static_cast<Polyline*>(overlay));
        view->setFillColor(QColor::fromRgbF(0, 1, 1, 1));
        view->setStrokeColor(QColor::fromRgbF(0, 0, 1, 0.7));
        view->setLineWidth(3.0);
        return view;
    }
    QPixmap pin = pinPicture();
};

// Builds both sides once: the map with its tiles, route and pins, and the same tiles, line and
// pins in view pixels for the bare QPainter.
struct Scene {
    Scene() {
        map.setDelegate(&pins);
        map.resize(375, 667);
        map.setZoomLevel(14.5f);
        // A centre whose view spans 20 tiles of zoom 15.
        LocationCoordinate2D centre{34.7466, 113.6253};
        // Nudges the centre up to 400 times until 20 tiles are in view; if none gives 20, the last
        // centre tried stays set.
        for (int i = 0; i < 400 && map.tilesInView() != 20; ++i) {
            map.setCenterCoordinate(centre);
            centre.latitude += 0.0003;
            centre.longitude += 0.0002;
        }
        // Taken after the search, so every conversion below uses the final centre.
        const MapViewport v = map.viewport();
        // The tiles in view, given to the map and laid out for the bare drawing.
        const int z = 15;
        // Side of one zoom-15 tile in map units: the world size over 2^15 = 32768.
        const double tileMap = kMapWorldSize / (1 << z);
        const MapPoint tl = v.toMap(QPointF(0, 0)), br = v.toMap(QPointF(375, 667));
        int n = 0;
        // Tile indices come from the view's corner points and run inclusive, so tiles cut by an
        // edge are drawn too.
        for (int y = int(tl.y / tileMap); y <= int(br.y / tileMap); ++y)
            for (int x = int(tl.x / tileMap); x <= int(br.x / tileMap); ++x) {
                const QPixmap t = tilePicture(n++);
                map.setTileForTests(z, x, y, t);
                const QPointF o = v.toView(MapPoint{x * tileMap, y * tileMap});
                const double side = tileMap * v.scale();
                // QRect(QPoint, QPoint) includes its bottom-right pixel, hence the −1: with o.x =
                // 10.4 and side 300 the rect spans 10..309, 300 pixels wide.
                tileRects.push_back(QRect(
                    QPoint(int(std::floor(o.x())), int(std::floor(o.y()))),
                    QPoint(int(std::floor(o.x() + side)) - 1, int(std::floor(o.y() + side)) - 1)));
                tiles.push_back(t);
            }
        // A winding route across the view.
        std::vector<MapPoint> line;
        // t runs from 0 to 1; the line goes from (20, 40) to (355, 620) with sine and cosine
        // swings of 25 and 30 pixels.
        for (int i = 0; i < kLinePoints; ++i) {
            const double t = double(i) / (kLinePoints - 1);
            const QPointF p(20 + 335 * t + 25 * std::sin(t * 40),
                            40 + 580 * t + 30 * std::cos(t * 23));
            // The overlay gets map points and screenLine keeps the pixels, so both sides draw one
            // path.
            line.push_back(v.toMap(p));
            screenLine << p;
        }
        map.addOverlay(Polyline::polylineWithPoints(line.data(), kLinePoints).release());
        for (int i = 0; i < kPins; ++i) {
            const QPointF at = screenLine[i * (kLinePoints / kPins)];
            auto* a = new PointAnnotation;
            a->setCoordinate(coordinateForMapPoint(v.toMap(at)));
            map.addAnnotation(a);
            // Centred horizontally on the point with its bottom on it, the same placement as the
            // view's centre offset.
            const QSizeF size = pins.pin.deviceIndependentSize();
            pinRects.push_back(QRectF(at.x() - size.width() / 2, at.y() - size.height(),
                                      size.width(), size.height()));
        }
    }
    Pins pins;
    MapView map;
    std::vector<QPixmap> tiles;
    std::vector<QRect> tileRects;
    QPolygonF screenLine;
    std::vector<QRectF> pinRects;
};

// A function-local static is built on first call, after main has created the application that
// pixmaps and the map view need, and before either timing loop; both benchmarks then share it.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_MapFrame(benchmark::State& state) {
    Scene& s = scene();
    QImage image(375, 667, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        s.map.drawMap(painter, QRect(0, 0, 375, 667));
        // Ending the painter inside the loop puts its flush into the frame's time, as in the bare
        // drawing.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Lets the map's loaded tile count be checked against the bare drawing's 20.
    state.counters["tiles"] = s.map.tilesLoaded();
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_BareDrawing(benchmark::State& state) {
    Scene& s = scene();
    QImage image(375, 667, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(242, 239, 233));
        // Smooth scaling, because tileRects come from the viewport's scale, not from 256 pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (std::size_t i = 0; i < s.tiles.size(); ++i)
            painter.drawPixmap(s.tileRects[i], s.tiles[i]);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(QColor::fromRgbF(0, 0, 1, 0.7), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(s.screenLine);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF& r : s.pinRects)
            painter.drawPixmap(r, s.pins.pin, QRectF(s.pins.pin.rect()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["tiles"] = double(s.tiles.size());
}
BENCHMARK(BM_BareDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication exists, so the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
