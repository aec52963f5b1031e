#pragma once
// A row of the table of changes: how one change of the list is made on its screen against the
// local service, and how to read what it left there. Each row lives in the world of the
// screen's own tests (their test environment, set up and torn down as they do), so that the
// table drives every screen the way its tests already do.
//
// Rows register themselves by method and path; the table runs every change of the app's list
// and fails for a change that has no row.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/net/RequestManager.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

namespace change_table {

// How the service ends the change.
enum class Outcome {
    Lost,     // carried out, its answer lost on the way
    Late,     // carried out, answered after the app's time limit
    Refused,  // refused with a message, not carried out
    Unknown,  // carried out, its answer lost, and the read that tells fails too
};
void PrintTo(Outcome outcome, std::ostream* os);

// The message every refusal of the table carries.
inline constexpr const char* kRefusal = "今日操作已达上限，请明天再试";

class ScreenRow;

class ChangeRow {
  public:
    virtual ~ChangeRow() = default;
    // The row that drives the change on its screen; null for a change without a screen of its
    // own, whose list entry says how it ends (checked by checkEntry).
    virtual ScreenRow* onScreen() { return nullptr; }
    virtual void checkEntry(const QString& read, const QString& words) {
        (void)read;
        (void)words;
    }
};

class ScreenRow : public ChangeRow {
  public:
    ScreenRow* onScreen() override { return this; }

    // The screen's world, as its own tests set it up and tear it down.
    virtual void begin() = 0;
    virtual void end() = 0;

    // Brings the service into the state the change needs and the screen on top, ready.
    virtual void open() = 0;
    // The courier's taps that send the change; the last one runs no event, so that the change
    // is unanswered when it returns.
    virtual void send() = 0;
    // The same control once more (a tap, or its action where the tap cannot reach it).
    virtual void again() = 0;
    // Whether the service holds the change.
    virtual bool carriedOut() = 0;
    // Whether a refused change left the service as it was (where carriedOut() reads only
    // that the change was received, the refusal cannot be told apart by it).
    virtual bool refusalChangesNothing() { return !carriedOut(); }
    // What the screen shows once the change has ended (the refusal's message and, where nothing
    // tells, the list's words are checked by the table).
    virtual void after(Outcome outcome) = 0;
    // Whether the screen says the words of the list for an outcome nobody can tell.
    virtual bool saysUnknown(const QString& words) { return says(words); }
    // The read the screen makes when the outcome is unknown ("" none): it is held at the
    // service until the control has been tried again meanwhile.
    virtual std::string readPath() const { return {}; }
    // The app's time limit for this change.
    virtual qint64 limitMs() const { return platform::RequestManager::kTimeoutMs; }

    // The world's service and window, its clock and its events.
    virtual LocalServiceFixture& local() = 0;
    virtual QWidget* screens() = 0;
    virtual void advanceBy(qint64 ms) = 0;
    static bool waitUntil(const std::function<bool()>& done);
    static void events();
    // Every request of the app answered or given up, its reply handled.
    static void settleAll();
    // Whether `text` is shown: a widget's text (a warning's while it fades), or an alert's
    // title or message.
    bool says(const QString& text);
    // What the window shows in words now (alerts' titles and messages, shown labels), for a
    // failure's message.
    std::string shownTexts();
};

// A row in the world of `Env` (a test environment deriving from AppTestEnv with a `service`
// and a `window`).
template <class Env>
class EnvRow : public Env, public ScreenRow {
  public:
    void TestBody() override {}
    void begin() override { Env::SetUp(); }
    void end() override { Env::TearDown(); }
    LocalServiceFixture& local() override { return *this->service; }
    QWidget* screens() override { return this->window.get(); }
    void advanceBy(qint64 ms) override { this->advance(ms); }
};

using MakeRow = std::function<std::unique_ptr<ChangeRow>()>;
// Registers the row of `method` `path`; returns true (for a static initialiser).
bool addRow(const QString& method, const QString& path, MakeRow make);
// The row of a change, empty when it has none.
MakeRow rowOf(const QString& method, const QString& path);
QStringList rowKeys();

template <class Row>
bool addRow(const char* method, const char* path) {
    return addRow(QString::fromLatin1(method), QString::fromLatin1(path),
                  [] { return std::make_unique<Row>(); });
}

}  // namespace change_table
