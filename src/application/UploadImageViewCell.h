#pragma once
// The photo row of the service provider's photo screen: head photo (round), ID card
// front, back, hand-held, and the qualification certificate (shown only when asked for),
// each ID slot with its example picture beside it.

#include <QWidget>

namespace application {
class PhotoSlotView;
}

class UploadImageViewCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 620;              // without the certificate slot
    static constexpr int kHeightWithAptitude = 788;  // with it
    static constexpr const char* kReuseIdentifier = "uploadServicemanImageView";

    explicit UploadImageViewCell(QWidget* parent = nullptr);
    void setShowsAptitude(bool shows);

    application::PhotoSlotView* caremaTXImageView = nullptr;
    application::PhotoSlotView* caremaZMImageView = nullptr;
    application::PhotoSlotView* caremaFMImageView = nullptr;
    application::PhotoSlotView* caremaSCImageView = nullptr;
    application::PhotoSlotView* caremaZZImageView = nullptr;
    application::PhotoSlotView* formworkZMImageView = nullptr;
    application::PhotoSlotView* formworkFMImageView = nullptr;
    application::PhotoSlotView* formworkSCImageView = nullptr;
    application::PhotoSlotView* formworkZZImageView = nullptr;

  private:
    QWidget* aptitudeRow_ = nullptr;
};
