// Push intake on both paths: the gate while an offer is open or nobody is signed in,
// CmdAction, status messages.

#include <gtest/gtest.h>

#include "OffersTestEnv.h"
#include "core/CourierSession.h"
#include "core/Singletonbrko.h"
#include "platform/log/Log.h"
#include "platform/net/Session.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/push/FakePushClient.h"
#include "platform/sound/SystemSound.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/ui/Label.h"

using namespace offers;

namespace {

// Fixture adding two readers over the shared environment: the process-wide CmdAction and the
// captured log lines.
class Intake : public OffersTestEnv {
  protected:
    // CmdAction lives on the shared singleton, so each check sees whatever value the last intake
    // to write it left, not a per-screen value.
    QString cmd() const { return Singletonbrko::shareSingletonbrko().CmdAction; }
    // Scans the captured lines in order and returns true on the first one containing part; it
    // returns false when nothing was captured.
    bool logHas(const QString& part) const {
        for (const QString& line : platform::Log::captured())
            if (line.contains(part)) return true;
        return false;
    }
};

}  // namespace

// An ordernew pushed on the remote path must switch the circle to kTitleGrab and the second button
// to kTitleRefuse, show the card, store the content type, and speak the presenter's stored
// announcement last. The test expects this both on duty and off duty.
TEST_F(Intake, OffersAreTakenWhileListeningAndWhileOffDuty) {
    for (bool onDuty : {true, false}) {
        SCOPED_TRACE(onDuty);
        OfferHome* home = makeHome();
        home->setOnDuty(onDuty);
        home->intake->addNSNotification(remoteNotification("ordernew", orderRecord(1)));
        EXPECT_EQ(home->circle(), kTitleGrab);
        EXPECT_EQ(home->second(), kTitleRefuse);
        EXPECT_TRUE(home->cardShown());
        EXPECT_EQ(cmd(), QStringLiteral("ordernew"));
        EXPECT_EQ(spoken().last(), OfferPresenter::lastOfferAnnouncement());
        // Drops the navigation stacks this pass made before the next pass builds its own home
        // screen.
        stacks.clear();
    }
}

// A second push arrives while an offer is open. It must never replace the offer, its speech or
// CmdAction, but on the custom path status and pass messages still post or play a sound.
TEST_F(Intake, GateWhileAnOfferIsOpenDiffersByPath) {
    struct Case {
        const char* name;
        bool remote;
        const char* contentType;
        bool acts;  // the message did something
    } const cases[] = {
        {"remote offer", true, "batchnew", false},
        {"remote status", true, "businesschange", false},
        {"remote pass", true, "postmanpass", false},
        {"custom offer", false, "businessnew", false},
        {"custom status", false, "businesschange", true},
        {"custom pass", false, "postmanpass", true},
    };
    // The circle text is set by hand after the offer opens, once for each of two texts, so the
    // gate must not depend on what the circle shows.
    for (const char* openTitle : {"抢单", "3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " while circle reads " + openTitle);
            // posts and the sound count are reset for each case, so acted reflects only the second
            // message.
            posts.clear();
            platform::SystemSound::resetForTests();
            OfferHome* home = makeHome();
            home->setOnDuty(true);
            // The first offer arrives on the custom path; its order id, checked below as "41",
            // must survive the second message.
            sendCustom("ordernew", orderRecord(1));
            home->circleButton->setText(QString::fromUtf8(openTitle));
            const int spokenBefore = int(spoken().size());
            const QString contentType = QString::fromUtf8(c.contentType);
            // A batch offer gets a batch record; every other type gets the job record.
            const QJsonObject record = contentType == "batchnew" ? batchRecord(1) : jobRecord();
            if (c.remote)
                home->intake->addNSNotification(remoteNotification(contentType, record));
            else
                sendCustom(contentType, record);

            EXPECT_EQ(cmd(), QStringLiteral("ordernew"));  // still names the open offer
            EXPECT_EQ(home->circle(), QString::fromUtf8(openTitle));
            // No new speech: the open offer's announcement is neither repeated nor replaced.
            EXPECT_EQ(spoken().size(), spokenBefore);
            EXPECT_EQ(home->presenter->order.ID, QStringLiteral("41"));
            // Acting means any watched notification was posted or any system sound played.
            const bool acted = !posts.isEmpty() || platform::SystemSound::playCount() > 0;
            EXPECT_EQ(acted, c.acts);
            stacks.clear();
        }
    }
}

