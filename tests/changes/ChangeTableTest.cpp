// Every change of the app's list, its answer lost, answered after the app's time limit, or
// refused: the service carries it out at most once, nothing more is sent while its outcome is
// unknown, and the screen then shows what the service holds, or the refusal's own message. Its
// answer lost and its read failing too, the screen says the list's words for it, and the same
// control sends nothing blind. A change of the list without a row fails, so the next
// change comes with its row.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>
#include <map>
#include <tuple>

#include "ChangeRow.h"
#include "core/ChangeList.h"
#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/WidgetTree.h"
#include "support/UnknownOutcome.h"

namespace change_table {

namespace {

std::map<QString, MakeRow>& registry() {
    static std::map<QString, MakeRow> rows;
    return rows;
}

QString keyOf(const QString& method, const QString& path) { return method + ' ' + path; }

}  // namespace

bool addRow(const QString& method, const QString& path, MakeRow make) {
    registry()[keyOf(method, path)] = std::move(make);
    return true;
}

MakeRow rowOf(const QString& method, const QString& path) {
    const auto found = registry().find(keyOf(method, path));
    return found == registry().end() ? MakeRow() : found->second;
}

QStringList rowKeys() {
    QStringList keys;
    for (const auto& [key, make] : registry()) keys << key;
    return keys;
}

// A helper of AppTestEnv's that the rows share whatever their world.
class Waits : public AppTestEnv {
  public:
    using AppTestEnv::processEvents;
    using AppTestEnv::waitFor;
};

bool ScreenRow::waitUntil(const std::function<bool()>& done) { return Waits::waitFor(done); }

void ScreenRow::events() { Waits::processEvents(); }

void ScreenRow::settleAll() {
    events();
    EXPECT_TRUE(waitUntil([] { return platform::RequestManager::allInFlight() == 0; }));
    events();
}

bool ScreenRow::says(const QString& text) {
    if (platform::ui::WidgetTree::findByText(screens(), text)) return true;
    for (auto* alert : platform::ui::AlertController::presentedAlerts(screens()))
        if (alert->title() == text || alert->message() == text) return true;
    // A warning view's label, shown while the view fades in and out.
    for (auto* label : screens()->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

std::string ScreenRow::shownTexts() {
    QStringList shown;
    for (auto* alert : platform::ui::AlertController::presentedAlerts(screens()))
        shown << QStringLiteral("alert \"%1\" \"%2\"").arg(alert->title(), alert->message());
    for (auto* label : screens()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) shown << label->text();
    return shown.join(QStringLiteral(" | ")).toStdString();
}

namespace {

using Param = std::tuple<int, Outcome>;

const char* nameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Lost:
            return "AnswerLost";
        case Outcome::Late:
            return "AnsweredLate";
        case Outcome::Refused:
            return "Refused";
        case Outcome::Unknown:
            return "AnswerAndReadLost";
    }
    return "";
}

}  // namespace

void PrintTo(Outcome outcome, std::ostream* os) { *os << nameOf(outcome); }

namespace {

std::string testName(const ::testing::TestParamInfo<Param>& info) {
    const changes::Listed& change = changes::list().at(std::get<0>(info.param));
    std::string name = change.method.toStdString();
    for (const QChar c : change.path) name += c.isLetterOrNumber() ? char(c.toLatin1()) : '_';
    return name + '_' + nameOf(std::get<1>(info.param));
}

class EveryChange : public ::testing::TestWithParam<Param> {};

// How often the app sent `change`, as its log tells: a request the service never recorded (held
// behind the first, say, until the app gave it up) counts too.
int sentByApp(const changes::Listed& change) {
    int sent = 0;
    for (const QString& line : platform::Log::captured()) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() >= 2 && words[0] == change.method &&
            words[1].startsWith(QLatin1String("http")) && changes::pathOf(words[1]) == change.path)
            ++sent;
    }
    return sent;
}

