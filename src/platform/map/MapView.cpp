/*
 * Shows tiled map imagery with overlays and annotations on top, and turns touch, mouse, wheel and
 * native-gesture input into pans, zooms and taps. Region changes after construction go through
 * changeRegion, which normalises the centre, asks for visible tiles and repaints; gestures bracket
 * their changes with beginGesture and endGesture so the delegate hears one will/did pair per
 * gesture. Tiles are keyed by packed zoom, column and row, fetched through the shared image cache
 * only after the widget has been shown, and the first time no visible tile is pending the delegate
 * is told loading finished. The map owns annotations, overlays, their views and the views waiting
 * in the reuse queue.
 */
#include "platform/map/MapView.h"

#include <QEventPoint>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/clock/Clock.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/Overlay.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ImageCache.h"

namespace platform::map {

// Defaults: with no view returned the map gives an annotation its own pin and draws nothing for an
// overlay; the notifications do nothing.
AnnotationView* MapViewDelegate::viewForAnnotation(MapView*, Annotation*) { return nullptr; }
OverlayView* MapViewDelegate::viewForOverlay(MapView*, Overlay*) { return nullptr; }
void MapViewDelegate::mapViewDidFinishLoading(MapView*) {}
void MapViewDelegate::regionWillChangeAnimated(MapView*, bool) {}
void MapViewDelegate::regionDidChangeAnimated(MapView*, bool) {}

// Both pointers are owned, so erasing an entry from annotations_ deletes the annotation and its
// view together.
struct MapView::Entry {
    std::unique_ptr<Annotation> annotation;
    std::unique_ptr<AnnotationView> view;
};

struct MapView::OverlayEntry {
    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<OverlayView> view;
};

namespace {

const QColor kBackground(242, 239, 233);
// Only once more tiles than this are held does requestTiles drop the ones out of view.
constexpr int kMaxTilesKept = 256;
// A tile whose fetch failed is not asked for again until this many milliseconds have passed.
constexpr qint64 kTileRetryMs = 30000;
// View points a press must travel before it counts as a pan rather than a tap.
constexpr double kPanThreshold = 4;

// Zoom in the top 16 bits, column in bits 24-47, row in the low 24 bits; tileX and tileY read back
// 24 bits each. Example: z 2, x 3, y 1 packs to (2<<48)|(3<<24)|1.
quint64 packTile(int z, int x, int y) {
    return (quint64(z) << 48) | (quint64(quint32(x)) << 24) | quint64(quint32(y));
}
int tileZ(quint64 key) { return int(key >> 48); }
int tileX(quint64 key) { return int((key >> 24) & 0xffffff); }
int tileY(quint64 key) { return int(key & 0xffffff); }

// The box is the title's advance plus 20 points, capped at 240, centred over the pin frame and 8
// points above its top; longer titles are elided to fit.
void drawCallout(QPainter& painter, const QRectF& pin, const QString& title, const QFont& font) {
    const QFontMetricsF metrics(font);
    const double width = std::min(240.0, metrics.horizontalAdvance(title) + 20);
    const double height = metrics.height() + 12;
    const QRectF box(pin.center().x() - width / 2, pin.top() - height - 8, width, height);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QPainterPath arrow;
    arrow.moveTo(box.center().x() - 6, box.bottom());
    arrow.lineTo(box.center().x(), box.bottom() + 7);
    arrow.lineTo(box.center().x() + 6, box.bottom());
    arrow.closeSubpath();
    // Uniting box and arrow gives one outline, so the border is stroked around both without a line
    // between them.
    path = path.united(arrow);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.setPen(QColor(51, 51, 51));
    painter.setFont(font);
    painter.drawText(box.adjusted(10, 0, -10, 0), Qt::AlignCenter,
                     metrics.elidedText(title, Qt::ElideRight, width - 20));
}

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // Set directly rather than through changeRegion, so construction sends no delegate
    // notification.
    center_ = mapPointForCoordinate(LocationCoordinate2D{39.9042, 116.4074});
}

MapView::~MapView() {
    // Queued views are held as raw pointers and deleted here; views in entries go with their
    // unique_ptrs.
    for (auto& list : reuseQueue_) qDeleteAll(list);
}

LocationCoordinate2D MapView::centerCoordinate() const { return coordinateForMapPoint(center_); }

void MapView::setCenterCoordinate(LocationCoordinate2D coordinate, bool animated) {
    // The change is applied at once and reported to the delegate as unanimated.
    Q_UNUSED(animated);
    changeRegion(mapPointForCoordinate(coordinate), zoom_, false);
}

void MapView::setZoomLevel(float zoomLevel) { changeRegion(center_, zoomLevel, false); }

void MapView::setGesturesEnabled(bool enabled) {
    // One switch for both, so panning and zooming are enabled or disabled together.
    zoomEnabled_ = enabled;
    scrollEnabled_ = enabled;
}

void MapView::changeRegion(MapPoint center, double zoom, bool byGesture) {
    // Non-finite input is dropped with no change and no notification.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(zoom)) return;
    zoom = std::clamp(zoom, double(kMinZoomLevel), double(kMaxZoomLevel));
    // x wraps around the world; y stays on it.
    center.x = std::fmod(center.x, kMapWorldSize);
    // fmod keeps the dividend's sign, so a centre at x = -10 comes out -10 and is moved to
    // kMapWorldSize - 10.
    if (center.x < 0) center.x += kMapWorldSize;
    center.y = std::clamp(center.y, 0.0, kMapWorldSize);
    // Gesture moves skip this pair; beginGesture and endGesture send one for the whole gesture
    // instead of one per move.
    if (!byGesture && delegate_) delegate_->regionWillChangeAnimated(this, false);
    center_ = center;
    zoom_ = float(zoom);  // the zoom level is a float, as it is stored
    // Tiles are requested for the new region before the repaint is scheduled, so cached tiles are
    // already in tiles_ when it is drawn.
    requestTiles();
    update();
    if (!byGesture && delegate_) delegate_->regionDidChangeAnimated(this, false);
}

void MapView::beginGesture() {
    // A second begin while one is running sends nothing, so a pan that turns into a pinch notifies
    // once.
    if (inGesture_) return;
    inGesture_ = true;
    if (delegate_) delegate_->regionWillChangeAnimated(this, false);
}

void MapView::endGesture() {
    if (!inGesture_) return;
    inGesture_ = false;
    if (delegate_) delegate_->regionDidChangeAnimated(this, false);
}

void MapView::zoomAround(QPointF anchor, double zoom) {
    zoom = std::clamp(zoom, double(kMinZoomLevel), double(kMaxZoomLevel));
    // Keep the map point under the anchor where it is.
    const MapPoint under = viewport().toMap(anchor);
    MapViewport after = viewport();
    // Rounded through float exactly as changeRegion stores it, so the centre is solved with the
    // scale actually used and the anchored point does not drift.
    after.zoomLevel = double(float(zoom));
    const double s = after.scale();
    // Solves toMap(anchor) == under for the new centre; an anchor at the view's middle leaves the
    // centre at under.
    const MapPoint center{under.x - (anchor.x() - width() / 2.0) / s,
                          under.y - (anchor.y() - height() / 2.0) / s};
    // Marked as a gesture: callers wrap it in beginGesture and endGesture.
    changeRegion(center, zoom, true);
}

MapViewport MapView::viewport() const {
    MapViewport v;
    v.center = center_;
    v.size = QSizeF(width(), height());
    v.zoomLevel = zoom_;
    return v;
}

QPointF MapView::convertCoordinate(LocationCoordinate2D coordinate) const {
    return viewport().toView(mapPointForCoordinate(coordinate));
}

LocationCoordinate2D MapView::convertPoint(QPointF viewPoint) const {
    return coordinateForMapPoint(viewport().toMap(viewPoint));
}

// ---- annotations

void MapView::addAnnotation(Annotation* annotation) {
    // Looked up, not searched for: adding n pins costs n steps.
    if (!annotation || entryOf_.contains(annotation)) return;
    // The entry takes ownership before the delegate is asked for a view; null and already-held
    // annotations were turned away above, so ownership is never taken twice.
    auto entry = std::make_unique<Entry>();
    entry->annotation.reset(annotation);
    annotations_.push_back(std::move(entry));
    Entry* added = annotations_.back().get();
    // Index used by viewForAnnotation, selection and the duplicate check.
    entryOf_.insert(annotation, added);
    AnnotationView* view = delegate_ ? delegate_->viewForAnnotation(this, annotation) : nullptr;
    // The delegate may have taken a view from the queue and not used it: it stays there.
    if (view) {
        // A view handed out by dequeueReusableAnnotationView is still in the queue; removing it
        // here passes ownership to the entry so the destructor does not delete it twice.
        auto queued = reuseQueue_.find(view->reuseIdentifier());
        if (queued != reuseQueue_.end()) queued->removeOne(view);
        view->setAnnotation(annotation);
        added->view.reset(view);
    } else {
        // The default pin has an empty reuse identifier, so on removal it is destroyed rather than
        // queued.
        added->view = std::make_unique<PinAnnotationView>(annotation, QString());
    }
    update();
}

void MapView::removeAnnotation(Annotation* annotation) {
    // QHash::remove returns 0 for an annotation not held, so unknown or repeated removals do
    // nothing.
    if (!entryOf_.remove(annotation)) return;
    for (auto it = annotations_.begin(); it != annotations_.end(); ++it) {
        if ((*it)->annotation.get() != annotation) continue;
        // Cleared before the erase below deletes the annotation, so selected_ never points at
        // freed memory.
        if (selected_ == annotation) selected_ = nullptr;
        // Moved out first because erasing the entry deletes the annotation and anything the entry
        // still owns.
        std::unique_ptr<AnnotationView> view = std::move((*it)->view);
        annotations_.erase(it);
        // Views with an identifier are unselected, detached and queued; others are destroyed when
        // view leaves scope.
        if (view && !view->reuseIdentifier().isEmpty()) {
            view->setSelected(false);
            view->setAnnotation(nullptr);
            reuseQueue_[view->reuseIdentifier()].append(view.release());
        }
        update();
        return;
    }
}

QList<Annotation*> MapView::annotations() const {
    QList<Annotation*> out;
    // Insertion order, the same order drawMap paints them in.
    for (const auto& e : annotations_) out << e->annotation.get();
    return out;
}

AnnotationView* MapView::viewForAnnotation(const Annotation* annotation) const {
    const Entry* entry = entryOf_.value(annotation, nullptr);
    return entry ? entry->view.get() : nullptr;
}

AnnotationView* MapView::dequeueReusableAnnotationView(const QString& identifier) {
    auto it = reuseQueue_.find(identifier);
    // An unknown identifier or an empty list gives nullptr, leaving the delegate to make a new
    // view.
    if (it == reuseQueue_.end() || it->isEmpty()) return nullptr;
    // The view stays in the queue (owned by the map) until the delegate hands it back.
    AnnotationView* view = it->first();
    // The first queued view is returned and prepared each call, so a view the delegate leaves
    // unused comes back from the next call.
    view->prepareForReuse();
    return view;
}

void MapView::selectAnnotation(Annotation* annotation, bool animated) {
    Q_UNUSED(animated);
    // The old selection is cleared first; selecting an annotation the map does not hold leaves
    // nothing selected.
    if (selected_)
        if (AnnotationView* v = viewForAnnotation(selected_)) v->setSelected(false);
    selected_ = nullptr;
    if (AnnotationView* v = viewForAnnotation(annotation)) {
        selected_ = annotation;
        v->setSelected(true);
    }
    update();
}

void MapView::deselectAnnotation(Annotation* annotation, bool animated) {
    Q_UNUSED(animated);
    // Only the current selection can be deselected; null or any other annotation is ignored.
    if (!annotation || annotation != selected_) return;
    if (AnnotationView* v = viewForAnnotation(annotation)) v->setSelected(false);
    selected_ = nullptr;
    update();
}

Annotation* MapView::annotationAt(QPointF viewPoint) const {
    const MapViewport v = viewport();
    // Topmost (last added) first; a small view is given a finger-sized target.
    for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it) {
        const AnnotationView* view = (*it)->view.get();
        const QPointF anchor = v.toView(mapPointForCoordinate((*it)->annotation->coordinate()));
        QRectF target = view->frameAt(anchor);
        // Each side under 30 points grows to 30 around the same centre: a 20x32 pin becomes 30x32
        // (dx 5, dy 0).
        if (target.width() < 30 || target.height() < 30) {
            const double dx = std::max(0.0, (30 - target.width()) / 2);
            const double dy = std::max(0.0, (30 - target.height()) / 2);
            target.adjust(-dx, -dy, dx, dy);
        }
        // The first hit in reverse order wins, matching the pin drawn on top.
        if (target.contains(viewPoint)) return (*it)->annotation.get();
    }
    return nullptr;
}

