#pragma once
// A fresh world for each test: a temporary data directory, a virtual clock, empty user
// defaults and cookies, fresh holders and notification observers, captured log lines.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/clock/Clock.h"

class QWidget;

class AppTestEnv : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the virtual clock and lets queued events run.
    void advance(qint64 ms);
    // Processes events (network replies, queued calls) until `done` holds. Returns whether
    // it held; it gives up only after a real time longer than any a loaded machine needs
    // (just under ctest's own time-out), so a test waits on its condition, never on a clock.
    static constexpr int kPatienceMs = 240 * 1000;
    static bool waitFor(const std::function<bool()>& done, int realMs = kPatienceMs);
    // Every request sent so far has been answered and its reply handled: what could have
    // been sent by now has been, so "nothing sent" can be asserted.
    static bool nothingInFlight();
    static void processEvents();
    // Taps the widget named `name` under `root` as a finger does and runs no event: the
    // caller reads what the tap itself did (the overlay it put up) before a quick reply can
    // be handled and undo it. False, and a failure, when the widget cannot take the tap.
    static bool tapWithoutEvents(const QWidget* root, const QString& name);

    QString dataDir() const { return dir_->path(); }
    platform::VirtualClock* clock = nullptr;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};
