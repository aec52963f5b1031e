// The profile page against the local service: the role variants of its rows, the bank row,
// the head photo's upload and record, the password and phone changes.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "AccountBook.h"
#include "ProfileTestEnv.h"
#include "centre/BindingCardsViewController.h"
#include "centre/MineDetailCell.h"
#include "centre/MineTableViewController.h"
#include "centre/PersonCenterCell.h"
#include "centre/PersonCenterTableViewController.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/dial/Dialler.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/store/CookieStore.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoSource.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "support/Screenshots.h"

using platform::ui::PhotoSource;

namespace {

const QString kTimeOut = QString::fromUtf8("请求超时，请检查网络");

}  // namespace

class ProfileTest : public ProfileTestEnv {
  protected:
    void TearDown() override {
        PhotoSource::setTestSource({});
        PhotoSource::setCameraAvailable(false);
        ProfileTestEnv::TearDown();
    }
    // Opens the profile page and waits for its profile reply.
    PersonCenterTableViewController* open() {
        page = new PersonCenterTableViewController;
        push(page);
        EXPECT_TRUE(waitForRequests("/profile"));
        processEvents();
        return page;
    }
    double alpha(QWidget* w) const { return platform::ui::alpha(w); }

    QPointer<PersonCenterTableViewController> page;
};

// The rows by role: a full-time courier's bank row is the hotline, whose own row and the
// card picture are hidden; couriers and providers keep the bank row; other combinations
// leave the cell as it was. Each tap does what the row then reads.
TEST_F(ProfileTest, RowsByRole) {
    const struct {
        qint64 professionId, mineTypeId;
        const char* bankTitle;
        bool hotlineInBankRow;
    } cases[] = {
        {1, 0, "   联系客服", true},     // full-time courier
        {0, 0, "   绑定银行卡", false},  // junior courier
        {0, 1, "   绑定银行卡", false},  // provider
        {1, 1, "   绑定银行卡", false},  // provider, whatever the profession
        {2, 0, "   绑定银行卡", false},  // neither: the cell as built
    };
    addCourier();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.professionId << "/" << c.mineTypeId);
        auto& helper = PostmanImformationHelper::manager();
        helper.professionId = c.professionId;
        helper.mineTypeId = c.mineTypeId;
        platform::Dialler::resetForTests();
        platform::Dialler::setRecordOnly(true);
        open();
        PersonCenterCell* cell = page->cell;
        EXPECT_EQ(cell->changeBankCardButton->title(), QString::fromUtf8(c.bankTitle));
        EXPECT_EQ(alpha(cell->NewKefuPhoneLabel), c.hotlineInBankRow ? 1 : 0);
        EXPECT_EQ(alpha(cell->bankCardIamgeView), c.hotlineInBankRow ? 0 : 1);
        EXPECT_EQ(alpha(cell->ServiceTelButton), c.hotlineInBankRow ? 0 : 1);
        EXPECT_EQ(alpha(cell->kefuPhoneLabel), c.hotlineInBankRow ? 0 : 1);

        tap("changeBankCardButton");
        advance(400);
        if (c.hotlineInBankRow) {
            EXPECT_EQ(topClass(), "PersonCenterTableViewController");
            EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://4006000000"});
            // The hidden hotline row takes no touch.
            QString error;
            platform::ui::WidgetTree::tap(window.get(), "ServiceTelButton", &error);
            processEvents();
            EXPECT_EQ(platform::Dialler::dialled().size(), 1);
        } else {
            EXPECT_EQ(topClass(), "BindingCardsViewController");
            EXPECT_TRUE(platform::Dialler::dialled().isEmpty());
            nav->popViewControllerAnimated(false);
            tap("ServiceTelButton");
            EXPECT_EQ(platform::Dialler::dialled(), QStringList{"tel://4006000000"});
        }
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

