#pragma once
// How idle the process is: how often a second it (every thread of it) went to sleep and was
// woken, counted by its voluntary context switches over `ms` of the event loop running with
// nothing of the test's own to do, on the real clock.

double wakeUpsPerSecond(int ms);
