#pragma once
// The process's memory settings. They hold for every thread and cannot be undone, so they
// are made once, first thing in a process's main: the app's, the test programs' (so that
// tests allocate as the app does) and those of the benches that measure the app.

namespace platform {

// Sets the C library's allocator for an app whose pictures come and go: buffers of
// megabytes (downloads, decoded photos) are mapped of their own and go back to the system
// when freed, while the 256 KiB pictures of map tiles are reused from the heap, without
// being faulted in afresh for each tile. Does nothing on a C library other than glibc.
void configureProcessMemory();

}  // namespace platform
