#pragma once
// The card of the current-task page: one row below the route map, in four kinds by the
// task's state: before arrival (NowWorkPickCell), at the pick-up point with the three goods
// photo slots (NowWorkBuyCell), delivering (NowWorkDistributionCell) and finished with a
// share button (NowWorkFinishCell). This is the plain card: one layout for all four kinds,
// with each kind's widget names; the page fills it (NowWorkTableViewController::fillCard).
//
// The card's upper 270 points are left free for the map and the fold arrow, which the page
// lays over it. Taps on the contact boxes, the photo slots and the share button go to the
// handlers the page sets; each widget carries one handler however often the card is filled.

#include <QString>
#include <functional>

#include "platform/ui/TableView.h"

class Mylabel;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

class NowWorkCardCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    enum class Kind { Pick, Buy, Distribution, Finish };

    NowWorkCardCell(Kind kind, const QString& reuseIdentifier, QWidget* parent = nullptr);

    static QString reuseIdentifierFor(Kind kind);  // "NowWorkPickCellId", ...
    Kind kind() const { return kind_; }

    // Every kind.
    platform::ui::Label* receiverPhoneLabel = nullptr;
    platform::ui::Label* skuLabel = nullptr;
    platform::ui::Label* orderTimeLabel = nullptr;
    platform::ui::Label* pickUpAddressLabel = nullptr;
    platform::ui::Label* destinationLabel = nullptr;
    platform::ui::Label* orderDistanceLabel = nullptr;
    platform::ui::Label* priceLabel = nullptr;
    platform::ui::Label* errandPriceLabel = nullptr;
    platform::ui::Label* errandPriceCaption = nullptr;
    Mylabel* remarkLabel = nullptr;
    platform::ui::Label* takeGoodsDistanceLabel = nullptr;  // courier to the pick-up point
    platform::ui::Label* arriveDistanceLabel = nullptr;     // route length
    platform::ui::View* senderView = nullptr;
    platform::ui::View* receiverView = nullptr;
    platform::ui::View* changeView = nullptr;  // the card's body
    platform::ui::View* titleView = nullptr;   // the card's title bar
    platform::ui::Label* stepLabel = nullptr;  // what the courier does next

    // Before arrival: the second pick-up line.
    platform::ui::Label* arriveGetGoodsLabel = nullptr;
    // At the pick-up point: the instruction, the advance and the three photo slots.
    platform::ui::Label* instructionLabel = nullptr;
    platform::ui::Label* advanceLabel = nullptr;
    platform::ui::View* informationView = nullptr;
    platform::ui::ImageView* firstImageView = nullptr;
    platform::ui::ImageView* secondImageView = nullptr;
    platform::ui::ImageView* thirdImageView = nullptr;
    // Finished: the share button.
    platform::ui::Button* shareButton = nullptr;

    std::function<void()> onSender, onReceiver, onShare;
    std::function<void(int slot)> onPhotoSlot;  // 1, 2, 3

  private:
    Kind kind_;
};
