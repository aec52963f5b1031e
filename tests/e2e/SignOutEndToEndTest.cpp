#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "EndToEnd.h"
#include "application/UploadPhotoTableViewController.h"
#include "centre/ErWeiMaViewNew.h"
#include "centre/RecommendControllerNew.h"
#include "centre/SettingTableViewController.h"
#include "core/BusinessOrderDetailHelper.h"
#include "core/CourierSession.h"
#include "core/CourierTraces.h"
#include "core/LocationHelper.h"
#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/PushBinding.h"
#include "core/Singletonbrko.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/FinishTableViewController.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/offers/OfferCard.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/app/Application.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"
#include "platform/qr/ErWeiMa.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/store/CookieStore.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PhotoSource.h"

class SignOutEndToEnd : public EndToEnd {
  protected:
    void TearDown() override {
        platform::ui::PhotoSource::setTestSource({});
        EndToEnd::TearDown();
    }
    platform::ui::NavigationController* nav() const {
        return qobject_cast<platform::ui::NavigationController*>(
            delegate->window()->rootViewController());
    }
    // Which of `data` some file of the data folder holds, as UTF-8 or UTF-16 (the user
    // defaults keep text as UTF-16, the order archives as UTF-8).
    static QStringList heldInDataFolder(const QStringList& data) {
        platform::UserDefaults::standard().synchronize();
        QStringList held;
        QDirIterator files(platform::DataDirectory::path(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            for (const QString& datum : data) {
                QByteArray le(reinterpret_cast<const char*>(datum.utf16()), datum.size() * 2);
                QByteArray be = le;
                for (qsizetype i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
                if (bytes.contains(datum.toUtf8()) || bytes.contains(le) || bytes.contains(be))
                    held << datum + " in " + files.fileName();
            }
        }
        return held;
    }
    // Opens "我的订单" on top and waits until both lists have shown what they have.
    ListViewController* openOwnLists() {
        auto* lists = new ListViewController;
        nav()->pushViewController(lists, false);
        EXPECT_TRUE(waitFor([&] {
            return lists->acceptListVC()->isPlaceholderShown() ||
                   !lists->acceptListVC()->acceptBuyOrderAry().isEmpty();
        }));
        EXPECT_TRUE(waitFor([&] {
            return lists->finishListVC()->isPlaceholderShown() ||
                   !lists->finishListVC()->finishBuyOrderAry().isEmpty();
        }));
        return lists;
    }

    // A's customers as his grabbed order names them.
    const QStringList customers = {"张三丰",
                                   "王小明",
                                   "13912345678",
                                   "13712345678",
                                   "13612345678",
                                   "郑州市金水区甲方街",
                                   "7号院3单元502",
                                   "郑州市二七区乙方路",
                                   "德化街9号楼1单元301",
                                   "门禁密码4321"};
    const QStringList photoNames = {"imageZM.png", "imageFM.png",        "imageSC.png",
                                    "imageXT.png", "20261216093000.png", "image.png"};
    // A picture of the map around A's task, as the image cache keeps it.
    QString tileUrl() const { return base() + "/tiles/15/26936/13280.png"; }
    static QStringList imageCacheFiles() {
        return QDir(platform::DataDirectory::filePath(platform::ui::ImageCache::kFolder))
            .entryList(QDir::Files | QDir::Hidden);
    }
    static QString speechFile() { return platform::DataDirectory::filePath("tts.pcm"); }

    // Courier A on duty grabs an order of named customers, opens his lists and leaves his
    // photos, the last announcement's audio and a picture in the image cache on the device.
    void leaveTracesOf(const std::string& a) {
        const QString grab =
            QStringLiteral(
                "post ${apiBase}/admin/orders "
                R"({"courierId":"%1","type":1,"start":"郑州市金水区甲方街",)"
                R"("startAddr2":"7号院3单元502","end":"郑州市二七区乙方路",)"
                R"("endAddr2":"德化街9号楼1单元301","name":"张三丰",)"
                R"("phone":"13912345678","userName":"王小明","userPhone":"13712345678",)"
                R"("fromPhone":"13612345678","remark":"门禁密码4321，到了打我电话"})"
                "\nwait-text 抢单 10\nwait-speech 10\ntap circleButton\n"
                "wait-name WorkDetailsViewController 10\nadvance 1\nwait 0.5\n"
                "advance 1\n")
                .arg(QString::fromStdString(a));
        ASSERT_TRUE(drive(grab).ok);
        auto& defaults = platform::UserDefaults::standard();
        ASSERT_TRUE(waitFor([&] { return defaults.contains(CourierTraces::kTaskCopy); }));
        openOwnLists();
        ASSERT_TRUE(defaults.contains(CourierTraces::kAcceptCopy));
        // A's photos as the application, the task and the profile leave them, and the last
        // announcement's audio.
        const QString photos = platform::PhotoFiles::folder();
        for (const QString& name : photoNames)
            ASSERT_TRUE(platform::DataDirectory::writeFile(photos + "/" + name, "photo of A"));
        ASSERT_TRUE(platform::DataDirectory::writeFile(speechFile(), "announcement for A"));
        // The scan finds A's customers where they are kept.
        ASSERT_FALSE(heldInDataFolder(customers).isEmpty());
        bool fetched = false;
        QObject context;
        platform::ui::ImageCache::shared().fetch(tileUrl(), &context,
                                                 [&](const QPixmap&) { fetched = true; });
        ASSERT_TRUE(waitFor([&] { return fetched; }));
        ASSERT_FALSE(platform::ui::ImageCache::shared().cachedImage(tileUrl()).isNull());
        ASSERT_FALSE(imageCacheFiles().isEmpty());
    }

    // Nothing of A's is left on the device: customers, photos, audio, pictures.
    void expectNoTracesOfA(const char* when) {
        SCOPED_TRACE(when);
        const QStringList held = heldInDataFolder(customers);
        EXPECT_TRUE(held.isEmpty()) << held.join(", ").toStdString();
        const QStringList left =
            QDir(platform::PhotoFiles::folder()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(speechFile()));
        EXPECT_TRUE(imageCacheFiles().isEmpty()) << imageCacheFiles().join(", ").toStdString();
        EXPECT_TRUE(platform::ui::ImageCache::shared().cachedImage(tileUrl()).isNull());
    }

    void signOut() {
        nav()->pushViewController(new SettingTableViewController, false);
        ASSERT_TRUE(drive("tap quitRegisterButton\nadvance 0.5\ntap-text 确定\nadvance 1\n"
                          "wait-name RegisterViewController 10\n")
                        .ok);
    }

    // The courier of `phone` signs in by SMS code on the sign-in screen on top.
    void signInBySms(const QString& phone) {
        ASSERT_TRUE(
            drive(QStringLiteral("wait-push 20\ntype registerPhoneNumber %1\ntap getCodeButton\n"
                                 "fetch CODE ${apiBase}/admin/code?phone=%1&type=0 code\n"
                                 "wait-text 已发送成功 10\nadvance 1\n"
                                 "type registerVerificationCode ${CODE}\ntap loginButton\n"
                                 "wait-name HomePageViewController 10\nadvance 1\nwait 0.5\n"
                                 "advance 1\nwait 0.5\n")
                      .arg(phone))
                .ok);
    }

    // The app ends without a sign-out (killed, crashed, out of battery) and starts again on
    // the same data folder: only what was stored is there. A's saved session has lapsed
    // meanwhile, so the home screen's automatic sign-in opens the sign-in screen.
    void killAndStartAgain() {
        ASSERT_TRUE(waitFor(nothingInFlight));
        platform::UserDefaults::standard().setObject("cookie", "lapsed");
        platform::UserDefaults::standard().synchronize();
        platform::Application::shared().setDelegate(nullptr);
        delete delegate->window();
        delete delegate;
        delegate = nullptr;
        platform::installPushClient(nullptr);
        processEvents();
        Singletonbrko::resetForTests();
        PostmanImformationHelper::resetForTests();
        OrderDetailHelper::resetForTests();
        BusinessOrderDetailHelper::resetForTests();
        LocationHelper::resetForTests();
        platform::ui::ImageCache::shared().resetForTests();
        offers::OfferPresenter::setLastOfferAnnouncement(QString());
        HomePageViewController::resetProcessStateForTests();
        platform::SpeechSynthesizer::shared().resetForTests();
        platform::SpeechSynthesizer::shared().setBackend(
            std::make_unique<platform::FakeSpeechBackend>());
        platform::UserDefaults::standard().resetForTests();
        platform::CookieStore::shared().resetForTests();
        platform::Application::shared().resetForTests();
        launch();
        ASSERT_TRUE(drive("wait-name RegisterViewController 20\n").ok);
    }

    // B, signed in after A on the device, is bound under a new push id, sees none of A's
    // orders in his lists (refused by the service), and an offer for A after B's sign-in is
    // neither shown nor spoken while B's own offer is.
    void expectTheNextCourierGetsNothingOfAs(const std::string& a, const std::string& b,
                                             const std::string& oldBinding) {
        ASSERT_TRUE(drive("wait-text 听单中 10\n").ok);
        auto* home = qobject_cast<HomePageViewController*>(nav()->topViewController());
        ASSERT_TRUE(home);
        ASSERT_TRUE(waitFor([&] {
            return service->courier(b).pushId ==
                   platform::pushClient().registrationID().toStdString();
        })) << "B's sign-in never bound the device's new id";
        EXPECT_NE(service->courier(b).pushId, oldBinding);
        EXPECT_EQ(service->courier(a).pushId, oldBinding);

        // B's lists, refused, have no copy to show: nothing of A's.
        ListViewController* lists = openOwnLists();
        EXPECT_TRUE(lists->acceptListVC()->acceptBuyOrderAry().isEmpty());
        EXPECT_TRUE(lists->finishListVC()->finishBuyOrderAry().isEmpty());
        EXPECT_TRUE(lists->acceptListVC()->isPlaceholderShown());
        EXPECT_FALSE(platform::UserDefaults::standard().contains(CourierTraces::kTaskCopy));
        nav()->popViewControllerAnimated(false);
        processEvents();
        ASSERT_EQ(nav()->topViewController(), home);

        // An offer for A, then one for B, from the service in that order.
        int delivered = 0;
        QObject watcher;
        platform::NotificationCenter::defaultCenter().addObserver(
            &watcher, platform::PushNotification::DidReceiveMessage,
            [&](const platform::Notification&) { ++delivered; });
        offers::OfferPresenter::setLastOfferAnnouncement(QString());
        std::string error;
        const QJsonObject forA = service->service().addOrder({{"type", 1},
                                                              {"start", "郑州市金水区甲方街"},
                                                              {"startAddr2", "7号院3单元502"},
                                                              {"end", "郑州市二七区乙方路"},
                                                              {"name", "张三丰"},
                                                              {"phone", "13912345678"}});
        ASSERT_EQ(service->service().offer("ordernew", forA, a, false, &error), 1) << error;
        const QJsonObject forB = service->service().addOrder(
            {{"type", 1}, {"start", "郑州市中原区丙方路"}, {"end", "郑州市管城区丁方街"}});
        ASSERT_EQ(service->service().offer("ordernew", forB, b, false, &error), 1) << error;
        ASSERT_TRUE(waitFor([&] { return home->offerCard()->isCardShown(); }));
        ASSERT_TRUE(drive("wait-speech 10\n").ok);
        EXPECT_EQ(delivered, 1) << "the offer for A reached the phone";
        const QString spoken = offers::OfferPresenter::lastOfferAnnouncement();
        EXPECT_TRUE(spoken.contains("中原区丙方路")) << spoken.toStdString();
        EXPECT_FALSE(spoken.contains("甲方街")) << spoken.toStdString();
        // B's turn ends with the offer lapsing.
        ASSERT_TRUE(drive("advance 8\n").ok);
    }
};

// Two couriers on one phone: courier A grabs an order of named customers, keeps its lists
// and photos, and signs out; courier B signs in on the same data folder while the service
// refuses the order lists and the order detail. The sign-out leaves nothing of A's on the
// device, the image cache included; B sees nothing of A's, an offer for A after the sign-out
// is neither shown nor spoken to B while one for B is, and after B's turn the data folder
// holds none of A's customers nor A's photos.
TEST_F(SignOutEndToEnd, TheNextCourierOnThePhoneGetsNothingOfTheFormerOnes) {
    const std::string a = launchOnDuty("13800000481");
    ASSERT_FALSE(a.empty());
    ASSERT_NO_FATAL_FAILURE(leaveTracesOf(a));
    const std::string oldBinding = service->courier(a).pushId;

    ASSERT_NO_FATAL_FAILURE(signOut());
    expectNoTracesOfA("after the sign-out");

    // B, on duty, signs in by SMS code while the lists and the detail are refused.
    service->scriptStatus("/postman/order/list", 503, "{}", false);
    service->scriptStatus("/order/detailWithPostman", 503, "{}", false);
    const std::string b = service->addAdmittedCourier("13800000482", 3);
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000482"));
    ASSERT_NO_FATAL_FAILURE(expectTheNextCourierGetsNothingOfAs(a, b, oldBinding));
    expectNoTracesOfA("after B's turn");
}

// The same two couriers when A's app ends without a sign-out (killed) and starts again: B's
// sign-in clears what A left before anything of B's is kept, renews the push binding before
// B binds it, and B gets nothing of A's. A signing in again after such a start keeps his own
// traces, and binds the id his expired session's end renewed.
TEST_F(SignOutEndToEnd, ASignInAfterTheFormerCouriersAppWasKilledClearsWhatHeLeft) {
    const std::string a = launchOnDuty("13800000483");
    ASSERT_FALSE(a.empty());
    ASSERT_NO_FATAL_FAILURE(leaveTracesOf(a));
    const std::string firstBinding = service->courier(a).pushId;

    // A's app is killed and starts again; first A himself signs in again: his traces stay.
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000483"));
    EXPECT_FALSE(heldInDataFolder(customers).isEmpty());
    EXPECT_TRUE(QFile::exists(speechFile()));
    ASSERT_TRUE(waitFor([&] {
        return !platform::pushClient().registrationID().isEmpty() &&
               service->courier(a).pushId == platform::pushClient().registrationID().toStdString();
    }));
    const std::string oldBinding = service->courier(a).pushId;
    EXPECT_NE(oldBinding, firstBinding);

    // Killed again; B signs in.
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    service->scriptStatus("/postman/order/list", 503, "{}", false);
    service->scriptStatus("/order/detailWithPostman", 503, "{}", false);
    const std::string b = service->addAdmittedCourier("13800000484", 3);
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000484"));
    expectNoTracesOfA("from B's sign-in on");
    ASSERT_NO_FATAL_FAILURE(expectTheNextCourierGetsNothingOfAs(a, b, oldBinding));
    expectNoTracesOfA("after B's turn");
}

// The record of whose traces the device holds is lost (a damaged defaults file): what a
// courier left still goes at the next sign-in, as another courier's would.
TEST_F(SignOutEndToEnd, TracesWhoseCourierIsNoLongerRecordedGoAtTheNextSignIn) {
    const std::string a = launchOnDuty("13800000486");
    ASSERT_FALSE(a.empty());
    ASSERT_NO_FATAL_FAILURE(leaveTracesOf(a));
    const std::string oldBinding = service->courier(a).pushId;
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(CourierTraces::kOwnerKey);
    for (const QString& key : CourierTraces::copyKeys())
        defaults.removeObjectForKey(CourierTraces::ownerKey(key));
    ASSERT_TRUE(CourierTraces::tracesOwner().isEmpty());
    service->scriptStatus("/postman/order/list", 503, "{}", false);
    service->scriptStatus("/order/detailWithPostman", 503, "{}", false);
    const std::string b = service->addAdmittedCourier("13800000487", 3);
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000487"));
    expectNoTracesOfA("from B's sign-in on");
    ASSERT_NO_FATAL_FAILURE(expectTheNextCourierGetsNothingOfAs(a, b, oldBinding));
}

// Courier A's errand application, its uploads answered only after A signed out and B signed
// in: the photo screen, kept alive after A backed out of it, goes with A's session, and its
// replies act for nobody: nothing is sent under B's session and B's record stays B's. B's
// referral code, with B's profile refused, carries B's id, never A's.
TEST_F(SignOutEndToEnd, AFormerCouriersLateApplicationActsForNoOne) {
    service::Courier applicant;
    applicant.phone = "13800000485";
    const std::string a = service->addCourier(applicant);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "1");
    defaults.setObject("phone", "13800000485");
    defaults.setObject("cookie", QString::fromStdString(service->signIn(a)));
    launch();
    ASSERT_TRUE(drive("wait-name HomePageViewController 20\nwait-push 20\n").ok);
    // A's profile reply sets his referral id.
    ASSERT_TRUE(waitFor([&] { return !service->requestsTo("/profile").empty(); }));
    ASSERT_TRUE(waitFor(nothingInFlight));
    ASSERT_EQ(Singletonbrko::shareSingletonbrko().erweimaPostmanId, QString::fromStdString(a));

    // The four uploads are carried out and answered only when the test lets them go.
    service::ScriptedReply held;
    held.carryOut = true;
    held.held = true;
    held.once = false;
    service->script("/img/upload", held);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    platform::ui::PhotoSource::setTestSource(
        [picture](platform::ui::PhotoSource::SourceType) { return picture; });
    auto* form = new UploadPhotoTableViewController;
    form->postmanName = "张甲";
    form->postmanIdCard = "41010519900101123X";
    form->postmanCity = "郑州_金水区";
    form->postmanPassword = form->postmanOncePassword = "abc123";
    nav()->pushViewController(form, false);
    QString picks;
    for (const char* slot :
         {"caremaTXImageView", "caremaZMImageView", "caremaFMImageView", "caremaSCImageView"})
        picks +=
            QStringLiteral("reveal %1\ntap %1\nadvance 0.5\ntap-text 从相册选择\nadvance 0.5\n")
                .arg(QLatin1String(slot));
    ASSERT_TRUE(drive(picks + "reveal affirmSubmitButton\ntap affirmSubmitButton\n").ok);
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/img/upload").size() == 4; }));
    QPointer<UploadPhotoTableViewController> kept(form);
    form->backBarButtonClick();
    advance(500);
    ASSERT_FALSE(kept.isNull()) << "kept alive while its uploads run";

    ASSERT_NO_FATAL_FAILURE(signOut());
    processEvents();
    EXPECT_TRUE(kept.isNull()) << "the photo screen outlived A's session";

    // B, a new applicant too, signs in while the service refuses his profile.
    service->scriptStatus("/profile", 503, "{}", false);
    service::Courier next;
    next.phone = "13800000486";
    const std::string b = service->addCourier(next);
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000486"));
    // B's sign-in has been handled; only A's uploads are still out.
    ASSERT_TRUE(waitFor([] {
        processEvents();
        return platform::RequestManager::allInFlight() == 4;
    }));

    for (int i = 0; i < 4; ++i) service->releaseHeld();
    ASSERT_TRUE(waitFor(nothingInFlight));
    advance(1000);
    ASSERT_TRUE(waitFor(nothingInFlight));
    EXPECT_TRUE(service->requestsTo("/postman/modify").empty());
    EXPECT_EQ(service->courier(b).state, 0);
    EXPECT_TRUE(service->courier(b).name.empty());
    EXPECT_EQ(service->courier(a).state, 0);

    // B's referral code: B's id, whatever A's profile had set.
    auto* referral = new RecommendControllerNew;
    nav()->pushViewController(referral, false);
    processEvents();
    const auto codeFor = [&](const std::string& id) {
        return platform::ErWeiMa::createErWeiMaWithUrl(
            base() +
                "/views/recommend/recommendWxuser.html?postmanId=" + QString::fromStdString(id),
            250);
    };
    const QImage shown = referral->erWeiMa->findChild<platform::ui::ImageView*>("erWeiMaImageView")
                             ->image()
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, codeFor(b).convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(shown, codeFor(a).convertToFormat(QImage::Format_ARGB32));
}

// A was on duty when his app was killed; it starts again, his saved session has expired and
// the sign-in screen shows. The expiry ends his session and renews the device's binding, and
// what still reaches the phone (A's offer at the device's id, by both paths) is neither shown
// nor spoken: no announcement, no speech file. Then B signs in by SMS code with the answer to
// his home screen's saved-session sign-in lost and the first hand-over of his push id
// refused: his session sends the id again on the app's clock, and B's offer is shown and
// spoken.
TEST_F(SignOutEndToEnd, TheSignInScreenOfAnExpiredSessionSaysNothingAndTheNextCourierIsBound) {
    const std::string a = launchOnDuty("13800000491");
    ASSERT_FALSE(a.empty());
    const std::string oldBinding = service->courier(a).pushId;
    ASSERT_NO_FATAL_FAILURE(killAndStartAgain());
    // The real synthesizer from here: an announcement is written to the speech file.
    platform::SpeechSynthesizer::shared().setBackend(std::make_unique<platform::EspeakBackend>());
    ASSERT_FALSE(QFile::exists(speechFile()));
    EXPECT_FALSE(CourierSession::shared().isSignedIn());
    ASSERT_TRUE(drive("wait-push 20\n").ok);
    const std::string renewed = platform::pushClient().registrationID().toStdString();
    EXPECT_NE(renewed, oldBinding) << "the expiry left A's push binding as it was";

    // An offer for A from the service (to his binding), and the same offer at the device's
    // id by both paths; the message, published last, arrives last.
    HomePageViewController* first = delegate->homepageVC();
    ASSERT_TRUE(first);
    QStringList delivered;
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        &watcher, platform::PushNotification::DidReceiveMessage,
        [&](const platform::Notification&) { delivered << "message"; });
    std::string error;
    const QJsonObject forA = service->service().addOrder({{"type", 1},
                                                          {"start", "郑州市金水区甲方街"},
                                                          {"startAddr2", "7号院3单元502"},
                                                          {"end", "郑州市二七区乙方路"},
                                                          {"name", "张三丰"},
                                                          {"phone", "13912345678"}});
    ASSERT_EQ(service->service().offer("ordernew", forA, a, false, &error), 1) << error;
    ASSERT_TRUE(service->publishNotification(renewed, "ordernew", forA, "新订单", 1, &error))
        << error;
    ASSERT_TRUE(service->publishMessage(renewed, "ordernew", forA, &error)) << error;
    ASSERT_TRUE(waitFor([&] {
        return !delivered.isEmpty() && first->receivedNotificationCount() == 1;
    })) << "the pushes never reached the device";
    ASSERT_TRUE(drive("advance 1\nwait-speech 20\nadvance 8\n").ok);
    ASSERT_STREQ(nav()->topViewController()->metaObject()->className(), "RegisterViewController");
    EXPECT_FALSE(first->offerCard()->isCardShown());
    EXPECT_TRUE(offers::OfferPresenter::lastOfferAnnouncement().isEmpty());
    EXPECT_FALSE(QFile::exists(speechFile())) << "A's offer was spoken at the sign-in screen";