// The binding page gets the record's bank name and the number masked as its first four
// characters, twelve asterisks and its last four; nothing without a card or below four
// characters.
TEST_F(ProfileTest, BankRowHandsTheMaskedCardToTheBindingPage) {
    const struct {
        int bankCards;
        const char* number;
        QString name, masked;  // null: nothing handed over
    } cases[] = {
        {1, "6222021234567890123", "工商银行", "6222************0123"},
        {1, "12345", "工商银行", "1234************2345"},
        {1, "6222", "工商银行", "6222************6222"},
        {1, "622", QString(), QString()},
        {0, "6222021234567890123", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        service.reset();
        service = std::make_unique<LocalServiceFixture>();
        platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
        addCourier([&](service::Courier& courier) {
            courier.bankCards = c.bankCards;
            courier.bankName = "工商银行";
            courier.bankNumber = c.number;
        });
        open();
        tap("changeBankCardButton");
        advance(400);
        auto* binding = qobject_cast<BindingCardsViewController*>(top());
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->bankName, c.name);
        EXPECT_EQ(binding->bankNumber, c.masked);
        EXPECT_EQ(binding->bankNumber.isNull(), c.masked.isNull());
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

// A picked photo is written over "ImageFile/image.png", uploaded as "<id>.png" into
// "410100" after "确定", then recorded as the icon; the icon holder follows and the
// profile is fetched again.
TEST_F(ProfileTest, HeadPhotoUploadThenRecord) {
    addCourier();
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(10, 120, 200));
    PhotoSource::setTestSource([&](PhotoSource::SourceType) { return photo; });
    open();

    tap("personCenterIconButton");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->style(), platform::ui::AlertController::Style::ActionSheet);
    EXPECT_EQ(alert()->actionTitles(), (QStringList{"从相册选择", "拍照", "取消"}));
    tapAlert("从相册选择");
    const QString path = platform::DataDirectory::documents() + "/ImageFile/image.png";
    EXPECT_EQ(page->imagePath, path);
    QImage written(path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixelColor(5, 5), QColor(10, 120, 200));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "注意");
    EXPECT_EQ(alert()->message(), "是否上传头像到服务器");
    tapAlert("确定");

    ASSERT_TRUE(waitForRequests("/profile", 2));
    const auto uploads = service->requestsTo("/img/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].form.at("path"), "410100");
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].name, "file");
    EXPECT_EQ(uploads[0].files[0].filename, courierId + ".png");
    EXPECT_EQ(uploads[0].files[0].contentType, "image/png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploads[0].files[0].size, size_t(file.size()));

    const QString icon =
        QString::fromStdString(service->baseUrl() + "/img/410100/" + courierId + ".png");
    EXPECT_EQ(lastBody("/postman/modify"), (QJsonObject{{"icon", icon}}));
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().icon, icon);
    EXPECT_EQ(QString::fromStdString(service->courier(courierId).icon), icon);
    EXPECT_EQ(warning(), "上传成功");
    ASSERT_NE(page->getModel, nullptr);
    EXPECT_EQ(page->getModel->postman->icon, icon);
}

// The head photo recorded while another screen covers the profile page: "上传成功" is the
// profile page's and is not shown over the screen on top; it waits for the page and shows
// when the page is on top again.
TEST_F(ProfileTest, HeadPhotoRecordedWhileCoveredShowsNothingOverTheTop) {
    addCourier();
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(10, 120, 200));
    PhotoSource::setTestSource([&](PhotoSource::SourceType) { return photo; });
    open();
    service->scriptHeld("/postman/modify", R"({"state":0,"msg":"成功"})");
    tap("personCenterIconButton");
    tapAlert("从相册选择");
    tapAlert("确定");
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/postman/modify").size() == 1; }));

    auto* over = new platform::ui::ViewController;
    push(over);
    service->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_EQ(top(), over);
    EXPECT_FALSE(page->warningView() && page->warningView()->isAnimating());
    EXPECT_TRUE(window->overlays().isEmpty()) << "the profile page's text over the screen on top";

    nav->popViewControllerAnimated(false);
    processEvents();
    EXPECT_EQ(warning(), "上传成功") << "kept for its page, shown once it is on top again";
    EXPECT_TRUE(page->warningView()->isAnimating());
}

