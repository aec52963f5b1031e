#pragma once
// The photo row of the errand runner's photo screen: the four slots (head photo, ID card
// front, back, hand-held) and the three example pictures beside the ID card slots.

#include <QWidget>

namespace application {
class PhotoSlotView;
}
namespace platform::ui {
class ImageView;
}

class UploadPhotoCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 560;
    explicit UploadPhotoCell(QWidget* parent = nullptr);

    application::PhotoSlotView* caremaTXImageView = nullptr;
    application::PhotoSlotView* caremaZMImageView = nullptr;
    application::PhotoSlotView* caremaFMImageView = nullptr;
    application::PhotoSlotView* caremaSCImageView = nullptr;
    application::PhotoSlotView* formworkZMImageView = nullptr;
    application::PhotoSlotView* formworkFMImageView = nullptr;
    application::PhotoSlotView* formworkSCImageView = nullptr;
};
