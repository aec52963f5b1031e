#include "platform/app/ProcessMemory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

#ifdef __GLIBC__
namespace {
// glibc on its own starts mapping blocks from 128 KiB up, and each time a mapped block is
// freed it raises that threshold to the block's size (and the trim threshold to twice it).
// After a map session has freed a few buffers of megabytes, later ones stay in heaps that
// are seldom given back: a session over 8000 px JPEG tiles held some 60 MiB more than it
// used. Fixing the thresholds stops that adjustment.
//
// Blocks from 512 KiB up are mapped and unmapped when freed. A tile's picture and its
// pixmap (256 KiB each) stay below it: mapped, each decode faulted both in afresh (65 page
// faults a tile) and took two to seven times as long on a quiet machine (bench/tile_decode).
// A threshold of 1 MiB decoded tiles as fast but kept about 1 MiB more after a session over
// 8000 px JPEG tiles (bench/tile_memory).
constexpr int kMmapThresholdBytes = 512 * 1024;
// Free memory at the top of a heap is given back once it exceeds this. Fixing the mmap
// threshold leaves it at glibc's starting 128 KiB, which a single freed tile picture
// exceeds: the decoding thread's heap shrank and grew again with every tile. 2 MiB holds
// the pictures of the four tiles that may wait for the main thread at once
// (ImageCache::kMaxDownloads) when it frees them together, with room to spare (1 MiB did
// not); bench/tile_memory's sessions keep no more with it than with 128 KiB.
constexpr int kTrimThresholdBytes = 2 * 1024 * 1024;
}  // namespace
#endif

void configureProcessMemory() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}

}  // namespace platform
