/*
 * Exercises the shared speech synthesizer against a fake backend driven by the virtual clock and
 * against the espeak backend that writes PCM into the data directory, plus the Chinese numeral
 * reader and the utility's app id. Each fixture test resets the singleton synthesizer and installs
 * a RecordingDelegate that logs every completion's error code and clock time. The tests then
 * advance the clock and check when, how often and with which code completions arrive. With the
 * fake backend, lengths follow from character counts at 100 ms each. Espeak tests first wait for
 * the worker to finish, since synthesis runs while the virtual clock stands still.
 */
#include <QFile>
#include <QtEndian>

#include "KitsFixture.h"
#include "platform/speech/ChineseNumerals.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/FakeSpeechBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/SpeechUtility.h"

using namespace platform;

namespace {

// Records each completion in arrival order, the error code in ends and the virtual clock's time in
// endTimes, so tests can check count, order and timing together; a normal end shows up here as
// code 0.
struct RecordingDelegate : QObject, SpeechSynthesizerDelegate {
    void onCompleted(const SpeechError& error) override {
        ends << error.code;
        endTimes << Clock::shared().nowMs();
    }
    QList<int> ends;
    QList<qint64> endTimes;
};

class SpeechTest : public KitsTest {
  protected:
    void SetUp() override {
        KitsTest::SetUp();
        // The synthesizer is a process-wide singleton, so it is reset before each test to drop
        // what an earlier test left, then pointed at this test's delegate.
        synth().resetForTests();
        synth().setDelegate(&delegate);
    }
    void TearDown() override {
        // Reset before the base teardown so the singleton carries nothing from this test into the
        // next.
        synth().resetForTests();
        KitsTest::TearDown();
    }
    static SpeechSynthesizer& synth() { return SpeechSynthesizer::shared(); }
    // The first test checks that volume, voice name and audio path reach the backend under its own
    // key names; the espeak tests rely on the 8000 Hz rate and the tts.pcm file name set here.
    void loadKitParameters() {
        synth().setParameter("50", SpeechKey::Speed);
        synth().setParameter("100", SpeechKey::Volume);
        synth().setParameter("xiaoyan", SpeechKey::VoiceName);
        synth().setParameter("8000", SpeechKey::SampleRate);
        synth().setParameter("tts.pcm", SpeechKey::AudioPath);
    }
    RecordingDelegate delegate;
};

// Nine characters at 100 ms give 900 ms: at 899 ms nothing has ended, the next millisecond brings
// exactly one completion with code 0 stamped 900 ms after start, and 10 s more adds none.
TEST_F(SpeechTest, SpeechEndsOnceWhenTheClockReachesItsLength) {
    FakeSpeechBackend& fake = installFakeSpeechBackend(100);
    loadKitParameters();
    const qint64 start = clock->nowMs();
    synth().startSpeaking("请注意,有新的订单");  // 9 characters: 900 ms

    EXPECT_TRUE(synth().isSpeaking());
    clock->advance(899);
    EXPECT_TRUE(delegate.ends.isEmpty());
    EXPECT_TRUE(synth().isSpeaking());
    clock->advance(1);
    ASSERT_EQ(delegate.ends, QList<int>{0});
    EXPECT_EQ(delegate.endTimes[0] - start, 900);
    EXPECT_FALSE(synth().isSpeaking());
    clock->advance(10000);
    EXPECT_EQ(delegate.ends.size(), 1);
    // The kit's parameters reach the backend exactly as given.
    EXPECT_EQ(fake.parameters[0].value("volume"), "100");
    EXPECT_EQ(fake.parameters[0].value("voice_name"), "xiaoyan");
    EXPECT_EQ(fake.parameters[0].value("tts_audio_path"), "tts.pcm");
}

// Stopping 100 ms into a 300 ms speech ends it at once, and the time at which it would have
// finished passes with no completion.
TEST_F(SpeechTest, StoppingRaisesNoEndOfSpeech) {
    installFakeSpeechBackend(100);
    synth().startSpeaking("请注意");
    clock->advance(100);
    synth().stopSpeaking();
    EXPECT_FALSE(synth().isSpeaking());
    clock->advance(10000);
    EXPECT_TRUE(delegate.ends.isEmpty());
}

// The first text of 8 characters would end at 800 ms; replacing it at 500 ms with 3 characters
// also ends at 500 + 300 = 800 ms, so the single completion belongs to the second text, although
// the backend was given both.
TEST_F(SpeechTest, StartingWhileSpeakingReplacesTheTextWithoutAnEndForIt) {
    FakeSpeechBackend& fake = installFakeSpeechBackend(100);
    const qint64 start = clock->nowMs();
    synth().startSpeaking("第一条通知的文字");  // 800 ms
    clock->advance(500);
    synth().startSpeaking("第二条");  // 300 ms from now
    clock->advance(10000);

    ASSERT_EQ(delegate.ends.size(), 1);
    EXPECT_EQ(delegate.endTimes[0] - start, 800);
    EXPECT_EQ(fake.spoken, QStringList({"第一条通知的文字", "第二条"}));
    EXPECT_EQ(synth().currentText(), "第二条");
}

// A backend failure and a whitespace-only text each end with their own error code instead of 0.
// These ends arrive only once the clock runs, even by advance(0), and in the order the speeches
// were started.
TEST_F(SpeechTest, FailuresEndLikeSpeechWithTheirError) {
    FakeSpeechBackend& fake = installFakeSpeechBackend(100);
    fake.failNext({SpeechError::SynthesisFailed, "no voice"});
    synth().startSpeaking("请注意");
    EXPECT_TRUE(delegate.ends.isEmpty()) << "never from inside startSpeaking";
    clock->advance(0);
    synth().startSpeaking("   ");
    clock->advance(0);
    EXPECT_EQ(delegate.ends, QList<int>({SpeechError::SynthesisFailed, SpeechError::EmptyText}));
}

// The delegate is looked up at end time, so after a switch mid-speech the end goes to the
// replacement; a delegate destroyed while set leaves the synthesizer with none, as the check on
// delegate() shows.
TEST_F(SpeechTest, EndGoesToTheLastDelegateAndNeverToADestroyedOne) {
    installFakeSpeechBackend(100);
    RecordingDelegate later;
    synth().startSpeaking("一二");
    synth().setDelegate(&later);
    clock->advance(200);
    EXPECT_TRUE(delegate.ends.isEmpty());
    EXPECT_EQ(later.ends.size(), 1);

    {
        RecordingDelegate gone;
        synth().setDelegate(&gone);
    }
    synth().startSpeaking("一二");
    clock->advance(200);  // no delegate left: nothing to call, nothing crashes
    EXPECT_EQ(synth().delegate(), nullptr);
}

// Real synthesis: tts.pcm is read as 16-bit little-endian samples, two bytes each, at 8000 per
// second, and the end is expected exactly the file's duration after synthesis finished.
TEST_F(SpeechTest, EspeakWritesEightKilohertzPcmAndEndsAfterItsLength) {
    auto owned = std::make_unique<EspeakBackend>();
    EspeakBackend& espeak = *owned;
    synth().setBackend(std::move(owned));
    loadKitParameters();
    synth().startSpeaking("请注意,有新的订单,帮我送,跑腿费用为12.50元,从金水区到二七区大约3.5公里");
    // The synthesis runs on a worker; the virtual clock stands still meanwhile.
    const qint64 start = clock->nowMs();
    // start was taken before this wait and the virtual clock does not move during it, so the
    // duration below is measured from the same instant.
    ASSERT_TRUE(waitFor([&] { return !espeak.isSynthesizing(); }));
    EXPECT_TRUE(synth().isSpeaking());

    QFile file(DataDirectory::filePath("tts.pcm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pcm = file.readAll();
    ASSERT_EQ(pcm.size() % 2, 0);
    const qint64 samples = pcm.size() / 2;
    // Rounds up to whole milliseconds: 24001 samples give (24001000 + 7999) / 8000 = 3001 ms.
    const qint64 durationMs = (samples * 1000 + 7999) / 8000;
    EXPECT_GT(durationMs, 3000);  // a sentence of this length takes seconds to say
    EXPECT_LT(durationMs, 30000);

    // Loud, but never at full scale (the kit asks for volume 100).
    int peak = 0;
    // Peak absolute sample; 16-bit full scale is 32767 (32768 on the negative side), so the bounds
    // ask for loud audio that stays below full scale.
    for (qint64 i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + 2 * i))));
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32000);

    // One millisecond short of the rounded duration nothing has ended; the next millisecond brings
    // the single completion.
    clock->advance(durationMs - 1);
    EXPECT_TRUE(delegate.ends.isEmpty());
    clock->advance(1);
    ASSERT_EQ(delegate.ends, QList<int>{0});
    EXPECT_EQ(delegate.endTimes[0] - start, durationMs);
}

