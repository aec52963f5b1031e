#pragma once
// How a map shows one annotation: an image centred on the annotation's point, moved by a
// centre offset (in view points), and a callout with the annotation's title while the
// view is selected. A view is not a widget: the map view draws it and hands it its taps.
// Views are made by the map's delegate with a reuse identifier; a view whose annotation
// is removed waits in the map's reuse queue under that identifier until the delegate
// takes it again (dequeueReusableAnnotationView), keeping its image.

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform::map {

class Annotation;

class AnnotationView {
  public:
    AnnotationView(Annotation* annotation, const QString& reuseIdentifier);
    virtual ~AnnotationView();
    AnnotationView(const AnnotationView&) = delete;
    AnnotationView& operator=(const AnnotationView&) = delete;

    Annotation* annotation() const { return annotation_; }
    void setAnnotation(Annotation* annotation) { annotation_ = annotation; }
    QString reuseIdentifier() const { return reuseIdentifier_; }

    // The frame's size follows the image (in points; empty without an image).
    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);
    QSizeF frameSize() const { return size_; }

    QPointF centerOffset() const { return centerOffset_; }
    void setCenterOffset(QPointF offset) { centerOffset_ = offset; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool show) { canShowCallout_ = show; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    // Asks the map to draw the view again; counted, so a test can see that it was asked.
    void setNeedsDisplay() { ++displayRequests_; }
    int displayRequests() const { return displayRequests_; }

    // Called when the view leaves the reuse queue, before the delegate sets it up.
    virtual void prepareForReuse() {}

    // The view's rectangle when its annotation sits at `anchor` (view coordinates).
    virtual QRectF frameAt(QPointF anchor) const;
    virtual void draw(QPainter& painter, QPointF anchor) const;

  protected:
    void setFrameSize(QSizeF size) { size_ = size; }

  private:
    Annotation* annotation_;
    QString reuseIdentifier_;
    QPixmap image_;
    QSizeF size_;
    QPointF centerOffset_;
    bool canShowCallout_ = false;
    bool selected_ = false;
    int displayRequests_ = 0;
};

// The map's own pin, for annotations the delegate gives no view: a red pin whose tip
// marks the point, with a callout.
class PinAnnotationView : public AnnotationView {
  public:
    PinAnnotationView(Annotation* annotation, const QString& reuseIdentifier);
    static QPixmap pinImage();
};

}  // namespace platform::map