// The photo uploaded is the picture shown: the profile page reloads it from the address it
// recorded, and a mine page opened afterwards (with the picture no longer cached) fetches and
// shows the same pixels.
TEST_F(ProfileTest, TheUploadedHeadPhotoIsTheOneShown) {
    addCourier();
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 30));
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 20; x < photo.width(); ++x) photo.setPixelColor(x, y, QColor(30, 90, 160));
    PhotoSource::setTestSource([&](PhotoSource::SourceType) { return photo; });
    open();
    const auto shows = [&](platform::ui::ImageView* view) {
        return view && view->image().toImage().convertToFormat(QImage::Format_RGB32) == photo;
    };
    ASSERT_FALSE(shows(page->cell->postmanIcon));

    tap("personCenterIconButton");
    tapAlert("从相册选择");
    tapAlert("确定");
    ASSERT_TRUE(waitForRequests("/profile", 2));
    const QString icon =
        QString::fromStdString(service->baseUrl() + "/img/410100/" + courierId + ".png");
    ASSERT_EQ(Singletonbrko::shareSingletonbrko().icon, icon);
    ASSERT_TRUE(waitFor([&] { return shows(page->cell->postmanIcon); }, kRealMs));

    platform::ui::ImageCache::shared().resetForTests();
    platform::ui::ImageCache::shared().forget(icon);
    const size_t fetched = count("/img/410100/" + courierId + ".png");
    auto* mine = new MineTableViewController;
    push(mine);
    ASSERT_TRUE(waitForRequests("/img/410100/" + courierId + ".png", fetched + 1));
    EXPECT_TRUE(waitFor(
        [&] {
            auto* header = static_cast<MineDetailCell*>(mine->mineTableView->cellForRow(0));
            return header && shows(header->userIconImageView);
        },
        kRealMs));
}

// Refusals: the upload's message, then no record; the record's message, the icon unchanged.
// "取消" to the question, a cancelled picker and a missing camera send nothing.
TEST_F(ProfileTest, HeadPhotoRefusedOrNotSent) {
    addCourier();
    PhotoSource::setTestSource([](PhotoSource::SourceType) {
        QImage photo(20, 20, QImage::Format_RGB32);
        photo.fill(Qt::red);
        return photo;
    });
    open();
    auto change = [&](const QString& answer) {
        tap("personCenterIconButton");
        tapAlert("从相册选择");
        tapAlert(answer);
        waitFor([&] { return settled(); }, kRealMs);
    };

    service->scriptJson("/img/upload", R"({"state":1,"msg":"图片过大"})");
    change("确定");
    ASSERT_TRUE(waitForRequests("/img/upload", 1));
    EXPECT_EQ(warning(), "图片过大");
    EXPECT_EQ(count("/postman/modify"), 0u);

    service->scriptJson("/postman/modify", R"({"state":1,"msg":"头像保存失败"})");
    change("确定");
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    EXPECT_EQ(warning(), "头像保存失败");
    EXPECT_TRUE(Singletonbrko::shareSingletonbrko().icon.isEmpty());
    EXPECT_EQ(count("/profile"), 1u);

    change("取消");
    PhotoSource::setTestSource([](PhotoSource::SourceType) { return QImage(); });
    tap("personCenterIconButton");
    tapAlert("从相册选择");
    EXPECT_EQ(alert(), nullptr);
    tap("personCenterIconButton");
    tapAlert("拍照");
    EXPECT_TRUE(platform::Log::captured().contains("模拟其中无法打开照相机,请在真机中使用"));
    ASSERT_TRUE(waitFor([&] { return settled(); }, kRealMs));
    EXPECT_EQ(count("/img/upload"), 2u);
    EXPECT_EQ(count("/postman/modify"), 1u);
}

// A photo the service refuses outright (413 for a file too large, 415, 400) is reported at
// once, as the goods photos are: no record, no icon, and no time-out message later.
TEST_F(ProfileTest, AHeadPhotoTheServiceRefusesIsReported) {
    addCourier();
    PhotoSource::setTestSource([](PhotoSource::SourceType) {
        QImage photo(20, 20, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        return photo;
    });
    open();
    for (int status : {413, 415, 400}) {
        SCOPED_TRACE(status);
        service->scriptStatus("/img/upload", status, "");
        const size_t before = count("/img/upload");
        tap("personCenterIconButton");
        tapAlert("从相册选择");
        tapAlert("确定");
        ASSERT_TRUE(waitForRequests("/img/upload", before + 1));
        EXPECT_EQ(warning(), "照片上传失败，请重试");
        EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
        advance(60500);
        EXPECT_NE(warning(), kTimeOut);
        EXPECT_EQ(count("/postman/modify"), 0u);
        EXPECT_TRUE(Singletonbrko::shareSingletonbrko().icon.isEmpty());
    }
}

// An upload that fails on the network keeps the session: the cookie stays in the store and
// under "cookie"; answered at once, it ends its overlay at once and no time-out text follows.
TEST_F(ProfileTest, UploadFailureKeepsTheSession) {
    addCourier();
    PhotoSource::setTestSource([](PhotoSource::SourceType) {
        QImage photo(20, 20, QImage::Format_RGB32);
        photo.fill(Qt::green);
        return photo;
    });
    open();
    service->scriptStatus("/img/upload", 502, "bad gateway");
    tap("personCenterIconButton");
    tapAlert("从相册选择");
    tapAlert("确定");
    ASSERT_TRUE(waitForRequests("/img/upload"));
    EXPECT_TRUE(sessionCookieInStore());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("cookie"),
              QString::fromStdString(session));
    ASSERT_TRUE(waitFor([] { return platform::RequestManager::allInFlight() == 0; }));
    processEvents();
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(page->view()));
    advance(60000);
    EXPECT_NE(warning(), kTimeOut);
    EXPECT_EQ(count("/postman/modify"), 0u);
}

