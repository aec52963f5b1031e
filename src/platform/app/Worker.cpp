#include "platform/app/Worker.h"

#include <pthread.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/app/EndingThread.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
std::atomic<int> g_threadsAlive{0};
}  // namespace

struct Worker::State {
    struct Task {
        std::function<Result()> work;
        std::function<void()> dropped;
    };
    QString name;
    int maxThreads = 1;
    QObject* context = nullptr;  // used by the threads only while !leftBehind
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> queue;
    std::vector<EndingThread> threads;
    int idle = 0;
    bool stopped = false;
    std::atomic<bool> stopRequested{false};  // read by the work without the mutex
    bool leftBehind = false;  // stop() gave up waiting: nothing goes to the context any more
};

namespace {
// The state of the worker whose thread this is (none on other threads).
thread_local const std::atomic<bool>* t_stopRequested = nullptr;
}  // namespace

int Worker::threadsAlive() { return g_threadsAlive.load(); }

bool Worker::stopRequested() { return t_stopRequested && t_stopRequested->load(); }

Worker::Worker(const QString& name, int threads)
    : context_(std::make_unique<QObject>()), state_(std::make_shared<State>()) {
    state_->name = name;
    state_->maxThreads = std::max(1, threads);
    state_->context = context_.get();
    Application::shared().atEnd(context_.get(), [this] { stop(); });
}

Worker::~Worker() { stop(); }

bool Worker::isStopped() const {
    std::lock_guard lock(state_->mutex);
    return state_->stopped;
}

bool Worker::start(std::function<Result()> work, std::function<void()> dropped) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.stopped) {
            s.queue.push_back(State::Task{std::move(work), std::move(dropped)});
            if (s.idle == 0 && int(s.threads.size()) < s.maxThreads) {
                ++g_threadsAlive;
                s.threads.emplace_back([state = state_] { run(state); });
            }
            s.wake.notify_one();
            return true;
        }
    }
    dropLater({std::move(dropped)});
    return false;
}

bool Worker::stop() {
    State& s = *state_;
    std::vector<EndingThread> threads;
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopped && s.threads.empty()) return !s.leftBehind;
        s.stopped = true;
        // The running work hears it first, so that the wait below is as short as it can be.
        s.stopRequested = true;
        for (State::Task& task : s.queue) dropped.push_back(std::move(task.dropped));
        s.queue.clear();
        threads.swap(s.threads);
    }
    s.wake.notify_all();
    // Bounded: the running work is waited for at most kRunningWorkWaitMs.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunningWorkWaitMs);
    bool ended = true;
    for (EndingThread& thread : threads) ended = thread.joinBy(deadline) && ended;
    if (!ended) {
        {
            std::lock_guard lock(s.mutex);
            s.leftBehind = true;
        }
        Log::line(QStringLiteral("%1: the running work did not end within %2 ms; its thread "
                                 "ends on its own")
                      .arg(s.name)
                      .arg(kRunningWorkWaitMs));
    }
    dropLater(std::move(dropped));
    return ended;
}

void Worker::run(const std::shared_ptr<State>& state) {
    State& s = *state;
    // The name shows in a debugger and in /proc (at most 15 bytes).
    pthread_setname_np(pthread_self(), s.name.left(15).toUtf8().constData());
    t_stopRequested = &s.stopRequested;
    std::unique_lock lock(s.mutex);
    for (;;) {
        ++s.idle;
        s.wake.wait(lock, [&s] { return s.stopped || !s.queue.empty(); });
        --s.idle;
        if (s.stopped) break;
        State::Task task = std::move(s.queue.front());
        s.queue.pop_front();
        lock.unlock();
        Result result = task.work();
        task = State::Task{};  // what the work held is released here, off the main thread
        lock.lock();
        if (result && !s.leftBehind)
            QMetaObject::invokeMethod(s.context, std::move(result), Qt::QueuedConnection);
    }
    --g_threadsAlive;
}

void Worker::dropLater(std::vector<std::function<void()>> dropped) {
    QObject* context = context_.get();
    for (std::function<void()>& routine : dropped) {
        if (!routine) continue;
        QMetaObject::invokeMethod(context, std::move(routine), Qt::QueuedConnection);
    }
}

}  // namespace platform
