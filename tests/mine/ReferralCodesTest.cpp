// The referral pages' QR codes, read back with ZXing, the picture in their middle, the
// QR referral page's tabs, and the user and courier referral page's tabs and shares.

#include <ZXing/ReadBarcode.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QPainter>

#include "MineTestEnv.h"
#include "centre/CentrePictures.h"
#include "centre/ErWeiMaView.h"
#include "centre/ErWeiMaViewNew.h"
#include "centre/NewPrizeGivingRecommendViewController.h"
#include "centre/RecommendController.h"
#include "centre/RecommendControllerNew.h"
#include "centre/SMSView.h"
#include "centre/SMSViewNew.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/log/Log.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "platform/web/WebView.h"

using platform::ui::ImageView;
using platform::ui::WidgetTree;

namespace {

// What a phone's camera would read: the picture on white, decoded by ZXing; "" when none.
QString decode(const QImage& picture) {
    QImage page(picture.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, picture);
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                          int(grey.bytesPerLine()));
    const auto result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

ImageView* child(QWidget* tab, const char* name) {
    return tab->findChild<ImageView*>(QString::fromLatin1(name));
}

QString codeOf(QWidget* tab) { return decode(child(tab, "erWeiMaImageView")->image().toImage()); }

bool sameImage(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && !b.isNull() &&
           a.toImage().convertToFormat(QImage::Format_ARGB32) ==
               b.toImage().convertToFormat(QImage::Format_ARGB32);
}

QByteArray png(const QColor& colour) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ReferralCodesTest : public MineTestEnv {
  protected:
    QString base() const { return QString::fromStdString(service->baseUrl()); }
    void setHeadPhoto(const QString& url) {
        auto postman = std::make_shared<returnPostman>();
        postman->icon = url;
        Singletonbrko::shareSingletonbrko().postman = postman;
    }
    // Whether `a` is drawn above `b` (later among its siblings).
    static bool above(QWidget* a, QWidget* b) {
        const auto siblings = a->parentWidget()->children();
        return siblings.indexOf(a) > siblings.indexOf(b);
    }
};

// Every code reads back as its link: the API-host link of the QR referral page and the two
// web-host links of the user and courier page carry the referral id, which is the courier's
// own id until the home screen's profile reply has set the referral id, and stays one
// query value whatever it holds.
TEST_F(ReferralCodesTest, CodesReadBackAsTheirLinksWithTheReferralId) {
    signInCourier();
    const struct {
        const char* referralId;  // erweimaPostmanId; null: not yet set
        const char* inLink;
    } cases[] = {
        {nullptr, nullptr},  // the courier's own id
        {"20002", "20002"},
        {"7&type=1 x", "7%26type%3D1%20x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inLink ? c.inLink : "courier id");
        Singletonbrko::shareSingletonbrko().erweimaPostmanId =
            c.referralId ? QString::fromUtf8(c.referralId) : QString();
        const QString id =
            c.inLink ? QString::fromUtf8(c.inLink) : QString::fromStdString(courierId);

        auto* qrPage = open<RecommendController>();
        EXPECT_EQ(codeOf(qrPage->erWeiMa), base() + "/refer?postmanId=" + id);
        // Read off the card as it is drawn, head-photo square and shadow included.
        EXPECT_EQ(decode(WidgetTree::screenshot(
                      qrPage->erWeiMa->findChild<QWidget*>(QStringLiteral("erWeiMaCard")))),
                  base() + "/refer?postmanId=" + id);
        popTop();

        auto* page = open<RecommendControllerNew>();
        EXPECT_EQ(codeOf(page->erWeiMa),
                  base() + "/views/recommend/recommendWxuser.html?postmanId=" + id);
        EXPECT_EQ(codeOf(page->smsView),
                  base() + "/views/recommend/recommendWx.html?postmanId=" + id);
        popTop();
    }
    // No id at all: no code (never one with "(null)", an empty id or another's); the page
    // draws it when it next appears once the id is known.
    Singletonbrko::shareSingletonbrko().erweimaPostmanId.clear();
    Singletonbrko::shareSingletonbrko().Id = QString();
    auto* page = open<RecommendControllerNew>();
    EXPECT_TRUE(child(page->erWeiMa, "erWeiMaImageView")->image().isNull());
    EXPECT_TRUE(child(page->smsView, "erWeiMaImageView")->image().isNull());
    Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);
    open(new platform::ui::ViewController);
    popTop();
    EXPECT_EQ(codeOf(page->erWeiMa), base() + "/views/recommend/recommendWxuser.html?postmanId=" +
                                         QString::fromStdString(courierId));
    EXPECT_EQ(codeOf(page->smsView), base() + "/views/recommend/recommendWx.html?postmanId=" +
                                         QString::fromStdString(courierId));
}

// The middle of each code: the head photo through the image cache; the logo without one;
// while the photo loads the QR referral page shows nothing there and the user and courier
// page its logo.
TEST_F(ReferralCodesTest, HeadPhotoInTheMiddleOfTheCodes) {
    signInCourier();
    const QPixmap appLogo = centre::picture(QStringLiteral("logo_program-app_@3x_180"));
    const QPixmap logo = centre::picture(QStringLiteral("logo"));
    ASSERT_FALSE(appLogo.isNull());
    ASSERT_FALSE(logo.isNull());

    setHeadPhoto(QString());
    auto* qrPage = open<RecommendController>();
    auto* page = open<RecommendControllerNew>();
    EXPECT_TRUE(sameImage(qrPage->erWeiMa->iconView->image(), appLogo));
    EXPECT_TRUE(sameImage(page->erWeiMa->iconView->image(), logo));
    EXPECT_TRUE(sameImage(page->smsView->iconView->image(), logo));
    popTop();
    popTop();

    service->scriptNoAnswer("/img/icon/slow.png");
    setHeadPhoto(base() + "/img/icon/slow.png");
    qrPage = open<RecommendController>();
    page = open<RecommendControllerNew>();
    waitForRequests("/img/icon/slow.png", 1);
    EXPECT_TRUE(qrPage->erWeiMa->iconView->image().isNull());
    EXPECT_TRUE(sameImage(page->erWeiMa->iconView->image(), logo));
    popTop();
    popTop();

    const QByteArray red = png(QColor(220, 30, 30));
    service->script("/img/icon/me.png", {200, "image/png", red.toStdString()});
    setHeadPhoto(base() + "/img/icon/me.png");
    qrPage = open<RecommendController>();
    page = open<RecommendControllerNew>();
    QPixmap expected;
    expected.loadFromData(red);
    ASSERT_TRUE(waitFor(
        [&] {
            return sameImage(page->smsView->iconView->image(), expected) &&
                   sameImage(page->erWeiMa->iconView->image(), expected) &&
                   sameImage(qrPage->erWeiMa->iconView->image(), expected);
        },
        120000));
    EXPECT_EQ(service->requestsTo("/img/icon/me.png").size(), 1u) << "one download, cached";
    // The code stays readable with the photo over its middle.
    EXPECT_EQ(decode(WidgetTree::screenshot(
                  page->smsView->findChild<QWidget*>(QStringLiteral("erWeiMaCard")))),
              base() + "/views/recommend/recommendWx.html?postmanId=" +
                  QString::fromStdString(courierId));
}

// The QR referral page: the tab brought to the front by the tab in front and the title of
// the button tapped; the yellow button is that of the tab in front. A new page starts on the
// QR tab whatever the last one showed.
TEST_F(ReferralCodesTest, QrPageTabsFollowTheTabInFrontAndTheTitleTapped) {
    signInCourier();
    auto* page = open<RecommendController>();
    const QColor yellow(255, 211, 7), white(Qt::white);
    auto expectQrInFront = [&](bool qr) {
        EXPECT_EQ(above(page->erWeiMa, page->smsView), qr);
        EXPECT_EQ(page->erWeiMaButton->backgroundColor(), qr ? yellow : white);
        EXPECT_EQ(page->SMSButton->backgroundColor(), qr ? white : yellow);
        EXPECT_EQ(page->numberMark, qr ? 1 : 0);
    };
    EXPECT_EQ(page->title(), QString::fromUtf8("有奖推荐"));
    expectQrInFront(true);
    EXPECT_EQ(page->erWeiMa->geometry(), QRect(0, 104, 375, 563));
    EXPECT_EQ(page->smsView->geometry(), QRect(0, 104, 375, 563));

    platform::ui::Button other(QString::fromUtf8("推荐"));
    const struct {
        int mark;  // the tab in front before: 1 QR, 0 SMS
        QAbstractButton* tapped;
        bool qrAfter;
    } cases[] = {
        {1, page->erWeiMaButton, true}, {1, page->SMSButton, false},    {1, &other, false},
        {0, page->SMSButton, false},    {0, page->erWeiMaButton, true}, {0, &other, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 then %2").arg(c.mark).arg(c.tapped->text()).toStdString());
        page->exChangeViews(c.mark == 1 ? page->erWeiMaButton : page->SMSButton);
        page->exChangeViews(c.mark == 1 ? page->erWeiMaButton : page->SMSButton);
        ASSERT_EQ(page->numberMark, c.mark);
        page->exChangeViews(c.tapped);
        expectQrInFront(c.qrAfter);
    }

    // A mark of neither tab changes nothing.
    tap("SMSButton");
    page->numberMark = 5;
    page->exChangeViews(page->erWeiMaButton);
    EXPECT_EQ(page->numberMark, 5);
    EXPECT_TRUE(above(page->smsView, page->erWeiMa));

    page->numberMark = 0;
    popTop();
    page = open<RecommendController>();
    expectQrInFront(true);
    // Both tabs embed the referral rules of the web host.
    EXPECT_EQ(page->erWeiMa->webView->requestedUrl(), QUrl(base() + "/views/webview/rule.html"));
    EXPECT_EQ(page->smsView->SMSWebView->requestedUrl(), QUrl(base() + "/views/webview/rule.html"));
}

// The entry page's two buttons open the user and courier page on their tabs; the share sends
// the page of the tab in front, whichever way it came to the front, and its result is only
// logged.
TEST_F(ReferralCodesTest, EntryButtonsChooseTheTabAndTheShareFollowsIt) {
    signInCourier();
    Singletonbrko::shareSingletonbrko().erweimaPostmanId = QStringLiteral("30003");
    auto* entry = open<NewPrizeGivingRecommendViewController>();
    auto* table = entry->NewPrizeGivingRecommendTableView;
    EXPECT_EQ(table->numberOfRows(), 1);
    EXPECT_EQ(table->rowHeight(), 542);
    const QString user = base() + "/views/recommend/recommendWxuser.html?postmanId=30003";
    const QString runner = base() + "/views/recommend/recommendWx.html?postmanId=30003";

    using platform::ShareSheet;
    auto shareNow = [&] {
        ShareSheet::scriptNextResult({platform::ShareState::Success, {}, 0, {}});
        tap("shareButton");
        return ShareSheet::offered().last();
    };
    auto expectShare = [&](const platform::ShareContent& shared, bool userPage) {
        EXPECT_EQ(shared.url, QUrl(userPage ? user : runner));
        EXPECT_EQ(shared.title,
                  QString::fromUtf8(userPage ? "Brisko帮你高效配送" : "Brisko百万现金招募跑客"));
        EXPECT_EQ(shared.text, QString::fromUtf8(
                                   userPage ? "Brisko，效率担当！送你100元优惠劵，帮你买，帮你送，"
                                              "帮你取，同城高效速达~！"
                                            : "高薪自由兼职，月入万元，轻松赚大钱！点击加入Brisko，"
                                              "开启赚钱之旅！"));
        EXPECT_EQ(shared.mediaType, 2);
        EXPECT_FALSE(shared.image.isNull());
    };

    tap("RecommendPostmanButton");
    auto* page = qobject_cast<RecommendControllerNew*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->selectState, 1);
    EXPECT_TRUE(above(page->smsView, page->erWeiMa));
    EXPECT_EQ(page->SMSButton->backgroundColor(), QColor(255, 211, 7));
    EXPECT_EQ(page->erWeiMaButton->backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(above(page->shareButton, page->smsView)) << "the tabs stay under the buttons";
    expectShare(shareNow(), false);
    tap("erWeiMaButton");
    EXPECT_TRUE(above(page->erWeiMa, page->smsView));
    expectShare(shareNow(), true);
    tap("SMSButton");
    expectShare(shareNow(), false);
    EXPECT_TRUE(platform::Log::captured().contains(QString::fromUtf8("分享成功")));

    // A failed share is logged with the kit's code and description; a mark of neither tab
    // shares nothing.
    ShareSheet::scriptNextResult({platform::ShareState::Fail, {}, 200101, "未连接"});
    tap("shareButton");
    EXPECT_TRUE(platform::Log::captured().contains(
        QString::fromUtf8("分享失败,错误码:200101,错误描述:未连接")));
    const auto offered = ShareSheet::offered().size();
    page->numberMark = 3;
    tap("shareButton");
    EXPECT_EQ(ShareSheet::offered().size(), offered);

    tap("leftBarButtonItem");
    advance(400);
    EXPECT_EQ(top(), entry);
    tap("RecommendUserButton");
    page = qobject_cast<RecommendControllerNew*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(above(page->erWeiMa, page->smsView));
    EXPECT_EQ(page->erWeiMaButton->backgroundColor(), QColor(255, 211, 7));

    // Through the real sheet: the chosen app gets the user page.
    platform::ShareKit::shared().registerApp(QStringLiteral("sharekey"));
    platform::ShareKit::shared().connectWeChat(QStringLiteral("wx5f1e2d3c4b5a6978"),
                                               QStringLiteral("secret"));
    tap("shareButton");
    ASSERT_TRUE(showing(QString::fromUtf8("微信好友")));
    tap(WidgetTree::findByText(window.get(), QString::fromUtf8("微信好友")));
    ASSERT_EQ(platform::ShareKit::shared().sharedItems().size(), 1);
    expectShare(platform::ShareKit::shared().sharedItems().first().content, true);
}

}  // namespace
