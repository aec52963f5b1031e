#pragma once
// Work on threads of the app's own that end with the application.
//
// A worker runs the work it is given on threads of its own (at most `threads` at once, in
// the order given), made when first needed. When the application ends (Application::end:
// it terminates, its event loop quits or the application object goes), or the worker is
// stopped or destroyed, the work not yet begun is dropped, the running work is told to stop
// and waited for, and no work is taken after: a process never runs our work while it tears itself
// down.
//
// Work that is dropped, at the end or because it came after it, finishes as a failure: its
// `dropped` routine runs on the main thread on a later turn of the event loop (while the
// worker lives), so the one who asked for it frees what it holds for it (a download's turn,
// a speech's state). Work that runs hands back what is to be done with its result: a routine
// that runs on the main thread on a later turn.
//
// The end tells the running work to stop before it waits: work that can stop part way (a
// synthesis between two pieces of audio, a decode between its steps) asks stopRequested()
// as it goes and, once it is true, ends at once and hands back a failure, as dropped work
// finishes. The end waits for the running work at most kRunningWorkWaitMs: far longer than
// any step of work given takes (a picture decoded within its bound, a reply of at most
// 2 MiB parsed). A thread still running then is left to end on its own; what its work hands
// back is dropped, and it counts as alive until it has ended.
//
// Start, stop and destroy a worker on the main thread.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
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
    // Drops the work not yet begun, waits for the running work (at most kRunningWorkWaitMs)
    // and takes nothing after. False when a thread was still running after that wait.
    bool stop();
    bool isStopped() const;

    // On a worker's thread, inside its work: true once that worker has been told to stop
    // (the application is ending, or the worker is stopped or destroyed); the work then ends
    // as soon as it can. Elsewhere false.
    static bool stopRequested();

    static constexpr int kRunningWorkWaitMs = 5000;

    // Threads of every worker made that have not ended (none once the application ended).
    static int threadsAlive();

  private:
    struct State;
    static void run(const std::shared_ptr<State>& state);
    void dropLater(std::vector<std::function<void()>> dropped);

    // On the main thread: results and dropped routines run through it.
    std::unique_ptr<QObject> context_;
    // Shared with the threads, which keep it while they run.
    std::shared_ptr<State> state_;
};

}  // namespace platform