void MapView::tap(QPointF viewPoint) {
    // A hit moves the selection to that annotation; a miss clears it.
    Annotation* hit = annotationAt(viewPoint);
    if (hit)
        selectAnnotation(hit);
    else if (selected_)
        deselectAnnotation(selected_);
}

// ---- overlays

void MapView::addOverlay(Overlay* overlay) {
    if (!overlay) return;
    // Duplicates are found by a linear search, so a repeated add does nothing.
    for (const auto& e : overlays_)
        if (e->overlay.get() == overlay) return;
    auto entry = std::make_unique<OverlayEntry>();
    entry->overlay.reset(overlay);
    overlays_.push_back(std::move(entry));
    OverlayView* view = delegate_ ? delegate_->viewForOverlay(this, overlay) : nullptr;
    // A null view is kept; the overlay is held but drawMap skips it.
    overlays_.back()->view.reset(view);
    update();
}

void MapView::removeOverlay(Overlay* overlay) {
    for (auto it = overlays_.begin(); it != overlays_.end(); ++it) {
        if ((*it)->overlay.get() != overlay) continue;
        // Erasing deletes the overlay and its view; an overlay not held is ignored.
        overlays_.erase(it);
        update();
        return;
    }
}

QList<Overlay*> MapView::overlays() const {
    QList<Overlay*> out;
    for (const auto& e : overlays_) out << e->overlay.get();
    return out;
}

