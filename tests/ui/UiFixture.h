#pragma once
// A phone window on a fresh virtual clock, and a screen that records its life cycle.

#include "platform/clock/Clock.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]";
}

namespace uitest {

// Records "name.hook:animated" for each life-cycle hook into a shared log.
class Probe : public platform::ui::ViewController {
  public:
    Probe(const QString& name, QStringList* log, QObject* parent = nullptr)
        : ViewController(parent), name_(name), log_(log) {
        setTitle(name);
    }

  protected:
    void viewDidLoad() override { *log_ << name_ + QStringLiteral(".load"); }
    void viewWillAppear(bool a) override { record("willAppear", a); }
    void viewDidAppear(bool a) override { record("didAppear", a); }
    void viewWillDisappear(bool a) override { record("willDisappear", a); }
    void viewDidDisappear(bool a) override { record("didDisappear", a); }

  private:
    void record(const char* hook, bool animated) {
        *log_ << QStringLiteral("%1.%2:%3").arg(name_, QLatin1String(hook)).arg(animated ? 1 : 0);
    }
    QString name_;
    QStringList* log_;
};

// Runs the deferred deletions (deleteLater and queued purges) without a running loop.
inline void flushEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = &platform::installVirtualClock();
        window = std::make_unique<platform::ui::PhoneWindow>();
    }
    void TearDown() override {
        window.reset();
        flushEvents();
    }
    platform::VirtualClock* clock = nullptr;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    QStringList log;
};

}  // namespace uitest
