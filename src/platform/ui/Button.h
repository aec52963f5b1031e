#pragma once
// A button like a phone's: a title and/or an image (image left of the title), title
// colours, background colour or image, corner radius, border. It darkens while pressed.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace platform::ui {

class Button : public QAbstractButton {
    Q_OBJECT
  public:
    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& title, QWidget* parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString& title) { setText(title); }
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return titleColor_; }
    void setDisabledTitleColor(const QColor& color);
    void setFontSize(qreal size, bool bold = false);

    // The picture beside the title; by name (see imageNamed) or as a pixmap.
    void setImageNamed(const QString& name);
    void setImage(const QPixmap& image);
    QPixmap image() const { return image_; }
    QString imageName() const { return imageName_; }
    // Drawn under everything, scaled to fill.
    void setBackgroundImageNamed(const QString& name);
    void setBackgroundImage(const QPixmap& image);
    QString backgroundImageName() const { return backgroundImageName_; }

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return background_; }
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor& color);
    // Qt::AlignLeft, Qt::AlignHCenter (default) or Qt::AlignRight for the content.
    void setContentAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor titleColor_;
    QColor disabledTitleColor_ = QColor(160, 160, 160);
    QPixmap image_, backgroundImage_;
    QString imageName_, backgroundImageName_;
    QColor background_ = Qt::transparent;
    qreal radius_ = 0;
    qreal borderWidth_ = 0;
    QColor borderColor_ = Qt::transparent;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
};

}  // namespace platform::ui