// Lists, for each status content type, the single notification it should post (empty for none) and
// the number of sounds it should play. A capitalised variant and an unknown type do neither.
TEST_F(Intake, StatusMessagesPostTheirNotificationsAndSound) {
    struct Case {
        const char* contentType;
        const char* posted;  // "" for none
        int sounds;
    } const cases[] = {
        {"postmanpass", "pass", 0},
        {"businesscancel", "orderCancel", 0},
        {"businessconfirm", "businessConfirm", 0},
        {"businesschange", "businessChange", 1},
        {"businessfinish", "businessFinish", 1},
        {"systemnotify", "", 1},
        {"BusinessChange", "", 0},  // compared exactly, case included
        {"somethingnew", "", 0},
    };
    // Every case runs on both paths with a fresh home screen and reset counters.
    for (bool remote : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.contentType) + (remote ? " remote" : " custom"));
            posts.clear();
            platform::SystemSound::resetForTests();
            OfferHome* home = makeHome();
            home->setOnDuty(true);
            const QString contentType = QString::fromUtf8(c.contentType);
            if (remote)
                home->intake->addNSNotification(remoteNotification(contentType));
            else
                sendCustom(contentType);
            // *c.posted is false for the empty literal, which selects the empty list; otherwise
            // exactly one post of that name is expected.
            EXPECT_EQ(posts, *c.posted ? QStringList{QString::fromUtf8(c.posted)} : QStringList{});
            EXPECT_EQ(platform::SystemSound::playCount(1000), c.sounds);
            EXPECT_EQ(platform::SystemSound::playCount(), c.sounds);
            // Every type, including unknown ones, is stored as CmdAction, yet none moves the
            // circle off listening or shows the card.
            EXPECT_EQ(cmd(), contentType);
            EXPECT_EQ(home->circle(), kTitleListening);
            EXPECT_FALSE(home->cardShown());
            stacks.clear();
        }
    }
}

// Two home screens are live and each also observes "pass". One custom message is handled by each
// screen's intake.
TEST_F(Intake, EveryLiveHomeScreenHandlesACustomMessage) {
    int seenByHomes = 0;
    OfferHome* first = makeHome();
    OfferHome* second = makeHome();
    for (OfferHome* home : {first, second}) {
        home->setOnDuty(true);
        platform::NotificationCenter::defaultCenter().addObserver(
            home, "pass", [&seenByHomes](const platform::Notification&) { ++seenByHomes; });
    }
    sendCustom("postmanpass");
    // Each screen posts once, so there are 2 posts.
    EXPECT_EQ(countPosts("pass"), 2);  // once by each home screen
    // The notification center delivers each of the 2 posts to both observers, so 2 × 2 = 4.
    EXPECT_EQ(seenByHomes, 4);         // each home screen observes both posts

    // A remote notification reaches only the screen it is handed to.
    first->intake->addNSNotification(remoteNotification("postmanpass"));
    // Only first's intake is called here, so the count rises by one, from 2 to 3.
    EXPECT_EQ(countPosts("pass"), 3);

    // An offer opens on both cards.
    sendCustom("ordernew", orderRecord(2));
    // The custom offer opens the card on both live screens.
    EXPECT_TRUE(first->cardShown());
    EXPECT_TRUE(second->cardShown());
}

// A home screen that leaves pushes to a newer one takes nothing on either path: no card,
// no speech, no status notification, and the content type stays what the acting one kept.
TEST_F(Intake, AHomeScreenThatDoesNotActTakesNoPush) {
    OfferHome* older = makeHome();
    OfferHome* newer = makeHome();
    // The older screen's surface reports that it does not act on pushes.
    older->surface.actsOnPushes = [] { return false; };
    for (OfferHome* home : {older, newer}) home->setOnDuty(true);

    // The custom message reaches both screens, but only newer opens the card, and the announcement
    // is spoken once.
    sendCustom("ordernew", orderRecord(2));
    EXPECT_FALSE(older->cardShown());
    EXPECT_TRUE(newer->cardShown());
    EXPECT_EQ(spoken().size(), 1);
    // Dropping newer's offer returns it to listening, so the checks that follow start with no
    // offer open.
    newer->presenter->dropOffer();
    EXPECT_FALSE(newer->cardShown());
    EXPECT_EQ(newer->circle(), offers::kTitleListening);

    // A sentinel value shows whether older's intake writes CmdAction; it must still read "kept"
    // after both remote messages handed straight to older.
    Singletonbrko::shareSingletonbrko().CmdAction = QStringLiteral("kept");
    older->intake->addNSNotification(remoteNotification("postmanpass"));
    older->intake->addNSNotification(remoteNotification("ordernew", orderRecord(1)));
    EXPECT_EQ(countPosts("pass"), 0);
    EXPECT_FALSE(older->cardShown());
    EXPECT_EQ(Singletonbrko::shareSingletonbrko().CmdAction, "kept");
    // The same pass message on the custom path is handled by newer alone, which posts once.
    sendCustom("postmanpass");
    EXPECT_EQ(countPosts("pass"), 1) << "the acting screen alone";
}

