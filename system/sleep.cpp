// The native sleep behind the real clock; the web build links its own.
#include "system/sleep.h"

#include <chrono>
#include <thread>

namespace tube {

void SleepFor(uint64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }

uint64_t ClockGrainNs() { return 0; }

}  // namespace tube
