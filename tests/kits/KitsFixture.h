#pragma once
// A fresh world for each kit test: a temporary data directory, a virtual clock, no
// observers, default settings, captured log lines.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"

class KitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        platform::DataDirectory::set(dir_->path());
        clock = &platform::installVirtualClock();
        platform::NotificationCenter::defaultCenter().resetForTests();
        platform::Settings::shared().resetForTests();
        platform::Log::startCapture();
    }
    void TearDown() override {
        platform::Log::stopCapture();
        platform::NotificationCenter::defaultCenter().resetForTests();
        platform::Settings::shared().resetForTests();
    }

    // Lets queued calls from other threads run until `done` holds; gives up after
    // `realMs` of real time (for real network traffic only, never for app timing).
    static bool waitFor(const std::function<bool()>& done, int realMs = 240 * 1000) {
        QDeadlineTimer deadline(realMs);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    static bool logContains(const QString& part) {
        for (const QString& line : platform::Log::captured())
            if (line.contains(part)) return true;
        return false;
    }

    QString dataDir() const { return dir_->path(); }
    platform::VirtualClock* clock = nullptr;

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};
