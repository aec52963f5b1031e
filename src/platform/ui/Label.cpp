/*
 * Draws the label's text itself rather than through QLabel. displayedText() wraps each paragraph
 * with QTextLayout at a given width, keeps at most lines_ lines and marks a cut with an ellipsis.
 * heightForWidth() and paintEvent() both use it, so the reported height and the drawn lines agree.
 * The setters store a value and schedule a repaint, and those that change line count or font also
 * call updateGeometry() so layouts ask for the size again.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QTextLayout>

namespace platform::ui {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFont(systemFont(17));
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, which means as many lines as the text needs.
    lines_ = std::max(0, lines);
    updateGeometry();
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
    hAlign_ = alignment & Qt::AlignHorizontal_Mask;
    // A vertical-only or empty alignment falls back to left.
    if (!hAlign_) hAlign_ = Qt::AlignLeft;
    update();
}

void Label::setVerticalAlignment(VerticalAlignment alignment) {
    vAlign_ = alignment;
    update();
}

void Label::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void Label::setBackgroundColor(const QColor& color) {
    background_ = color;
    update();
}

void Label::setCornerRadius(qreal radius) {
    radius_ = std::max<qreal>(0, radius);
    update();
}

void Label::setFontSize(qreal size, bool bold) {
    setFont(bold ? boldSystemFont(size) : systemFont(size));
    updateGeometry();
}

// Breaks the text into lines for `width`, keeps at most numberOfLines of them and puts
// "…" at the end of the last kept line when something was cut.
QString Label::displayedText(int width, int* lineCount) const {
    const QFontMetrics fm(font());
    const QString full = text();
    QStringList out;
    bool cut = false;
    const QStringList paragraphs = full.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size() && !cut; ++p) {
        const QString& para = paragraphs[p];
        // One line keeps only the first paragraph unwrapped, and any further paragraph counts as a
        // cut, so "a\nb" shows as "a…".
        if (lines_ == 1) {
            out << para;
            cut = paragraphs.size() > 1;
            break;
        }
        QTextLayout layout(para, font());
        layout.beginLayout();
        bool any = false;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            any = true;
            line.setLineWidth(std::max(1, width));
            // The line past the limit is created only to learn that more text exists; it sets the
            // cut instead of being kept. With lines_ 2, a paragraph wrapping to three lines gives
            // two lines and an ellipsis.
            if (lines_ > 0 && out.size() == lines_) {
                cut = true;
                break;
            }
            out << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // An empty paragraph yields no layout line but still takes one line, unless the limit is
        // already full.
        if (!any) {
            if (lines_ > 0 && out.size() == lines_)
                cut = true;
            else
                out << QString();
        }
    }
    if (!out.isEmpty()) {
        QString& last = out.last();
        const int w = std::max(1, width);
        const QString withEllipsis = last + QChar(0x2026);
        // A cut text always gets the ellipsis; if that overflows the width, elidedText shortens it
        // again.
        if (cut)
            last = fm.horizontalAdvance(withEllipsis) <= w
                       ? withEllipsis
                       : fm.elidedText(withEllipsis, Qt::ElideRight, w);
        else if (fm.horizontalAdvance(last) > w)
            last = fm.elidedText(last, Qt::ElideRight, w);
    }
    if (lineCount) *lineCount = static_cast<int>(out.size());
    return out.join(QLatin1Char('\n'));
}

QSize Label::sizeHint() const {
    const QFontMetrics fm(font());
    if (lines_ == 1) return {fm.horizontalAdvance(text()) + 1, fm.height()};
    int maxWidth = 0;
    for (const QString& part : text().split(QLatin1Char('\n')))
        maxWidth = std::max(maxWidth, fm.horizontalAdvance(part));
    // Before the label has a width, the hint wraps at its widest paragraph, capped at 375.
    const int w = width() > 0 ? width() : std::min(maxWidth + 1, 375);
    return {std::min(maxWidth + 1, w), heightForWidth(w)};
}

QSize Label::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

int Label::heightForWidth(int width) const {
    int count = 0;
    displayedText(width, &count);
    // At least one line high, so an empty label keeps a text line's height.
    return std::max(1, count) * QFontMetrics(font()).lineSpacing();
}

void Label::paintEvent(QPaintEvent*) {
    paintBackground(this, background_, radius_);
    int count = 0;
    const QString shown = displayedText(width(), &count);
    const QFontMetrics fm(font());
    const int textHeight = std::max(1, count) * fm.lineSpacing();
    int top = 0;
    if (vAlign_ == VerticalAlignment::Middle)
        top = (height() - textHeight) / 2;
    else if (vAlign_ == VerticalAlignment::Bottom)
        top = height() - textHeight;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor_);
    painter.setClipRect(rect());
    // Lines are laid out at the font's real line spacing, a fraction more than the whole
    // points counted above: the label's bounds clip, not the text rectangle.
    painter.drawText(QRect(0, top, width(), textHeight),
                     int(hAlign_) | Qt::AlignTop | Qt::TextDontClip, shown);
}

}  // namespace platform::ui
