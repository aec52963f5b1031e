#pragma once
// A label like a phone's: one line by default (truncated with "…"), any number of lines
// with numberOfLines 0, horizontal alignment, vertical alignment (middle by default),
// text colour, background colour and corner radius (a badge).

#include <QColor>
#include <QLabel>

namespace platform::ui {

class Label : public QLabel {
    Q_OBJECT
  public:
    enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);  // 0: as many as needed
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    Qt::Alignment textAlignment() const { return hAlign_; }
    void setTextAlignment(Qt::Alignment alignment);
    VerticalAlignment verticalAlignment() const { return vAlign_; }
    void setVerticalAlignment(VerticalAlignment alignment);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const { return radius_; }
    void setCornerRadius(qreal radius);
    void setFontSize(qreal size, bool bold = false);

    // The text as drawn at the current width: cut to numberOfLines, "…" where cut.
    QString displayedText() const { return displayedText(width(), nullptr); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lines_ != 1; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString displayedText(int width, int* lineCount) const;
    int lines_ = 1;
    Qt::Alignment hAlign_ = Qt::AlignLeft;
    VerticalAlignment vAlign_ = VerticalAlignment::Middle;
    QColor textColor_ = Qt::black;
    QColor background_ = Qt::transparent;
    qreal radius_ = 0;
};

}  // namespace platform::ui
