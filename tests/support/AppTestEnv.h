#pragma once
// A fresh world for each test: a temporary data directory, a virtual clock, empty user
// defaults and cookies, fresh holders and notification observers, captured log lines.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/clock/Clock.h"

class AppTestEnv : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the virtual clock and lets queued events run.
    void advance(qint64 ms);
    // Processes events (network replies, queued calls) until `done` holds or
    // `realMs` of real time pass. Returns whether it held.
    static bool waitFor(const std::function<bool()>& done, int realMs = 5000);
    static void processEvents();

    QString dataDir() const { return dir_->path(); }
    platform::VirtualClock* clock = nullptr;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};
