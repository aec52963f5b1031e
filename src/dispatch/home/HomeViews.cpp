/*
 * Creates the home screen's widgets on a root view, names each by its field name and gives it
 * colours, fonts and a starting alpha. build() sets the layout numbers for a 320-point screen.
 * adjustForWidth() overrides them for 375 or 414 points, and layout() places every view from them.
 * So adjustForWidth has to run before layout for the wider values to take effect. configure()
 * rounds the circle and sets its picture, and loadShuffling() adds the carousel beneath the other
 * views.
 */
#include "dispatch/home/HomeViews.h"

#include <mutex>

#include "dispatch/home/ShufflingView.h"
#include "dispatch/offers/OfferCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

// call_once registers the image resources a single time per process, however many home screens
// call build.
static void loadHomeImages() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(home); });
}

namespace {

const QColor kYellow(253, 203, 14);
const QColor kOrange(255, 120, 0);
const QColor kText(70, 70, 70);
const QColor kRowBackground(255, 249, 228);

// Sets objectName from the given name so that lookups by name find the widget. It returns the same
// pointer so creation and naming fit on one line.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

Button* titleButton(QWidget* parent, const char* name, const QString& title) {
    auto* button = named(new Button(title, parent), name);
    button->setFontSize(14);
    button->setTitleColor(kText);
    return button;
}

}  // namespace

void HomeViews::build(QWidget* root) {
    loadHomeImages();

    // The status row is the parent of the label, the line, the verification button and the icon,
    // so layout gives their positions relative to the row rather than the root.
    verificationRemindView = named(new View(root), "verificationRemindView");
    verificationRemindView->setBackgroundColor(kRowBackground);
    verificationRemindView->setCornerRadius(6);

    verificationInformationLabel =
        named(new Label(verificationRemindView), "verificationInformationLabel");
    verificationInformationLabel->setFontSize(15);
    verificationInformationLabel->setTextColor(kText);

    BNoFinishLabel = named(new Label(QStringLiteral("点击查看未完成任务"), verificationRemindView),
                           "BNoFinishLabel");
    BNoFinishLabel->setFontSize(15);
    BNoFinishLabel->setTextColor(kOrange);
    BNoFinishLabel->setTextAlignment(Qt::AlignHCenter);
    // The line, the verification button and the icon all start at alpha 0, and stay that way until
    // HomeStateDisplay shows them.
    platform::ui::setAlpha(BNoFinishLabel, 0);

    verificationButton =
        named(new Button(QStringLiteral("去认证"), verificationRemindView), "verificationButton");
    verificationButton->setFontSize(14);
    verificationButton->setTitleColor(Qt::white);
    verificationButton->setBackgroundColor(kOrange);
    verificationButton->setCornerRadius(15);
    platform::ui::setAlpha(verificationButton, 0);

    NoFinishImageView =
        named(new ImageView(QStringLiteral("shouye_weiwancheng_icon@3x"), verificationRemindView),
              "NoFinishImageView");
    NoFinishImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    platform::ui::setAlpha(NoFinishImageView, 0);

    circleView = named(new View(root), "circleView");
    circleView->setBackgroundColor(QColor(255, 243, 204));
    circleImageView = named(new ImageView(circleView), "circleImageView");
    circleImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    circleButton = named(new Button(QStringLiteral("开始接单"), circleView), "circleButton");
    circleButton->setFontSize(17, true);
    circleButton->setTitleColor(Qt::white);
    circleButton->setBackgroundColor(kYellow);

    stopWorkImageView =
        named(new ImageView(QStringLiteral("shouye_shougong_icon@3x"), root), "stopWorkImageView");
    stopWorkButton = titleButton(root, "stopWorkButton", QStringLiteral("收工"));
    ListImageView =
        named(new ImageView(QStringLiteral("shouye_dingdan_icon@3x"), root), "ListImageView");
    ListButton = titleButton(root, "ListButton", QStringLiteral("订单列表"));

    listRemindLabel = named(new Label(root), "listRemindLabel");
    listRemindLabel->setFontSize(12, true);
    listRemindLabel->setTextColor(Qt::white);
    listRemindLabel->setBackgroundColor(QColor(240, 60, 50));
    listRemindLabel->setTextAlignment(Qt::AlignHCenter);
    // This runs only after all four stop and list widgets have been created, since it sets the
    // alpha of each.
    setStopAndListShown(false);
    platform::ui::setAlpha(listRemindLabel, 0);

    recommendMoneyImageView = named(new ImageView(QStringLiteral("shouye_tuijian_banner@3x"), root),
                                    "recommendMoneyImageView");
    recommendMoneyImageView->setCornerRadius(6);
    platform::ui::setAlpha(recommendMoneyImageView, 0);

    listSuceessView = new offers::OfferCard(root);  // built hidden, named "listSuceessView"

    // The interface file's values, for a 320-point screen.
    topVerification = 226;
    // The circle's image inset is 10 and its button inset is 15, giving an 80-point picture and a
    // 70-point button inside a 100-point circle.
    CircleViewH = CircleViewW = 100;
    CircleImageViewL = CircleImageViewR = CircleImageViewT = CircleImageViewB = 10;
    CircleButtonL = CircleButtonR = CircleButtonT = CircleButtonB = 15;
}

