#pragma once
// A plain view with the looks a phone view gives for free: background colour, corner
// radius with clipping, border. Plus the alpha rule: a view at alpha 0 stays in place
// and in the layout, is not drawn, and takes no input (touches pass to what lies behind).

#include <QColor>
#include <QWidget>

namespace platform::ui {

class View : public QWidget {
    Q_OBJECT
  public:
    explicit View(QWidget* parent = nullptr);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const { return radius_; }
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor& color);
    // Clips the children to the rounded outline (the outline is always used for drawing).
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateMask();
    QColor background_ = Qt::transparent;
    qreal radius_ = 0;
    qreal borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    bool clips_ = false;
};

// Alpha of any widget (1 when never set). Values are clamped to [0, 1].
void setAlpha(QWidget* widget, qreal alpha);
qreal alpha(const QWidget* widget);
// Shown to a person: visible, not covered by alpha 0 of itself or an ancestor.
bool isShown(const QWidget* widget);

// Paints a rounded background/border the way View does (shared by Label, Button, ImageView).
void paintBackground(QWidget* widget, const QColor& fill, qreal radius, qreal borderWidth = 0,
                     const QColor& border = Qt::transparent);

}  // namespace platform::ui
