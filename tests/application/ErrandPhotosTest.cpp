// The errand runner's photos and application: slot checks, the photo source, the four
// uploads and the one application that the last of their replies sends.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <algorithm>

#include "ApplicationTestEnv.h"
#include "application/ApplicationViews.h"
#include "application/AuthenticationCell.h"
#include "application/AuthenticationTableViewController.h"
#include "application/SelectesPostsOrServicesViewController.h"
#include "application/UploadPhotoTableViewController.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"

using namespace platform::ui;
using Screen = UploadPhotoTableViewController;

namespace {
// Indexed by Screen::Slot value. The same index is the N of the uploaded "fileN" part, so a
// received file's colour tells which slot it came from.
const QColor kColors[4] = {Qt::red, Qt::green, Qt::blue,
                           Qt::yellow};  // by upload index: ZM FM SC TX

// Each upload answers with a URL naming its part, e.g. "http://img/file2.png".
ScriptedService::Reply urlOfPart(const ScriptedService::Request& request) {
    QString part;
    for (const auto& p : request.parts)
        if (!p.fileName.isNull()) part = p.name;
    ScriptedService::Reply reply;
    reply.body =
        QStringLiteral("{\"state\":0,\"urls\":[\"http://img/%1.png\"]}").arg(part).toUtf8();
    return reply;
}

// Samples pixel (1, 1) of the decoded PNG. Data that does not decode gives an invalid QColor,
// which fails any comparison with a real colour.
QColor colorOf(const QByteArray& png) {
    QImage image;
    image.loadFromData(png);
    return image.isNull() ? QColor() : image.pixelColor(1, 1);
}
}  // namespace

class ErrandPhotos : public ApplicationTestEnv {
  protected:
    // Fills the same five values the form hands on for the 李四 case, so these tests start directly
    // on the photo screen.
    Screen* open() {
        auto* screen = new Screen;
        screen->postmanName = QStringLiteral("李四");
        screen->postmanIdCard = QStringLiteral("41010519900101123X");
        screen->postmanCity = QStringLiteral("郑州_金水区");
        screen->postmanPassword = QStringLiteral("abc123");
        screen->postmanOncePassword = QStringLiteral("abc123");
        push(screen);
        return screen;
    }
    // Taps the slot, chooses "从相册选择" and the photo source hands out `image`.
    void pick(Screen* screen, Screen::Slot slot, const QImage& image) {
        // The image is queued before the tap, so the photo source already has it when the album
        // action runs.
        queuePhoto(image);
        // Slot to tap handler: ZM uses the first handler, FM the second, SC the third and TX the
        // fourth.
        switch (slot) {
            case Screen::ZM:
                screen->tapGestureClick1();
                break;
            case Screen::FM:
                screen->tapGestureClick2();
                break;
            case Screen::SC:
                screen->tapGestureClick3();
                break;
            case Screen::TX:
                screen->tapGestureClick4();
                break;
        }
        chooseInSheet(QStringLiteral("从相册选择"));
    }
    // Clicks the matching button in the first open sheet that has it. If no sheet has the title,
    // the test fails instead of silently doing nothing.
    void chooseInSheet(const QString& title) {
        for (AlertController* a : alerts())
            if (auto* b = a->button(title)) {
                b->click();
                processEvents();
                return;
            }
        ADD_FAILURE() << "no sheet with " << title.toStdString();
    }
    // Gives every slot its own kColors entry, so uploads can later be matched back to their slots
    // by colour.
    void fillAll(Screen* screen) {
        for (Screen::Slot s : {Screen::ZM, Screen::FM, Screen::SC, Screen::TX})
            pick(screen, s, photo(kColors[s]));
    }
    QString warning(Screen* screen) { return screen->warningView()->label()->text(); }
};

