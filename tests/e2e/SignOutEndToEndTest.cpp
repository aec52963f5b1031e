#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "EndToEnd.h"
#include "centre/SettingTableViewController.h"
#include "core/CourierTraces.h"
#include "dispatch/HomePageViewController.h"
#include "dispatch/lists/AcceptListTableViewController.h"
#include "dispatch/lists/FinishTableViewController.h"
#include "dispatch/lists/ListViewController.h"
#include "dispatch/offers/OfferCard.h"
#include "dispatch/offers/OfferPresenter.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/PushClient.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PhotoFiles.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"

class SignOutEndToEnd : public EndToEnd {
  protected:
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
};

// Two couriers on one phone: courier A grabs an order of named customers, keeps its lists
// and photos, and signs out; courier B signs in on the same data folder while the service
// refuses the order lists and the order detail. B sees nothing of A's, an offer for A after
// the sign-out is neither shown nor spoken to B while one for B is, and after B's turn the
// data folder holds none of A's customers nor A's photos.
TEST_F(SignOutEndToEnd, TheNextCourierOnThePhoneGetsNothingOfTheFormerOnes) {
    const std::string a = launchOnDuty("13800000481");
    ASSERT_FALSE(a.empty());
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
    const QStringList photoNames = {"imageZM.png", "imageFM.png",        "imageSC.png",
                                    "imageXT.png", "20261216093000.png", "image.png"};
    for (const QString& name : photoNames)
        ASSERT_TRUE(platform::DataDirectory::writeFile(photos + "/" + name, "photo of A"));
    const QString speech = platform::DataDirectory::filePath("tts.pcm");
    ASSERT_TRUE(platform::DataDirectory::writeFile(speech, "announcement for A"));
    // The scan finds A's customers where they are kept.
    ASSERT_FALSE(heldInDataFolder(customers).isEmpty());
    const std::string oldBinding = service->courier(a).pushId;

    nav()->pushViewController(new SettingTableViewController, false);
    ASSERT_TRUE(drive("tap quitRegisterButton\nadvance 0.5\ntap-text 确定\nadvance 1\n"
                      "wait-name RegisterViewController 10\n")
                    .ok);

    // B, on duty, signs in by SMS code while the lists and the detail are refused.
    service->scriptStatus("/postman/order/list", 503, "{}", false);
    service->scriptStatus("/order/detailWithPostman", 503, "{}", false);
    const std::string b = service->addAdmittedCourier("13800000482", 3);
    ASSERT_TRUE(drive("wait-push 20\ntype registerPhoneNumber 13800000482\ntap getCodeButton\n"
                      "fetch CODE ${apiBase}/admin/code?phone=13800000482&type=0 code\n"
                      "wait-text 已发送成功 10\nadvance 1\n"
                      "type registerVerificationCode ${CODE}\ntap loginButton\n"
                      "wait-name HomePageViewController 10\nadvance 1\nwait 0.5\nadvance 1\n"
                      "wait 0.5\nwait-text 听单中 10\n")
                    .ok);
    auto* home = qobject_cast<HomePageViewController*>(nav()->topViewController());
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitFor([&] {
        return service->courier(b).pushId == platform::pushClient().registrationID().toStdString();
    })) << "B's sign-in never bound the device's new id";
    EXPECT_NE(service->courier(b).pushId, oldBinding);
    EXPECT_EQ(service->courier(a).pushId, oldBinding);

    // B's lists, refused, have no copy to show: nothing of A's.
    ListViewController* lists = openOwnLists();
    EXPECT_TRUE(lists->acceptListVC()->acceptBuyOrderAry().isEmpty());
    EXPECT_TRUE(lists->finishListVC()->finishBuyOrderAry().isEmpty());
    EXPECT_TRUE(lists->acceptListVC()->isPlaceholderShown());
    EXPECT_FALSE(defaults.contains(CourierTraces::kTaskCopy));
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

    // The data folder after B's turn: none of A's customers, photos or announcement.
    const QStringList held = heldInDataFolder(customers);
    EXPECT_TRUE(held.isEmpty()) << held.join(", ").toStdString();
    const QStringList left = QDir(photos).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(speech));
}
