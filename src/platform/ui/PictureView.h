#pragma once
// Pictures drawn in code where no bundled image of a name exists, and an image view that
// shows one by name.
//
// A screen's picture source returns the bundled image of a name when there is one, else
// its own drawing at the size asked for (pictureCanvas gives a transparent canvas at twice
// the points), else a null pixmap. PictureView remembers the name it shows, so tests and
// drive scripts can read which picture is set, and draws it anew when its size changes.

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "platform/ui/ImageView.h"

namespace platform::ui {

// A transparent canvas of `size` points at a device pixel ratio of 2.
QPixmap pictureCanvas(const QSize& size);
// A solid pen with round caps and joins, as line icons are drawn.
QPen roundPen(const QColor& colour, qreal width);

using PictureSource = QPixmap (*)(const QString& name, const QSize& size);

class PictureView : public ImageView {
    Q_OBJECT
  public:
    PictureView(PictureSource source, QWidget* parent);

    void setPicture(const QString& name);
    QString pictureName() const { return picture_; }
    // Turns the picture by a multiple of 90 degrees (180: upside down).
    void setRotation(int degrees);
    int rotation() const { return rotation_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    PictureSource source_;
    QString picture_;
    int rotation_ = 0;
};

}  // namespace platform::ui
