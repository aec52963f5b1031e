// Both roads of an application through the screens against the local service, ending on
// the home screen with the courier under review. With COURIER_SHOTS_DIR set, each form and
// the pickers are photographed there.

#include <QDir>
#include <QLineEdit>
#include <QScrollArea>

#include "ApplicationTestEnv.h"
#include "support/LocalServiceFixture.h"
#include "application/AuthenticationCell.h"
#include "application/AuthenticationTableViewController.h"
#include "application/GPDateView.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/InderntifyInformationViewController.h"
#include "application/SelectedSericesDetailsViewController.h"
#include "application/SelectedServicesClassesViewController.h"
#include "application/SelectesPostsOrServicesViewController.h"
#include "application/ServiceCells.h"
#include "application/ServicemanInforCell.h"
#include "application/ApplicationViews.h"
#include "application/UploadPhotoTableViewController.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/settings/Settings.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/WidgetTree.h"

using namespace platform::ui;

// Fixture that runs the real screens against the local service, optionally saving screenshots
// along the way.
class LocalServiceRoad : public ApplicationTestEnv {
  protected:
    // The base setup runs first. The whole test stops if the local service did not start, and
    // apiBase is pointed at it before any screen is built.
    void SetUp() override {
        ApplicationTestEnv::SetUp();
        ASSERT_TRUE(local.started());
        platform::Settings::shared().set("apiBase", QString::fromStdString(local.baseUrl()));
        shots = qEnvironmentVariable("COURIER_SHOTS_DIR");
        if (!shots.isEmpty()) QDir().mkpath(shots);
    }
    // A courier whose identity is not submitted, signed in on this device.
    std::string signedInApplicant(const std::string& phone) {
        service::Courier courier;
        courier.phone = phone;
        courier.state = 0;
        const std::string id = local.addCourier(courier);
        SessionCookie::rebuild(QString::fromStdString(local.signIn(id)));
        auto postman = std::make_shared<returnPostman>();
        postman->ID = QString::fromStdString(id);
        postman->zone = QStringLiteral("410100");
        Singletonbrko::shareSingletonbrko().postman = postman;
        return id;
    }
    // Does nothing unless COURIER_SHOTS_DIR was set, so ordinary runs write no files.
    void shot(const QString& name) {
        if (shots.isEmpty()) return;
        WidgetTree::saveScreenshot(window, shots + "/" + name + ".png");
    }
    void tap(const QString& name) {
        QString error;
        ASSERT_TRUE(WidgetTree::tap(nullptr, name, &error))
            << name.toStdString() << ": " << error.toStdString();
        processEvents();
    }
    void type(QWidget* field, const QString& text) {
        ASSERT_TRUE(WidgetTree::typeText(field, text));
    }
    // Queues a 300 by 200 photo, then clicks 从相册选择 in every open sheet that has it.
    void pickPhoto(const QColor& color) {
        queuePhoto(photo(color, 300, 200));
        for (AlertController* a : alerts())
            if (auto* b = a->button(QStringLiteral("从相册选择"))) b->click();
        processEvents();
    }
    // Linear search of one wheel component by title. Returns -1 when the name is absent.
    static int rowNamed(PickerView* picker, int component, const QString& name) {
        for (int r = 0; r < picker->numberOfRowsInComponent(component); ++r)
            if (picker->titleForRow(r, component) == name) return r;
        return -1;
    }

    LocalServiceFixture local;
    QString shots;
};

TEST_F(LocalServiceRoad, ErrandRunnerAppliesAndIsUnderReview) {
    const std::string id = signedInApplicant("13800000001");
    push(new SelectesPostsOrServicesViewController);
    shot("01-role-choice");
    tap("appllyForPostmanButton");
    advance(400);
    auto* form = qobject_cast<AuthenticationTableViewController*>(top());
    ASSERT_NE(form, nullptr);
    type(form->cell->userNameTextField, "李四");
    type(form->cell->IdCardTextField, "41010519900101123X");
    type(form->cell->passWordTextField, "abc123");
    type(form->cell->oncePassWordTextField, "abc123");
    // Calling the return handler directly stands in for the keyboard's Done key. The row must be
    // back at y 0 afterwards.
    form->textFieldShouldReturn(form->cell->oncePassWordTextField);  // "Done": the keyboard goes
    processEvents();
    EXPECT_EQ(form->cell->y(), 0);
    tap("cityLabel");
    // The picker's animation time is advanced so its wheels exist before they are spun.
    advance(GPDateView::kAnimationMs);
    PickerView* wheel = form->districtPicker()->pickerView();
    // Province, city and district are spun by title, so the result does not depend on row numbers
    // in the district data.
    wheel->spinTo(rowNamed(wheel, 0, "河南省"), 0);
    wheel->spinTo(rowNamed(wheel, 1, "郑州市"), 1);
    wheel->spinTo(rowNamed(wheel, 2, "金水区"), 2);
    shot("03-district-picker");
    tap("confirmButton");
    advance(GPDateView::kAnimationMs);
    shot("02-errand-form");
    tap("nextButton");
    advance(400);
    auto* photos = qobject_cast<UploadPhotoTableViewController*>(top());
    ASSERT_NE(photos, nullptr);
    const QColor colors[] = {Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGreen};
    int i = 0;
    // Slots are tapped by object name in the order TX, ZM, FM, SC, each getting its own colour.
    for (const char* slot :
         {"caremaTXImageView", "caremaZMImageView", "caremaFMImageView", "caremaSCImageView"}) {
        tap(slot);
        pickPhoto(colors[i++]);
    }
    shot("04-errand-photos");
    tap("affirmSubmitButton");
    ASSERT_TRUE(waitFor([&] { return top() != photos; }));
    advance(400);
    EXPECT_EQ(top(), home);
    EXPECT_TRUE(toasts().contains(QStringLiteral("上传成功")));

    // The stored courier shows the whole road worked: state 1 (under review), the converted city,
    // an icon, and four uploads.
    const service::Courier courier = local.courier(id);
    EXPECT_EQ(courier.state, 1) << "identity under review";
    EXPECT_EQ(courier.name, "李四");
    EXPECT_EQ(courier.identity, "41010519900101123X");
    EXPECT_EQ(courier.city, "郑州_金水区");
    EXPECT_FALSE(courier.icon.empty());
    EXPECT_FALSE(courier.identityPic3.empty());
    EXPECT_EQ(local.requestsTo("/img/upload").size(), 4u);
}

