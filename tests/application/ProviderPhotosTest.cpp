// The service provider's photos and application: parts in slot order, the certificate
// slot, file names, the 60 s watchdog and late replies, the return to the home screen.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "ApplicationTestEnv.h"
#include "application/ApplicationViews.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/UploadImageViewCell.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"

using namespace platform::ui;
using Screen = IndentifyCardUploadImageViewController;

namespace {
// The time-out text that both watchdog tests expect to see in the warning view.
const QString kTimeOut = QStringLiteral("请求超时，请检查网络");
// Slot n is filled with kSlotColor[n], so reading one pixel of an uploaded part tells which slot
// it came from.
const QColor kSlotColor[6] = {Qt::black, Qt::red,    Qt::green,
                              Qt::blue,  Qt::yellow, Qt::cyan};  // slots 1..5

// Decodes the bytes and reads the pixel at (1,1). Data that does not decode gives an invalid
// QColor, which matches no slot colour.
QColor colorOf(const QByteArray& png) {
    QImage image;
    image.loadFromData(png);
    return image.isNull() ? QColor() : image.pixelColor(1, 1);
}

// Answers state 0 with one URL for each part that carries a file name, named after the part. The
// plain "path" field has no file name and gets no URL, so four photos give file0 to file3.
ScriptedService::Reply urlsForParts(const ScriptedService::Request& request) {
    QJsonArray urls;
    for (const auto& p : request.parts)
        if (!p.fileName.isNull()) urls.append(QStringLiteral("http://img/%1.png").arg(p.name));
    ScriptedService::Reply reply;
    reply.body =
        QJsonDocument(QJsonObject{{"state", 0}, {"urls", urls}}).toJson(QJsonDocument::Compact);
    return reply;
}
}  // namespace

class ProviderPhotos : public ApplicationTestEnv {
  protected:
    // The shared aptitude flag is set before the screen is built; the certificate test shows that
    // the row height and the fifth slot follow this flag.
    Screen* open(qint64 aptitudeState) {
        Singletonbrko::shareSingletonbrko().aptitudeState = aptitudeState;
        auto* screen = new Screen;
        screen->postmanName = QStringLiteral("王五");
        screen->postmanIdCard = QStringLiteral("41010519900101123X");
        screen->postmanCity = QStringLiteral("410100");
        screen->postmanPassword = QStringLiteral("pw-typed");
        screen->postmanOncePassword = QStringLiteral("pw-again");
        screen->postmanYears = QStringLiteral("5年以上");
        push(screen);
        return screen;
    }
    // Queues the image for the photo picker, taps the slot, then presses the album button on
    // whatever alert the tap raised; the queued image is what the slot receives.
    void pick(Screen* screen, int slot, const QColor& color) {
        queuePhoto(photo(color));
        screen->tapGestureClick(slot);
        for (AlertController* a : alerts())
            if (auto* b = a->button(QStringLiteral("从相册选择"))) b->click();
        processEvents();
    }
    QString warning(Screen* screen) { return screen->warningView()->label()->text(); }
};

// Slots are picked in the order 4, 1, 3, 2. Even so, photoArray holds each slot's path at index
// slot - 1, and the parts go out as file0 to file3 in slot order, as their colours show.
TEST_F(ProviderPhotos, PartsGoInSlotOrderWhateverThePickingOrder) {
    service.script("/img/upload", urlsForParts);
    Screen* screen = open(0);
    for (int slot : {4, 1, 3, 2}) pick(screen, slot, kSlotColor[slot]);
    EXPECT_EQ(screen->photoArray.size(), 4);
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(screen->photoIndexNumber(slot), slot);
        EXPECT_EQ(screen->photoArray[slot - 1], screen->imagePath(slot));
        EXPECT_TRUE(screen->slotView(slot)->hasPhoto()) << slot;
        EXPECT_TRUE(screen->photoMark.isEmpty());
    }
    screen->uploadButtonAction();
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    const auto upload = service.requests("/img/upload").first();
    // Five parts: the "path" text field first, then one file part per photo.
    ASSERT_EQ(upload.parts.size(), 5);
    EXPECT_EQ(upload.parts[0].name, QStringLiteral("path"));
    EXPECT_EQ(upload.field("path"), QStringLiteral("410100/icon/user"));
    for (int i = 0; i < 4; ++i) {
        const auto& part = upload.parts[i + 1];
        EXPECT_EQ(part.name, QStringLiteral("file%1").arg(i));
        // Each file name is the press time as yyyy-MM-dd HH:mm:ss, then an underscore, the part's
        // index and .png, so the first photo is named <time>_0.png.
        EXPECT_EQ(part.fileName,
                  QStringLiteral("%1_%2.png")
                      .arg(platform::Clock::shared().now().toString("yyyy-MM-dd HH:mm:ss"))
                      .arg(i))
            << "local time of the press, blank and colons kept";
        EXPECT_EQ(part.contentType, QStringLiteral("image/png"));
        EXPECT_EQ(colorOf(part.data), kSlotColor[i + 1]) << "part " << i;
    }
}

