#pragma once
// The app's one source of time. Every timer, delayed action, animation and pause
// goes through here, so tests and drive scripts can run the app on a virtual clock.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

class Clock {
  public:
    using Callback = std::function<void()>;
    using Id = quint64;

    virtual ~Clock() = default;

    // The clock in use. Production runs on the real clock; tests install a virtual one.
    static Clock& shared();
    static void setShared(std::unique_ptr<Clock> clock);

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Runs `callback` once, `delayMs` from now, on the main thread. Returns a handle for cancel().
    virtual Id schedule(qint64 delayMs, Callback callback) = 0;
    virtual void cancel(Id id) = 0;

    // Blocks the caller for `ms` (the start-up pause). On a virtual clock time simply moves on.
    virtual void pause(qint64 ms) = 0;

    virtual bool isVirtual() const { return false; }
};

class RealClock : public Clock {
  public:
    RealClock();
    ~RealClock() override;
    qint64 nowMs() const override;
    Id schedule(qint64 delayMs, Callback callback) override;
    void cancel(Id id) override;
    void pause(qint64 ms) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time that moves only when advance() says so; due callbacks fire in time order
// (ties in scheduling order), each seeing nowMs() at its own due time.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(qint64 startMs = 1781409600000);  // 2026-06-14 04:00 UTC
    ~VirtualClock() override;
    qint64 nowMs() const override { return now_; }
    Id schedule(qint64 delayMs, Callback callback) override;
    void cancel(Id id) override;
    void pause(qint64 ms) override { advance(ms); }
    bool isVirtual() const override { return true; }

    void advance(qint64 ms);
    // Advances to and fires the next due callback; false when nothing is scheduled.
    bool runNext();
    int pendingCount() const;
    qint64 nextDueMs() const;  // -1 when nothing is scheduled

  private:
    struct Entry {
        qint64 due;
        Id id;
        Callback callback;
    };
    qint64 now_;
    std::vector<Entry> entries_;
};

// Installs a virtual clock as the shared one and returns it.
VirtualClock& installVirtualClock(qint64 startMs = 1781409600000);

// A delayed action tied to a context object: it does not run once the context is destroyed.
Clock::Id after(qint64 delayMs, QObject* context, Clock::Callback callback);

// A timer on the shared clock, owned by an object (its destruction stops it).
// Repeating timers fire every interval until stopped, like a scheduled run-loop timer.
class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    void start(qint64 intervalMs, bool repeating, std::function<void()> onFire);
    void stop();  // "invalidate"
    bool isActive() const { return active_; }
    qint64 interval() const { return interval_; }

  private:
    void arm();
    void fire();
    qint64 interval_ = 0;
    bool repeating_ = false;
    bool active_ = false;
    Clock::Id pending_ = 0;
    quint64 generation_ = 0;
    std::function<void()> onFire_;
};

}  // namespace platform