OverlayView* MapView::viewForOverlay(const Overlay* overlay) const {
    for (const auto& e : overlays_)
        if (e->overlay.get() == overlay) return e->view.get();
    return nullptr;
}

// ---- tiles

QString MapView::tileUrl(int z, int x, int y) {
    const QString base = Settings::shared().tileBase();
    if (base.isEmpty()) return QString();
    // A base holding {z} is a template with every placeholder replaced; otherwise z, x and y
    // become path parts, e.g. base, 3, 5, 2 gives base/3/5/2.png.
    if (base.contains(QLatin1String("{z}"))) {
        QString url = base;
        url.replace(QLatin1String("{z}"), QString::number(z));
        url.replace(QLatin1String("{x}"), QString::number(x));
        url.replace(QLatin1String("{y}"), QString::number(y));
        return url;
    }
    return QStringLiteral("%1/%2/%3/%4.png").arg(base).arg(z).arg(x).arg(y);
}

int MapView::tileZoom() const {
    // Rounds to the nearest level: zoom 12.5 uses level-13 tiles and 12.49 level 12, each then
    // scaled by the viewport.
    return std::clamp(int(std::floor(double(zoom_) + 0.5)), 0, int(kMaxZoomLevel));
}

QList<quint64> MapView::visibleTileKeys() const {
    QList<quint64> keys;
    if (width() <= 0 || height() <= 0) return keys;
    const int z = tileZoom();
    // 1 << z tiles per side; at z 10 each tile is 268435456 / 1024 = 262144 map points wide.
    const int count = 1 << z;
    const double tileMapSize = kMapWorldSize / count;
    const MapViewport v = viewport();
    const MapPoint topLeft = v.toMap(QPointF(0, 0));
    const MapPoint bottomRight = v.toMap(QPointF(width(), height()));
    const int x0 = int(std::floor(topLeft.x / tileMapSize));
    const int x1 = int(std::floor(bottomRight.x / tileMapSize));
    const int y0 = std::max(0, int(std::floor(topLeft.y / tileMapSize)));
    const int y1 = std::min(count - 1, int(std::floor(bottomRight.y / tileMapSize)));
    // Rows are clamped to the world; columns are not, and the double modulo wraps them, so column
    // -1 becomes count - 1 across the antimeridian.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) keys << packTile(z, ((x % count) + count) % count, y);
    return keys;
}

