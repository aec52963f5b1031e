#pragma once
// The parts the two row kinds of the batch screen are drawn from: a white card on the
// list's grey, labels, hairlines. Internal to BatchOrderListCell and BatchOrderListTakeCell.

#include <QColor>
#include <QRect>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace tasks::rows {

inline const QColor kListGrey(232, 234, 235);
inline const QColor kText(51, 51, 51);
inline const QColor kSoftText(120, 120, 120);
inline const QColor kAccent(255, 120, 0);
inline const QColor kLine(228, 228, 228);

inline platform::ui::View* card(QWidget* cell, int height) {
    auto* v = new platform::ui::View(cell);
    v->setObjectName(QStringLiteral("rowCard"));
    v->setBackgroundColor(Qt::white);
    v->setCornerRadius(8);
    v->setGeometry(10, 10, 355, height - 10);
    return v;
}

inline platform::ui::Label* label(QWidget* parent, const char* name, const QRect& frame, qreal size,
                                  const QColor& colour, int lines = 1) {
    auto* l = new platform::ui::Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
    l->setFontSize(size);
    l->setTextColor(colour);
    l->setNumberOfLines(lines);
    if (lines != 1) l->setVerticalAlignment(platform::ui::Label::VerticalAlignment::Top);
    return l;
}

inline void hairline(QWidget* parent, int y) {
    auto* v = new platform::ui::View(parent);
    v->setBackgroundColor(kLine);
    v->setGeometry(12, y, 331, 1);
}

}  // namespace tasks::rows