    // B signs in; his sign-in is answered once what follows it is scripted.
    const std::string b = service->addAdmittedCourier("13800000492", 3);
    const size_t logins = service->requestsTo("/login").size();
    const size_t handOvers = service->requestsTo("/postman/pushid").size();
    service::ScriptedReply held;
    held.carryOut = true;
    held.held = true;
    service->script("/login", held);
    ASSERT_TRUE(drive("type registerPhoneNumber 13800000492\ntap getCodeButton\n"
                      "fetch CODE ${apiBase}/admin/code?phone=13800000492&type=0 code\n"
                      "wait-text 已发送成功 10\nadvance 1\n"
                      "type registerVerificationCode ${CODE}\ntap loginButton\n")
                    .ok);
    ASSERT_TRUE(waitFor([&] { return service->requestsTo("/login").size() == logins + 1; }));
    service::ScriptedReply lost;
    lost.loseAnswer = true;
    service->script("/login", lost);
    service->scriptStatus("/postman/pushid", 503, "{}");
    service->releaseHeld();
    ASSERT_TRUE(drive("wait-name HomePageViewController 10\n").ok);
    auto* home = qobject_cast<HomePageViewController*>(nav()->topViewController());
    ASSERT_TRUE(home);
    ASSERT_NE(home, first);
    ASSERT_TRUE(waitFor([&] {
        return service->requestsTo("/login").size() == logins + 2 &&
               service->requestsTo("/postman/pushid").size() == handOvers + 1 &&
               PushBinding::shared().isWaitingToRetry();
    })) << "no saved-session sign-in, or no refused hand-over";
    ASSERT_TRUE(waitFor(nothingInFlight));
    advance(PushBinding::kFirstRetryMs);
    ASSERT_TRUE(waitFor([&] {
        return !platform::pushClient().registrationID().isEmpty() &&
               service->courier(b).pushId == platform::pushClient().registrationID().toStdString();
    })) << "B's push id never reached the service";
    EXPECT_EQ(service->courier(a).pushId, oldBinding);

