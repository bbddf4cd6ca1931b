// The real clock's wait in the browser: the page's timer under ASYNCIFY, so the
// page paints and takes keys while the program waits; a page built without it
// (the frame form) must never wait. A thread sleep would
// busy-wait on the browser's main thread and freeze the page. And how coarse
// the browser's clock is.
#include "system/sleep.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace tube {

void SleepFor(uint64_t ns) {
  if (!emscripten_has_asyncify()) {
    // A page of the frame form has nothing to sleep with: one of its frames
    // waited past the retrace it runs in, or for a key.
    std::fputs("the program waited, and a page built for the frame form cannot: wait for "
               "nothing but the retrace a frame runs in, or build the page with ASYNCIFY\n",
               stderr);
    std::abort();
  }
  // Rounded up: waking before the retrace would meet the same retrace twice.
  emscripten_sleep(static_cast<unsigned>((ns + 999999) / 1000000));
}

// Chromium rounds performance.now() to 0.1 ms, other browsers to 1 ms, and
// each adds jitter.
uint64_t ClockGrainNs() { return 2000000; }

}  // namespace tube
