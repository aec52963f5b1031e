#pragma once
// The smoke run of the benches (ctest -L bench-smoke, which scripts/test runs after the
// suite) sets COURIER_BENCH_SMOKE: each bench then runs once at a small size, so that a bench
// that no longer runs is seen; nothing it measures is checked.

#include <cstdlib>

inline bool benchSmoke() {
    static const bool smoke = std::getenv("COURIER_BENCH_SMOKE") != nullptr;
    return smoke;
}

// `full` when measuring, `small` in the smoke run.
template <typename T>
T benchSize(T full, T small) {
    return benchSmoke() ? small : full;
}