void HomeViews::loadShuffling(QWidget* root) {
    const int width = root->width();
    shufflingView = named(new ShufflingView(root), "shufflingView");
    // The carousel sits 64 points down, across the full width: 150 high only when the width is
    // exactly 320, and 200 for any other width.
    shufflingView->setGeometry(0, 64, width, width == 320 ? 150 : 200);
    shufflingView->setImageNames({QLatin1String(kBanners[0]), QLatin1String(kBanners[1])});
    shufflingView->setAutoScrollInterval(3000);
    // lower() puts the carousel beneath its sibling widgets on root.
    shufflingView->lower();
}

void HomeViews::configure(int screenWidth) {
    // The radii 50 and 70 are half of the circle sizes 100 and 140. The button radii 35 and 40 go
    // with the 70 and 80-point buttons.
    circleView->setCornerRadius(screenWidth == 320 ? 50 : 70);
    circleView->setClipsToBounds(true);
    circleImageView->setImageNamed(QLatin1String(kCirclePicture));
    circleButton->setCornerRadius(screenWidth == 320 ? 35 : 40);
}

void HomeViews::adjustForWidth(int screenWidth) {
    // Any other width, 320 included, keeps the values build set.
    if (screenWidth != 375 && screenWidth != 414) return;
    topVerification = 273;
    CircleViewH = CircleViewW = 140;
    CircleImageViewL = CircleImageViewR = CircleImageViewT = CircleImageViewB = 15;
    CircleButtonL = CircleButtonR = CircleButtonT = CircleButtonB = 30;
}

// Worked at 320 points: the row is at (12, 226) and 296 by 44. The verification button's x is 296
// - 86 = 210, and the icon's x is 250.
void HomeViews::layout(int width) {
    const int rowHeight = 44;
    verificationRemindView->setGeometry(12, topVerification, width - 24, rowHeight);
    const int rowWidth = width - 24;
    verificationInformationLabel->setGeometry(12, 0, rowWidth - 24, rowHeight);
    BNoFinishLabel->setGeometry(12, 0, rowWidth - 24, rowHeight);
    verificationButton->setGeometry(rowWidth - 86, 7, 76, 30);
    NoFinishImageView->setGeometry(rowWidth - 46, 4, 36, 36);

    // For example, 226 + 44 + 40 = 310 at 320 points. At 375 points it is 273 + 44 + 40 = 357, and
    // the circle's x is (375 - 140) / 2 = 117 after integer division.
    const int circleTop = topVerification + rowHeight + 40;
    circleView->setGeometry((width - CircleViewW) / 2, circleTop, CircleViewW, CircleViewH);
    circleImageView->setGeometry(CircleImageViewL, CircleImageViewT,
                                 CircleViewW - CircleImageViewL - CircleImageViewR,
                                 CircleViewH - CircleImageViewT - CircleImageViewB);
    circleButton->setGeometry(CircleButtonL, CircleButtonT,
                              CircleViewW - CircleButtonL - CircleButtonR,
                              CircleViewH - CircleButtonT - CircleButtonB);

    // The two side buttons sit level with the middle of the circle.
    const int sideTop = circleTop + CircleViewH / 2 - 36;
    const int side = 46;
    const int leftCentre = width / 2 - CircleViewW / 2 - 56;
    const int rightCentre = width / 2 + CircleViewW / 2 + 56;
    stopWorkImageView->setGeometry(leftCentre - side / 2, sideTop, side, side);
    stopWorkButton->setGeometry(leftCentre - 40, sideTop + side + 2, 80, 24);
    ListImageView->setGeometry(rightCentre - side / 2, sideTop, side, side);
    ListButton->setGeometry(rightCentre - 40, sideTop + side + 2, 80, 24);
    // The badge overlaps the list picture's top right corner: at 320 points it sits at x 266 + 23
    // - 14 = 275, y 314.
    listRemindLabel->setGeometry(rightCentre + side / 2 - 14, sideTop - 10, 25, 25);

    const int bannerTop = circleTop + CircleViewH + 30;
    // The height keeps a 351:60 proportion. At 320 points that is 296 * 60 / 351 = 50, truncated,
    // and the banner starts at 310 + 100 + 30 = 440.
    recommendMoneyImageView->setGeometry(12, bannerTop, width - 24, (width - 24) * 60 / 351);

    // The card runs from y 70 down to the status row's bottom edge, making it 200 high at 320
    // points and 247 at 375 or 414.
    listSuceessView->setGeometry(10, 70, width - 20, topVerification + rowHeight - 70);
}

void HomeViews::setStopAndListShown(bool shown) {
    // The casts give the initializer list one element type, QWidget*, across buttons and image
    // views.
    for (QWidget* w :
         {static_cast<QWidget*>(stopWorkButton), static_cast<QWidget*>(stopWorkImageView),
          static_cast<QWidget*>(ListButton), static_cast<QWidget*>(ListImageView)})
        platform::ui::setAlpha(w, shown ? 1 : 0);
}
