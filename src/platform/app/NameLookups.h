#pragma once
// How long the process's name lookups may take. The setting holds for every thread, and it
// must be made before any lookup, so it is made once, first thing in a process's main (the
// app's and the test programs').

namespace platform {

// Bounds a lookup whose name server does not answer: two tries of two seconds each for each
// name server (the system's default is two tries of five seconds, and a resolv.conf may allow
// minutes). Qt waits for every lookup in flight when the application object goes, so without
// a bound an API host whose name is not answered held the process's end for minutes. A
// RES_OPTIONS given in the environment is left as it is.
void configureNameLookups();

}  // namespace platform
