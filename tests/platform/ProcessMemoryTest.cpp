// The allocator as the app has it: test programs start as the app does (runQtTests sets the
// process's memory settings), so these see what the app's pictures get.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

// What these measure is glibc's allocator under the app's settings; AddressSanitizer's
// allocator takes its place in the sanitized suite.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COURIER_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(COURIER_ASAN_ALLOCATOR)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif
#define SKIP_WITHOUT_GLIBC_ALLOCATOR() \
    if (!kGlibcAllocator) GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's"

long threadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * qint64(kPage);
}

// Writes every page of a block, as decoding a picture into it does.
void touch(void* block, size_t size) {
    auto* bytes = static_cast<volatile char*>(block);
    for (size_t i = 0; i < size; i += kPage) bytes[i] = 1;
}

}  // namespace

#ifdef __GLIBC__

// Tiles are decoded on a thread of their own and their pictures freed by the main thread
// once made into pixmaps, a few downloads' worth at a time. The decoding thread's next
// pictures reuse that memory: mapped afresh or trimmed off its heap, every picture would
// fault in all of its pages again.
TEST(ProcessMemoryTest, TilePicturesFreedByTheMainThreadAreReusedByTheDecodingThread) {
    SKIP_WITHOUT_GLIBC_ALLOCATOR();
    constexpr size_t kPicture = 256 * 256 * 4;
    constexpr int kInFlight = 4;
    constexpr int kWarmUp = 2, kRounds = 10;
    std::vector<void*> pictures(kInFlight);
    std::binary_semaphore made(0), freed(0);
    long faults = 0;
    std::thread decoding([&] {
        for (int round = 0; round < kWarmUp + kRounds; ++round) {
            const long before = threadMinorFaults();
            for (void*& picture : pictures) {
                picture = std::malloc(kPicture);
                touch(picture, kPicture);
            }
            if (round >= kWarmUp) faults += threadMinorFaults() - before;
            made.release();
            freed.acquire();
        }
    });
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        made.acquire();
        for (void* picture : pictures) std::free(picture);
        freed.release();
    }
    decoding.join();
    EXPECT_LT(faults, long(kPicture / kPage)) << "over " << kRounds * kInFlight << " pictures";
}

// Downloads and decoded photos take megabytes; freed, they go back to the system, also
// after one of the same size has come and gone (which would have glibc on its own keep
// later ones in its heap).
TEST(ProcessMemoryTest, BuffersOfMegabytesGoBackToTheSystemEachTimeTheyAreFreed) {
    SKIP_WITHOUT_GLIBC_ALLOCATOR();
    for (const size_t size : {size_t(2) << 20, size_t(16) << 20}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << (size >> 20) << " MiB, round " << round);
            void* buffer = std::malloc(size);
            ASSERT_NE(buffer, nullptr);
            touch(buffer, size);
            const qint64 held = residentBytes();
            std::free(buffer);
            EXPECT_GT(held - residentBytes(), qint64(size) * 3 / 4);
        }
    }
}

#endif
