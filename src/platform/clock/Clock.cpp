/*
 * Holds the process-wide clock and two kinds of it: RealClock, built on single-shot Qt timers
 * owned by an internal QObject, and VirtualClock, which keeps a list of due entries and fires them
 * only when told to. Every clock takes its handles from one shared counter. after() and Timer
 * build on Clock::shared() and hold QPointer guards, so their callbacks are skipped once their
 * context or timer is destroyed; Timer also tags each arming with a generation.
 */
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace platform {

namespace {
// Handles are unique across the clocks of a process, not only within one: a timer armed on
// a clock since replaced (tests install a fresh one for each test) cancels nothing of the
// clock in use.
Clock::Id nextId() {
    static std::atomic<Clock::Id> next{1};
    return next++;
}

std::unique_ptr<Clock>& sharedSlot() {
    // The slot is allocated and never freed, so no static destructor runs on it at process exit.
    static std::unique_ptr<Clock>& clock = *new std::unique_ptr<Clock>;
    return clock;
}
}  // namespace

Clock& Clock::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<RealClock>();
    return *slot;
}

void Clock::setShared(std::unique_ptr<Clock> clock) { sharedSlot() = std::move(clock); }

VirtualClock& installVirtualClock(qint64 startMs) {
    auto clock = std::make_unique<VirtualClock>(startMs);
    VirtualClock& ref = *clock;
    Clock::setShared(std::move(clock));
    return ref;
}

// ---- real clock

struct RealClock::Impl {
    QObject owner;
    std::unordered_map<Id, QTimer*> timers;
};

RealClock::RealClock() : d(std::make_unique<Impl>()) {}
RealClock::~RealClock() = default;

qint64 RealClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

Clock::Id RealClock::schedule(qint64 delayMs, Callback callback) {
    const Id id = nextId();
    auto* timer = new QTimer(&d->owner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    d->timers.emplace(id, timer);
    QObject::connect(timer, &QTimer::timeout, &d->owner,
                     [this, id, timer, cb = std::move(callback)] {
                         // The entry is removed before the callback runs, so a cancel of this id
                         // from inside the callback finds nothing.
                         d->timers.erase(id);
                         timer->deleteLater();
                         cb();
                     });
    timer->start(static_cast<int>(std::max<qint64>(0, delayMs)));
    return id;
}

void RealClock::cancel(Id id) {
    auto it = d->timers.find(id);
    // An id already fired, already cancelled or handed out by another clock is ignored.
    if (it == d->timers.end()) return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

void RealClock::pause(qint64 ms) {
    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, ms)));
}

// ---- virtual clock

VirtualClock::VirtualClock(qint64 startMs) : now_(startMs) {}
VirtualClock::~VirtualClock() = default;

Clock::Id VirtualClock::schedule(qint64 delayMs, Callback callback) {
    const Id id = nextId();
    // A negative delay counts as zero: the entry is due at now_.
    entries_.push_back({now_ + std::max<qint64>(0, delayMs), id, std::move(callback)});
    return id;
}

void VirtualClock::cancel(Id id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

int VirtualClock::pendingCount() const { return static_cast<int>(entries_.size()); }

qint64 VirtualClock::nextDueMs() const {
    if (entries_.empty()) return -1;
    auto it =
        std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            // Ties on due go to the lower id, so callbacks due at the same time run in scheduling
            // order.
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
    return it->due;
}

bool VirtualClock::runNext() {
    if (entries_.empty()) return false;
    auto it =
        std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
    Entry entry = std::move(*it);
    entries_.erase(it);
    if (entry.due > now_) now_ = entry.due;
    entry.callback();
    return true;
}

void VirtualClock::advance(qint64 ms) {
    const qint64 target = now_ + std::max<qint64>(0, ms);
    for (;;) {
        const qint64 due = nextDueMs();
        // Callbacks scheduled by a callback within the window run in this loop too: advance(100)
        // from 0, with one due at 30 that schedules another 50 later, runs both, at 30 and 80,
        // then leaves now_ at 100.
        if (due < 0 || due > target) break;
        runNext();
    }
    now_ = target;
}

// ---- helpers

Clock::Id after(qint64 delayMs, QObject* context, Clock::Callback callback) {
    QPointer<QObject> guard(context);
    return Clock::shared().schedule(delayMs, [guard, context, cb = std::move(callback)] {
        // A null context guards nothing: only a context that was given and has since been
        // destroyed skips the callback.
        if (context && !guard) return;
        cb();
    });
}

Timer::Timer(QObject* parent) : QObject(parent) {}
Timer::~Timer() { stop(); }

void Timer::start(qint64 intervalMs, bool repeating, std::function<void()> onFire) {
    stop();
    interval_ = intervalMs;
    repeating_ = repeating;
    onFire_ = std::move(onFire);
    active_ = true;
    arm();
}

void Timer::stop() {
    if (pending_) Clock::shared().cancel(pending_);
    pending_ = 0;
    active_ = false;
    // Bumping the generation makes any callback still queued for the old arming return at once.
    ++generation_;
}

void Timer::arm() {
    const quint64 gen = generation_;
    QPointer<Timer> self(this);
    pending_ = Clock::shared().schedule(interval_, [self, gen] {
        if (!self || self->generation_ != gen) return;
        self->pending_ = 0;
        self->fire();
    });
}

void Timer::fire() {
    // A repeating timer is re-armed before its callback runs, so a stop() or start() from the
    // callback cancels or replaces that new arming.
    if (!repeating_)
        active_ = false;
    else
        arm();
    // Hold a copy: the callback may restart or stop this timer.
    auto callback = onFire_;
    if (callback) callback();
}

}  // namespace platform
