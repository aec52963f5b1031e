// Alerts, action sheets, toasts on the virtual clock, and the progress overlay.

#include "UiFixture.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/WidgetTree.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

using namespace platform::ui;

namespace {

class AlertTest : public uitest::UiTest {
  protected:
    // The base SetUp runs first so that the window and log exist before the probe screen "S"
    // becomes the visible root.
    void SetUp() override {
        UiTest::SetUp();
        screen = new uitest::Probe("S", &log);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // This button sits on the screen's view at y 300 to 360 across the full 375 px width,
        // inside the area an alert covers; behindTaps shows whether a tap got past an overlay.
        behind = new Button("下一步", screen->view());
        behind->setObjectName("nextButton");
        behind->setGeometry(0, 300, 375, 60);
        behind->show();
        QObject::connect(behind, &QAbstractButton::clicked, [this] { ++behindTaps; });
    }
    // Returns the titles of the alerts the controller lists as presented in this window, in the
    // order they were shown; the tests use it to check which alerts are still open.
    QStringList alertTitles() {
        QStringList titles;
        for (auto* a : AlertController::presentedAlerts(window.get())) titles << a->title();
        return titles;
    }
    uitest::Probe* screen = nullptr;
    Button* behind = nullptr;
    int behindTaps = 0;
};

TEST_F(AlertTest, ButtonRunsItsHandlerOnceAfterClosing) {
    QStringList calls;
    // A QPointer lets the test see later whether the alert has deleted itself; a plain pointer
    // could not show that.
    QPointer<AlertController> alert = new AlertController("提示", "确定要收工吗?");
    alert->addAction("取消", AlertController::ActionStyle::Cancel, [&] { calls << "cancel"; });
    // The handler records whether the alert had already left the presented list when it ran, which
    // shows that handlers run only after the alert closes.
    alert->addAction("确定", AlertController::ActionStyle::Default, [&] {
        calls << (AlertController::presentedAlerts(window.get()).isEmpty() ? "ok-closed"
                                                                           : "ok-open");
    });
    // -2 matches no button index, so a later value of 1 proves that dismissed was emitted.
    int dismissedWith = -2;
    QObject::connect(alert, &AlertController::dismissed, [&](int i) { dismissedWith = i; });
    ASSERT_TRUE(alert->present(screen->view()));
    EXPECT_EQ(alertTitles(), QStringList{"提示"});
    // mid(1) drops the window's first visible text, so the comparison covers only the alert's
    // title, message and its two buttons in order.
    EXPECT_EQ(WidgetTree::visibleTexts(window.get()).mid(1),
              (QStringList{"提示", "确定要收工吗?", "取消", "确定"}));

    // Two buttons side by side, cancel on the left.
    QAbstractButton* cancel = alert->button("取消");
    QAbstractButton* ok = alert->button("确定");
    ASSERT_TRUE(cancel && ok);
    // Equal y and a smaller x for cancel mean the two actions share one row, with cancel on the
    // left even though it was added first.
    EXPECT_LT(cancel->mapTo(window.get(), QPoint()).x(), ok->mapTo(window.get(), QPoint()).x());
    EXPECT_EQ(cancel->mapTo(window.get(), QPoint()).y(), ok->mapTo(window.get(), QPoint()).y());

    ASSERT_TRUE(WidgetTree::tap(WidgetTree::findByText(window.get(), "确定")));
    EXPECT_EQ(calls, QStringList{"ok-closed"});
    // The index follows the order of addAction calls: 确定 was added second, so it has index 1.
    EXPECT_EQ(dismissedWith, 1);
    EXPECT_TRUE(alertTitles().isEmpty());
    // The alert is expected to be gone only after pending events have been processed.
    uitest::flushEvents();
    EXPECT_FALSE(alert) << "a closed alert deletes itself";
}

// Cancel is added first here, yet it is expected at the bottom below 一 and 二, which keep their
// order of addition from the top down.
TEST_F(AlertTest, ThreeOrMoreButtonsStackWithCancelLast) {
    auto* alert = new AlertController("选择", QString());
    alert->addAction("取消", AlertController::ActionStyle::Cancel);
    alert->addAction("一", AlertController::ActionStyle::Default);
    alert->addAction("二", AlertController::ActionStyle::Destructive);
    alert->present(screen->view());
    const int y1 = alert->button("一")->mapTo(window.get(), QPoint()).y();
    const int y2 = alert->button("二")->mapTo(window.get(), QPoint()).y();
    const int yc = alert->button("取消")->mapTo(window.get(), QPoint()).y();
    EXPECT_LT(y1, y2);
    EXPECT_LT(y2, yc);
    alert->dismiss(false);
}

TEST_F(AlertTest, AlertCoversTheScreenUntilClosed) {
    auto* alert = new AlertController("提示", "内容");
    alert->addAction("确定");
    alert->present(screen->view());
    QString why;
    // The out string carries the reason a tap by object name failed; the alert's cover hides the
    // button, so behindTaps stays 0.
    EXPECT_FALSE(WidgetTree::tap(window.get(), "nextButton", &why));
    EXPECT_TRUE(why.contains("covered")) << why.toStdString();
    EXPECT_EQ(behindTaps, 0);
    // Closing from code with index 0 removes the cover, so the same tap by name then reaches the
    // button.
    alert->dismissWithClickedButtonIndex(0, true);
    EXPECT_TRUE(WidgetTree::tap(window.get(), "nextButton"));
    EXPECT_EQ(behindTaps, 1);
}

TEST_F(AlertTest, DismissFromCodeRunsNoHandler) {
    int handled = 0;
    int index = -2;
    auto* alert = new AlertController("提示");
    alert->addAction("确定", AlertController::ActionStyle::Default, [&] { ++handled; });
    QObject::connect(alert, &AlertController::dismissed, [&](int i) { index = i; });
    alert->present(screen->view());
    // Closing from code emits dismissed with the index but runs no handler; the repeated call
    // leaves handled at 0 and index at 0.
    alert->dismissWithClickedButtonIndex(0, true);
    alert->dismissWithClickedButtonIndex(0, true);  // a second close does nothing
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(index, 0);
}

TEST_F(AlertTest, ActionSheetKeepsCancelApartAndTakesCoverTapAsCancel) {
    QStringList calls;
    auto* sheet = new AlertController("上传照片", QString(), AlertController::Style::ActionSheet);
    sheet->addAction("拍照", AlertController::ActionStyle::Default, [&] { calls << "camera"; });
    sheet->addAction("取消", AlertController::ActionStyle::Cancel, [&] { calls << "cancel"; });
    sheet->addAction("从相册选择", AlertController::ActionStyle::Default,
                     [&] { calls << "album"; });
    sheet->present(screen->view());

    QAbstractButton* cancel = sheet->button("取消");
    QAbstractButton* album = sheet->button("从相册选择");
    const QRect cancelRect(cancel->mapTo(window.get(), QPoint()), cancel->size());
    const QRect albumRect(album->mapTo(window.get(), QPoint()), album->size());
    // The window is 667 px tall and QRect::bottom() is inclusive, so 667 - 8 - 1 = 658 leaves rows
    // 659 to 666 free: an 8 px margin below cancel.
    EXPECT_EQ(cancelRect.bottom(), 667 - 8 - 1) << "cancel sits at the bottom";
    // top - bottom - 1 counts the empty rows between the album button and cancel.
    EXPECT_GE(cancelRect.top() - albumRect.bottom() - 1, 8) << "with a gap above it";
    // Different parent widgets show that cancel is placed in its own group, apart from the other
    // actions.
    EXPECT_NE(cancel->parentWidget(), album->parentWidget());

    // A tap on the dimmed cover above the sheet.
    ASSERT_TRUE(WidgetTree::tap(sheet));
    // Only the cancel handler runs for a tap on the cover, although cancel was neither the first
    // nor the last action added.
    EXPECT_EQ(calls, QStringList{"cancel"});
    EXPECT_TRUE(AlertController::presentedAlerts(window.get()).isEmpty());
}

TEST_F(AlertTest, TextFieldTakesTypedTextForTheHandler) {
    QString entered;
    auto* alert = new AlertController("修改姓名");
    // The callback configures the new QLineEdit before it is returned; the confirm handler
    // captures the pointer by value so it can read the text when 确定 is tapped.
    QLineEdit* field = alert->addTextField([](QLineEdit* f) {
        f->setPlaceholderText("请输入姓名");
        f->setMaxLength(4);
    });
    alert->addAction("取消", AlertController::ActionStyle::Cancel);
    alert->addAction("确定", AlertController::ActionStyle::Default,
                     [&, field] { entered = field->text(); });
    alert->present(screen->view());
    EXPECT_TRUE(WidgetTree::visibleTexts(window.get()).contains("请输入姓名"));
    ASSERT_TRUE(
        WidgetTree::typeText(WidgetTree::find(window.get(), "alertTextField0"), "张三丰先生"));
    ASSERT_TRUE(WidgetTree::tap(alert->button("确定")));
    // Five characters typed into a field with a maximum length of 4 keep the first four: 张三丰先生
    // becomes 张三丰先.
    EXPECT_EQ(entered, "张三丰先") << "the field's length limit applies to typing";
}

TEST_F(AlertTest, NoWindowMeansNoAlert) {
    // With the window gone, present(nullptr) returns false and nothing owns the alert, so the test
    // deletes it; Toast::show with a null view returns nullptr.
    window.reset();
    auto* alert = new AlertController("提示");
    EXPECT_FALSE(alert->present(nullptr));
    delete alert;
    EXPECT_EQ(Toast::show(nullptr, "提示"), nullptr);
}

// One toast timing case: name becomes the suffix of the test name, ms is the display time, and
// message is an optional detail line.
struct ToastCase {
    const char* name;
    int ms;
    QString message;
};

// Each parameter runs on the same fixture as AlertTest, with the same screen, window and virtual
// clock.
class ToastTimes : public AlertTest, public ::testing::WithParamInterface<ToastCase> {};

TEST_P(ToastTimes, ClosesItselfOnTime) {
    const ToastCase& tc = GetParam();
    QPointer<AlertController> toast =
        Toast::show(screen->view(), "数据请求失败", tc.message, tc.ms);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->actionTitles().isEmpty());
    EXPECT_TRUE(WidgetTree::visibleTexts(window.get()).contains("数据请求失败"));
    // One ms short of the duration the toast is still listed; the final ms closes it, so a 1000 ms
    // toast is open at 999 and gone at 1000.
    clock->advance(tc.ms - 1);
    EXPECT_EQ(alertTitles(), QStringList{"数据请求失败"});
    clock->advance(1);
    EXPECT_TRUE(alertTitles().isEmpty());
    EXPECT_FALSE(WidgetTree::visibleTexts(window.get()).contains("数据请求失败"));
}