    const QJsonObject forB = service->service().addOrder(
        {{"type", 1}, {"start", "郑州市中原区丙方路"}, {"end", "郑州市管城区丁方街"}});
    ASSERT_EQ(service->service().offer("ordernew", forB, b, false, &error), 1) << error;
    ASSERT_TRUE(waitFor([&] { return home->offerCard()->isCardShown(); }));
    ASSERT_TRUE(drive("wait-speech 20\n").ok);
    const QString spoken = offers::OfferPresenter::lastOfferAnnouncement();
    EXPECT_TRUE(spoken.contains("中原区丙方路")) << spoken.toStdString();
    EXPECT_FALSE(spoken.contains("甲方街")) << spoken.toStdString();
    // Its synthesis runs on a worker in real time: the file comes when it has ended.
    EXPECT_TRUE(waitFor([&] { return QFile::exists(speechFile()); })) << "B's offer was not spoken";
    ASSERT_TRUE(drive("advance 8\n").ok);
}

// What belongs to one sign-in ends with its session: A's unfinished orders open at his
// sign-in, and after his sign-out B's open at B's, in the same process.
TEST_F(SignOutEndToEnd, EachCouriersUnfinishedOrdersOpenAtHisSignIn) {
    const std::string a = service->addAdmittedCourier("13800000493", 3);
    service->service().updateCourier(a, [](service::Courier& c) { c.currentOrders = 1; });
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject("CFBundleVersion", "1");
    defaults.setObject("phone", "13800000493");
    defaults.setObject("cookie", QString::fromStdString(service->signIn(a)));
    launch();
    const auto listOnTop = [&] {
        return qobject_cast<ListViewController*>(nav()->topViewController()) != nullptr;
    };
    ASSERT_TRUE(waitFor(listOnTop)) << "A's unfinished orders did not open";
    ASSERT_TRUE(waitFor(nothingInFlight));
    ASSERT_NO_FATAL_FAILURE(signOut());

    const std::string b = service->addAdmittedCourier("13800000494", 3);
    service->service().updateCourier(b, [](service::Courier& c) { c.currentOrders = 1; });
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000494"));
    EXPECT_TRUE(waitFor(listOnTop)) << "B's unfinished orders did not open";
    ASSERT_TRUE(waitFor(nothingInFlight));
}

