/*
 * Builds a notice row and lays it out in two states. layoutSubviews places every widget and fills
 * the texts from the shared record. It runs when the cell is built, when it gets a record, when it
 * is resized and on a fold toggle. The fold state sits on the record, so a reused cell shows the
 * state of whatever record it is given. The static height functions let the table size a row
 * before any cell exists.
 */
#include "centre/TextListCell.h"

#include <QFontMetricsF>
#include <QPalette>
#include <cmath>

#include "centre/ReportPictures.h"
#include "core/records/NoticeContent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhoneWindow.h"

namespace {

// Folded layout: the time row ends at 89 + 21 = 110, leaving 8 pixels of bottom margin.
constexpr int kFoldedHeight = 118;
constexpr qreal kContentFont = 14;
const QColor kGrey(117, 117, 117);

platform::ui::Label* plainLabel(QWidget* parent, const char* name, qreal size,
                                const QColor& colour) {
    auto* label = new platform::ui::Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFontSize(size);
    label->setTextColor(colour);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Laying out at once gives every widget a position before any record arrives. The texts stay empty
// until then.
TextListCell::TextListCell(QWidget* parent)
    : platform::ui::TableViewCell(QString::fromLatin1(kReuseIdentifier), parent) {
    setObjectName(QStringLiteral("TextListCell"));
    headImage = new reports::PictureView(this);
    headImage->setObjectName(QStringLiteral("headImage"));
    headImage->setPicture(QStringLiteral("message_icon@3x"));
    textTitle = plainLabel(this, "textTitle", 17, Qt::black);
    textContent = plainLabel(this, "textContent", kContentFont, kGrey);
    textContent->setVerticalAlignment(platform::ui::Label::VerticalAlignment::Top);
    timeTitle = plainLabel(this, "timeTitle", 12, kGrey);
    moreTextBtn = new platform::ui::Button(this);
    moreTextBtn->setObjectName(QStringLiteral("moreTextBtn"));
    moreTextBtn->setTitleColor(QColor(83, 147, 255));
    moreTextBtn->setFontSize(12);
    connect(moreTextBtn, &platform::ui::Button::clicked, this, &TextListCell::showMoreText);
    separator_ = new QWidget(this);
    separator_->setObjectName(QStringLiteral("separator"));
    separator_->setAutoFillBackground(true);
    QPalette palette = separator_->palette();
    palette.setColor(QPalette::Window, QColor(225, 226, 228));
    separator_->setPalette(palette);
    layoutSubviews();
}

int TextListCell::cellDefaultHeight(const NoticeContent&) { return kFoldedHeight; }

// Unfolded, the time row sits at T + 66 and is 21 high, ending at T + 87. Adding 8 pixels of
// margin gives T + 95.
int TextListCell::cellMoreHeight(const NoticeContent& notice) {
    return contentHeight(notice.content, platform::ui::PhoneWindow::kWidth) + 95;
}

int TextListCell::contentHeight(const QString& content, int screenWidth) {
    // Broken into lines exactly as the content label breaks them; each line as high as the
    // font's real line spacing, so the last line is never cut.
    platform::ui::Label probe;
    probe.setFontSize(kContentFont);
    probe.setNumberOfLines(0);
    probe.setTextFormat(Qt::PlainText);
    probe.setText(content);
    const int lines =
        probe.heightForWidth(screenWidth - 30) / QFontMetrics(probe.font()).lineSpacing();
    return int(std::ceil(lines * QFontMetricsF(probe.font()).lineSpacing()));
}

// A new or null record takes effect at once; with a null record every text is empty and the row is
// folded.
void TextListCell::setEntity(std::shared_ptr<NoticeContent> entity) {
    entity_ = std::move(entity);
    layoutSubviews();
}

// The record's fold flag is flipped first. If a block is set, it is handed this cell, so the owner
// can redo the row heights. Without one, the cell only lays itself out again.
void TextListCell::showMoreText() {
    if (entity_) entity_->isShowMoreText = !entity_->isShowMoreText;
    if (showMoreTextBlock)
        showMoreTextBlock(this);
    else
        layoutSubviews();
}

void TextListCell::resizeEvent(QResizeEvent*) { layoutSubviews(); }

void TextListCell::layoutSubviews() {
    // Before the cell has a width, it lays out for the phone window's width.
    const int w = width() > 0 ? width() : platform::ui::PhoneWindow::kWidth;
    textTitle->setText(entity_ ? entity_->subject : QString());
    textContent->setText(entity_ ? entity_->content : QString());
    timeTitle->setText(entity_ ? entity_->createAt : QString());
    // The separator runs along the bottom pixel row. Its y is clamped to 0 while the height is
    // still 0.
    separator_->setGeometry(15, std::max(0, height() - 1), w - 15, 1);
    headImage->setGeometry(15, 15, 35, 35);
    textTitle->setGeometry(58, 22, w - 73, 21);
    if (entity_ && entity_->isShowMoreText) {
        // Unfolded, the label is as tall as contentHeight for this width, so the time and the
        // button move down with the text.
        const int t = contentHeight(entity_->content, w);
        textContent->setNumberOfLines(0);
        textContent->setGeometry(15, 58, w - 30, t);
        timeTitle->setGeometry(15, t + 66, w - 100, 21);
        moreTextBtn->setGeometry(w - 77, t + 66, 62, 21);
        moreTextBtn->setTitle(QString::fromUtf8("收起"));
    } else {
        // One line of the text, cut with "…" where it goes on.
        textContent->setNumberOfLines(1);
        textContent->setGeometry(15, 58, w - 30, 21);
        timeTitle->setGeometry(15, 89, w - 100, 21);
        moreTextBtn->setGeometry(w - 77, 89, 62, 20);
        moreTextBtn->setTitle(QString::fromUtf8("展开"));
    }
}