int MapView::tilesInView() const { return int(visibleTileKeys().size()); }

// Counts visible tiles already held; tiles held but out of view are not counted.
int MapView::tilesLoaded() const {
    int n = 0;
    for (quint64 key : visibleTileKeys()) n += tiles_.contains(key) ? 1 : 0;
    return n;
}

// Stores a tile under its key without any fetch.
void MapView::setTileForTests(int z, int x, int y, const QPixmap& tile) {
    tiles_.insert(packTile(z, x, y), tile);
}

QPixmap MapView::tile(int z, int x, int y) const { return tiles_.value(packTile(z, x, y)); }

QSize MapView::tilePixelSize() const {
    // As many pixels as the screen gives a tile drawn at its own size.
    const int side = int(std::ceil(kTileSize * std::max(1.0, devicePixelRatioF())));
    return QSize(side, side);
}

void MapView::requestTiles() {
    // Nothing is fetched before the first show; showEvent calls back in here.
    if (!shownOnce_) return;
    const QString base = Settings::shared().tileBase();
    if (base != tileBase_) {
        // Another tile server: start afresh.
        tileBase_ = base;
        tiles_.clear();
        failedAt_.clear();
        requested_.clear();
    }
    const QList<quint64> keys = visibleTileKeys();
    if (!base.isEmpty()) {
        const qint64 now = Clock::shared().nowMs();
        for (quint64 key : keys) {
            if (tiles_.contains(key) || requested_.contains(key)) continue;
            auto failed = failedAt_.constFind(key);
            // A tile that failed at 1000 ms is skipped until 31000 ms.
            if (failed != failedAt_.cend() && now - *failed < kTileRetryMs) continue;
            const QString url = tileUrl(tileZ(key), tileX(key), tileY(key));
            // A cached image is stored at once and needs no fetch.
            const QPixmap cached = ui::ImageCache::shared().cachedImage(url, tilePixelSize());
            if (!cached.isNull()) {
                tiles_.insert(key, cached);
                continue;
            }
            // Marked before fetch, so if the callback runs during fetch its removal of the mark is
            // not undone.
            requested_.insert(key, true);
            ui::ImageCache::shared().fetch(
                url, this, [this, key](const QPixmap& tile) { tileArrived(key, tile); },
                tilePixelSize());
        }
    }
    // Pruning runs only past kMaxTilesKept; below it, off-screen tiles stay so panning back needs
    // no new fetch.
    if (tiles_.size() > kMaxTilesKept) {
        // Drop what is out of view.
        for (auto it = tiles_.begin(); it != tiles_.end();)
            it = keys.contains(it.key()) ? std::next(it) : tiles_.erase(it);
    }
    // Cache hits alone may leave nothing requested, so loading can finish here without any fetch.
    checkLoaded();
}

