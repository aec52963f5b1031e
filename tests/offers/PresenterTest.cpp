// The offer on the card: fields, speech, the countdown that starts when speech ends, the
// lapse, and the repeat on return to the foreground.

#include <gtest/gtest.h>

#include "OffersTestEnv.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace offers;
using platform::ui::alpha;

namespace {

class Presenter : public OffersTestEnv {
  protected:
    OfferHome* onDutyHome() {
        OfferHome* home = makeHome();
        home->setOnDuty(true);
        return home;
    }
    // The circle's titles, one per second, for `seconds` seconds.
    QStringList titlesOver(OfferHome* home, int seconds) {
        QStringList titles;
        for (int i = 0; i < seconds; ++i) {
            advance(1000);
            titles << home->circle();
        }
        return titles;
    }
};

}  // namespace

TEST_F(Presenter, CountdownStartsWhenSpeechEndsAndTheOfferLapsesByCourierState) {
    struct Case {
        double courierState;
        const char* lapsedCircle;
        const char* lapsedSecond;
    } const cases[] = {
        {3, "听单中", "收工"},
        {2, "听单中", "收工"},
        {0, "开始接单", "拒绝"},  // the second button keeps its title
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.courierState);
        OfferHome* home = onDutyHome();
        home->courierState = c.courierState;
        sendCustom("ordernew", orderRecord(1));
        EXPECT_EQ(home->circle(), kTitleGrab);
        // Nothing counts while the announcement is spoken.
        advance(speech->durationMs(spoken().last()) - 1);
        EXPECT_EQ(home->circle(), kTitleGrab);
        EXPECT_FALSE(home->presenter->countdown().isRunning());
        advance(1);
        EXPECT_TRUE(home->presenter->countdown().isRunning());

        EXPECT_EQ(titlesOver(home, 5), (QStringList{"5", "4", "3", "2", "1"}));
        EXPECT_TRUE(home->cardShown());
        advance(1000);  // the sixth tick
        EXPECT_EQ(home->circle(), QString::fromUtf8(c.lapsedCircle));
        EXPECT_EQ(home->second(), QString::fromUtf8(c.lapsedSecond));
        EXPECT_FALSE(home->cardShown());
        EXPECT_FALSE(home->presenter->countdown().isRunning());
        advance(5000);
        EXPECT_EQ(home->circle(), QString::fromUtf8(c.lapsedCircle));
        stacks.clear();
    }
}

TEST_F(Presenter, SpeechFailureEndsLikeANormalEnd) {
    OfferHome* home = onDutyHome();
    speech->failNext(platform::SpeechError{platform::SpeechError::SynthesisFailed, "no voice"});
    sendCustom("businessnew", jobRecord());
    finishSpeech();
    advance(1000);
    EXPECT_EQ(home->circle(), QStringLiteral("5"));
}

TEST_F(Presenter, NoCountdownOnceTheCourierActed) {
    // An errand courier refuses a job offer: nothing is sent, mark is 1, and the speech's
    // end starts no countdown; card and titles stay.
    OfferHome* home = onDutyHome();
    home->courierType = 0;
    sendCustom("businessnew", jobRecord());
    home->duty->stopWorkClick(home->stopWorkButton);
    EXPECT_EQ(home->presenter->mark, 1);
    finishSpeech();
    advance(10000);
    EXPECT_EQ(home->circle(), kTitleGrab);
    EXPECT_EQ(home->second(), kTitleRefuse);
    EXPECT_TRUE(home->cardShown());
}

TEST_F(Presenter, RefusalDuringTheCountdownGoesOnToTheLapseWhenNothingIsSent) {
    OfferHome* home = onDutyHome();
    home->courierType = 0;
    sendCustom("businessnew", jobRecord());
    finishSpeech();
    advance(2000);
    EXPECT_EQ(home->circle(), QStringLiteral("4"));
    home->duty->stopWorkClick(home->stopWorkButton);
    EXPECT_EQ(titlesOver(home, 3), (QStringList{"3", "2", "1"}));
    advance(1000);
    EXPECT_EQ(home->circle(), kTitleListening);
    EXPECT_FALSE(home->cardShown());
}

