// The UI layers the application screens stand on: the picker wheel's touches, the alert
// with custom content, the keyboard stand-in.

#include <QLineEdit>
#include <QWheelEvent>

#include "ApplicationTestEnv.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/KeyboardObserver.h"
#include "platform/ui/PickerView.h"

using namespace platform::ui;

class PlatformLayers : public ApplicationTestEnv {};

// Rows are 70 high in a 210-high picker, so three rows show and the selection band is the middle
// one. Only touches, drags and the wheel emit didSelectRow; selectRow does not, so `told` counts
// user changes alone.
TEST_F(PlatformLayers, PickerSpinsByTapDragAndWheelAndTellsOnlyForPeople) {
    PickerView picker;
    picker.resize(300, 210);
    picker.setNumberOfComponents(2);
    picker.setRowHeight(70);
    const QStringList left{"a", "b", "c", "d", "e"};
    // Component 0 has the five titles of `left`; component 1 reports zero rows, and left.value
    // gives an empty title for any row outside the list.
    picker.setDataSource([&](int c) { return c == 0 ? int(left.size()) : 0; },
                         [&](int r, int) { return left.value(r); });
    picker.reloadAllComponents();
    QList<std::pair<int, int>> told;
    QObject::connect(&picker, &PickerView::didSelectRow,
                     [&](int r, int c) { told << std::make_pair(r, c); });
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    EXPECT_EQ(picker.selectedRowInComponent(1), -1) << "a column without rows has no selection";

    picker.selectRow(2, 0);
    EXPECT_TRUE(told.isEmpty()) << "code does not tell the delegate";
    // Band: y 70..140. A tap below it moves one row down, far below two.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(50, 160));
    // From row 2, y 160 lies within one row below the band's bottom at 140, so the selection moves
    // one row to 3; y 20 lies within one row above its top at 70 and moves it back to 2.
    EXPECT_EQ(picker.selectedRowInComponent(0), 3);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(50, 105));  // the band itself: nothing
    // Two taps changed the row and were reported; the tap on the band changed nothing and added
    // nothing to `told`.
    EXPECT_EQ(told.size(), 2);
    // A drag of two rows up moves two rows down; past the end it stops at the last row.
    QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(50, 180));
    QTest::mouseMove(&picker, QPoint(50, 40));
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(50, 40));
    // The drag covers 140 pixels upward, two rows of 70, taking row 2 to row 4, the last of five.
    EXPECT_EQ(picker.selectedRowInComponent(0), 4);
    QWheelEvent up(QPointF(50, 100), QPointF(50, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&picker, &up);
    // An angle delta of +120 is one notch up and moves one row up, from 4 to 3; being a user
    // action it is reported.
    EXPECT_EQ(picker.selectedRowInComponent(0), 3);
    EXPECT_EQ(told.last(), std::make_pair(3, 0));
    // A tap on the empty column does nothing.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(250, 160));
    EXPECT_EQ(picker.selectedRowInComponent(1), -1);
}

// Each pass builds a fresh alert. A tap inside the content never closes it, and a tap on the
// surrounding cover closes it only when it was constructed with `closes` true.
TEST_F(PlatformLayers, CustomAlertClosesOnTheCoverOnlyWhenAsked) {
    for (bool closes : {true, false}) {
        auto* content = new QWidget;
        content->resize(250, 150);
        QPointer<CustomAlertView> alert = new CustomAlertView(content, closes);
        ASSERT_TRUE(alert->show(window));
        // The content is centred in the 375 by 667 window: integer halves give x 62 and y 258.
        EXPECT_EQ(content->geometry(), QRect((375 - 250) / 2, (667 - 150) / 2, 250, 150));
        QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(187, 333));  // on the content
        EXPECT_TRUE(alert->isOpen());
        QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(alert->isOpen(), !closes);
        if (alert) alert->close();
        processEvents();
        // The QPointer going null shows that the alert deletes itself once it is closed and events
        // are processed.
        EXPECT_TRUE(alert.isNull());
    }
}

TEST_F(PlatformLayers, KeyboardHidesWhenEditingEnds) {
    KeyboardObserver& keyboard = KeyboardObserver::shared();  // screens start the watch on load
    int hidden = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        window, QString::fromLatin1(KeyboardObserver::kDidHide), [&](const auto&) { ++hidden; });
    auto* field = new QLineEdit(window);
    auto* readOnly = new QLineEdit(window);
    readOnly->setReadOnly(true);
    field->show();
    readOnly->show();
    EXPECT_TRUE(KeyboardObserver::isTextInput(field));
    EXPECT_FALSE(KeyboardObserver::isTextInput(readOnly));
    QApplication::setActiveWindow(window);
    field->setFocus();
    processEvents();
    // Some platforms give a test window no focus; skipping there avoids reading a keyboard state
    // that focus drives.
    if (!field->hasFocus()) GTEST_SKIP() << "no focus on this platform";
    EXPECT_TRUE(keyboard.isShown());
    KeyboardObserver::resignFirstResponder(field);
    processEvents();
    EXPECT_FALSE(keyboard.isShown());
    EXPECT_EQ(hidden, 1);
}