// An offer sent as a remote notification reaches the home screen of a sign-in after a start
// at the sign-in screen, as one sent as a push message does.
TEST_F(SignOutEndToEnd, ARemoteNotificationOfferIsShownAfterAStartAtTheSignInScreen) {
    platform::UserDefaults::standard().setObject("CFBundleVersion", "1");
    launch();
    ASSERT_TRUE(drive("wait-name RegisterViewController 20\n").ok);
    ASSERT_EQ(delegate->homepageVC(), nullptr);
    const std::string c = service->addAdmittedCourier("13800000495", 3);
    ASSERT_NO_FATAL_FAILURE(signInBySms("13800000495"));
    auto* home = qobject_cast<HomePageViewController*>(nav()->topViewController());
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitFor([&] {
        return !platform::pushClient().registrationID().isEmpty() &&
               service->courier(c).pushId == platform::pushClient().registrationID().toStdString();
    }));
    std::string error;
    const QJsonObject order = service->service().addOrder(
        {{"type", 1}, {"start", "郑州市中原区丙方路"}, {"end", "郑州市管城区丁方街"}});
    ASSERT_EQ(service->service().offer("ordernew", order, c, true, &error), 1) << error;
    ASSERT_TRUE(waitFor([&] { return home->offerCard()->isCardShown(); }))
        << "the remote notification's offer was not shown";
    EXPECT_EQ(home->receivedNotificationCount(), 1);
    EXPECT_TRUE(offers::OfferPresenter::lastOfferAnnouncement().contains("中原区丙方路"));
    ASSERT_TRUE(drive("advance 8\n").ok);
}
