// The real clock's wait in the browser: the page's timer under ASYNCIFY, so the
// page paints and takes keys while the program waits. A thread sleep would
// busy-wait on the browser's main thread and freeze the page.
#include "system/sleep.h"

#include <emscripten.h>

namespace tube {

void SleepFor(uint64_t ns) {
  // Rounded up: waking before the retrace would meet the same retrace twice.
  emscripten_sleep(static_cast<unsigned>((ns + 999999) / 1000000));
}

}  // namespace tube