// Four requests come before the worker finishes: a long text, a stop, then two short texts. Only
// the last one's audio reaches the audio-written handler, and only it produces a completion, with
// code 0.
TEST_F(SpeechTest, EspeakDropsASpeechStoppedOrReplacedDuringSynthesis) {
    auto owned = std::make_unique<EspeakBackend>();
    EspeakBackend& espeak = *owned;
    synth().setBackend(std::move(owned));
    QStringList written;
    // Records the duration of each audio written, so the list's size tells how many syntheses were
    // kept.
    espeak.setAudioWrittenHandler([&](const QString&, const EspeakBackend::Audio& audio) {
        written << QString::number(audio.durationMs());
    });
    synth().startSpeaking("第一条很长的通知,有新的订单,帮我送,从金水区到二七区");
    synth().stopSpeaking();
    synth().startSpeaking("好");
    synth().startSpeaking("你好");
    ASSERT_TRUE(waitFor([&] { return !espeak.isSynthesizing(); }));
    clock->advance(60000);

    EXPECT_EQ(written.size(), 1) << "only the last speech's audio is written";
    EXPECT_EQ(delegate.ends, QList<int>{0});
}

TEST_F(SpeechTest, EspeakHonoursSampleRateAndKeepsTheAudioInsideTheDataDirectory) {
    EspeakBackend::Audio audio;
    QString error;
    ASSERT_TRUE(EspeakBackend::synthesize("你好", {{"sample_rate", "16000"}}, &audio, &error))
        << error.toStdString();
    EXPECT_EQ(audio.sampleRate, 16000);
    EXPECT_EQ(EspeakBackend::sampleRate({{"sample_rate", "44100"}}), 8000);

    // Both a path climbing upward and an absolute path keep only their last component, evil.pcm,
    // under the data directory.
    for (const QString& asked :
         {QStringLiteral("../../etc/evil.pcm"), QStringLiteral("/tmp/evil.pcm")})
        EXPECT_EQ(EspeakBackend::audioFilePath({{"tts_audio_path", asked}}),
                  DataDirectory::filePath("evil.pcm"));
    // An empty value, a bare parent reference and a folder name ending in a slash leave no file
    // name, so the default tts.pcm is used.
    for (const QString& asked : {QString(), QStringLiteral(".."), QStringLiteral("dir/")})
        EXPECT_EQ(EspeakBackend::audioFilePath({{"tts_audio_path", asked}}),
                  DataDirectory::filePath("tts.pcm"));
}