// The password and phone dialogs: what is sent, what a reply shows, what changes.
TEST_F(ProfileTest, PasswordAndPhoneChanges) {
    enum Reply { Stored, Refused, Empty };
    const struct {
        const char* button;
        const char* field;
        const char* typed;
        Reply reply;
    } cases[] = {
        {"changePasswordButton", "password", "s3cret-Pw", Stored},
        {"changePasswordButton", "password", "s3cret-Pw", Refused},
        {"changePasswordButton", "password", "", Empty},
        {"changePhoneButton", "changePhone", "13900005678", Stored},
        {"changePhoneButton", "changePhone", "13900005679", Refused},
        {"changePhoneButton", "changePhone", "", Empty},
    };
    addCourier();
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.reply);
        const QString typed = QString::fromUtf8(c.typed);
        const bool isPhone = QString(c.field) == "changePhone";
        const size_t before = count("/postman/modify");
        const QString phoneBefore = Singletonbrko::shareSingletonbrko().phone;
        if (c.reply == Refused)
            service->scriptJson("/postman/modify", R"({"state":1,"msg":"修改失败"})");

        tap(c.button);
        auto dialogs = platform::ui::CustomAlertView::presented(window.get());
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs[0]->closesOnCoverTap());
        EXPECT_EQ(dialogs[0]->contentView()->size(), QSize(250, 90));
        auto* field = qobject_cast<QLineEdit*>(find(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(),
                  isPhone ? QString("请输入更改的电话") : QString("请输入更改的密码"));
        EXPECT_EQ(field->echoMode(), isPhone ? QLineEdit::Normal : QLineEdit::Password);
        const QString placeholder = field->placeholderText();
        QString error;
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(field, typed, true, &error));
        tap("confirmButton");
        advance(400);
        EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());

        if (c.reply == Empty) {
            ASSERT_TRUE(waitFor([&] { return settled(); }, kRealMs));
            EXPECT_EQ(count("/postman/modify"), before);
            EXPECT_EQ(warning(), placeholder);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return count("/postman/modify") == before + 1; }, kRealMs));
        EXPECT_EQ(lastBody("/postman/modify"),
                  (QJsonObject{{isPhone ? "phone" : "password", typed}}));
        ASSERT_TRUE(waitFor([&] { return settled(); }, kRealMs));
        processEvents();
        if (c.reply == Refused) {
            EXPECT_EQ(warning(), "修改失败");
            EXPECT_EQ(alert(), nullptr);
            EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone, phoneBefore);
            continue;
        }
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), "温馨提示您：");
        EXPECT_EQ(alert()->message(), "修改成功！");
        tapAlert("确定");
        if (isPhone) {
            EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone, typed);
            EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), typed);
            EXPECT_EQ(QString::fromStdString(service->courier(courierId).phone), typed);
        } else {
            EXPECT_EQ(service->service().accounts().checkPassword(courierId, c.typed),
                      service::AccountBook::Check::Good);
        }
    }
    for (const QString& line : platform::Log::captured())
        EXPECT_FALSE(line.contains("s3cret-Pw")) << line.toStdString();
}

