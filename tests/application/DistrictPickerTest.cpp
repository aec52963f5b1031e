// The district picker: first rows on opening, reloading of the lower columns, confirm,
// cancel and the backdrop, the panel's size and place.

#include <QTest>

#include "ApplicationTestEnv.h"
#include "application/AuthenticationCell.h"
#include "application/AuthenticationTableViewController.h"
#include "application/DistrictList.h"
#include "application/GPDateView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/WidgetTree.h"

using namespace platform::ui;

namespace {
// Index of the first row whose title equals name, or -1 when no row has it.
int rowNamed(PickerView* picker, int component, const QString& name) {
    for (int r = 0; r < picker->numberOfRowsInComponent(component); ++r)
        if (picker->titleForRow(r, component) == name) return r;
    return -1;
}
// Titles of one column in row order, for comparison with the list's names.
QStringList titles(PickerView* picker, int component) {
    QStringList out;
    for (int r = 0; r < picker->numberOfRowsInComponent(component); ++r)
        out << picker->titleForRow(r, component);
    return out;
}
QStringList names(const QList<Division>& list) {
    QStringList out;
    for (const Division& d : list) out << d.name;
    return out;
}
}  // namespace

class DistrictPicker : public ApplicationTestEnv {
  protected:
    // The picker opens by tapping the form's city label. Letting the opening animation run its
    // kAnimationMs makes its columns ready to read.
    void SetUp() override {
        ApplicationTestEnv::SetUp();
        list = DistrictList::load();
        ASSERT_FALSE(list.isEmpty());
        form = new AuthenticationTableViewController;
        push(form);
        ASSERT_TRUE(WidgetTree::tap(form->cell->cityLabel));
        picker = form->districtPicker();
        ASSERT_NE(picker, nullptr);
        advance(GPDateView::kAnimationMs);
    }
    PickerView* wheel() { return picker->pickerView(); }
    // Chooses 河南省 / 郑州市 / 金水区 as a person would.
    void chooseZhengzhouJinshui() {
        // The order matters: each spin reloads the lower columns, so the city row is looked up
        // only after the province has been spun.
        ASSERT_TRUE(wheel()->spinTo(rowNamed(wheel(), 0, QStringLiteral("河南省")), 0));
        ASSERT_TRUE(wheel()->spinTo(rowNamed(wheel(), 1, QStringLiteral("郑州市")), 1));
        ASSERT_TRUE(wheel()->spinTo(rowNamed(wheel(), 2, QStringLiteral("金水区")), 2));
    }
    // The panel is looked up by object name, so it counts as gone once no widget under the window
    // carries that name.
    bool panelGone() { return !WidgetTree::find(window, QStringLiteral("GPDateView")); }

    DistrictList list;
    AuthenticationTableViewController* form = nullptr;
    // QPointer turns null when the panel is deleted, which the confirm test checks.
    QPointer<GPDateView> picker;
};