// aptitudeState 0: 620 points, four parts, no "aptitude"; 1: 788 points, five parts,
// "aptitude" holding the fifth URL.
TEST_F(ProviderPhotos, CertificateSlotFollowsTheFlag) {
    // Flag 2 is checked beside 0 and 1: only a flag of exactly 1 gives the 788-point row, the
    // fifth slot and the aptitude field.
    const struct {
        qint64 flag;
        int height;
        int parts;
        bool aptitude;
    } cases[] = {{0, 620, 4, false}, {1, 788, 5, true}, {2, 620, 4, false}};
    service.script("/img/upload", urlsForParts);
    // Requests are not cleared between cases, so each wait is for the running total of
    // applications sent.
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Screen* screen = open(c.flag);
        EXPECT_EQ(screen->rowHeight(), c.height);
        EXPECT_EQ(screen->cell->height(), c.height);
        EXPECT_EQ(screen->slotView(5)->isVisibleTo(screen->cell), c.aptitude);
        for (int slot = 1; slot <= (c.aptitude ? 5 : 4); ++slot)
            pick(screen, slot, kSlotColor[slot]);
        screen->uploadButtonAction();
        ASSERT_TRUE(waitForRequests("/postman/modify", ++sent));
        EXPECT_EQ(service.requests("/img/upload").last().parts.size(), c.parts + 1);
        // The password sent is the repeated one, pw-again, not the first one typed. The icon is
        // the first URL and the three identity pictures are the next three.
        QJsonObject expected{{"name", "王五"},
                             {"icon", "http://img/file0.png"},
                             {"identity", "41010519900101123X"},
                             {"identityPic1", "http://img/file1.png"},
                             {"identityPic2", "http://img/file2.png"},
                             {"identityPic3", "http://img/file3.png"},
                             {"password", "pw-again"},
                             {"workLife", "5年以上"},
                             {"zone", "410100"}};
        if (c.aptitude) expected.insert("aptitude", "http://img/file4.png");
        EXPECT_EQ(service.requests("/postman/modify").last().json(), expected);
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(ProviderPhotos, PickingAgainReplacesOnlyThatSlotAndKeepsBothFiles) {
    service.script("/img/upload", urlsForParts);
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    const QString first = screen->imagePath(2);
    // Picked in the same second as the others, the new photo needs a name of its own, and the
    // older file of slot 2 stays on disk.
    pick(screen, 2, Qt::magenta);  // same second: a name of its own
    EXPECT_NE(screen->imagePath(2), first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(screen->imagePath(2)));
    EXPECT_EQ(screen->photoArray.size(), 4);
    EXPECT_EQ(screen->photoArray[1], screen->imagePath(2));
    const QStringList files =
        QDir(platform::DataDirectory::documents() + "/ImageFile").entryList(QDir::Files);
    // Five files: the four from the first round plus the replacement. The first file of that
    // second has the bare stamp and the fifth has the suffix -4.
    EXPECT_EQ(files.size(), 5) << files.join(", ").toStdString();
    const QString stamp = platform::Clock::shared().now().toString("yyyyMMddHHmmss");
    EXPECT_TRUE(files.contains(stamp + ".png"));
    EXPECT_TRUE(files.contains(stamp + "-4.png")) << "the fifth photo of that second";
    screen->uploadButtonAction();
    ASSERT_TRUE(waitForRequests("/postman/modify", 1));
    const auto upload = service.requests("/img/upload").first();
    ASSERT_EQ(upload.parts.size(), 5);
    // Part 0 is the path field, so part 2 is slot 2, now magenta, and part 1 keeps slot 1's
    // colour.
    EXPECT_EQ(colorOf(upload.parts[2].data), QColor(Qt::magenta));
    EXPECT_EQ(colorOf(upload.parts[1].data), kSlotColor[1]);
}

// Each case names the first needed slot left empty; with flag 1 the certificate slot is needed
// too. A refusal shows only its toast and never the progress overlay.
TEST_F(ProviderPhotos, UploadWaitsForEveryNeededSlot) {
    const struct {
        qint64 flag;
        QList<int> filled;
        const char* toast;
    } cases[] = {
        {0, {}, "请上传头像"},
        {0, {2, 3, 4}, "请上传头像"},
        {0, {1, 2, 4}, "请上传身份证反面照片"},
        {1, {1, 2, 3, 4}, "请上传资质证书照片"},
    };
    for (const auto& c : cases) {
        Screen* screen = open(c.flag);
        for (int slot : c.filled) pick(screen, slot, kSlotColor[slot]);
        screen->uploadButtonAction();
        EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)});
        EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
        closeAlerts();
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
    // Counting only after nothing is in flight means an upload started by any of the cases would
    // be seen.
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(service.count("/img/upload"), 0);
}

