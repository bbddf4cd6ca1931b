// The real clock's wait for the next retrace. Natively a thread sleep; in the
// browser the page's timer, so that the page paints and takes keys meanwhile.
#pragma once

#include <cstdint>

namespace tube {

// Sleeps at least ns nanoseconds.
void SleepFor(uint64_t ns);

}  // namespace tube
