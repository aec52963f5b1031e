// The personal centre's and the application's changes whose answer is lost, or comes after the
// app's time limit, against the local service: each is carried out there once, nothing is sent
// again while the state is read again, and the screen then shows what the service holds (the
// password, which the service cannot show, is told in plain words).

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <httplib.h>

#include "AccountBook.h"
#include "application/ApplicationViews.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/InderntifyInformationViewController.h"
#include "application/SelectedSericesDetailsViewController.h"
#include "application/UploadPhotoTableViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/PersonCenterTableViewController.h"
#include "centre/SuggestController.h"
#include "centre/SuggestDetail.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/RequestBodies.h"
#include "core/records/returnPostman.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoSource.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WarningView.h"
#include "support/ScreenStackTestEnv.h"
#include "support/UnknownOutcome.h"

using platform::ui::PhotoSource;

namespace {

const std::string kModify = "/postman/modify";
const std::string kProfile = "/profile";
const std::string kUpload = "/img/upload";

class UnknownOutcomeTest : public ScreenStackTestEnv {
  protected:
    void TearDown() override {
        PhotoSource::setTestSource({});
        ScreenStackTestEnv::TearDown();
    }

    // A courier of its own for each case, signed in as the app keeps it.
    void signIn(int state, int type = 0) {
        service::Courier courier;
        courier.phone = "1391000" + std::to_string(1000 + ++couriers_);
        courier.name = "张三";
        courier.state = state;
        courier.type = type;
        courierId = service->addCourier(courier);
        const QString session = QString::fromStdString(service->signIn(courierId));
        SessionCookie::rebuild(session);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(SessionCookie::kDefaultsKey, session);
        defaults.setObject(QStringLiteral("phone"), QString::fromStdString(courier.phone));
        auto& me = Singletonbrko::shareSingletonbrko();
        me.Id = QString::fromStdString(courierId);
        me.phone = QString::fromStdString(courier.phone);
        me.postman = std::make_shared<returnPostman>();
        me.postman->ID = me.Id;
        me.postman->zone = QStringLiteral("410100");
        me.aptitudeState = 0;
    }
    service::Courier courier() const { return service->courier(courierId); }
    // The head photo picked from the album on the profile page and confirmed.
    void pickHeadPhoto() {
        tap("personCenterIconButton");
        platform::ui::AlertController::presentedAlerts(window.get())
            .last()
            ->button("从相册选择")
            ->click();
        processEvents();
        platform::ui::AlertController::presentedAlerts(window.get())
            .last()
            ->button("确定")
            ->click();
    }
    std::size_t count(const std::string& path) const { return service->requestsTo(path).size(); }
    QStringList alertMessages() const {
        QStringList messages;
        for (auto* alert : platform::ui::AlertController::presentedAlerts(window.get()))
            messages << alert->message();
        return messages;
    }
    // Whether the saved session signs in again with the saved phone, as the app's start does.
    bool automaticSignInAccepted() {
        const auto& defaults = platform::UserDefaults::standard();
        auto* manager = platform::RequestManager::jsonManager(nav);
        bool answered = false, accepted = false;
        manager->POST(
            api::login(),
            platform::Mapper::toJson(RequestBodies::automaticSignIn(
                defaults.stringForKey(QStringLiteral("phone")),
                defaults.stringForKey(SessionCookie::kDefaultsKey), 0, 0)),
            [&](const QJsonValue& reply) {
                answered = true;
                accepted = reply.toObject().value("state").toInt(-1) == 0;
            },
            [&](const platform::NetError&) { answered = true; });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        delete manager;
        return accepted;
    }
    // Whether a warning view in the window shows `text`.
    bool warningShown(const char* text) const {
        for (auto* warning : window->findChildren<platform::ui::WarningView*>())
            if (warning->label()->text() == QString::fromUtf8(text)) return true;
        return false;
    }
    int suggestionsAtService() const {
        httplib::Client client("127.0.0.1", service->port());
        auto result = client.Get(("/admin/suggestions?courierId=" + courierId).c_str());
        if (!result) return -1;
        const QJsonObject reply =
            QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
        return int(reply.value("suggestions").toArray().size());
    }
    // Plain screens standing in for those an application passes on its way.
    void pushSteps(int n) {
        for (int i = 0; i < n; ++i)
            nav->pushViewController(new platform::ui::ViewController, false);
        settle();
    }
    // The errand runner's application, its form typed and every photo picked, on top.
    UploadPhotoTableViewController* openErrand(const char* name, const char* idCard) {
        auto* screen = new UploadPhotoTableViewController;
        screen->postmanName = name;
        screen->postmanIdCard = idCard;
        screen->postmanCity = "郑州_金水区";
        screen->postmanPassword = "abc123";
        open(screen);
        fillPhotos(screen);
        return screen;
    }
    // Each slot of the errand runner's application filled as the photo picker does.
    static void fillPhotos(UploadPhotoTableViewController* screen) {
        using S = UploadPhotoTableViewController;
        for (S::Slot slot : {S::ZM, S::FM, S::SC, S::TX}) {
            Singletonbrko::shareSingletonbrko().currentImageView = screen->slotView(slot);
            screen->imagePickerDidFinishPickingImage(photo());
        }
    }
    static QImage photo() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        return image;
    }

