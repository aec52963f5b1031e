#include "KitsFixture.h"
#include "platform/dial/Dialler.h"

using namespace platform;

namespace {

class DiallerTest : public KitsTest {
  protected:
    void SetUp() override {
        KitsTest::SetUp();
        // Reset after the base set-up, so each test starts from an empty list of recorded numbers.
        Dialler::resetForTests();
    }
    void TearDown() override {
        Dialler::resetForTests();
        KitsTest::TearDown();
    }
};

// Only phone characters reach the dialler; everything else is refused and logged, and
// nothing is recorded for it.
TEST_F(DiallerTest, OnlyPhoneCharactersAreDialled) {
    const struct {
        QString address;
        bool dialled;
    } cases[] = {
        {"tel://13800000000", true},
        {"tel://+86-10-6552-9988", true},
        {"tel://*21#", true},
        {"tel:010-12345678", true},
        {"tel://138 0000 0000", false},
        {"tel://13800000000;ext=1", false},
        {"tel://13800000000?body=x", false},
        {"tel://../../etc/passwd", false},
        {"tel://１３８", false},  // full-width digits
        {"tel://13800000000\n", false},
        {"sms://13800000000", false},
        {"http://example.org/13800000000", false},
        {"13800000000", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // Restarted for each case, so logContains below sees only the lines of this address.
        Log::startCapture();
        EXPECT_EQ(Dialler::openUrl(c.address), c.dialled) << c.address.toStdString();
        if (c.dialled) {
            QString number = c.address.mid(c.address.indexOf(':') + 1);
            while (number.startsWith('/')) number.remove(0, 1);
            expected << "tel://" + number;
        } else {
            EXPECT_TRUE(logContains("dial: refused")) << c.address.toStdString();
        }
    }
    // Only accepted addresses are recorded, in the order they were dialled.
    EXPECT_EQ(Dialler::dialled(), expected);
}

TEST_F(DiallerTest, AnAbsentOrEmptyNumberDialsNothing) {
    // A null string, an empty string and the literal text "(null)" all count as no number.
    for (const QString& number : {QString(), QString(""), QString("(null)")}) {
        Log::startCapture();
        EXPECT_FALSE(Dialler::dial(number));
        EXPECT_TRUE(logContains("dial: no number")) << number.toStdString();
    }
    // A scheme with nothing after it is refused too, and nothing has been recorded up to here.
    EXPECT_FALSE(Dialler::openUrl(QStringLiteral("tel://")));
    EXPECT_TRUE(Dialler::dialled().isEmpty());

    EXPECT_TRUE(Dialler::dial("13912345678"));
    EXPECT_EQ(Dialler::dialled(), QStringList{"tel://13912345678"});
    // Headless runs never hand a number to the desktop; they only record it.
    EXPECT_TRUE(logContains("dial: a number of 11 characters (recorded)"));
}

// The log says that a number was dialled, never which (not even its last digits); the
// dialler itself gets the whole number.
TEST_F(DiallerTest, TheLogShowsNoDigitOfTheNumber) {
    const struct {
        QString address, logged;
    } cases[] = {
        {"tel://13700000007", "dial: a number of 11 characters (recorded)"},
        {"TEL://13700000007", "dial: a number of 11 characters (recorded)"},
        {"tel:010-12345678", "dial: a number of 12 characters (recorded)"},
        {"tel://+86-137-0000-0007", "dial: a number of 17 characters (recorded)"},
        {"tel://4008", "dial: a number of 4 characters (recorded)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Log::startCapture();
        ASSERT_TRUE(Dialler::openUrl(c.address));
        EXPECT_EQ(Log::captured(), QStringList{c.logged});
    }
    // The first case was recorded with all of its digits, even though the log showed none of them.
    EXPECT_EQ(Dialler::dialled().value(0), "tel://13700000007");
}

}  // namespace
