// A small screen with Chinese text, grabbed to a PNG: the window size, the bar colour and
// that Chinese glyphs are drawn (distinct shapes, not the same missing-glyph box).

#include "UiFixture.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"

#include <QDir>
#include <QFontInfo>
#include <QPainter>

using namespace platform::ui;

namespace {

class HomeLikeScreen : public ViewController {
  protected:
    // Builds a home-like layout at fixed coordinates in a 375-wide view; the screenshot test below
    // checks pixels against these geometries, so moving a widget can break its colour assertions.
    void viewDidLoad() override {
        navigationItem()->setLeftBarButtonItem(new BarButtonItem("我的"));
        navigationItem()->setRightBarButtonItem(new BarButtonItem("提醒"));
        auto* banner = new View(view());
        banner->setObjectName("banner");
        banner->setBackgroundColor(QColor(90, 160, 230));
        // Starts at y 64, so the pixel check at (187, 100) lands inside the banner's 64 to 264
        // band.
        banner->setGeometry(0, 64, 375, 200);
        auto* bannerText = new Label("同城跑腿 帮我送", banner);
        bannerText->setFontSize(24, true);
        bannerText->setTextColor(Qt::white);
        bannerText->setTextAlignment(Qt::AlignHCenter);
        bannerText->setGeometry(0, 80, 375, 40);

        auto* status = new Label("今日完成订单3,赚取12.50元", view());
        status->setObjectName("verificationInformationLabel");
        status->setTextAlignment(Qt::AlignHCenter);
        status->setGeometry(0, 280, 375, 30);

        auto* circleView = new View(view());
        circleView->setObjectName("circleView");
        circleView->setBackgroundColor(QColor(253, 203, 14, 90));
        // A radius of half the 140-point side makes the view a circle; x 117 centres it, since
        // (375 - 140) / 2 is 117.5.
        circleView->setCornerRadius(70);
        circleView->setClipsToBounds(true);
        circleView->setGeometry(117, 330, 140, 140);
        auto* circleButton = new Button("听单中", circleView);
        circleButton->setObjectName("circleButton");
        circleButton->setBackgroundColor(QColor(253, 203, 14));
        circleButton->setTitleColor(Qt::white);
        circleButton->setFontSize(22, true);
        // Inset 30 on each side of the 140 circle leaves 80, and radius 40 is half of that, so the
        // button is a centred disc.
        circleButton->setCornerRadius(40);
        circleButton->setGeometry(30, 30, 80, 80);

        auto* stop = new Button("收工", view());
        stop->setObjectName("stopWorkButton");
        stop->setTitleColor(QColor(80, 80, 80));
        stop->setBorder(1, QColor(200, 200, 200));
        stop->setCornerRadius(20);
        stop->setGeometry(40, 520, 120, 40);
        auto* list = new Button("订单列表", view());
        list->setObjectName("ListButton");
        list->setTitleColor(QColor(80, 80, 80));
        list->setBorder(1, QColor(200, 200, 200));
        list->setCornerRadius(20);
        list->setGeometry(215, 520, 120, 40);
        auto* badge = new Label("10+", view());
        badge->setObjectName("listRemindLabel");
        badge->setBackgroundColor(QColor(255, 59, 48));
        badge->setTextColor(Qt::white);
        badge->setFontSize(12);
        badge->setTextAlignment(Qt::AlignHCenter);
        // Half of the 25-point side, so the badge draws as a round dot.
        badge->setCornerRadius(12.5);
        badge->setGeometry(320, 505, 25, 25);
    }
};

// Screenshots are written to the process's working directory, not to a temporary one.
QString shotPath(const QString& name) { return QDir::current().filePath(name); }

TEST(AppFont, CarriesChineseGlyphs) {
    const QFont font = systemFont(17);
    // Checks that the font resolves to the app family itself rather than to a fallback the system
    // picked.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kAppFontFamily));
    const QFontMetrics fm(font);
    for (QChar ch : QStringLiteral("首页听单中收工请求超时"))
        EXPECT_TRUE(fm.inFont(ch)) << int(ch.unicode());
    // Missing glyphs all draw as the same box; real ones differ from each other.
    auto draw = [&](const QString& s) {
        // Every glyph is drawn into the same 24 by 24 white image, so two images compare equal
        // only when the drawn shapes are identical.
        QImage img(24, 24, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(img.rect(), Qt::AlignCenter, s);
        return img;
    };
    // Two different characters must give different images; if both fell back to the missing-glyph
    // box, they would match.
    EXPECT_NE(draw("首"), draw("页"));
    EXPECT_NE(draw("首"), draw(QString(QChar(0xE000))));  // a private-use code point: no glyph
}

class ScreenshotTest : public uitest::UiTest {};

TEST_F(ScreenshotTest, HomeLikeScreenAt375x667) {
    auto* screen = new HomeLikeScreen;
    screen->setTitle("首页");
    auto* nav = new NavigationController(screen);
    nav->navigationBar()->setBarTintColor(QColor(253, 203, 14));
    nav->navigationBar()->setTintColor(Qt::white);
    nav->navigationBar()->setTitleColor(Qt::white);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    WarningView* warning = WarningView::install(screen->view(), 150, 30);
    warning->showMessage("请求超时，请检查网络");
    clock->advance(1500);

    const QImage shot = WidgetTree::screenshot(window.get());
    ASSERT_EQ(shot.size(), QSize(375, 667));
    // Checked at y 10, the strip above the bar's title row, to confirm the tint covers the whole
    // top rather than only the bar itself.
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(253, 203, 14)) << "tinted bar under the status strip";
    // At x 5 the centred status label is expected to leave no ink, so only the background shows.
    EXPECT_EQ(shot.pixelColor(5, 300), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(187, 100), QColor(90, 160, 230)) << "banner starts under the bar";
    // The centred title has ink in the middle of the bar.
    int ink = 0;
    // Scans a 55 by 26 box around the middle of the bar; any pixel that is not the tint colour
    // counts as title ink, and more than 30 such pixels means the title was drawn.
    for (int x = 160; x < 215; ++x)
        for (int y = 30; y < 56; ++y)
            if (shot.pixelColor(x, y) != QColor(253, 203, 14)) ++ink;
    EXPECT_GT(ink, 30);
    EXPECT_TRUE(WidgetTree::saveScreenshot(window.get(), shotPath("ui_home_screen.png")));

    // The same screen with a HUD and a toast over it.
    ProgressHUD::show(screen->view(), true);
    // The toast lasts kMediumMs; advancing the clock by exactly that much below lets it finish
    // before the sheet's shot, so the two do not overlap.
    Toast::show(screen->view(), "数据请求失败", "The request timed out.", Toast::kMediumMs);
    EXPECT_TRUE(WidgetTree::saveScreenshot(window.get(), shotPath("ui_home_toast.png")));
    clock->advance(Toast::kMediumMs);
    ProgressHUD::hide(screen->view(), true);

    auto* sheet = new AlertController("上传照片", QString(), AlertController::Style::ActionSheet);
    sheet->addAction("拍照");
    sheet->addAction("从相册选择");
    sheet->addAction("取消", AlertController::ActionStyle::Cancel);
    // Presented from the screen's view, the sheet belongs to that screen like the other overlays.
    sheet->present(screen->view());
    EXPECT_TRUE(WidgetTree::saveScreenshot(window.get(), shotPath("ui_home_sheet.png")));
    // Closes the sheet without animation once its shot is saved, before the test ends.
    sheet->dismiss(false);
}

}  // namespace