    int couriers_ = 0;
};

// A change of the table: the screen it is made on, the change, a second try while its outcome
// is unknown, and what shows after.
struct Change {
    const char* name;
    std::string path;      // where the change goes
    std::string readPath;  // what is read again; "" when the service can show nothing
    std::function<void()> open;
    std::function<void()> send;
    std::function<void()> again;
    std::function<void(bool lost)> check;
};

TEST_F(UnknownOutcomeTest, EachChangeIsCarriedOutOnceAndTheScreenShowsWhatTheServiceHolds) {
    QPointer<PersonCenterTableViewController> profile;
    QPointer<BindingCardsViewController> binding;
    QPointer<SuggestController> list;
    QPointer<SuggestDetail> form;
    QPointer<UploadPhotoTableViewController> errand;
    QPointer<IndentifyCardUploadImageViewController> provider;
    QPointer<SelectedSericesDetailsViewController> choice;
    QString newPhone;  // one for each run: a phone is one courier's
    QString icon;
    PhotoSource::setTestSource([](PhotoSource::SourceType) { return photo(); });
    auto openProfile = [&] {
        signIn(2);
        profile = open<PersonCenterTableViewController>();
    };
    auto dialog = [&](const char* button, const char* field, const QString& text) {
        tap(button);
        type(field, text);
        tap("confirmButton");
    };

    const Change changes[] = {
        {"phone", kModify, kProfile, openProfile,
         [&] { dialog("changePhoneButton", "changePhone", newPhone); },
         [&] {
             profile->usingNetWorkPostWithURL(api::modify(), {{"phone", "13700009999"}});
         },
         [&](bool) {
             EXPECT_EQ(QString::fromStdString(courier().phone), newPhone);
             // The app keeps the phone the service holds, so that the saved session signs in
             // again, to the courier's own account.
             EXPECT_EQ(Singletonbrko::shareSingletonbrko().phone, newPhone);
             EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), newPhone);
             EXPECT_TRUE(alertMessages().contains("修改成功！"))
                 << alertMessages().join("|").toStdString();
             EXPECT_TRUE(automaticSignInAccepted());
         }},
        {"password", kModify, "", openProfile,
         [&] { dialog("changePasswordButton", "password", "n3wPass"); }, [] {},
         [&](bool) {
             EXPECT_EQ(service->service().accounts().checkPassword(courierId, "n3wPass"),
                       service::AccountBook::Check::Good);
             const QStringList shown = alertMessages();
             ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
             EXPECT_TRUE(shown[0].contains("可能已经生效") && shown[0].contains("新密码") &&
                         shown[0].contains("原密码"))
                 << shown[0].toStdString();
         }},
        {"head photo", kModify, kProfile,
         [&] {
             openProfile();
             icon =
                 QString::fromStdString(service->baseUrl() + "/img/410100/" + courierId + ".png");
         },
         [&] { pickHeadPhoto(); },
         [&] {
             profile->iconClick();
             profile->uploadImage();
         },
         [&](bool) {
             EXPECT_EQ(QString::fromStdString(courier().icon), icon);
             EXPECT_EQ(count(kUpload), 1u);
             ASSERT_TRUE(profile && profile->getModel && profile->getModel->postman);
             EXPECT_EQ(profile->getModel->postman->icon, icon);
             EXPECT_EQ(Singletonbrko::shareSingletonbrko().icon, icon);
         }},
        {"card binding", kModify, kProfile,
         [&] {
             signIn(2);
             binding = open<BindingCardsViewController>();
         },
         [&] {
             type("nameLabel", "中国工商银行");
             type("cardsLabel", "6222020200112233445");
             tap("bindingButton");
         },
         [&] { binding->bindingButtonAction(); },
         [&](bool) {
             EXPECT_EQ(courier().bankNumber, "6222020200112233445");
             EXPECT_EQ(courier().bankCards, 1);
             // Bound: the page goes as on success.
             EXPECT_EQ(top(), home);
         }},
        {"feedback", "/postman/suggestion", "/postman/suggestion/list",
         [&] {
             signIn(2);
             list = open<SuggestController>();
             list->addSuggestion();
             settle();
             form = qobject_cast<SuggestDetail*>(top());
             ASSERT_NE(form, nullptr);
         },
         [&] {
             form->tapDamage();
             form->textFieldSuggest->setPlainText("送达时间太晚");
             form->submitSuggests();
         },
         [&] { form->submitSuggests(); },
         [&](bool) {
             EXPECT_EQ(suggestionsAtService(), 1);
             // Sent: the form is gone and the list shows it.
             EXPECT_EQ(top(), list.data());
             ASSERT_EQ(list->dataSource.size(), 1);
             EXPECT_EQ(list->dataSource[0].proposal, "送达时间太晚");
         }},
        {"errand application", kModify, kProfile,
         [&] {
             signIn(0);
             pushSteps(2);
             errand = openErrand("张三", "410105199001011234");
         },
         [&] { errand->affirmSubmitClick(); }, [&] { errand->affirmSubmitClick(); },
         [&](bool) {
             EXPECT_EQ(courier().state, 1);
             EXPECT_EQ(count(kUpload), 4u);  // nothing uploaded again
             EXPECT_EQ(top(), home);         // as on success
         }},
        {"provider application", kModify, kProfile,
         [&] {
             signIn(0, 1);
             pushSteps(4);
             provider = new IndentifyCardUploadImageViewController;
             provider->postmanName = "张三";
             provider->postmanIdCard = "410105199001011234";
             provider->postmanCity = "410105";
             provider->postmanOncePassword = "abc123";
             provider->postmanYears = "3";
             open(provider.data());
             for (int slot = 1; slot <= 4; ++slot) {
                 provider->photoMark = QStringLiteral("photo%1").arg(slot);
                 provider->imagePickerDidFinishPickingImage(photo());
             }
         },
         [&] { provider->uploadButtonAction(); }, [&] { provider->uploadButtonAction(); },
         [&](bool) {
             EXPECT_EQ(courier().state, 1);
             EXPECT_EQ(count(kUpload), 1u);  // nothing uploaded again
             EXPECT_EQ(top(), home);         // as on success
         }},
        {"service choice", "/postman/business/choose", kProfile,
         [&] {
             signIn(0);
             choice = open<SelectedSericesDetailsViewController>();
             choice->itemArray = QJsonArray{101, 202};
             choice->itemArrayAptitude = QJsonArray{0, 0};
         },
         [&] { choice->comfirmButtonAction(); }, [&] { choice->comfirmButtonAction(); },
         [&](bool) {
             EXPECT_EQ(courier().type, 1);
             EXPECT_EQ(courier().categories, (std::vector<long long>{101, 202}));
             EXPECT_TRUE(qobject_cast<InderntifyInformationViewController*>(top()));
         }},
    };

    for (bool lost : {true, false}) {
        newPhone = lost ? QStringLiteral("13700001111") : QStringLiteral("13700002222");
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (lost ? ", answer lost" : ", answered late"));
            service->clearRequests();
            c.open();
            const std::size_t sent = count(c.path), reads = count(c.readPath);
            service->script(c.path, unknown_outcome::carriedOut(lost));
            // The state read again is held until the change has been tried again meanwhile.
            if (!c.readPath.empty()) service->script(c.readPath, unknown_outcome::heldReadBack());
            c.send();
            waitForRequests(c.path, sent + 1);
            if (!lost) {
                processEvents();
                c.again();       // still unanswered: nothing is sent
                advance(30000);  // the app gives the change up
            }
            if (!c.readPath.empty()) {
                waitForRequests(c.readPath, reads + 1);
                processEvents();
                EXPECT_TRUE(platform::ui::ProgressHUD::isShown(top()->view()));
                c.again();
                service->releaseHeld();
            }
            settle();
            advance(3000);  // the warnings fade
            // Sent once, carried out once.
            EXPECT_EQ(count(c.path), sent + 1);
            c.check(lost);
            nav->popToRootViewControllerAnimated(false);
            settle();
            service->clearScripts();
        }
    }
}