TEST_F(ProviderPhotos, FewerUrlsThanPhotosSendNoApplication) {
    // Two URLs come back for four photos, so the application is not sent and the warning view
    // animates.
    service.script(
        "/img/upload",
        QJsonObject{{"state", 0}, {"urls", QJsonArray{"http://img/a.png", "http://img/b.png"}}});
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return !ProgressHUD::isShown(screen->view()); }));
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(service.count("/postman/modify"), 0);
    EXPECT_TRUE(screen->warningView()->isAnimating());
}

TEST_F(ProviderPhotos, UploadStateNotZeroShowsTheMessageAndSendsNothing) {
    // A non-zero state shows the reply's msg and sends no application; the picked photos stay in
    // their slots.
    service.script("/img/upload", QJsonObject{{"state", 9}, {"msg", "上传失败"}});
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return screen->warningView()->isAnimating(); }));
    EXPECT_EQ(warning(screen), QStringLiteral("上传失败"));
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_EQ(service.count("/postman/modify"), 0);
    EXPECT_TRUE(screen->slotView(1)->hasPhoto());
}

// The upload runs under a 60 s watchdog: at its end the time-out text shows and the overlay
// goes. The upload ends with it (every request ends on the app's clock), so its reply, sent
// later, reaches nothing and no application follows. The application that follows an answered
// upload runs under a 30 s watchdog: nothing shows while it waits, and when the request ends
// after its 30 s the time-out shows and, once the courier's state has been read again, the
// overlay goes.
TEST_F(ProviderPhotos, UploadWatchdogOfSixtySecondsAndTheApplicationsOfThirty) {
    // The first upload is held unanswered. At 59 s nothing has changed; the 60th second shows the
    // time-out, drops the overlay and logs the failure. Releasing the held reply afterwards
    // reaches nothing, so no application follows.
    service.script("/img/upload", urlsForParts);
    service.hold("/img/upload");
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    advance(59000);
    EXPECT_FALSE(screen->warningView()->isAnimating());
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    advance(1000);
    ASSERT_TRUE(waitFor(nothingInFlight));
    processEvents();
    EXPECT_EQ(warning(screen), kTimeOut);
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    EXPECT_TRUE(platform::Log::captured().contains("POST /img/upload failed: timed out"));
    service.release(0);
    ASSERT_TRUE(waitFor(nothingInFlight));
    processEvents();
    EXPECT_EQ(service.count("/postman/modify"), 0) << "the late reply reaches nothing";
    // Three more seconds pass before the second attempt, whose wait expects no warning to be
    // animating.
    advance(3000);

    // In the second attempt the upload is answered at once and the application is held, so only
    // the request manager's own kTimeoutMs ends it; one millisecond short of that, nothing shows.
    service.hold("/img/upload", false);
    service.hold("/postman/modify");
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    advance(platform::RequestManager::kTimeoutMs - 1);
    EXPECT_FALSE(screen->warningView()->isAnimating());
    EXPECT_TRUE(ProgressHUD::isShown(screen->view()));
    advance(1);
    // The application's outcome unknown, the courier's state is read again (not under review
    // here); then the time-out shows and the overlay is gone.
    ASSERT_TRUE(waitFor(nothingInFlight));
    // The one /profile request is the re-read of the courier's state that comes before the
    // time-out text.
    EXPECT_EQ(service.count("/profile"), 1);
    EXPECT_EQ(warning(screen), kTimeOut);
    EXPECT_TRUE(screen->warningView()->isAnimating());
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
}