INSTANTIATE_TEST_SUITE_P(All, ToastTimes,
                         ::testing::Values(ToastCase{"OneSecond", Toast::kShortMs, {}},
                                           ToastCase{"TwoSecondsWithMessage", Toast::kMediumMs,
                                                     "The network connection was lost."},
                                           ToastCase{"ThreeSeconds", Toast::kLongMs, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertTest, OneButtonToastClosesByButtonOrTime) {
    // Given a button title, the toast also gets a button that closes it before its timer does.
    QPointer<AlertController> first =
        Toast::show(screen->view(), "已提交", QString(), 3000, "确定");
    ASSERT_TRUE(first);
    ASSERT_TRUE(WidgetTree::tap(WidgetTree::findByText(window.get(), "确定")));
    EXPECT_TRUE(alertTitles().isEmpty());
    uitest::flushEvents();
    clock->advance(3000);  // the delayed close finds nothing to close

    // Left untapped, the same kind of toast closes only by its timer: still open at 2999 ms and
    // gone after one more.
    Toast::show(screen->view(), "已提交", QString(), 3000, "取消");
    clock->advance(2999);
    EXPECT_EQ(alertTitles(), QStringList{"已提交"});
    clock->advance(1);
    EXPECT_TRUE(alertTitles().isEmpty());
}

// Timeline: 一 is shown at 0 and ends at 1000; 二 is shown at 500 and ends at 1500. So at 1000 only
// 二 is left, and at 1500 none is.
TEST_F(AlertTest, ToastsShownTogetherStackAndCloseOnTheirOwnClocks) {
    Toast::show(screen->view(), "一", 1000);
    clock->advance(500);
    Toast::show(screen->view(), "二", 1000);
    EXPECT_EQ(alertTitles(), (QStringList{"一", "二"}));
    clock->advance(500);
    EXPECT_EQ(alertTitles(), QStringList{"二"});
    clock->advance(500);
    EXPECT_TRUE(alertTitles().isEmpty());
}

TEST_F(AlertTest, ProgressOverlayCoversItsViewUntilHidden) {
    QWidget* view = screen->view();
    EXPECT_FALSE(ProgressHUD::isShown(view));
    ProgressHUD::show(view, true);
    // The overlay counts show calls per view: two shows give a count of 2, yet a single hide below
    // clears it completely.
    ProgressHUD::show(view, true);  // two requests at once
    EXPECT_TRUE(ProgressHUD::isShown(view));
    EXPECT_EQ(ProgressHUD::count(view), 2);
    EXPECT_EQ(clock->pendingCount(), 0) << "the spinner schedules nothing on a virtual clock";
    EXPECT_FALSE(WidgetTree::tap(window.get(), "nextButton")) << "the overlay takes the touches";

    // hide returns false for a null view and for a view with no overlay, and true only when it
    // removed one.
    EXPECT_FALSE(ProgressHUD::hide(nullptr, true));
    EXPECT_TRUE(ProgressHUD::hide(view, true));
    EXPECT_FALSE(ProgressHUD::isShown(view));
    EXPECT_FALSE(ProgressHUD::hide(view, true));
    EXPECT_TRUE(WidgetTree::tap(window.get(), "nextButton"));
    EXPECT_EQ(behindTaps, 1);
}

// A child view at y 400 gets its own overlay; the parent screen view neither reports it nor hides
// it.
TEST_F(AlertTest, ProgressOverlayBelongsToOneView) {
    auto* other = new QWidget(screen->view());
    other->setGeometry(0, 400, 375, 100);
    other->show();
    ProgressHUD::show(other, false);
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    EXPECT_FALSE(ProgressHUD::hide(screen->view(), false));
    EXPECT_TRUE(ProgressHUD::isShown(other));
    // After the resize the overlay still fills its view, at origin (0, 0) and 375 by 200.
    other->resize(375, 200);
    EXPECT_EQ(other->findChild<ProgressHUD*>()->geometry(), QRect(0, 0, 375, 200));
    // The overlay is a child widget of the view, so deleting the view deletes it too.
    delete other;  // goes with its view
}

}  // namespace
