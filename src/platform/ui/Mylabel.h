#pragma once
// A label that places its text at the top, middle or bottom of its frame:
// `verticalAlignment` 0 top, 1 middle, 2 bottom (any other value reads as middle).
// A label made in code starts at 1; screens that lay their labels out as an interface
// file would (the current-task cards) set 0.

#include <QRect>

#include "platform/ui/Label.h"

class Mylabel : public platform::ui::Label {
    Q_OBJECT
  public:
    explicit Mylabel(QWidget* parent = nullptr);
    explicit Mylabel(const QString& text, QWidget* parent = nullptr);

    int verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(int alignment);  // stores it and redraws

    // The rectangle the text is drawn in within `bounds`, for at most `numberOfLines`
    // lines (0: as many as the text needs): the plain label's text rectangle (x, width and
    // height) moved to the top, the middle or the bottom of `bounds`.
    QRect textRectForBounds(const QRect& bounds, int numberOfLines) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the text into textRectForBounds(rect, numberOfLines()).
    void drawTextInRect(const QRect& rect);

  private:
    int verticalAlignment_ = 1;
};