// A failed upload ends its overlay and the watchdog at once and says so: no time-out text
// follows it.
TEST_F(ProviderPhotos, UploadFailureEndsAtOnceWithNoTimeOutText) {
    // The upload fails five seconds in and the watchdog stops at once, so the remaining 55 s of
    // its 60 bring no time-out text.
    service.hold("/img/upload");
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
    advance(5000);
    service.fail(0);
    ASSERT_TRUE(waitFor([&] { return !ProgressHUD::isShown(screen->view()); }));
    EXPECT_EQ(warning(screen), QStringLiteral("照片上传失败，请重试"));
    EXPECT_FALSE(screen->watchdog().isRunning());
    advance(55000);
    EXPECT_FALSE(screen->warningView()->isAnimating());
    EXPECT_NE(warning(screen), kTimeOut);
    EXPECT_EQ(service.count("/postman/modify"), 0);
}

// Four plain screens and the photo screen sit above the home screen at the root, six deep. Success
// shows its toast, returns to home 400 ms later, and the toast is gone a second after that.
TEST_F(ProviderPhotos, SuccessReturnsFiveLevelsDownToTheHomeScreen) {
    service.script("/img/upload", urlsForParts);
    for (int i = 0; i < 4; ++i)
        push(new platform::ui::ViewController);  // role, categories, items, form
    Screen* screen = open(0);
    ASSERT_EQ(depth(), 6);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return top() != screen; }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("上传成功")});
    advance(400);
    EXPECT_EQ(top(), home);
    advance(1000);
    EXPECT_TRUE(toasts().isEmpty());
}

// A state of 1 from the application shows its msg, keeps the screen on top and keeps the repeated
// password out of the log.
TEST_F(ProviderPhotos, ApplicationRefusedShowsItsMessageAndStays) {
    service.script("/img/upload", urlsForParts);
    service.script("/postman/modify", QJsonObject{{"state", 1}, {"msg", "资料不完整"}});
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    screen->uploadButtonAction();
    ASSERT_TRUE(waitFor([&] { return screen->warningView()->isAnimating(); }));
    EXPECT_EQ(warning(screen), QStringLiteral("资料不完整"));
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(platform::Log::captured().join("\n").contains("pw-again"))
        << "passwords stay out of the log";
}

// A photo that cannot be written is not listed and the screen says so; one whose file has
// gone since it was taken is asked for again, and nothing is uploaded.
TEST_F(ProviderPhotos, OnlyPhotosWrittenOnThisScreenAreSent) {
    Screen* screen = open(0);
    for (int slot = 1; slot <= 4; ++slot) pick(screen, slot, kSlotColor[slot]);
    ASSERT_EQ(screen->photoArray.size(), 4);
    const QStringList listed = screen->photoArray;

    // The photo folder turns into a file: no write can succeed.
    const QString folder = screen->imageDocPath;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failed save is reported by a toast and leaves photoArray exactly as it was.
    pick(screen, 2, Qt::white);
    EXPECT_TRUE(toasts().contains(QStringLiteral("照片保存失败，请重试")));
    EXPECT_EQ(screen->photoArray, listed);
    closeAlerts();

    // Slot 1's file went with the folder, so the upload stops at the first slot whose file is
    // missing and asks for it again; no request is sent.
    screen->uploadButtonAction();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请重新上传头像")});
    EXPECT_FALSE(ProgressHUD::isShown(screen->view()));
    processEvents();
    EXPECT_EQ(service.count("/img/upload"), 0);
}