// A change the service did not carry out (its answer never came: given up at the time limit)
// shows the time-out, the state read again, and may be made again at once; one whose read
// fails too is said plainly to be unknown.
TEST_F(UnknownOutcomeTest, AChangeNotMadeMayBeMadeAgainAndOneNobodyCanKnowIsSaidSo) {
    QPointer<PersonCenterTableViewController> profile;
    QPointer<BindingCardsViewController> binding;
    QPointer<UploadPhotoTableViewController> errand;
    QString newPhone;
    struct Row {
        const char* name;
        std::function<void()> open;
        std::function<void()> send;
        std::function<bool()> made;  // what the service holds
    };
    const Row rows[] = {
        {"phone",
         [&] {
             signIn(2);
             profile = open<PersonCenterTableViewController>();
         },
         [&] {
             tap("changePhoneButton");
             type("changePhone", newPhone);
             tap("confirmButton");
         },
         [&] { return QString::fromStdString(courier().phone) == newPhone; }},
        {"card binding",
         [&] {
             signIn(2);
             binding = open<BindingCardsViewController>();
             type("nameLabel", "中国银行");
             type("cardsLabel", "6217000011112222");
         },
         [&] { tap("bindingButton"); }, [&] { return courier().bankCards == 1; }},
        {"errand application",
         [&] {
             signIn(0);
             errand = openErrand("李四", "41010519900101123X");
         },
         [&] { errand->affirmSubmitClick(); }, [&] { return courier().state == 1; }},
    };
    int run = 0;
    for (bool readFails : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (readFails ? ", read fails" : ", not made"));
            newPhone = QStringLiteral("1370000%1").arg(5000 + ++run);
            service->clearRequests();
            row.open();
            const std::size_t sent = count(kModify), reads = count(kProfile);
            if (readFails) {
                // Carried out, its answer lost; the state read again never answered.
                service->script(kModify, unknown_outcome::carriedOut(true));
                service::ScriptedReply silent;
                silent.noAnswer = true;
                service->script(kProfile, silent);
            } else {
                // Never carried out, never answered.
                service::ScriptedReply silent;
                silent.noAnswer = true;
                service->script(kModify, silent);
            }
            row.send();
            waitForRequests(kModify, sent + 1);
            if (!readFails) {
                advance(30000);  // the change is given up, then read again
                waitForRequests(kProfile, reads + 1);
                settle();
                EXPECT_TRUE(unknown_outcome::timeOutTextShown(window.get()));
                EXPECT_FALSE(row.made());
                EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join("|").toStdString();
                advance(3000);
                // Nothing holds the change back: made again, it goes through.
                row.send();
                waitForRequests(kModify, sent + 2);
                settle();
                EXPECT_TRUE(row.made());
            } else {
                waitForRequests(kProfile, reads + 1);
                advance(30000);  // the read is given up
                settle();
                EXPECT_TRUE(row.made());
                const QStringList shown = alertMessages();
                ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
                EXPECT_TRUE(shown[0].startsWith("未能确认")) << shown[0].toStdString();
                EXPECT_EQ(count(kModify), sent + 1);
            }
            advance(3000);
            nav->popToRootViewControllerAnimated(false);
            settle();
            service->clearScripts();
        }
    }
}