// The photos are checked in the order TX, ZM, FM, SC, and the first empty one is named. Filling
// TX, ZM and FM, for example, leaves SC and asks for 手持身份证照片.
TEST_F(ErrandPhotos, SubmitNamesTheFirstMissingPhoto) {
    const struct {
        QList<Screen::Slot> filled;
        const char* toast;
    } cases[] = {
        {{}, "请上传头像"},
        {{Screen::TX}, "请上传身份证正面照片"},
        {{Screen::TX, Screen::ZM}, "请上传身份证反面照片"},
        {{Screen::TX, Screen::ZM, Screen::FM}, "请上传手持身份证照片"},
        {{Screen::ZM, Screen::FM, Screen::SC},
         "请上传头像"},  // not a prefix: still the first missing
    };
    for (const auto& c : cases) {
        Screen* screen = open();
        // The colour does not matter here: only whether a slot holds a photo.
        for (Screen::Slot s : c.filled) pick(screen, s, photo(Qt::gray));
        screen->affirmSubmitClick();
        EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
    // None of the five presses may start an upload, because each was stopped by a missing photo.
    EXPECT_EQ(service.count("/img/upload"), 0);
}

TEST_F(ErrandPhotos, PickingWritesTheSlotFileAndReplacesIt) {
    Screen* screen = open();
    const QString folder = platform::DataDirectory::documents() + "/ImageFile";
    // The ImageFile folder already exists as soon as the screen is open, before any pick.
    EXPECT_TRUE(QDir(folder).exists());
    pick(screen, Screen::ZM, photo(Qt::red));
    EXPECT_TRUE(screen->slotView(Screen::ZM)->hasPhoto());
    QFile file(folder + "/imageZM.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(colorOf(file.readAll()), QColor(Qt::red));
    file.close();
    // A second pick for the same slot overwrites imageZM.png and replaces the view's image. Both
    // now sample blue.
    pick(screen, Screen::ZM, photo(Qt::blue));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(colorOf(file.readAll()), QColor(Qt::blue));
    EXPECT_EQ(screen->slotView(Screen::ZM)->image().toImage().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(ErrandPhotos, CancelAndNoCameraLeaveTheSlotEmpty) {
    Screen* screen = open();
    screen->tapGestureClick2();
    chooseInSheet(QStringLiteral("取消"));
    EXPECT_FALSE(screen->slotView(Screen::FM)->hasPhoto());
    screen->tapGestureClick2();
    // Nothing is queued, so the picker returns no image, which is treated like a cancel.
    chooseInSheet(QStringLiteral("从相册选择"));  // the picker answers with nothing: cancelled
    EXPECT_FALSE(screen->slotView(Screen::FM)->hasPhoto());
    // The camera is unavailable by default here. Choosing 拍照 must not open the source, must log
    // 该设备无摄像头, and must leave no file at the slot's path.
    const int opened = PhotoSource::presentedCount();
    queuePhoto(photo(Qt::red));
    screen->tapGestureClick2();
    chooseInSheet(QStringLiteral("拍照"));
    EXPECT_FALSE(screen->slotView(Screen::FM)->hasPhoto());
    EXPECT_EQ(PhotoSource::presentedCount(), opened) << "no camera: nothing opens";
    EXPECT_TRUE(platform::Log::captured().contains(QStringLiteral("该设备无摄像头")));
    EXPECT_FALSE(QFile::exists(screen->slotPath(Screen::FM)));
}

TEST_F(ErrandPhotos, CameraIsUsedWhereOneExists) {
    // With a camera reported, 拍照 takes the queued image and the SC slot fills.
    PhotoSource::setCameraAvailable(true);
    Screen* screen = open();
    queuePhoto(photo(Qt::green));
    screen->tapGestureClick3();
    chooseInSheet(QStringLiteral("拍照"));
    EXPECT_TRUE(screen->slotView(Screen::SC)->hasPhoto());
}

TEST_F(ErrandPhotos, FourUploadsEachWithItsIndexPathAndFile) {
    Screen* screen = open();
    fillAll(screen);
    // Holding the uploads keeps them unanswered, so the overlay, the request parts and the timeout
    // can all be inspected.
    service.hold("/img/upload");
    screen->affirmSubmitClick();
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    ASSERT_TRUE(waitForRequests("/img/upload", 4));
    const auto uploads = service.requests("/img/upload");
    QSet<QString> names;
    for (const auto& r : uploads) {
        ASSERT_EQ(r.parts.size(), 2);
        EXPECT_EQ(r.parts[0].name, QStringLiteral("path"));
        EXPECT_EQ(r.field("path"), QStringLiteral("410100/identityPic/postman"));
        const auto& file = r.parts[1];
        // The part name is "file" followed by the upload index, so mid(4) leaves just the index,
        // for example "file2" gives 2.
        const int index = file.name.mid(4).toInt();
        ASSERT_TRUE(file.name.startsWith("file") && index >= 0 && index <= 3)
            << file.name.toStdString();
        names << file.name;
        // The sent file name is "77_" plus the same index, and the colour must be that index's
        // kColors entry.
        EXPECT_EQ(file.fileName, QStringLiteral("77_%1.png").arg(index));
        EXPECT_EQ(file.contentType, QStringLiteral("image/png"));
        EXPECT_EQ(colorOf(file.data), kColors[index]) << "upload index " << index;
    }
    // Four distinct part names means each index 0 to 3 was uploaded exactly once.
    EXPECT_EQ(names.size(), 4);
    // The uploads' 60 s watchdog: without replies the overlay stays until the uploads end
    // after their time; then the time-out shows and the overlay goes.
    advance(platform::RequestManager::kUploadTimeoutMs - 1);
    EXPECT_FALSE(screen->warningView()->isAnimating());
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    advance(1);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(screen->warningView()->isAnimating());
    EXPECT_EQ(warning(screen), QStringLiteral("请求超时，请检查网络"));
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
}

// Whatever order the four replies come in, the last one sends the one application.
TEST_F(ErrandPhotos, RepliesInAnyOrderSendExactlyOneApplication) {
    // Each permutation is a release order, given as positions in the held queue as it stood when
    // all four were held.
    std::vector<int> order{0, 1, 2, 3};
    int run = 0;
    do {
        SCOPED_TRACE(::testing::Message()
                     << "order " << order[0] << order[1] << order[2] << order[3]);
        // A fresh service per permutation keeps request counts per run, and apiBase is pointed at
        // it each time.
        ScriptedService local;
        ASSERT_TRUE(local.start());
        platform::Settings::shared().set("apiBase", local.baseUrl());
        local.script("/img/upload", urlOfPart);
        local.hold("/img/upload");
        Screen* screen = open();
        fillAll(screen);
        screen->affirmSubmitClick();
        ASSERT_TRUE(waitFor([&] { return local.heldCount() == 4; }));
        for (int k = 0; k < 4; ++k) {
            // Earlier releases shrink the held queue, so the wanted request's current position is
            // its first position minus the number of smaller positions already released. Example
            // with order 2,0,3,1: release 2, then 0, then 3 minus 2 = 1, then 1 minus 1 = 0.
            local.release(order[k] - std::count_if(order.begin(), order.begin() + k,
                                                   [&](int o) { return o < order[k]; }));
            // After each of the first three replies, exactly k+1 URL lists are filled in the
            // singleton and no application has gone out yet.
            if (k < 3) {
                ASSERT_TRUE(waitFor([&] {
                    const Singletonbrko& s = Singletonbrko::shareSingletonbrko();
                    return int(!s.urlsZM.isEmpty()) + !s.urlsFM.isEmpty() + !s.urlsSC.isEmpty() +
                               !s.urlsTX.isEmpty() ==
                           k + 1;
                }));
                EXPECT_EQ(local.count("/postman/modify"), 0);
            }
        }
        ASSERT_TRUE(waitFor([&] { return local.count("/postman/modify") == 1; }));
        ASSERT_TRUE(waitFor(nothingInFlight));
        EXPECT_EQ(local.count("/postman/modify"), 1);
        const QJsonObject body = local.requests("/postman/modify").first().json();
        // Slot-to-key mapping: TX (file3) is the icon, and ZM, FM and SC (file0 to file2) are
        // identityPic1 to 3. Only one password field is sent.
        EXPECT_EQ(body, (QJsonObject{{"name", "李四"},
                                     {"identity", "41010519900101123X"},
                                     {"city", "郑州_金水区"},
                                     {"icon", "http://img/file3.png"},
                                     {"identityPic1", "http://img/file0.png"},
                                     {"identityPic2", "http://img/file1.png"},
                                     {"identityPic3", "http://img/file2.png"},
                                     {"password", "abc123"}}));
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
        ++run;
    } while (std::next_permutation(order.begin(), order.end()) && run < 24);
    EXPECT_EQ(run, 24);
}

TEST_F(ErrandPhotos, AReplyWithoutUrlsStopsTheApplicationAndAnotherTrySendsOnlyNewUrls) {
    int round = 1;
    // round is captured by reference, so setting it later changes the replies of the second
    // submit.
    service.script("/img/upload", [&](const ScriptedService::Request& request) {
        QString part;
        for (const auto& p : request.parts)
            if (!p.fileName.isNull()) part = p.name;
        ScriptedService::Reply reply;
        // In round 1, only the FM upload gets a reply with no urls field. Its list stays empty,
        // and that alone keeps the application from being sent.
        if (round == 1 && part == "file1")
            reply.body = "{\"state\":0}";
        else
            reply.body = QStringLiteral("{\"state\":0,\"urls\":[\"http://img/r%1-%2.png\"]}")
                             .arg(round)
                             .arg(part)
                             .toUtf8();
        return reply;
    });
    Screen* screen = open();
    fillAll(screen);
    screen->affirmSubmitClick();
    ASSERT_TRUE(waitFor([&] {
        const Singletonbrko& s = Singletonbrko::shareSingletonbrko();
        return !s.urlsZM.isEmpty() && !s.urlsSC.isEmpty() && !s.urlsTX.isEmpty();
    }));
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(Singletonbrko::shareSingletonbrko().urlsFM.isEmpty());
    EXPECT_EQ(service.count("/postman/modify"), 0);

    round = 2;
    screen->affirmSubmitClick();
    // The second press uploads all four again (eight uploads in total). Every key carries a
    // round-2 URL, so none of the round-1 URLs is reused.
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    const QJsonObject body = service.requests("/postman/modify").first().json();
    for (const char* key : {"icon", "identityPic1", "identityPic2", "identityPic3"})
        EXPECT_TRUE(body.value(key).toString().startsWith("http://img/r2-")) << key;
    EXPECT_EQ(service.count("/img/upload"), 8);
}

TEST_F(ErrandPhotos, UploadStateNotZeroShowsItsMessageAndHidesTheOverlay) {
    // Every upload gets a non-zero state. Its msg becomes the warning text, the overlay goes, and
    // no application is sent.
    service.script("/img/upload", QJsonObject{{"state", 5}, {"msg", "图片太大"}});
    Screen* screen = open();
    fillAll(screen);
    screen->affirmSubmitClick();
    ASSERT_TRUE(waitForRequests("/img/upload", 4));
    ASSERT_TRUE(waitFor([&] { return !ProgressHUD::isShown(screen->view()); }));
    EXPECT_EQ(warning(screen), QStringLiteral("图片太大"));
    EXPECT_EQ(service.count("/postman/modify"), 0);
}

TEST_F(ErrandPhotos, ApplicationRefusedShowsItsMessageAndStays) {
    service.script("/img/upload", urlOfPart);
    // The uploads succeed but the application is refused. Its msg is shown and the photo screen
    // stays on top.
    service.script("/postman/modify", QJsonObject{{"state", 2}, {"msg", "身份证号已存在"}});
    Screen* screen = open();
    fillAll(screen);
    screen->affirmSubmitClick();
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    ASSERT_TRUE(waitFor([&] { return !ProgressHUD::isShown(screen->view()); }));
    EXPECT_EQ(warning(screen), QStringLiteral("身份证号已存在"));
    EXPECT_EQ(top(), screen);
    // The whole log is searched for the password, because a refused application is where the
    // request body would most likely be logged.
    EXPECT_FALSE(platform::Log::captured().join("\n").contains("abc123"))
        << "the password stays out of the log";
}

// The whole road through the screens: role choice, form, photos; success lands on the
// home screen, three levels down, with "上传成功".
TEST_F(ErrandPhotos, SuccessReturnsToTheHomeScreen) {
    service.script("/img/upload", urlOfPart);
    // The service sets this session cookie. The check at the end shows it was stored under
    // "cookie" in the user defaults.
    service.setSessionCookie("S123");
    push(new SelectesPostsOrServicesViewController);
    static_cast<SelectesPostsOrServicesViewController*>(top())->appllyForPostmanAction();
    advance(400);
    auto* form = qobject_cast<AuthenticationTableViewController*>(top());
    ASSERT_NE(form, nullptr);
    form->cell->userNameTextField->setText("李四");
    form->cell->IdCardTextField->setText("41010519900101123X");
    form->cell->passWordTextField->setText("abc123");
    form->cell->oncePassWordTextField->setText("abc123");
    form->cell->cityLabel->setText("  郑州市金水区");
    form->nextClick();
    advance(400);
    auto* screen = qobject_cast<Screen*>(top());
    ASSERT_NE(screen, nullptr);
    fillAll(screen);
    screen->affirmSubmitClick();
    // Success pops the photo screen. The 上传成功 toast is already up the moment the top changes.
    ASSERT_TRUE(waitFor([&] { return top() != screen; }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("上传成功")});
    advance(400);
    EXPECT_EQ(top(), home);
    EXPECT_EQ(depth(), 1);
    // After another second the success toast has closed by itself.
    advance(1000);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("cookie").toString(),
              QStringLiteral("S123"));
    EXPECT_EQ(service.requests("/postman/modify").first().json().value("city").toString(),
              QStringLiteral("郑州_金水区"));
}

// Gone back to the form while the uploads ran: the replies still send the application and
// nothing navigates; "上传成功", the text of a screen no longer shown, does not land on the form.
TEST_F(ErrandPhotos, RepliesAfterGoingBackStillApply) {
    service.script("/img/upload", urlOfPart);
    service.hold("/img/upload");
    // Form, then photo screen, so going back lands on a real form while the four uploads are held.
    auto* form = new AuthenticationTableViewController;
    push(form);
    Screen* screen = open();
    fillAll(screen);
    screen->affirmSubmitClick();
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 4; }));
    // The guarded pointer tracks the screen's lifetime. It must survive the pop while requests are
    // outstanding and be gone once they finish.
    QPointer<Screen> guard(screen);
    screen->backBarButtonClick();
    advance(400);
    processEvents();
    EXPECT_EQ(top(), form);
    ASSERT_FALSE(guard.isNull()) << "kept alive while its requests run";
    while (service.heldCount()) service.release(0);
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    ASSERT_TRUE(waitFor([&] {
        processEvents();
        return guard.isNull();
    }));
    // The success toast must not appear over the form once the replies complete off-screen, and
    // the form stays on top.
    EXPECT_FALSE(toasts().contains(QStringLiteral("上传成功")));
    advance(400);
    EXPECT_EQ(top(), form);
}