TEST_F(Intake, FailedReviewShowsItsTextAndTheVerificationButton) {
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    // The label and button start in the opposite state (centred text, alpha 0), so the checks
    // prove that postmanunpass left-aligned the text and raised alpha to 1.
    home->verificationInformationLabel->setTextAlignment(Qt::AlignHCenter);
    platform::ui::setAlpha(home->verificationButton, 0);
    sendCustom("postmanunpass");
    EXPECT_EQ(home->verificationInformationLabel->text(),
              QStringLiteral("您未通过审核,请重新验证"));
    EXPECT_EQ(home->verificationInformationLabel->textAlignment(), Qt::AlignLeft);
    EXPECT_EQ(platform::ui::alpha(home->verificationButton), 1.0);
    EXPECT_EQ(cmd(), QStringLiteral("postmanunpass"));
}

TEST_F(Intake, BadPayloadsAreLoggedAndIgnored) {
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    // CmdAction starts as "systemnotify" so that any change to it is visible.
    Singletonbrko::shareSingletonbrko().CmdAction = "systemnotify";
    // The four records are no value, a JSON string, a number and a list, and none of them is an
    // object. Each is sent as a custom ordernew, then as a remote batchnew, so batchnew is the
    // last type stored.
    for (const QVariant& record : {QVariant(), QVariant(QStringLiteral("{\"id\":1}")), QVariant(42),
                                   QVariant(QVariantList{1, 2})}) {
        sendCustom("ordernew", record);
        home->intake->addNSNotification(remoteNotification("batchnew", record));
    }
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_FALSE(home->cardShown());
    EXPECT_TRUE(spoken().isEmpty());
    // Nothing is shown, but the content type past the gate is kept like any other.
    EXPECT_EQ(cmd(), QStringLiteral("batchnew"));
    EXPECT_TRUE(logHas("record is not an object"));

    // A message without a content type, or with one that is not text, only sets CmdAction.
    push->injectMessage(QVariantMap{{"extras", QVariantMap{}}});
    EXPECT_EQ(cmd(), QString());
    push->injectMessage(QVariantMap{{"content_type", QVariantMap{{"x", 1}}}});
    EXPECT_EQ(cmd(), QString());
    EXPECT_EQ(home->circle(), kTitleListening);
}

TEST_F(Intake, OfferWithATypeTheCardCannotShowChangesNothing) {
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    // The remark is preset so the test can check that an offer the card cannot show leaves the
    // card's contents alone.
    home->card->remarkLabel->setText("earlier");
    // The remote ordernew has type 4 and the custom batchnew has type 3. Neither is shown, no
    // speech follows, and the screen stays listening with the stop-work title.
    home->intake->addNSNotification(remoteNotification("ordernew", orderRecord(4)));
    sendCustom("batchnew", batchRecord(3));
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_EQ(home->second(), kTitleStopWork);
    EXPECT_FALSE(home->cardShown());
    EXPECT_EQ(home->card->remarkLabel->text(), QStringLiteral("earlier"));
    EXPECT_TRUE(spoken().isEmpty());
    EXPECT_TRUE(logHas("cannot be shown"));

    // The next offer is still taken.
    sendCustom("ordernew", orderRecord(3));
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_TRUE(home->cardShown());
}