// A change that gets no answer is given up after 30 s, its overlay up till then. Its outcome
// unknown, the phone is read again (not changed: the time-out shows) and the password change
// says so in plain words.
TEST_F(ProfileTest, ChangesWithoutAnswerTimeOut) {
    addCourier();
    open();
    for (const char* button : {"changePasswordButton", "changePhoneButton"}) {
        SCOPED_TRACE(button);
        const size_t before = count("/postman/modify");
        const size_t profiles = count("/profile");
        service->scriptNoAnswer("/postman/modify");
        tap(button);
        auto dialogs = platform::ui::CustomAlertView::presented(window.get());
        ASSERT_EQ(dialogs.size(), 1);
        auto* field = dialogs[0]->contentView()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        QString error;
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(field, "13900005670", true, &error));
        tap("confirmButton");
        ASSERT_TRUE(waitFor([&] { return count("/postman/modify") == before + 1; }, kRealMs));
        advance(29000);
        EXPECT_NE(warning(), kTimeOut);
        EXPECT_TRUE(platform::ui::ProgressHUD::isShown(page->view()));
        advance(1000);
        if (QString(button) == "changePhoneButton") {
            // The phone the service holds, read again: not the new one, and the time-out.
            ASSERT_TRUE(waitForRequests("/profile", profiles + 1));
            processEvents();
            EXPECT_EQ(warning(), kTimeOut);
        } else {
            // A password leaves nothing to read: the plain words, not a bare time-out.
            ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }, kRealMs));
            EXPECT_NE(warning(), kTimeOut);
            ASSERT_NE(alert(), nullptr);
            EXPECT_TRUE(alert()->message().startsWith("未能确认密码是否已修改"))
                << alert()->message().toStdString();
            tapAlert("确定");
        }
        EXPECT_EQ(platform::ui::ProgressHUD::isShown(page->view()), false);
        advance(3000);
    }
}

// A closed cover: a touch outside the dialog closes it and sends nothing; "取消" likewise.
TEST_F(ProfileTest, DialogsCloseWithoutSending) {
    addCourier();
    open();
    tap("changePasswordButton");
    tap("cancelButton");
    advance(400);
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
    tap("changePhoneButton");
    auto dialogs = platform::ui::CustomAlertView::presented(window.get());
    ASSERT_EQ(dialogs.size(), 1);
    QTest::mouseClick(dialogs[0], Qt::LeftButton, {}, QPoint(5, 5));  // the cover
    advance(400);
    EXPECT_TRUE(platform::ui::CustomAlertView::presented(window.get()).isEmpty());
    ASSERT_TRUE(waitFor([&] { return settled(); }, kRealMs));
    EXPECT_EQ(count("/postman/modify"), 0u);
}

// Pictures of the profile page for a person to look at (to COURIER_SHOTS_DIR when it names
// a folder): a junior courier with a bound card and a head photo, a full-time courier, the
// password dialog.
TEST_F(ProfileTest, Screenshots) {
    const QString dir = testshots::dir();
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(QColor(70, 140, 210));
    PhotoSource::setTestSource([&](PhotoSource::SourceType) { return photo; });
    addCourier([](service::Courier& courier) {
        courier.bankCards = 1;
        courier.bankName = "工商银行";
        courier.bankNumber = "6222021234567890123";
    });
    open();
    tap("personCenterIconButton");
    tapAlert("从相册选择");
    tapAlert("确定");
    ASSERT_TRUE(waitForRequests("/profile", 2));
    ASSERT_TRUE(waitFor(
        [&] {
            auto& images = platform::ui::ImageCache::shared();
            return images.downloadsStarted() > 0 && images.downloadsInFlight() == 0 && settled();
        },
        kRealMs));
    processEvents();
    advance(3000);
    // The rows with the card and the hotline.
    EXPECT_TRUE(find("postmanIcon"));
    const QStringList texts = platform::ui::WidgetTree::visibleTexts(window.get());
    for (const char* text : {"个人中心", "修改密码", "绑定银行卡", "4006000000"})
        EXPECT_TRUE(texts.filter(QString::fromUtf8(text)).size() > 0) << text;
    platform::ui::WidgetTree::saveScreenshot(window.get(), dir + "/profile-courier.png");
    tap("changePasswordButton");
    advance(400);
    EXPECT_TRUE(find("cancelButton") && find("confirmButton"));
    platform::ui::WidgetTree::saveScreenshot(window.get(), dir + "/profile-password.png");
    tap("cancelButton");
    advance(400);
    PostmanImformationHelper::manager().professionId = 1;
    nav->popToRootViewControllerAnimated(false);
    open();
    advance(3000);
    platform::ui::WidgetTree::saveScreenshot(window.get(), dir + "/profile-full-time.png");
}
