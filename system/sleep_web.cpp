// The real clock's wait in the browser: the page's timer under ASYNCIFY, so the
// page paints and takes keys while the program waits. A thread sleep would
// busy-wait on the browser's main thread and freeze the page. And how coarse
// the browser's clock is.
#include <emscripten.h>

#include "system/sleep.h"

namespace tube {

void SleepFor(uint64_t ns) {
  // Rounded up: waking before the retrace would meet the same retrace twice.
  emscripten_sleep(static_cast<unsigned>((ns + 999999) / 1000000));
}

// Chromium rounds performance.now() to 0.1 ms, other browsers to 1 ms, and
// each adds jitter.
uint64_t ClockGrainNs() { return 2000000; }

}  // namespace tube