// Six bytes are three samples; the copy has a 44-byte header with the sample rate 8000 at offset
// 24, 16 bits per sample at offset 34 and the data size 6 at offset 40, followed by the PCM
// unchanged.
TEST_F(SpeechTest, WavCopyCarriesThePcmWithAMatchingHeader) {
    const QByteArray pcm("\x01\x00\xff\x7f\x00\x80", 6);
    const QByteArray wav = EspeakBackend::wav(pcm, 8000);
    ASSERT_EQ(wav.size(), 44 + pcm.size());
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), 6u);
    EXPECT_EQ(wav.mid(44), pcm);
}

// Numbers inside text are read aloud: integer parts as amounts with place words and one 零 for
// skipped places (1005 is 一千零五), 10 as 十 without a leading 一, and decimals digit by digit keeping
// trailing zeros. Leading-zero numbers like 0371 and an eleven-digit run are read digit by digit.
// A point with no digits after it stays as it is.
TEST(ChineseNumerals, ReadsAmountsAsASpeakerWould) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"12.50", "十二点五零"},
        {"3.5", "三点五"},
        {"0.5", "零点五"},
        {"0", "零"},
        {"7", "七"},
        {"10", "十"},
        {"12", "十二"},
        {"20", "二十"},
        {"101", "一百零一"},
        {"110", "一百一十"},
        {"1200", "一千二百"},
        {"1005", "一千零五"},
        {"1050", "一千零五十"},
        {"10000", "一万"},
        {"10005", "一万零五"},
        {"10500", "一万零五百"},
        {"150000", "十五万"},
        {"99999999", "九千九百九十九万九千九百九十九"},
        {"0371", "零三七一"},
        {"13800138000", "一三八零零一三八零零零"},
        {"跑腿费用为12.50元,大约3.5公里", "跑腿费用为十二点五零元,大约三点五公里"},
        {"共3个订单, 总里程为12.0公里", "共三个订单, 总里程为十二点零公里"},
        {"花园路88号", "花园路八十八号"},
        {"结尾3.", "结尾三."},
        {"没有数字", "没有数字"},
        {"", ""},
    };
    // The input is streamed on failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(chineseNumerals(QString::fromUtf8(c.in)).toStdString(), std::string(c.out))
            << c.in;
}

// The app id is taken from the appid value of the init text; the utility is reset afterwards so
// later tests start without one.
TEST(SpeechUtility, KeepsTheAppIdOfItsInitialisationText) {
    SpeechUtility::createUtility(QStringLiteral("appid=%1").arg("12345678"));
    ASSERT_NE(SpeechUtility::getUtility(), nullptr);
    EXPECT_EQ(SpeechUtility::getUtility()->appId(), "12345678");
    SpeechUtility::resetForTests();
}

}  // namespace