void MapView::tileArrived(quint64 key, const QPixmap& tile) {
    requested_.remove(key);
    // A null pixmap counts as a failure, timed for the retry wait in requestTiles.
    if (tile.isNull())
        failedAt_.insert(key, Clock::shared().nowMs());
    else
        tiles_.insert(key, tile);
    update();
    checkLoaded();
}

void MapView::checkLoaded() {
    // Reported at most once per map, and never before the first show.
    if (loadReported_ || !shownOnce_) return;
    // Loaded means no visible tile is still in flight; failed tiles, or no tile base at all, do
    // not hold it back.
    for (quint64 key : visibleTileKeys())
        if (requested_.contains(key)) return;
    loadReported_ = true;
    // Reported on a later turn, as a map reports it once it has drawn.
    QMetaObject::invokeMethod(
        this,
        [this] {
            loaded_ = true;
            if (delegate_) delegate_->mapViewDidFinishLoading(this);
        },
        Qt::QueuedConnection);
}

// ---- drawing

void MapView::drawMap(QPainter& painter, const QRect& area) {
    // The background shows wherever a tile is missing.
    painter.fillRect(area, kBackground);
    const MapViewport v = viewport();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!tiles_.isEmpty()) {
        const int z = tileZoom();
        const int count = 1 << z;
        const double tileMapSize = kMapWorldSize / count;
        const double side = tileMapSize * v.scale();
        const MapPoint topLeft = v.toMap(QPointF(area.topLeft()));
        // QRect::bottomRight is one pixel inside the far edge, so one is added to reach it.
        const MapPoint bottomRight = v.toMap(QPointF(area.bottomRight()) + QPointF(1, 1));
        const int x0 = int(std::floor(topLeft.x / tileMapSize));
        const int x1 = int(std::floor(bottomRight.x / tileMapSize));
        const int y0 = std::max(0, int(std::floor(topLeft.y / tileMapSize)));
        const int y1 = std::min(count - 1, int(std::floor(bottomRight.y / tileMapSize)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The same wrap as visibleTileKeys, so the world repeats east and west of the
                // antimeridian.
                auto it = tiles_.constFind(packTile(z, ((x % count) + count) % count, y));
                if (it == tiles_.cend()) continue;
                // Uses the unwrapped column, so a wrapped copy is drawn where it appears, not at
                // its home position.
                const QPointF origin = v.toView(MapPoint{x * tileMapSize, y * tileMapSize});
                // Whole-pixel edges so that neighbouring tiles leave no seams.
                const QRect target(QPoint(int(std::floor(origin.x())), int(std::floor(origin.y()))),
                                   QPoint(int(std::floor(origin.x() + side)) - 1,
                                          int(std::floor(origin.y() + side)) - 1));
                // Example: origin 10.4 and side 100.3 cover pixels 10 to 109, and the next tile
                // begins at floor(110.7) = 110.
                painter.drawPixmap(target, *it);
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Overlays are drawn antialiased over the tiles and under the annotations.
    for (const auto& e : overlays_)
        if (e->view) e->view->draw(painter, v);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF bounds(area);
    const AnnotationView* selectedView = nullptr;
    QRectF selectedFrame;
    for (const auto& e : annotations_) {
        const QPointF anchor = v.toView(mapPointForCoordinate(e->annotation->coordinate()));
        const QRectF frame = e->view->frameAt(anchor);
        // Views whose frames miss the area are neither drawn nor given a callout.
        if (!frame.intersects(bounds)) continue;
        e->view->draw(painter, anchor);
        if (e->annotation.get() == selected_) {
            selectedView = e->view.get();
            selectedFrame = frame;
        }
    }
    // Drawn last so it lies above every pin; needs a view that allows callouts and a non-empty
    // title.
    if (selectedView && selectedView->canShowCallout() && !selected_->title().isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(13);
        drawCallout(painter, selectedFrame, selected_->title(), f);
    }
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawMap(painter, rect());
}

// A new size can expose tiles not yet requested.
void MapView::resizeEvent(QResizeEvent*) { requestTiles(); }

void MapView::showEvent(QShowEvent*) {
    shownOnce_ = true;
    requestTiles();
}

// ---- gestures

bool MapView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* touch = static_cast<QTouchEvent*>(event);
            const QList<QEventPoint>& points = touch->points();
            // End or cancel finishes any pan or pinch; only a one-finger end that never panned or
            // pinched counts as a tap.
            if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
                if (!panning_ && !inGesture_ && points.size() == 1 &&
                    event->type() == QEvent::TouchEnd)
                    tap(points.first().position());
                panning_ = false;
                // Zero marks no pinch, so the next two-finger update starts a new one.
                pinchStartDistance_ = 0;
                endGesture();
                return true;
            }
            // The first two points drive the pinch: zoom = start zoom + log2(distance / start
            // distance), so doubling the spread adds one level.
            if (points.size() >= 2 && zoomEnabled_) {
                const QPointF a = points[0].position(), b = points[1].position();
                const double distance = std::hypot(a.x() - b.x(), a.y() - b.y());
                if (pinchStartDistance_ <= 0) {
                    // Distances below 1 are raised to 1, keeping the later division and log2
                    // finite.
                    pinchStartDistance_ = std::max(1.0, distance);
                    pinchStartZoom_ = zoom_;
                    beginGesture();
                } else {
                    zoomAround((a + b) / 2, pinchStartZoom_ + std::log2(std::max(1.0, distance) /
                                                                        pinchStartDistance_));
                }
                return true;
            }
            if (points.size() == 1) {
                const QEventPoint& p = points.first();
                if (event->type() == QEvent::TouchBegin) {
                    lastPos_ = pressPos_ = p.position();
                    panning_ = false;
                } else if (scrollEnabled_) {
                    // Movement is measured from the press point, not the last position, so slow
                    // drifts still cross the threshold.
                    if (!panning_ && QLineF(pressPos_, p.position()).length() >= kPanThreshold) {
                        panning_ = true;
                        beginGesture();
                    }
                    if (panning_) {
                        const QPointF delta = p.position() - lastPos_;
                        const double s = viewport().scale();
                        // The map follows the finger: dragging 100 view points right at scale 0.5
                        // moves the centre 200 map points west.
                        changeRegion(MapPoint{center_.x - delta.x() / s, center_.y - delta.y() / s},
                                     zoom_, true);
                        lastPos_ = p.position();
                    }
                }
            }
            // Every touch event is consumed, even with scrolling off.
            return true;
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture && zoomEnabled_) {
                beginGesture();
                // Value 0.1 adds log2(1.1), about 0.14 levels; value 1 adds one level.
                zoomAround(gesture->position(), zoom_ + std::log2(1.0 + gesture->value()));
                endGesture();
                return true;
            }
            // Other native gestures go to QWidget::event.
            break;
        }
        default:
            break;
    }
    return QWidget::event(event);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    // Other buttons leave pressed_ unset, so their moves and releases do nothing.
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    panning_ = false;
    pressPos_ = lastPos_ = event->position();
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Moves without a left press, or with scrolling off, change nothing.
    if (!pressed_ || !scrollEnabled_) return;
    if (!panning_ && QLineF(pressPos_, event->position()).length() >= kPanThreshold) {
        panning_ = true;
        beginGesture();
    }
    if (!panning_) return;
    const QPointF delta = event->position() - lastPos_;
    // Updated before the move so the next delta starts from here.
    lastPos_ = event->position();
    const double s = viewport().scale();
    changeRegion(MapPoint{center_.x - delta.x() / s, center_.y - delta.y() / s}, zoom_, true);
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_) return;
    pressed_ = false;
    if (panning_) {
        panning_ = false;
        endGesture();
    } else {
        // A press and release under the pan threshold counts as a tap.
        tap(event->position());
    }
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (!zoomEnabled_) return;
    beginGesture();
    // Each double-click zooms in one level around the cursor.
    zoomAround(event->position(), zoom_ + 1);
    endGesture();
}

void MapView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (!zoomEnabled_) return;
    // A standard wheel notch is 120 units, so each notch zooms half a level; horizontal-only
    // scrolling changes nothing.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    beginGesture();
    zoomAround(event->position(), zoom_ + steps * 0.5);
    endGesture();
}

}  // namespace platform::map
