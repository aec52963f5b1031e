#pragma once
// Images by name, as a phone's bundle gives them, and an image view that draws one
// scaled to its bounds.
//
// imageNamed("shouye_wode_btn@2x") looks in the Qt resources (":/images/", ":/") and in
// the folders added with addImageSearchPath, trying the name as given and with ".png" and
// ".jpg"; a name without a scale suffix also tries "@2x" and "@3x", and a name with one
// also tries it without. The pixmap's device pixel ratio is the scale suffix (2 or 3), so
// its deviceIndependentSize() is its size in points. An absolute path is read as a file.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace platform::ui {

QPixmap imageNamed(const QString& name);
void addImageSearchPath(const QString& folder);  // e.g. ":/guide" or a folder on disk

class ImageView : public QWidget {
    Q_OBJECT
  public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QString& imageName, QWidget* parent = nullptr);

    QPixmap image() const { return image_; }
    void setImage(const QPixmap& image);
    // Loads by name (see imageNamed); an unknown name shows no image.
    void setImageNamed(const QString& name);
    // The name last given to setImageNamed (empty after setImage): tests read which picture shows.
    QString imageName() const { return name_; }

    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);
    void setBackgroundColor(const QColor& color);
    // Rounds the corners; the picture is clipped to them.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return radius_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap image_;
    QString name_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    QColor background_ = Qt::transparent;
    qreal radius_ = 0;
};

}  // namespace platform::ui