// Only photos written on this screen go out: a pick whose file cannot be written leaves its
// slot empty and says so, and what another applicant left at the slot's fixed name is never
// sent; a photo whose file has gone since (the sign-out removes them) is asked for again.
// Nothing is uploaded until the four are this screen's.
TEST_F(ErrandPhotos, OnlyPhotosWrittenOnThisScreenAreSent) {
    Screen* screen = open();
    const QString front = screen->slotPath(Screen::ZM);
    // A directory at the ZM file's path makes every write there fail. fillAll then gets the
    // save-failed toast, and the ZM slot stays empty.
    ASSERT_TRUE(QDir().mkpath(front));  // a folder at the file's name: no write succeeds
    fillAll(screen);
    EXPECT_TRUE(toasts().contains(QStringLiteral("照片保存失败，请重试")));
    EXPECT_FALSE(screen->slotView(Screen::ZM)->hasPhoto());
    closeAlerts();

    ASSERT_TRUE(QDir(front).removeRecursively());
    // A file written at the slot path outside this screen does not count: submitting still asks
    // for the ZM photo.
    ASSERT_TRUE(platform::DataDirectory::writeFile(
        front, platform::PhotoFiles::encode(photo(Qt::black))));  // the former applicant's
    screen->affirmSubmitClick();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请上传身份证正面照片")});
    closeAlerts();

    pick(screen, Screen::ZM, photo(kColors[Screen::ZM]));
    // Deleting FM's file after a successful pick makes the next press ask for that photo again,
    // with no overlay and no upload.
    ASSERT_TRUE(QFile::remove(screen->slotPath(Screen::FM)));
    screen->affirmSubmitClick();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请重新上传身份证反面照片")});
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    closeAlerts();
    processEvents();
    EXPECT_EQ(service.count("/img/upload"), 0);

    pick(screen, Screen::FM, photo(kColors[Screen::FM]));
    service.hold("/img/upload");
    screen->affirmSubmitClick();
    ASSERT_TRUE(waitForRequests("/img/upload", 4));
    // Once all four are re-picked, each upload carries its own slot's colour, never the black file
    // written from outside.
    for (const auto& r : service.requests("/img/upload")) {
        ASSERT_EQ(r.parts.size(), 2);
        const int index = r.parts[1].name.mid(4).toInt();
        EXPECT_EQ(colorOf(r.parts[1].data), kColors[index]) << "upload index " << index;
    }
}
