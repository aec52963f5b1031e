// Finding, tapping, typing, reading and dumping widgets; the basic views and the warning view.

#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

using namespace platform::ui;

namespace {

// A small screen: a label, a button, a tappable image, a field and a password field.
class FormScreen : public ViewController {
  public:
    Label* stateLabel = nullptr;
    Button* circleButton = nullptr;
    ImageView* NoFinishImageView = nullptr;
    QLineEdit* phoneField = nullptr;
    QLineEdit* passwordField = nullptr;
    int circleTaps = 0, imageTaps = 0;

  protected:
    // Children get fixed frames so tests can check geometry and hit points. For example, the
    // button's frame 117,200,140,140 has its centre at 187,270, the spot probed in the alpha test.
    void viewDidLoad() override {
        stateLabel = new Label("听单中", view());
        stateLabel->setObjectName("stateLabel");
        stateLabel->setGeometry(20, 80, 335, 30);
        circleButton = new Button("开始接单", view());
        circleButton->setObjectName("circleButton");
        circleButton->setGeometry(117, 200, 140, 140);
        // Taps are counted rather than acted on, so a test can tell whether WidgetTree::tap really
        // reached the handler or was refused.
        QObject::connect(circleButton, &QAbstractButton::clicked, [this] { ++circleTaps; });
        NoFinishImageView = new ImageView(view());
        NoFinishImageView->setObjectName("NoFinishImageView");
        NoFinishImageView->setGeometry(20, 400, 100, 40);
        // The image view is given no clicked signal here, so this recogniser is the only route to
        // imageTaps; tapping it proves that tap handles recognisers as well as buttons.
        TapGesture::attach(NoFinishImageView, [this] { ++imageTaps; });
        phoneField = new QLineEdit(view());
        phoneField->setObjectName("phoneField");
        phoneField->setGeometry(20, 460, 335, 40);
        // The 11-character limit is what cuts the 15 typed digits in TypesLikeAKeyboard down to
        // 13800138000.
        phoneField->setMaxLength(11);
        passwordField = new QLineEdit(view());
        passwordField->setObjectName("passwordField");
        // Password echo is what visibleTexts and dumpJson must honour: they show one bullet per
        // character and never the text.
        passwordField->setEchoMode(QLineEdit::Password);
        passwordField->setGeometry(20, 510, 335, 40);
    }
};

class WidgetTreeTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first because it provides the window (and the clock used by the
        // warning test).
        UiTest::SetUp();
        screen = new FormScreen;
        screen->setTitle("首页");
        // The navigation controller shows the title set above, which is why that title appears
        // among visibleTexts.
        window->setRootViewController(new NavigationController(screen));
        // The window is made key and visible so that find with a null root can fall back to it,
        // and its widgets count as shown.
        window->makeKeyAndVisible();
    }
    FormScreen* screen = nullptr;
};

TEST_F(WidgetTreeTest, FindsVisibleWidgetsByNameTopmostFirst) {
    EXPECT_EQ(WidgetTree::find(window.get(), "circleButton"), screen->circleButton);
    // A null root means the key window, as the failure message says.
    EXPECT_EQ(WidgetTree::find(nullptr, "circleButton"), screen->circleButton) << "key window";
    EXPECT_EQ(WidgetTree::find(window.get(), "noSuchWidget"), nullptr);

    screen->circleButton->hide();
    EXPECT_EQ(WidgetTree::find(window.get(), "circleButton"), nullptr);
    // Passing false includes hidden widgets, so the hidden button is still counted once.
    EXPECT_EQ(WidgetTree::findAll(window.get(), "circleButton", false).size(), 1);
    screen->circleButton->show();

    // A second widget of the same name drawn above wins.
    auto* above = new Button("抢单", screen->view());
    // The newer sibling is stacked above the original, so find prefers it while findAll returns
    // both.
    above->setObjectName("circleButton");
    above->show();
    EXPECT_EQ(WidgetTree::find(window.get(), "circleButton"), above);
    EXPECT_EQ(WidgetTree::findAll(window.get(), "circleButton").size(), 2);
    EXPECT_EQ(WidgetTree::findByText(window.get(), "抢单"), above);
    EXPECT_EQ(WidgetTree::findByText(window.get(), "听单中"), screen->stateLabel);
}

TEST_F(WidgetTreeTest, TapsButtonsAndTapRecognisers) {
    EXPECT_TRUE(WidgetTree::tap(window.get(), "circleButton"));
    EXPECT_TRUE(WidgetTree::tap(window.get(), "NoFinishImageView"));
    EXPECT_EQ(screen->circleTaps, 1);
    EXPECT_EQ(screen->imageTaps, 1);

    QString why;
    // On failure the reason string is filled in; for an unknown name it quotes that name.
    EXPECT_FALSE(WidgetTree::tap(window.get(), "missing", &why));
    EXPECT_TRUE(why.contains("missing"));
    screen->circleButton->setEnabled(false);
    EXPECT_FALSE(WidgetTree::tap(window.get(), "circleButton", &why));
    EXPECT_TRUE(why.contains("disabled"));
    // The refused tap on the disabled button left the count at 1.
    EXPECT_EQ(screen->circleTaps, 1);
}

