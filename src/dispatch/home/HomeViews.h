#pragma once
// The widgets of the home screen, by the names the screen's code, its tests and the
// drive scripts use (each widget's objectName is its field name). build() lays them out
// on the screen's root view the way a phone's interface file would; wide-screen
// adjustments (375 or 414 points) are applied by adjustForWidth().
//
// "Shown" and "hidden" on this screen mean alpha 1 and alpha 0: the views stay in place.

#include <QPointer>

class QWidget;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform::ui

class ShufflingView;

struct HomeViews {
    // The circular duty control.
    platform::ui::View* circleView = nullptr;
    platform::ui::ImageView* circleImageView = nullptr;
    platform::ui::Button* circleButton = nullptr;

    // "收工" / "拒绝" and the order-list button with its badge ("stop and list").
    platform::ui::Button* stopWorkButton = nullptr;
    platform::ui::ImageView* stopWorkImageView = nullptr;
    platform::ui::Button* ListButton = nullptr;
    platform::ui::ImageView* ListImageView = nullptr;
    platform::ui::Label* listRemindLabel = nullptr;

    // The status row: the state text or today's figures, the verification button (removed
    // for good once the review has passed), the unfinished-task icon and line.
    platform::ui::View* verificationRemindView = nullptr;
    platform::ui::Label* verificationInformationLabel = nullptr;
    QPointer<platform::ui::Button> verificationButton;
    platform::ui::ImageView* NoFinishImageView = nullptr;
    platform::ui::Label* BNoFinishLabel = nullptr;

    // The referral banner (Beijing only).
    platform::ui::ImageView* recommendMoneyImageView = nullptr;

    // The card of a pushed offer (an offers::OfferCard): built empty and hidden; the offer
    // presentation fills it.
    platform::ui::View* listSuceessView = nullptr;

    ShufflingView* shufflingView = nullptr;

    // Layout values the wide-screen adjustment sets (points).
    int topVerification = 0;
    int CircleViewH = 0, CircleViewW = 0;
    int CircleImageViewL = 0, CircleImageViewR = 0, CircleImageViewT = 0, CircleImageViewB = 0;
    int CircleButtonL = 0, CircleButtonR = 0, CircleButtonT = 0, CircleButtonB = 0;

    static inline const char* kCirclePicture = "huiyinbo_pic@3x";
    static inline const char* kBanners[2] = {"banner_pic@3x", "banner_pic2@3x"};

    // Creates every widget on `root` with the interface-file values (320-point layout).
    void build(QWidget* root);
    // The carousel at the top of the content: 150 points high on a 320-point screen, else 200.
    void loadShuffling(QWidget* root);
    // Rounds the circle: corner radii 50 / 35 on a 320-point screen, 70 / 40 otherwise.
    void configure(int screenWidth);
    // On a 375 or 414-point screen: topVerification 273, circle 140, insets 15 and 30.
    void adjustForWidth(int screenWidth);
    // Places the views from the layout values above.
    void layout(int screenWidth);

    // Stop and list: the second button, its picture, the list button and its picture.
    void setStopAndListShown(bool shown);
};