TEST_F(DistrictPicker, OpensOnTheFirstProvinceCityAndDistrictCentredOverEverything) {
    const Division& p = list.provinces().first();
    EXPECT_EQ(titles(wheel(), 0), names(list.provinces()));
    EXPECT_EQ(titles(wheel(), 1), names(p.sub));
    EXPECT_EQ(titles(wheel(), 2), names(p.sub.first().sub));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(wheel()->selectedRowInComponent(c), 0);
    EXPECT_EQ(wheel()->rowHeight(), 70);
    // 20 points narrower than the given 375, as tall as the given 250, centred on the window.
    EXPECT_EQ(picker->size(), QSize(355, 250));
    // x is (375 - 355) / 2 = 10 and y is (667 - 250) / 2 = 208, centring the panel in the 375×667
    // window.
    EXPECT_EQ(picker->mapTo(window, QPoint(0, 0)), QPoint(10, (667 - 250) / 2));
    // The backdrop covers the whole window at its origin.
    EXPECT_EQ(picker->handerView()->mapTo(window, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(picker->handerView()->size(), window->size());
    EXPECT_EQ(WidgetTree::text(WidgetTree::find(window, QStringLiteral("cancelButton"))),
              QStringLiteral("取消"));
    EXPECT_EQ(WidgetTree::text(WidgetTree::find(window, QStringLiteral("confirmButton"))),
              QStringLiteral("确定"));
}

TEST_F(DistrictPicker, AnotherProvinceReloadsCitiesAndDistrictsAnotherCityOnlyDistricts) {
    const int henan = rowNamed(wheel(), 0, QStringLiteral("河南省"));
    ASSERT_GE(henan, 0);
    wheel()->spinTo(henan, 0);
    const Division& province = list.provinces()[henan];
    EXPECT_EQ(titles(wheel(), 1), names(province.sub));
    // The district column follows whichever city column 1 keeps selected after the province
    // changed.
    EXPECT_EQ(titles(wheel(), 2), names(province.sub[wheel()->selectedRowInComponent(1)].sub));

    const QStringList cities = titles(wheel(), 1);
    const int zhengzhou = rowNamed(wheel(), 1, QStringLiteral("郑州市"));
    wheel()->spinTo(zhengzhou, 1);
    // Spinning a city leaves the city column as it was and reloads only the districts.
    EXPECT_EQ(titles(wheel(), 1), cities);
    EXPECT_TRUE(titles(wheel(), 2).contains(QStringLiteral("金水区")));
}

TEST_F(DistrictPicker, ReloadedColumnsKeepTheirRowIndex) {
    // Pick the 3rd city of a province with many cities, then a province with fewer.
    int many = -1, few = -1;
    for (int i = 0; i < list.provinces().size(); ++i) {
        const auto n = list.provinces()[i].sub.size();
        // many is the first province with at least 5 cities and few the first with 1 or 2, so row
        // 3 exists in one and not in the other.
        if (n >= 5 && many < 0) many = i;
        if (n >= 1 && n <= 2 && few < 0) few = i;
    }
    ASSERT_GE(many, 0);
    ASSERT_GE(few, 0);
    wheel()->spinTo(many, 0);
    wheel()->spinTo(3, 1);
    EXPECT_EQ(wheel()->selectedRowInComponent(1), 3);
    // Another province is used only if it has more than 3 cities, so row 3 can stay selected
    // there.
    const int another =
        many + 1 < list.provinces().size() && list.provinces()[many + 1].sub.size() > 3 ? many + 1
                                                                                        : -1;
    if (another >= 0) {
        wheel()->spinTo(another, 0);
        EXPECT_EQ(wheel()->selectedRowInComponent(1), 3) << "not moved back to the first row";
    }
    wheel()->spinTo(few, 0);
    // With fewer rows the selection moves to the last one: two cities leave row 1 selected.
    EXPECT_EQ(wheel()->selectedRowInComponent(1), int(list.provinces()[few].sub.size()) - 1);
}

TEST_F(DistrictPicker, ConfirmHandsBackTheChoiceAndCloses) {
    QString text;
    QVariantMap choice;
    int calls = 0;
    // The form's own callback is kept and called from the wrapper, so the label is still filled
    // while the test records the arguments.
    auto fill = picker->ActionDistrictViewSelectBlock;
    picker->ActionDistrictViewSelectBlock = [&, fill](const QString& t, const QVariantMap& d) {
        ++calls;
        text = t;
        choice = d;
        fill(t, d);
    };
    chooseZhengzhouJinshui();
    ASSERT_TRUE(WidgetTree::tap(window, QStringLiteral("confirmButton")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text,
              QStringLiteral("河南省金水区"));  // the province and the district, without the city
    EXPECT_EQ(choice.value("DistrictSelectProvince").toString(), QStringLiteral("河南省"));
    EXPECT_EQ(choice.value("DistrictSelectProvinceCode").toString(), QStringLiteral("410000"));
    EXPECT_EQ(choice.value("DistrictSelectCity").toString(), QStringLiteral("郑州市"));
    EXPECT_EQ(choice.value("DistrictSelectCityCode").toString(), QStringLiteral("410100"));
    EXPECT_EQ(choice.value("DistrictSelectProvinceSub").toString(), QStringLiteral("金水区"));
    EXPECT_EQ(choice.value("DistrictSelectProvinceSubCode").toString(), QStringLiteral("410105"));
    EXPECT_EQ(choice.size(), 6);
    // The label gets two leading spaces and city plus district, while the text handed back holds
    // province plus district.
    EXPECT_EQ(form->cell->cityLabel->text(), QStringLiteral("  郑州市金水区"));
    EXPECT_FALSE(panelGone()) << "closes with a 0.3 s animation";
    advance(GPDateView::kAnimationMs);
    EXPECT_TRUE(panelGone());
    // The panel is deleted, not just hidden, after the closing animation.
    EXPECT_TRUE(picker.isNull());
}

TEST_F(DistrictPicker, BackdropConfirmsToo) {
    chooseZhengzhouJinshui();
    // Point (5, 5) of the backdrop lies left of and above the panel at (10, 208), so the click
    // hits the backdrop and not the panel.
    QTest::mouseClick(picker->handerView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->cell->cityLabel->text(), QStringLiteral("  郑州市金水区"));
    advance(GPDateView::kAnimationMs);
    EXPECT_TRUE(panelGone());
}

TEST_F(DistrictPicker, CancelLeavesTheFormAlone) {
    chooseZhengzhouJinshui();
    ASSERT_TRUE(WidgetTree::tap(window, QStringLiteral("cancelButton")));
    advance(GPDateView::kAnimationMs);
    EXPECT_TRUE(panelGone());
    // The placeholder stays, so cancel neither calls the callback's fill nor changes the label.
    EXPECT_EQ(form->cell->cityLabel->text(), QStringLiteral("  请输入城市"));
}

TEST_F(DistrictPicker, AMunicipalityHasAllThreeLevels) {
    wheel()->spinTo(rowNamed(wheel(), 0, QStringLiteral("北京市")), 0);
    // The city column holds one row named like the municipality, so only the district needs
    // choosing.
    EXPECT_EQ(titles(wheel(), 1), QStringList{QStringLiteral("北京市")});
    wheel()->spinTo(rowNamed(wheel(), 2, QStringLiteral("朝阳区")), 2);
    // Calling btnDown directly fills the label the same way the confirm tap does.
    picker->btnDown();
    EXPECT_EQ(form->cell->cityLabel->text(), QStringLiteral("  北京市朝阳区"));
}

// A panel without a list (resource unreadable) shows empty columns and confirms empty texts.
TEST(DistrictPickerData, EmptyListGivesEmptyColumns) {
    // Built without a list, the panel reports zero rows per column, and a title outside the rows
    // is an empty string.
    GPDateView panel(QRect(0, 0, 375, 250));
    EXPECT_EQ(panel.numberOfRowsInComponent(0), 0);
    EXPECT_EQ(panel.numberOfRowsInComponent(1), 0);
    EXPECT_EQ(panel.numberOfRowsInComponent(2), 0);
    EXPECT_EQ(panel.titleForRow(0, 0), QString());
}