TEST_F(Presenter, CardFieldsFollowTheOfferKind) {
    OfferHome* home = onDutyHome();
    OfferCard* card = home->card;
    home->intake->addNSNotification(remoteNotification("businessnew", jobRecord()));
    EXPECT_EQ(OfferCard::pictureName(card->typeImageView), QStringLiteral("fuwu_icon@3x"));
    EXPECT_EQ(card->typeLabel->text(), QStringLiteral("家政服务"));
    EXPECT_EQ(alpha(card->realTimeLabel), 0.0);
    EXPECT_EQ(alpha(card->categoryNameLabel), 1.0);
    EXPECT_EQ(card->categoryNameLabel->text(), QStringLiteral("日常保洁"));
    EXPECT_EQ(alpha(card->businessConnectionImageView), 1.0);
    EXPECT_EQ(OfferCard::pictureName(card->homepageAddressImageView),
              QStringLiteral("dizhi_icon@3x"));
    EXPECT_EQ(OfferCard::pictureName(card->addressOrPhoneImageView),
              QStringLiteral("dianhua_icon@3x"));
    EXPECT_EQ(card->endPlaceLabel->text(), QStringLiteral("13800001111"));
    EXPECT_EQ(alpha(card->endPlaceLabel), 1.0);
    // Grabbed elsewhere; the next offer is an errand order.
    home->circleButton->setText(kTitleListening);
    sendCustom("ordernew", orderRecord(1));
    EXPECT_EQ(OfferCard::pictureName(card->typeImageView), QStringLiteral("song_icon@3x"));
    EXPECT_EQ(alpha(card->realTimeLabel), 1.0);
    EXPECT_EQ(alpha(card->categoryNameLabel), 0.0);
    EXPECT_EQ(alpha(card->businessConnectionImageView), 0.0);
    EXPECT_EQ(OfferCard::pictureName(card->homepageAddressImageView), OfferCard::kOwnStartIcon);
    EXPECT_EQ(OfferCard::pictureName(card->addressOrPhoneImageView), OfferCard::kOwnEndIcon);
    EXPECT_EQ(card->startPlaceLabel->text(), QStringLiteral("金水区花园路1号"));
    EXPECT_EQ(card->endPlaceLabel->text(), QStringLiteral("二七区大学路2号"));
    EXPECT_EQ(card->priceLabel->text(), QStringLiteral("跑腿费 12.50 元"));
    // A job by the custom path hides the phone line.
    home->circleButton->setText(kTitleListening);
    sendCustom("businessnew", jobRecord());
    EXPECT_EQ(alpha(card->endPlaceLabel), 0.0);
}

TEST_F(Presenter, BatchMembersAreKeptInTheirOrder) {
    OfferHome* home = onDutyHome();
    sendCustom("batchnew", batchRecord(2, 3));
    ASSERT_EQ(home->presenter->BtachOrdersAry.size(), 3);
    EXPECT_EQ(home->presenter->BtachOrdersAry[0].ID, QStringLiteral("B7-1"));
    EXPECT_EQ(home->presenter->BtachOrdersAry[2].ID, QStringLiteral("B7-3"));
    EXPECT_EQ(home->presenter->batchOrderDetailModel.ID, QStringLiteral("B7"));
    EXPECT_EQ(home->card->remarkLabel->text(), QStringLiteral("共3单, 总共7.3公里"));
}

TEST_F(Presenter, FullTimeCouriersHearNoFee) {
    PostmanImformationHelper::manager().professionId = 1;
    OfferHome* home = onDutyHome();
    sendCustom("ordernew", orderRecord(2));
    EXPECT_EQ(spoken().last(),
              QStringLiteral("请注意,有新的订单,帮我买,本次需垫付金额为 "
                             "30.00元,从金水区花园路1号到二七区大学路2号大约3.3 公里"));
    EXPECT_EQ(home->card->priceLabel->text(), QStringLiteral("本次需垫付金额为 30.00 元"));
}

TEST_F(Presenter, ReturnToTheForegroundRepeatsOnlyWhileTheCardIsShown) {
    OfferHome* home = onDutyHome();
    sendCustom("ordernew", orderRecord(3));
    const QString announcement = spoken().last();
    finishSpeech();
    advance(2000);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post("notificationSpeechSynthesizer");
    EXPECT_EQ(spoken().size(), 2);
    EXPECT_EQ(spoken().last(), announcement);
    // Titles and countdown untouched by the repeat.
    EXPECT_EQ(home->circle(), QStringLiteral("4"));
    advance(4000);  // lapses while the repeat is spoken
    EXPECT_FALSE(home->cardShown());
    center.post("notificationSpeechSynthesizer");
    EXPECT_EQ(spoken().size(), 2);

    // A repeat of an announced offer: when it ends, the countdown starts.
    home->circleButton->setText(kTitleListening);
    sendCustom("ordernew", orderRecord(1));
    center.post("notificationSpeechSynthesizer");  // replaces the first speech
    finishSpeech();
    advance(1000);
    EXPECT_EQ(home->circle(), QStringLiteral("5"));
}

TEST_F(Presenter, TheAnnouncementIsSharedAndSpeechEndReachesTheScreenLoadedLast) {
    OfferHome* first = onDutyHome();
    OfferHome* last = onDutyHome();
    first->intake->addNSNotification(remoteNotification("ordernew", orderRecord(1)));
    EXPECT_EQ(OfferPresenter::lastOfferAnnouncement(), spoken().last());
    EXPECT_TRUE(first->cardShown());
    EXPECT_FALSE(last->cardShown());
    finishSpeech();
    advance(1000);
    // The end of speech went to the last loaded screen, whose circle reads "听单中".
    EXPECT_EQ(first->circle(), kTitleGrab);
    EXPECT_EQ(last->circle(), kTitleListening);

    // The last loaded screen repeats nothing while its card is hidden; the first repeats
    // the shared announcement.
    platform::NotificationCenter::defaultCenter().post("notificationSpeechSynthesizer");
    EXPECT_EQ(spoken().size(), 2);
}

TEST_F(Presenter, SpeechSettingsAreTheKitsParametersInOrder) {
    makeHome();
    const auto& params = platform::SpeechSynthesizer::shared().parameters();
    EXPECT_EQ(params.value(platform::SpeechKey::Speed), "50");
    EXPECT_EQ(params.value(platform::SpeechKey::Volume), "100");
    EXPECT_EQ(params.value(platform::SpeechKey::VoiceName), "xiaoyan");
    EXPECT_EQ(params.value(platform::SpeechKey::SampleRate), "8000");
    EXPECT_EQ(params.value(platform::SpeechKey::AudioPath), "tts.pcm");
}
