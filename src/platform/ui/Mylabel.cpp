/*
 * Adds a numeric vertical placement on top of Label. textRectForBounds() measures how wide and how
 * high the wrapped text is for a line limit, then moves that block to the top, middle or bottom of
 * the given bounds. drawTextInRect() paints the text into a full-width band at that height.
 * paintEvent() draws the background itself and uses this path instead of Label's own text drawing.
 */
#include "platform/ui/Mylabel.h"

#include <QFontMetrics>
#include <cmath>
#include <QPainter>
#include <QTextLayout>

#include "platform/ui/View.h"

Mylabel::Mylabel(QWidget* parent) : Mylabel(QString(), parent) {}

Mylabel::Mylabel(const QString& text, QWidget* parent) : platform::ui::Label(text, parent) {}

void Mylabel::setVerticalAlignment(int alignment) {
    verticalAlignment_ = alignment;
    update();
}

QRect Mylabel::textRectForBounds(const QRect& bounds, int numberOfLines) const {
    const QFontMetrics fm(font());
    const int width = std::max(1, bounds.width());
    // The plain label's rectangle: as wide as the widest kept line, as high as the kept
    // lines, never larger than the bounds.
    int lines = 0;
    qreal widest = 0;
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (numberOfLines > 0 && lines >= numberOfLines) break;
        if (numberOfLines == 1) {
            widest = std::max<qreal>(widest, fm.horizontalAdvance(paragraph));
            ++lines;
            break;
        }
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            any = true;
            line.setLineWidth(width);
            if (numberOfLines > 0 && lines >= numberOfLines) break;
            widest = std::max(widest, line.naturalTextWidth());
            ++lines;
        }
        layout.endLayout();
        if (!any) ++lines;
    }
    // Empty text yields zero lines and so an empty rectangle, which makes drawTextInRect() draw
    // nothing.
    if (text().isEmpty()) lines = 0;
    const int textWidth = std::min(width, int(std::ceil(widest)));
    // The height is capped by the bounds, so neither the bottom nor the middle placement ever
    // starts above bounds.y().
    const int textHeight = std::min(bounds.height(), lines * fm.lineSpacing());

    int y;
    switch (verticalAlignment_) {
        case 0:
            y = bounds.y();
            break;
        case 2:
            y = bounds.y() + bounds.height() - textHeight;
            break;
        default:
            y = bounds.y() + (bounds.height() - textHeight) / 2;
            break;
    }
    return QRect(bounds.x(), y, textWidth, textHeight);
}

void Mylabel::paintEvent(QPaintEvent*) {
    platform::ui::paintBackground(this, backgroundColor(), cornerRadius());
    drawTextInRect(rect());
}

void Mylabel::drawTextInRect(const QRect& rect) {
    const QRect textRect = textRectForBounds(rect, numberOfLines());
    if (textRect.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    // The text keeps the label's horizontal alignment across the full width.
    const QRect area(rect.x(), textRect.y(), rect.width(), textRect.height());
    painter.setClipRect(area & this->rect());
    int flags = int(textAlignment()) | Qt::AlignTop;
    // Word wrap applies only when more than one line may show. drawText then wraps at the same
    // full width the measurement used, and the clip to the band hides lines past the limit.
    if (numberOfLines() != 1) flags |= Qt::TextWordWrap;
    QString shown = text();
    // One-line mode draws only the first paragraph, elided at the label's width.
    if (numberOfLines() == 1)
        shown = QFontMetrics(font()).elidedText(shown.section(QLatin1Char('\n'), 0, 0),
                                                Qt::ElideRight, rect.width());
    painter.drawText(area, flags, shown);
}
