// The aligned label: where its text rectangle lies and where it draws.

#include <QImage>

#include "platform/ui/Mylabel.h"
#include "support/AppTestEnv.h"

using MylabelTest = AppTestEnv;

// Two lines in a label 100 points high: top, middle (also for any value but 0 and 2),
// bottom; relative to the bounds given.
TEST_F(MylabelTest, TextRectangleByAlignment) {
    Mylabel label(QStringLiteral("第一行备注\n第二行备注"));
    label.setNumberOfLines(0);
    label.resize(200, 100);
    EXPECT_EQ(label.verticalAlignment(), 1) << "a label made in code starts in the middle";
    const int textHeight = 2 * QFontMetrics(label.font()).lineSpacing();
    ASSERT_LT(textHeight, 100);

    const struct {
        int alignment;
        int y;
    } cases[] = {{0, 0},
                 {1, (100 - textHeight) / 2},
                 {2, 100 - textHeight},
                 {7, (100 - textHeight) / 2},
                 {-1, (100 - textHeight) / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        label.setVerticalAlignment(c.alignment);
        EXPECT_EQ(label.verticalAlignment(), c.alignment);
        const QRect r = label.textRectForBounds(QRect(0, 0, 200, 100), 0);
        EXPECT_EQ(r.x(), 0);
        EXPECT_EQ(r.height(), textHeight);
        EXPECT_EQ(r.y(), c.y);
        EXPECT_LE(r.width(), 200);
        EXPECT_EQ(label.textRectForBounds(QRect(5, 10, 200, 100), 0).y(), c.y + 10);
    }
    // A line limit of one keeps one line.
    label.setVerticalAlignment(2);
    EXPECT_EQ(label.textRectForBounds(QRect(0, 0, 200, 100), 1).y(), 100 - textHeight / 2);
}

// The text is drawn where the rectangle says: the first inked row follows the alignment.
TEST_F(MylabelTest, DrawsInTextRectangle) {
    Mylabel label(QStringLiteral("备注"));
    label.resize(120, 100);
    label.setBackgroundColor(Qt::white);
    auto firstInkedRow = [&] {
        const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return y;
        return -1;
    };
    int previous = -1;
    for (int alignment : {0, 1, 2}) {
        label.setVerticalAlignment(alignment);
        const QRect r = label.textRectForBounds(label.rect(), 1);
        const int row = firstInkedRow();
        SCOPED_TRACE(alignment);
        EXPECT_GE(row, r.top());
        EXPECT_LE(row, r.bottom());
        EXPECT_GT(row, previous);
        previous = row;
    }
}