TEST_F(WidgetTreeTest, AlphaZeroKeepsPlaceButTakesNoTouchAndShowsNoText) {
    // At alpha 0 the button keeps its frame and can still be found, but it is neither shown nor
    // tappable, and its text is left out.
    setAlpha(screen->circleButton, 0);
    EXPECT_EQ(WidgetTree::find(window.get(), "circleButton"), screen->circleButton)
        << "still there, to be inspected";
    EXPECT_EQ(screen->circleButton->geometry(), QRect(117, 200, 140, 140));
    EXPECT_FALSE(isShown(screen->circleButton));
    EXPECT_FALSE(WidgetTree::tap(window.get(), "circleButton"));
    EXPECT_FALSE(WidgetTree::visibleTexts(window.get()).contains("开始接单"));
    // A real touch at that spot reaches what lies behind.
    EXPECT_EQ(window->childAt(187, 270), screen->view());

    setAlpha(screen->circleButton, 1);
    EXPECT_TRUE(WidgetTree::tap(window.get(), "circleButton"));
    // Still 1: the tap attempted at alpha 0 never reached the handler.
    EXPECT_EQ(screen->circleTaps, 1);

    // An ancestor at alpha 0 hides its children too.
    setAlpha(screen->view(), 0);
    // Visibility through alpha is inherited, so the label counts as not shown even though its own
    // alpha was not changed.
    EXPECT_FALSE(isShown(screen->stateLabel));
}

TEST_F(WidgetTreeTest, TypesLikeAKeyboard) {
    QStringList edits;
    QObject::connect(screen->phoneField, &QLineEdit::textEdited,
                     [&](const QString& t) { edits << t; });
    // Each accepted character emits one textEdited signal. Of the 15 digits, only the first 11 are
    // accepted: 11 edits, and the text is 13800138000.
    ASSERT_TRUE(WidgetTree::typeText(screen->phoneField, "138001380001234"));
    EXPECT_EQ(screen->phoneField->text(), "13800138000") << "max length applies";
    EXPECT_EQ(edits.size(), 11);
    // With false the field is not cleared first, so the extra 9 is refused by the length limit.
    // The default call below clears the field, leaving just 139.
    ASSERT_TRUE(WidgetTree::typeText(screen->phoneField, "9", false));
    EXPECT_EQ(screen->phoneField->text(), "13800138000");
    ASSERT_TRUE(WidgetTree::typeText(screen->phoneField, "139"));
    EXPECT_EQ(screen->phoneField->text(), "139");

    QString why;
    EXPECT_FALSE(WidgetTree::typeText(screen->circleButton, "x", true, &why));
    screen->phoneField->setReadOnly(true);
    // A read-only field refuses typing, and the reason says read-only.
    EXPECT_FALSE(WidgetTree::typeText(screen->phoneField, "1", true, &why));
    EXPECT_TRUE(why.contains("read-only"));
}

TEST_F(WidgetTreeTest, VisibleTextsNeverShowPasswords) {
    WidgetTree::typeText(screen->passwordField, "secret12");
    const QStringList texts = WidgetTree::visibleTexts(window.get());
    EXPECT_TRUE(texts.contains("首页"));
    EXPECT_TRUE(texts.contains("听单中"));
    EXPECT_TRUE(texts.contains("开始接单"));
    EXPECT_FALSE(texts.join('|').contains("secret12"));
    // The 8-character password appears as exactly 8 U+2022 bullets.
    EXPECT_TRUE(texts.contains(QString(8, QChar(0x2022))));
    EXPECT_FALSE(QString::fromUtf8(WidgetTree::dumpJson(window.get(), true)).contains("secret12"));
}

TEST_F(WidgetTreeTest, DumpsTheTreeAsJson) {
    const QJsonDocument doc = QJsonDocument::fromJson(WidgetTree::dumpJson(window.get()));
    ASSERT_TRUE(doc.isObject());
    const QJsonObject root = doc.object();
    // The root node is the window itself, at the full 375 by 667 frame.
    EXPECT_EQ(root["class"].toString(), "platform::ui::PhoneWindow");
    EXPECT_EQ(root["windowFrame"].toArray(), (QJsonArray{0, 0, 375, 667}));

    // Walk to the circle button.
    QJsonObject found;
    // The walk is depth-first. A later match would overwrite an earlier one, but only one node
    // here has this name.
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
        if (node["objectName"].toString() == "circleButton") found = node;
        for (const auto& child : node["children"].toArray()) walk(child.toObject());
    };
    walk(root);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found["class"].toString(), "platform::ui::Button");
    EXPECT_EQ(found["text"].toString(), "开始接单");
    EXPECT_EQ(found["windowFrame"].toArray(), (QJsonArray{117, 200, 140, 140}));
    EXPECT_TRUE(found["visible"].toBool());
    EXPECT_TRUE(found["shown"].toBool());
    EXPECT_EQ(found["alpha"].toDouble(), 1.0);
}

