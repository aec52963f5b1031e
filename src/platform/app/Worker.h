#pragma once
// Work on threads of the app's own that end with the application.
//
// A worker runs the work it is given on threads of its own (at most `threads` at once, in
// the order given), made when first needed. When the application ends (Application::end:
// it terminates, its event loop quits or the application object goes), or the worker is
// stopped or destroyed, the work not yet begun is dropped, the running work is waited for,
// and no work is taken after: a process never runs our work while it tears itself down.
//
// Work that is dropped, at the end or because it came after it, finishes as a failure: its
// `dropped` routine runs on the main thread on a later turn of the event loop (while the
// worker lives), so the one who asked for it frees what it holds for it (a download's turn,
// a speech's state). Work that runs hands back what is to be done with its result: a routine
// that runs on the main thread on a later turn.
//
// Start, stop and destroy a worker on the main thread.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class Worker {
  public:
    explicit Worker(const QString& name, int threads = 1);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // What a piece of work hands back to the main thread (may be empty: nothing to do).
    using Result = std::function<void()>;
    // Runs `work` on one of the worker's threads, then the routine it returns on the main
    // thread; false (and `dropped` on a later turn) when the worker has stopped.
    bool start(std::function<Result()> work, std::function<void()> dropped = {});
    // Drops the work not yet begun, waits for the running work and takes nothing after.
    void stop();
    bool isStopped() const;

    // Threads of every worker made and not yet waited for (none once the application ended).
    static int threadsAlive();

  private:
    struct Task {
        std::function<Result()> work;
        std::function<void()> dropped;
    };
    void run();
    void dropLater(std::vector<std::function<void()>> dropped);

    const QString name_;
    const int maxThreads_;
    // On the main thread: results and dropped routines run through it.
    std::unique_ptr<QObject> context_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    bool stopped_ = false;
};

}  // namespace platform
