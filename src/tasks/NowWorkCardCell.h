#pragma once
// What the four cards of the current-task page share: each card is one row under the route
// map, in one of four kinds by the task's state (NowWorkPickCell before arrival,
// NowWorkBuyCell at the pick-up point, NowWorkDistributionCell delivering, NowWorkFinishCell
// finished), each in its own file with its own layout and its widget names.
//
// A card is a title bar across its top 30 points (above the map) and a movable body, which
// starts at y 270 below the map and the fold arrow; folding the map away moves the body to
// the top of the card (NowWorkCardFolding). The body begins with the order number and time
// (the fold arrow sits between them), then the card's own block and the common block:
// addresses, the contact boxes, distances, prices and the remark.
//
// The page fills every card by role through the members here; each card also names its
// widgets by its own field names. Taps on the contact boxes go to onSender / onReceiver,
// which the page sets at every fill: each box carries one tap handler, however often the
// card is filled again.

#include <QString>
#include <functional>

#include "platform/ui/TableView.h"

class Mylabel;

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

class NowWorkCardCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    enum class Kind { Pick, Buy, Distribution, Finish };

    // The card of that kind, made as its table asks for it.
    static NowWorkCardCell* create(Kind kind);
    static QString reuseIdentifierFor(Kind kind);  // "NowWorkPickCellId", ...
    Kind kind() const { return kind_; }

    // The roles every card has.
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
    platform::ui::View* changeView = nullptr;     // the movable body
    platform::ui::View* titleView = nullptr;      // the title bar
    platform::ui::Label* headingLabel = nullptr;  // in the title bar: the courier's step

    std::function<void()> onSender, onReceiver;

    // The remark label as high as its text (at least one line).
    void sizeRemarkToFit();

    // The body's place in the layout of the card's interface (before any fold).
    static constexpr int kBodyTop = 270;
    static constexpr int kTitleHeight = 30;

    // The widget names of a card, by role.
    struct Names {
        const char* receiverPhone;
        const char* sku;
        const char* orderTime;
        const char* pickUp;
        const char* destination;
        const char* orderDistance;
        const char* price;
        const char* errandPrice;
        const char* errandCaption;
        const char* remark;
        const char* takeGoodsDistance;
        const char* arriveDistance;
        const char* sender;
        const char* receiver;
        const char* change;
        const char* title;
    };

  protected:
    NowWorkCardCell(Kind kind, const Names& names, const QString& heading);

    // Lays out the order number row and the common block from body y `top` for a body
    // `width` points wide; returns the y below the block.
    int layoutCommon(int top, int width);
    // Each card lays out its body's children for the body's width.
    virtual void layoutBody(int width) = 0;
    // The contact boxes' look (and the information block's on the at-pick-up card).
    static void styleBox(platform::ui::View* box);
    // The remark's look: left-aligned, word-wrapped, any number of lines, text at the top.
    void styleRemark();

    platform::ui::Label* makeLabel(QWidget* parent, const char* name, qreal size,
                                   const QColor& colour = Qt::black);
    platform::ui::Label* makeCaption(QWidget* parent, const QString& text);

    void resizeEvent(QResizeEvent* event) override;

  private:
    QList<platform::ui::Label*> captions_;  // 取, 送, 距取货点, 路线, 订单, 商品
    platform::ui::Label* senderTitle_ = nullptr;
    platform::ui::Label* receiverTitle_ = nullptr;
    QWidget* headerRule_ = nullptr;
    int laidOutWidth_ = -1;
    Kind kind_;
};
