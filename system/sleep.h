// The real clock's wait for the next retrace. Natively a thread sleep; in the
// browser the page's timer, so that the page paints and takes keys meanwhile.
#pragma once

#include <cstdint>

namespace tube {

// Sleeps at least ns nanoseconds.
void SleepFor(uint64_t ns);

// How far a reading of the steady clock may lag the true time: 0 natively; a
// browser rounds its clock (to 0.1 ms or 1 ms, with jitter) against timing
// attacks.
uint64_t ClockGrainNs();

}  // namespace tube