TEST_F(LocalServiceRoad, ServiceProviderAppliesAndIsUnderReview) {
    const std::string id = signedInApplicant("13800000002");
    push(new SelectesPostsOrServicesViewController);
    tap("appllyForServicemanButton");
    advance(400);
    auto* categories = qobject_cast<SelectedServicesClassesViewController*>(top());
    ASSERT_NE(categories, nullptr);
    // The screen is only used once the category request has filled three entries.
    ASSERT_TRUE(waitFor([&] { return categories->dataSourceAry.size() == 3; }));
    advance(300);
    shot("05-service-categories");
    ASSERT_TRUE(WidgetTree::tap(categories->cellForItem(1)));  // 维修服务
    advance(400);
    auto* items = qobject_cast<SelectedSericesDetailsViewController*>(top());
    ASSERT_NE(items, nullptr);
    items->collectionViewDidSelectItem(0, 0);  // 空调维修, needs a certificate
    items->collectionViewDidSelectItem(1, 0);  // 水管疏通
    shot("06-service-items");
    tap("comfirmButton");
    ASSERT_TRUE(waitFor([&] { return top() != items; }));
    advance(400);
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().aptitudeState, 1);
    auto* form = qobject_cast<InderntifyInformationViewController*>(top());
    ASSERT_NE(form, nullptr);
    type(form->cell->userNameTextField, "王五");
    type(form->cell->IdCardTextField, "410105198001011234");
    tap("servicesYears");
    // The years picker is opened twice. Only the last spin is kept, and it is what arrives as
    // workLife.
    form->openPicker()->spinTo(4, 0);
    tap("servicesYears");
    shot("08-years-picker");
    form->openPicker()->spinTo(5, 0);
    processEvents();
    tap("cityTextField");
    // The city field opens a custom alert. A click near its corner (5, 5) is what closes it.
    QTest::mouseClick(CustomAlertView::presented(window).first(), Qt::LeftButton, {}, QPoint(5, 5));
    processEvents();
    type(form->cell->passWordTextField, "pw1234");
    type(form->cell->oncePassWordTextField, "pw1234");
    form->textFieldShouldReturn(form->cell->oncePassWordTextField);
    advance(300);
    shot("07-provider-form");
    tap("nextStepButton");
    advance(400);
    auto* photos = qobject_cast<IndentifyCardUploadImageViewController*>(top());
    ASSERT_NE(photos, nullptr);
    const QColor colors[] = {Qt::darkCyan, Qt::darkMagenta, Qt::darkYellow, Qt::darkGreen,
                             Qt::darkRed};
    int i = 0;
    for (const char* slot : {"caremaSCImageView", "caremaTXImageView", "caremaZZImageView",
                             "caremaFMImageView", "caremaZMImageView"}) {
        // The five slots sit in a scroll area. Each is found in the window and scrolled into view
        // before its tap.
        QWidget* view = WidgetTree::find(window, QString::fromLatin1(slot));
        ASSERT_NE(view, nullptr) << slot;
        static_cast<QScrollArea*>(WidgetTree::find(photos->view(), "tableView"))
            ->ensureWidgetVisible(view);
        processEvents();
        tap(slot);
        pickPhoto(colors[i++]);
    }
    static_cast<QScrollArea*>(WidgetTree::find(photos->view(), "tableView"))
        ->ensureWidgetVisible(photos->slotView(1));
    shot("09-provider-photos");
    tap("uplaodButton");
    ASSERT_TRUE(waitFor([&] { return top() != photos; }));
    advance(400);
    EXPECT_EQ(top(), home);

    const service::Courier courier = local.courier(id);
    EXPECT_EQ(courier.state, 1) << "identity under review";
    EXPECT_EQ(courier.type, 1);
    // The two chosen items arrive as the category list. The certificate photo is stored as
    // aptitude, apart from identityPic3.
    EXPECT_EQ(courier.categories, (std::vector<long long>{201, 211}));
    EXPECT_EQ(courier.workLife, "5年以上");
    EXPECT_EQ(courier.zone, "410100");
    EXPECT_FALSE(courier.aptitude.empty());
    EXPECT_NE(courier.aptitude, courier.identityPic3);
}
