#include "platform/app/Worker.h"

#include <pthread.h>

#include <QCoreApplication>
#include <atomic>

#include "platform/app/Application.h"

namespace platform {

namespace {
std::atomic<int> g_threadsAlive{0};
}  // namespace

int Worker::threadsAlive() { return g_threadsAlive.load(); }

Worker::Worker(const QString& name, int threads)
    : name_(name), maxThreads_(std::max(1, threads)), context_(std::make_unique<QObject>()) {
    Application::shared().atEnd(context_.get(), [this] { stop(); });
}

Worker::~Worker() { stop(); }

bool Worker::isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool Worker::start(std::function<Result()> work, std::function<void()> dropped) {
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            queue_.push_back(Task{std::move(work), std::move(dropped)});
            if (idle_ == 0 && int(threads_.size()) < maxThreads_) {
                ++g_threadsAlive;
                threads_.emplace_back([this] { run(); });
            }
            wake_.notify_one();
            return true;
        }
    }
    dropLater({std::move(dropped)});
    return false;
}

void Worker::stop() {
    std::vector<std::thread> threads;
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stopped_ && threads_.empty()) return;
        stopped_ = true;
        for (Task& task : queue_) dropped.push_back(std::move(task.dropped));
        queue_.clear();
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
        --g_threadsAlive;
    }
    dropLater(std::move(dropped));
}

void Worker::run() {
    // The name shows in a debugger and in /proc (at most 15 bytes).
    pthread_setname_np(pthread_self(), name_.left(15).toUtf8().constData());
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
        --idle_;
        if (stopped_) return;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Result result = task.work();
        task = Task{};  // what the work held is released here, off the main thread
        if (result)
            QMetaObject::invokeMethod(context_.get(), std::move(result), Qt::QueuedConnection);
        lock.lock();
    }
}

void Worker::dropLater(std::vector<std::function<void()>> dropped) {
    QObject* context = context_.get();
    for (std::function<void()>& routine : dropped) {
        if (!routine) continue;
        QMetaObject::invokeMethod(context, std::move(routine), Qt::QueuedConnection);
    }
}

}  // namespace platform