// One change, one outcome, in the world of its screen.
void run(ScreenRow& row, const changes::Listed& change, Outcome outcome) {
    LocalServiceFixture& service = row.local();
    const std::string path = change.path.toStdString();
    const std::string readPath = row.readPath();
    auto count = [&](const std::string& p) { return p.empty() ? 0 : service.requestsTo(p).size(); };

    ASSERT_NO_FATAL_FAILURE(row.open());
    row.settleAll();
    const size_t sent = count(path), reads = count(readPath);
    const int sentBefore = sentByApp(change);
    if (outcome == Outcome::Refused) {
        service.scriptJson(path, QStringLiteral(R"({"state":1,"msg":"%1"})")
                                     .arg(QString::fromUtf8(kRefusal))
                                     .toStdString());
    } else if (outcome == Outcome::Unknown) {
        service.script(path, unknown_outcome::carriedOut(true));
        service.scriptStatus(readPath, 502, "bad gateway", false);
    } else {
        service.script(path, unknown_outcome::carriedOut(outcome == Outcome::Lost));
        if (!readPath.empty()) service.script(readPath, unknown_outcome::heldReadBack());
    }

    ASSERT_NO_FATAL_FAILURE(row.send());
    // Still unanswered: the control sends nothing.
    row.again();
    ASSERT_TRUE(row.waitUntil([&] { return count(path) >= sent + 1; })) << "never sent";

    if (outcome == Outcome::Unknown) {
        ASSERT_TRUE(row.waitUntil([&] { return row.carriedOut(); })) << "never carried out";
        EXPECT_TRUE(row.waitUntil([&] { return count(readPath) >= reads + 1; }))
            << "the outcome is never read again";
        row.settleAll();
        EXPECT_TRUE(row.saysUnknown(change.words))
            << "the list's words are said; shown instead: " << row.shownTexts();
        // Still unknown: the same control reads again before anything goes, and the read
        // failing again, nothing goes.
        row.again();
        row.settleAll();
    } else if (outcome == Outcome::Refused) {
        row.settleAll();
        EXPECT_TRUE(row.says(QString::fromUtf8(kRefusal)))
            << "the refusal's message is shown; shown instead: " << row.shownTexts();
        EXPECT_TRUE(row.refusalChangesNothing());
    } else {
        ASSERT_TRUE(row.waitUntil([&] { return row.carriedOut(); })) << "never carried out";
        if (outcome == Outcome::Late) {
            row.events();
            row.again();  // the answer is still out there
            row.advanceBy(row.limitMs());
        }
        if (!readPath.empty()) {
            // The outcome is read again: until the read has answered nothing goes.
            EXPECT_TRUE(row.waitUntil([&] { return count(readPath) >= reads + 1; }))
                << "the outcome is never read again";
            row.events();
            row.again();
            service.releaseHeld();
        }
        row.settleAll();
    }
    EXPECT_EQ(sentByApp(change), sentBefore + 1) << "sent once";
    EXPECT_EQ(count(path), sent + 1) << "received once";
    EXPECT_TRUE(outcome == Outcome::Refused || row.carriedOut());
    if (outcome != Outcome::Unknown) row.after(outcome);
}

TEST_P(EveryChange, IsCarriedOutOnceAndEndsWhereTheCourierCanSeeIt) {
    const auto [index, outcome] = GetParam();
    const changes::Listed& change = changes::list().at(index);
    const MakeRow make = rowOf(change.method, change.path);
    ASSERT_TRUE(make) << "the change " << change.method.toStdString() << ' '
                      << change.path.toStdString() << " has no row in the table";
    const std::unique_ptr<ChangeRow> row = make();
    ScreenRow* screen = row->onScreen();
    if (!screen) {
        row->checkEntry(change.read, change.words);
        return;
    }
    if (outcome == Outcome::Unknown && screen->readPath().empty())
        GTEST_SKIP() << "nothing is read: the same as its answer lost";
    screen->begin();
    if (!::testing::Test::HasFatalFailure()) run(*screen, change, outcome);
    screen->end();
}

INSTANTIATE_TEST_SUITE_P(All, EveryChange,
                         ::testing::Combine(::testing::Range(0, int(changes::list().size())),
                                            ::testing::Values(Outcome::Lost, Outcome::Late,
                                                              Outcome::Refused, Outcome::Unknown)),
                         testName);

// Every row stands for a change of the list: a change taken off the list takes its row along.
TEST(ChangeTable, EveryRowIsAChangeOfTheList) {
    QStringList listed;
    for (const changes::Listed& change : changes::list())
        listed << keyOf(change.method, change.path);
    for (const QString& key : rowKeys()) EXPECT_TRUE(listed.contains(key)) << key.toStdString();
}

}  // namespace

}  // namespace change_table
