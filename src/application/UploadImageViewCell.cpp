/*
 * Lays out the service provider's photo row: a centred caption, a round head-photo slot, then four
 * rows that each pair an upload slot with a sample-styled example slot. The fourth row, the
 * qualification certificate, is built inside its own container widget. That lets setShowsAptitude
 * hide or show both of its slots at once, and the row starts hidden.
 */
#include "application/UploadImageViewCell.h"

#include "application/ApplicationViews.h"
#include "platform/ui/Label.h"

using application::PhotoSlotView;

UploadImageViewCell::UploadImageViewCell(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kReuseIdentifier));
    auto* caption = new platform::ui::Label(QStringLiteral("请上传本人头像及身份证照片"), this);
    caption->setFontSize(14);
    caption->setTextColor(QColor(120, 120, 120));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setGeometry(0, 10, 375, 22);

    caremaTXImageView = new PhotoSlotView(QStringLiteral("头像"), this);
    caremaTXImageView->setObjectName(QStringLiteral("caremaTXImageView"));
    caremaTXImageView->setCircular(true);
    // A width of 65 at x 155 centres the round slot in the 375 width.
    caremaTXImageView->setGeometry(155, 40, 65, 65);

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
        {&caremaZZImageView, "caremaZZImageView", "资质证书", &formworkZZImageView,
         "formworkZZImageView", "资质证书示例"},
    };
    // Rows start at 125 and step 160 (130-high slots plus 30), so they sit at 125, 285, 445 and
    // 605. Slots are placed at x 20 and x 195, each 160 wide.
    int y = 125;
    for (const Row& row : rows) {
        QWidget* parentRow = this;
        int top = y;
        // Only the certificate row gets a container. The container is placed at the row's y and
        // its slots at top 0 inside it, so they land at the same 605 they would have without one.
        if (row.slot == &caremaZZImageView) {
            aptitudeRow_ = new QWidget(this);
            aptitudeRow_->setObjectName(QStringLiteral("aptitudeRow"));
            aptitudeRow_->setGeometry(0, y, 375, 150);
            parentRow = aptitudeRow_;
            top = 0;
        }
        *row.slot = new PhotoSlotView(QString::fromUtf8(row.slotCaption), parentRow);
        (*row.slot)->setObjectName(QString::fromLatin1(row.slotName));
        (*row.slot)->setGeometry(20, top, 160, 130);
        *row.sample = new PhotoSlotView(QString::fromUtf8(row.sampleCaption), parentRow);
        (*row.sample)->setObjectName(QString::fromLatin1(row.sampleName));
        (*row.sample)->setSampleStyle(true);
        (*row.sample)->setGeometry(195, top, 160, 130);
        y += 160;
    }
    setShowsAptitude(false);
}

// Uses aptitudeRow_, which the constructor always creates, so this works on any constructed cell.
void UploadImageViewCell::setShowsAptitude(bool shows) { aptitudeRow_->setVisible(shows); }