TEST(LabelLines, FitTextToLinesWithEllipsis) {
    struct Case {
        QString text;
        int lines;
        int width;
        int expectLines;
        bool ellipsis;
    };
    // A line count of 0 means no limit: the long text wraps to 4 lines at width 100. Any limit
    // truncates the last kept line with U+2026, and an explicit newline also counts as a line
    // break.
    const Case cases[] = {
        {"今日完成订单3,赚取12.50元", 1, 375, 1, false},
        {"今日完成订单3,赚取12.50元", 1, 80, 1, true},
        {"点击查看未完成任务点击查看未完成任务", 0, 100, 4, false},
        {"点击查看未完成任务点击查看未完成任务", 2, 100, 2, true},
        {"第一行\n第二行", 1, 375, 1, true},
        {"第一行\n第二行", 0, 375, 2, false},
    };
    for (const Case& c : cases) {
        Label label(c.text);
        label.setFontSize(17);
        label.setNumberOfLines(c.lines);
        label.resize(c.width, 200);
        const int lineHeight = QFontMetrics(label.font()).lineSpacing();
        // When the count is not 1, the height must be exactly the kept lines times the line
        // spacing. For example, a limit of 2 gives 2 × lineSpacing.
        if (c.lines != 1)
            EXPECT_EQ(label.heightForWidth(c.width), c.expectLines * lineHeight)
                << c.text.toStdString();
        const QString shown = label.displayedText();
        EXPECT_EQ(shown.count('\n') + 1, c.expectLines) << c.text.toStdString();
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.ellipsis) << shown.toStdString();
        // Every displayed line, ellipsis included, must fit the label width.
        for (const QString& line : shown.split('\n'))
            EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(line), c.width)
                << line.toStdString();
        EXPECT_EQ(label.text(), c.text) << "the text itself is never changed";
    }
}

TEST(ImageNamed, FindsScaledImagesAndReadsTheirPointSize) {
    QTemporaryDir dir;
    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(Qt::red);
    // The @2x file is 40×20 pixels, which is read as 20×10 points. The jpg has no suffix and keeps
    // 40×20.
    ASSERT_TRUE(img.save(dir.filePath("badge@2x.png")));
    ASSERT_TRUE(img.save(dir.filePath("plain.jpg")));
    addImageSearchPath(dir.path());

    const QPixmap byBase = imageNamed("badge");
    const QPixmap byFull = imageNamed("badge@2x");
    const QPixmap byExt = imageNamed("badge@2x.png");
    for (const QPixmap& p : {byBase, byFull, byExt}) {
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p.deviceIndependentSize(), QSizeF(20, 10));
    }
    EXPECT_EQ(imageNamed("plain").deviceIndependentSize(), QSizeF(40, 20));
    EXPECT_TRUE(imageNamed("missing").isNull());
    // A name that climbs out of the search path with .. is not resolved.
    EXPECT_TRUE(imageNamed("../plain").isNull());

    ImageView view;
    view.setImageNamed("badge");
    EXPECT_EQ(view.imageName(), "badge");
    // The size hint follows the point size of the image, not its pixel size.
    EXPECT_EQ(view.sizeHint(), QSize(20, 10));
}

TEST_F(WidgetTreeTest, WarningViewFadesInOverTwoSecondsThenVanishes) {
    WarningView* warning = WarningView::install(screen->view(), -50, 30);
    ASSERT_TRUE(warning);
    // The x position 112 is the same in both installs. The top edge is 333 plus the offset: 333 -
    // 50 = 283 here, and 333 + 150 = 483 for the low variant.
    EXPECT_EQ(warning->geometry(), QRect(112, 283, 150, 30));
    EXPECT_EQ(alpha(warning), 0.0);
    EXPECT_EQ(warning->objectName(), "warningView");
    EXPECT_EQ(warning->label()->objectName(), "warningText");

    warning->showMessage("请求超时，请检查网络");
    EXPECT_EQ(warning->label()->text(), "请求超时，请检查网络");
    // The clock is driven by the test. 1000 ms is half of the 2 s fade, so alpha lies between 0.3
    // and 0.7.
    clock->advance(1000);
    EXPECT_GT(alpha(warning), 0.3);
    EXPECT_LT(alpha(warning), 0.7);
    EXPECT_TRUE(WidgetTree::visibleTexts(window.get()).contains("请求超时，请检查网络"));
    clock->advance(999);
    EXPECT_GT(alpha(warning), 0.9);
    // At exactly 2000 ms the view drops to alpha 0, the animation stops, and no timers are left
    // pending.
    clock->advance(1);
    EXPECT_EQ(alpha(warning), 0.0);
    EXPECT_FALSE(warning->isAnimating());
    EXPECT_EQ(clock->pendingCount(), 0);

    // Home screen variant: 150 below the centre, taller view.
    WarningView* low = WarningView::install(screen->view(), 150, 40, QSize(200, 40));
    EXPECT_EQ(low->geometry(), QRect(112, 483, 150, 40));
}

}  // namespace
