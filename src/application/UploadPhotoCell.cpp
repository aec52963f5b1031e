/*
 * Lays out the errand runner's photo row at fixed coordinates in a 375-wide cell: a centred
 * caption, a round 75-point head-photo slot, and three rows. Each row pairs an ID-card upload slot
 * with a sample-styled example slot. The screen adds placeholders and example images after
 * construction.
 */
#include "application/UploadPhotoCell.h"

#include "application/ApplicationViews.h"
#include "platform/ui/Label.h"

using application::PhotoSlotView;

UploadPhotoCell::UploadPhotoCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UploadPhotoCell"));
    auto* caption = new platform::ui::Label(QStringLiteral("请上传本人头像及身份证照片"), this);
    caption->setFontSize(14);
    caption->setTextColor(QColor(120, 120, 120));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setGeometry(0, 10, 375, 22);

    caremaTXImageView = new PhotoSlotView(QStringLiteral("头像"), this);
    caremaTXImageView->setObjectName(QStringLiteral("caremaTXImageView"));
    caremaTXImageView->setCircular(true);
    // A width of 75 at x 150 centres the round slot in the 375 width.
    caremaTXImageView->setGeometry(150, 40, 75, 75);

    struct Row {
        PhotoSlotView** slot;
        const char* slotName;
        const char* slotCaption;
        PhotoSlotView** sample;
        const char* sampleName;
        const char* sampleCaption;
    };
    const Row rows[] = {
        {&caremaZMImageView, "caremaZMImageView", "身份证正面", &formworkZMImageView,
         "formworkZMImageView", "正面示例"},
        {&caremaFMImageView, "caremaFMImageView", "身份证反面", &formworkFMImageView,
         "formworkFMImageView", "反面示例"},
        {&caremaSCImageView, "caremaSCImageView", "手持身份证", &formworkSCImageView,
         "formworkSCImageView", "手持示例"},
    };
    // Rows start at 135 and step 140 (120-high slots plus 20), giving 135, 275 and 415. The last
    // row ends at 535, inside the 560 row height.
    int y = 135;
    for (const Row& row : rows) {
        *row.slot = new PhotoSlotView(QString::fromUtf8(row.slotCaption), this);
        (*row.slot)->setObjectName(QString::fromLatin1(row.slotName));
        (*row.slot)->setGeometry(20, y, 160, 120);
        *row.sample = new PhotoSlotView(QString::fromUtf8(row.sampleCaption), this);
        (*row.sample)->setObjectName(QString::fromLatin1(row.sampleName));
        (*row.sample)->setGeometry(195, y, 160, 120);
        (*row.sample)->setSampleStyle(true);
        y += 140;
    }
}
