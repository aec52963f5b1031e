#pragma once
// The home screen's offer card (`listSuceessView`): the kind of the offer with its
// picture, the real-time tag or the job's category and service mark, the money line, the
// remark line, the distance from the courier, and the start and destination lines.
//
// The card is shown at alpha 1 and hidden at alpha 0 (it stays in place and takes no
// touches); it counts as shown while its alpha is not 0. Its fields are found by their
// names: typeImageView, typeLabel, realTimeLabel, categoryNameLabel,
// businessConnectionImageView, priceLabel, remarkLabel, distanceLabel,
// milleageAndMeterLabel, homepageAddressImageView, startPlaceLabel,
// addressOrPhoneImageView, endPlaceLabel.

#include <QString>

#include "dispatch/offers/OfferAnnouncement.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace offers {

class OfferCard : public platform::ui::View {
    Q_OBJECT
  public:
    // The size the home screen gives it on a 375-point screen; fields follow the width.
    static constexpr int kWidth = 355;
    static constexpr int kHeight = 247;
    // The card's own start and destination pictures, which errand and batch offers show.
    static inline const QString kOwnStartIcon = QStringLiteral("qidian_icon@3x");
    static inline const QString kOwnEndIcon = QStringLiteral("zhongdian_icon@3x");

    explicit OfferCard(QWidget* parent = nullptr);

    // Writes every field of `content` (a presentable offer).
    void apply(const OfferContent& content);

    void showCard();                // alpha 1, in front of its siblings
    void hideCard();                // alpha 0
    bool isCardShown() const;       // alpha not 0
    bool isCardFullyShown() const;  // alpha exactly 1

    // The name of the picture a field shows (also when it is drawn here for want of a file).
    static QString pictureName(const platform::ui::ImageView* view);

    platform::ui::ImageView* typeImageView = nullptr;
    platform::ui::Label* typeLabel = nullptr;
    platform::ui::Label* realTimeLabel = nullptr;
    platform::ui::Label* categoryNameLabel = nullptr;
    platform::ui::ImageView* businessConnectionImageView = nullptr;
    platform::ui::Label* priceLabel = nullptr;
    platform::ui::Label* remarkLabel = nullptr;
    platform::ui::Label* distanceLabel = nullptr;
    platform::ui::Label* milleageAndMeterLabel = nullptr;
    platform::ui::ImageView* homepageAddressImageView = nullptr;
    platform::ui::Label* startPlaceLabel = nullptr;
    platform::ui::ImageView* addressOrPhoneImageView = nullptr;
    platform::ui::Label* endPlaceLabel = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutFields();
    bool jobLayout_ = false;
    platform::ui::View* separator_ = nullptr;
    static void setPicture(platform::ui::ImageView* view, const QString& name);
};

}  // namespace offers