// A photo upload whose answer is lost, or comes after the app's time limit: the stored file
// changes nothing until a change names it, so nothing is named blind. The head photo, which
// goes to the courier's fixed address, reads the profile again (while it reads, nothing is
// sent) and is new where the profile already names that address; a form says its photos did
// not go up. Either may be sent again at once, and then goes through.
TEST_F(UnknownOutcomeTest, APhotoUploadWithoutItsAnswerNamesNothingBlind) {
    QPointer<PersonCenterTableViewController> profile;
    QPointer<UploadPhotoTableViewController> errand;
    QPointer<IndentifyCardUploadImageViewController> provider;
    QString icon;
    PhotoSource::setTestSource([](PhotoSource::SourceType) { return photo(); });
    auto openProfile = [&](bool named) {
        signIn(2);
        icon = QString::fromStdString(service->baseUrl() + "/img/410100/" + courierId + ".png");
        if (named)
            service->service().updateCourier(
                courierId, [&](service::Courier& c) { c.icon = icon.toStdString(); });
        profile = open<PersonCenterTableViewController>();
    };
    auto iconAgain = [&] {
        profile->iconClick();
        profile->uploadImage();
    };
    auto openProvider = [&] {
        signIn(0, 1);
        provider = new IndentifyCardUploadImageViewController;
        provider->postmanName = "张三";
        provider->postmanIdCard = "410105199001011234";
        provider->postmanCity = "410105";
        provider->postmanOncePassword = "abc123";
        provider->postmanYears = "3";
        open(provider.data());
        for (int slot = 1; slot <= 4; ++slot) {
            provider->photoMark = QStringLiteral("photo%1").arg(slot);
            provider->imagePickerDidFinishPickingImage(photo());
        }
    };
    struct Row {
        const char* name;
        std::function<void()> open;
        std::function<void()> send;
        std::function<void()> again;  // a second try while the first is unanswered
        std::size_t uploads;          // sent by one try
        bool reads;                   // the profile is read again
        bool made;                    // the read finds the new head photo named
        const char* unmadeWords;      // what a lost answer shows when nothing is named
        std::function<bool()> named;  // what the service holds as named
    };
    const Row rows[] = {
        {"head photo, not yet named", [&] { openProfile(false); }, [&] { pickHeadPhoto(); },
         iconAgain, 1, true, false, "数据请求失败",
         [&] { return QString::fromStdString(courier().icon) == icon; }},
        {"head photo, named already", [&] { openProfile(true); }, [&] { pickHeadPhoto(); },
         iconAgain, 1, true, true, nullptr,
         [&] { return QString::fromStdString(courier().icon) == icon; }},
        {"errand photos",
         [&] {
             signIn(0);
             errand = openErrand("张三", "410105199001011234");
         },
         [&] { errand->affirmSubmitClick(); }, [&] { errand->affirmSubmitClick(); }, 4, false,
         false, "照片上传失败，请重试", [&] { return courier().state == 1; }},
        {"provider photos", openProvider, [&] { provider->uploadButtonAction(); },
         [&] { provider->uploadButtonAction(); }, 1, false, false, "照片上传失败，请重试",
         [&] { return courier().state == 1; }},
    };

    for (bool lost : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (lost ? ", answer lost" : ", answered late"));
            service->clearRequests();
            row.open();
            service->script(kUpload, unknown_outcome::carriedOut(lost));
            if (row.reads) service->script(kProfile, unknown_outcome::heldReadBack());
            const std::size_t reads = count(kProfile);
            row.send();
            // Every upload of the try has reached the service before the app may give it up.
            waitForRequests(kUpload, row.uploads);
            if (!lost) {
                processEvents();
                row.again();     // still unanswered: nothing is sent
                advance(60000);  // the app gives the upload up
            }
            if (row.reads) {
                waitForRequests(kProfile, reads + 1);
                processEvents();
                EXPECT_TRUE(platform::ui::ProgressHUD::isShown(top()->view()));
                row.again();
                service->releaseHeld();
            }
            settle();
            EXPECT_EQ(count(kUpload), row.uploads);
            // Nothing was named blind.
            EXPECT_EQ(count(kModify), 0u);
            EXPECT_EQ(row.named(), row.made);
            EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join("|").toStdString();
            if (row.made) {
                EXPECT_TRUE(warningShown("上传成功"));
                EXPECT_EQ(Singletonbrko::shareSingletonbrko().icon, icon);
            } else {
                EXPECT_TRUE(lost ? warningShown(row.unmadeWords)
                                 : unknown_outcome::timeOutTextShown(window.get()));
                advance(3000);
                // Sent again, it goes through.
                row.send();
                waitForRequests(kModify, 1);
                settle();
                EXPECT_TRUE(row.named());
                EXPECT_EQ(count(kUpload), 2 * row.uploads);
            }
            advance(3000);
            nav->popToRootViewControllerAnimated(false);
            settle();
            service->clearScripts();
        }
    }
}

// A phone read again after the courier signed out (the saved phone "NO") changes nothing the
// app keeps: the read-back belongs to the session it was sent in.
TEST_F(UnknownOutcomeTest, APhoneReadBackAfterASignOutKeepsNothing) {
    signIn(2);
    auto* profile = open<PersonCenterTableViewController>();
    const std::size_t reads = count(kProfile);
    service->script(kModify, unknown_outcome::carriedOut(true));
    service->script(kProfile, unknown_outcome::heldReadBack());
    profile->usingNetWorkPostWithURL(api::modify(), {{"phone", "13700004444"}});
    waitForRequests(kProfile, reads + 1);
    platform::UserDefaults::standard().setObject(QStringLiteral("phone"), QStringLiteral("NO"));
    service->releaseHeld();
    settle();
    EXPECT_EQ(courier().phone, "13700004444");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("phone"), "NO");
    EXPECT_NE(Singletonbrko::shareSingletonbrko().phone, "13700004444");
    EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join("|").toStdString();
}

}  // namespace
