// platform::EndingThread: a thread left to end on its own is never reported as joined, and
// one thread put in the place of another never ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/app/EndingThread.h"

using platform::EndingThread;

namespace {

// A routine's way out, held open by the test: the routine returns once it is opened. Shared
// with the routine, since a thread left to end on its own may outlive the test's frame.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool returned = false;

    void letOut() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    bool waitUntilReturned() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(4), [this] { return returned; });
    }
};

EndingThread heldAt(const std::shared_ptr<Gate>& gate) {
    return EndingThread([gate] {
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->open; });
        gate->returned = true;
        gate->changed.notify_all();
    });
}

}  // namespace

TEST(EndingThreadTest, AThreadLeftToEndOnItsOwnIsNeverJoined) {
    auto gate = std::make_shared<Gate>();
    EndingThread thread = heldAt(gate);
    EXPECT_FALSE(thread.joinWithin(0)) << "still held: left";
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(thread.joinWithin(0)) << "asked again: still not joined";
    gate->letOut();
    ASSERT_TRUE(gate->waitUntilReturned());
    EXPECT_FALSE(thread.joinWithin(1000)) << "it has ended, but on its own: never joined";

    EndingThread none;
    EXPECT_TRUE(none.joinWithin(0)) << "no thread: nothing to wait for";
    EndingThread quick([] {});
    EXPECT_TRUE(quick.joinWithin(60 * 1000));
    EXPECT_TRUE(quick.joinWithin(0)) << "joined once, still joined";
}

TEST(EndingThreadTest, AThreadPutInThePlaceOfAnotherEndsNothing) {
    const struct Case {
        const char* name;
        bool returnedBefore;  // the thread in place has returned when it is replaced
    } cases[] = {{"running", false}, {"returned", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<Gate>();
        auto second = std::make_shared<Gate>();
        EndingThread thread = heldAt(first);
        if (c.returnedBefore) {
            first->letOut();
            ASSERT_TRUE(first->waitUntilReturned());
        }
        thread = heldAt(second);  // the one in place is joined or left, never a terminate
        EXPECT_TRUE(thread.joinable());
        if (!c.returnedBefore) {
            first->letOut();
            EXPECT_TRUE(first->waitUntilReturned()) << "the thread left ends on its own";
        }
        EXPECT_FALSE(thread.joinWithin(0)) << "the new one is in place, still held";
        second->letOut();
        ASSERT_TRUE(second->waitUntilReturned());

        EndingThread third = heldAt(second);  // already open: returns at once
        EXPECT_TRUE(third.joinWithin(60 * 1000));
        third = EndingThread();  // a joined thread replaced by none
        EXPECT_TRUE(third.joinWithin(0));
    }
}