// A job status names its job when its record carries the job's id ("extras" on the custom
// path, "data" on the remote path): the notification goes with it; otherwise with nothing.
TEST_F(Intake, JobStatusesGoWithTheirJobsId) {
    // An id given as text or as a whole number names the job as text. A missing, empty or
    // fractional id, a non-object record, or no record names nothing.
    const struct {
        const char* what;
        QVariant record;
        QVariant named;  // invalid: the notification names no job
    } cases[] = {
        {"text id", QVariantMap{{"id", "5008"}, {"state", 4}}, "5008"},
        {"number id", QJsonObject{{"id", 5009}, {"state", 5}}, "5009"},
        {"no id", QVariantMap{{"state", 4}}, QVariant()},
        {"empty id", QVariantMap{{"id", ""}}, QVariant()},
        {"fractional id", QVariantMap{{"id", 5.5}}, QVariant()},
        {"record not an object", QVariant("5010"), QVariant()},
        {"no record", QVariant(), QVariant()},
    };
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    // seen collects every notification of the four job-status names, registered under watcher.
    QList<platform::Notification> seen;
    QObject watcher;
    for (const char* name : {"orderCancel", "businessConfirm", "businessChange", "businessFinish"})
        platform::NotificationCenter::defaultCenter().addObserver(
            &watcher, QString::fromLatin1(name),
            [&seen](const platform::Notification& n) { seen << n; });
    // 2 paths × 7 cases × 4 types make 56 runs, and each run must post exactly one notification.
    for (bool remote : {true, false}) {
        for (const auto& c : cases) {
            for (const char* type :
                 {"businesscancel", "businessconfirm", "businesschange", "businessfinish"}) {
                SCOPED_TRACE(std::string(c.what) + " " + type + (remote ? " remote" : " custom"));
                seen.clear();
                if (remote)
                    home->intake->addNSNotification(remoteNotification(type, c.record));
                else
                    sendCustom(type, c.record);
                // ASSERT ends the run here, so seen[0] is never read from an empty list.
                ASSERT_EQ(seen.size(), 1);
                // The number id 5009 must come back as the text "5009", the same as a text id.
                EXPECT_EQ(seen[0].userInfo.value("businessId"), c.named);
                // userInfo carries only businessId when the job is named, and is empty otherwise.
                EXPECT_EQ(seen[0].userInfo.size(), c.named.isValid() ? 1 : 0);
            }
        }
    }
}

// A record that names another courier than the one signed in ("postman" of an order,
// "postmanId" of a batch or a job) is dropped on both paths, whatever its kind, and logged
// as its kind; one naming the signed-in courier, or nobody, is taken as ever.
TEST_F(Intake, ARecordNamingAnotherCourierIsDropped) {
    // Signs in as courier "501" so the cases can name either that courier or another one.
    Singletonbrko::shareSingletonbrko().Id = QStringLiteral("501");
    struct Case {
        const char* contentType;
        const char* key;   // the field that names the courier; "" for none
        QJsonValue named;  // its value
        bool taken;
    } const cases[] = {
        {"ordernew", "postman", QStringLiteral("502"), false},
        {"ordernew", "postman", 502, false},
        {"ordernew", "postman", QStringLiteral("501"), true},
        {"ordernew", "postman", 501, true},
        {"ordernew", "", QJsonValue(), true},  // an open order names nobody yet
        {"ordernew", "postman", QString(), true},
        // A shape that cannot be read as the courier signed in is someone else's.
        {"ordernew", "postman", QJsonObject{{"id", "501"}}, false},
        {"ordernew", "postman", QJsonArray{501}, false},
        {"ordernew", "postman", 501.5, false},
        {"businessconfirm", "postmanId", true, false},
        {"batchnew", "postmanId", QStringLiteral("502"), false},
        {"businessnew", "postmanId", QStringLiteral("502"), false},
        {"businessconfirm", "postmanId", QStringLiteral("502"), false},
        {"businessconfirm", "postmanId", QStringLiteral("501"), true},
        {"businessfinish", "postmanId", QStringLiteral("502"), false},
        {"systemnotify", "postmanId", QStringLiteral("502"), false},
    };
    for (bool remote : {true, false}) {
        for (const Case& c : cases) {
            const QString contentType = QString::fromUtf8(c.contentType);
            SCOPED_TRACE(contentType.toStdString() + " " + c.key + "=" +
                         c.named.toVariant().toString().toStdString() +
                         (remote ? " remote" : " custom"));
            posts.clear();
            platform::SystemSound::resetForTests();
            platform::Log::startCapture();
            // CmdAction is cleared so a dropped record is seen to leave it empty, meaning the
            // courier check runs before the content type is stored.
            Singletonbrko::shareSingletonbrko().CmdAction.clear();
            OfferHome* home = makeHome();
            home->setOnDuty(true);
            const int spokenBefore = int(spoken().size());
            // Starts from the stock record for the kind, strips both courier fields, then inserts
            // only the case's key, so only that field can name a courier.
            QJsonObject record = contentType == "ordernew"   ? orderRecord(1)
                                 : contentType == "batchnew" ? batchRecord(1)
                                                             : jobRecord();
            record.remove("postman");
            record.remove("postmanId");
            if (*c.key) record.insert(QString::fromUtf8(c.key), c.named);
            if (remote)
                home->intake->addNSNotification(remoteNotification(contentType, record));
            else
                sendCustom(contentType, record);

            // Acting means the card shows, a notification is posted or a sound plays.
            const bool acted =
                home->cardShown() || !posts.isEmpty() || platform::SystemSound::playCount() > 0;
            EXPECT_EQ(acted, c.taken);
            // A taken record stores its content type; a dropped one leaves CmdAction empty.
            EXPECT_EQ(cmd(), c.taken ? contentType : QString());
            if (!c.taken) {
                EXPECT_EQ(spoken().size(), spokenBefore);
                EXPECT_EQ(home->circle(), kTitleListening);
                // Each dropped record must log exactly one "names another courier" line, and that
                // line must contain its content type.
                const QStringList lines =
                    platform::Log::captured().filter(QStringLiteral("names another courier"));
                ASSERT_EQ(lines.size(), 1);
                EXPECT_TRUE(lines[0].contains(contentType)) << lines[0].toStdString();
            }
            stacks.clear();
        }
    }
}

