// The real clock's wait in the browser: the page's timer under ASYNCIFY, so the
// page paints and takes keys while the program waits. A thread sleep would
// busy-wait on the browser's main thread and freeze the page; a page built
// without ASYNCIFY (the frame form) has no wait at all. And how coarse the
// browser's clock is.
#include <emscripten.h>

#include <cstdio>

#include "system/sleep.h"

namespace tube {

void SleepFor(uint64_t ns) {
  if (!emscripten_has_asyncify()) {
    // A page of the frame form has nothing to sleep with: one of its frames
    // waited past the retrace it runs in, or for a key.
    std::fputs(
        "the program waited for a key or a later retrace, which a page built for the "
        "frame form (tube_add_page FRAMES, without ASYNCIFY) cannot: build it without "
        "FRAMES\n",
        stderr);
    emscripten_force_exit(1);
  }
  // Rounded up: waking before the retrace would meet the same retrace twice.
  emscripten_sleep(static_cast<unsigned>((ns + 999999) / 1000000));
}

// Chromium rounds performance.now() to 0.1 ms, other browsers to 1 ms, and
// each adds jitter.
uint64_t ClockGrainNs() { return 2000000; }

}  // namespace tube