// With no courier signed in (the sign-in screen, a saved session the service called expired)
// nothing a push carries is shown, spoken or acted on, on either path, whatever its kind; the
// same pushes act once a courier has signed in again. Nor is the last announcement said again
// on the return to the foreground.
TEST_F(Intake, NothingReachesAPhoneWithNoCourierSignedIn) {
    // The nine kinds cover the offers, the job statuses, pass and the system notice.
    const char* const kinds[] = {"ordernew",        "batchnew",       "businessnew",
                                 "businessconfirm", "businesscancel", "businesschange",
                                 "businessfinish",  "postmanpass",    "systemnotify"};
    OfferHome* home = makeHome();
    home->setOnDuty(true);
    // An offer is first taken while signed in, and finishSpeech lets its announcement end, so
    // spokenBefore already includes it.
    home->intake->addNSNotification(remoteNotification("ordernew", orderRecord(1)));
    ASSERT_TRUE(home->cardShown());
    finishSpeech();
    const int spokenBefore = int(spoken().size());
    // Ending the platform session must also leave CourierSession signed out.
    platform::Session::shared().end(QStringLiteral("test"));  // as the expiry ends it
    ASSERT_FALSE(CourierSession::shared().isSignedIn());
    // Calling the presenter's repeat, as the notificationSpeechSynthesizer observer does, must add
    // no speech while nobody is signed in.
    home->presenter->notificationSpeechSynthesizer();
    EXPECT_EQ(spoken().size(), spokenBefore) << "the last announcement said to no one";
    stacks.clear();

    // Runs every kind signed out first, then resumes the saved sign-in and runs them again; each
    // kind must act exactly when a courier is signed in.
    for (bool signedIn : {false, true}) {
        if (signedIn) CourierSession::shared().resumeSaved();
        for (bool remote : {true, false}) {
            for (const char* kind : kinds) {
                const QString contentType = QString::fromUtf8(kind);
                SCOPED_TRACE(contentType.toStdString() + (remote ? " remote" : " custom") +
                             (signedIn ? " signed in" : " nobody signed in"));
                posts.clear();
                platform::SystemSound::resetForTests();
                Singletonbrko::shareSingletonbrko().CmdAction.clear();
                OfferHome* fresh = makeHome();
                fresh->setOnDuty(true);
                const int before = int(spoken().size());
                const QJsonObject record = contentType == "ordernew"   ? orderRecord(1)
                                           : contentType == "batchnew" ? batchRecord(1)
                                                                       : jobRecord();
                if (remote)
                    fresh->intake->addNSNotification(remoteNotification(contentType, record));
                else
                    sendCustom(contentType, record);
                // Speech counts as acting here, on top of the card, posts and sounds.
                const bool acted = fresh->cardShown() || !posts.isEmpty() ||
                                   platform::SystemSound::playCount() > 0 ||
                                   spoken().size() != before;
                EXPECT_EQ(acted, signedIn);
                EXPECT_EQ(cmd(), signedIn ? contentType : QString());
                // Signed out, a fresh home screen keeps its listening circle whatever arrives.
                if (!signedIn) EXPECT_EQ(fresh->circle(), kTitleListening);
                stacks.clear();
            }
        }
    }
}
