// The frame loop's time: the frame wait and the clock a program reads, both on
// the status port and the clock of the adapter.
#include "adapter/hardware.h"
#include "screen/screen.h"

namespace tube {

void WaitFrame() {
  // WaitRetrace alone returns at once while a retrace lasts, so a loop quicker
  // than one retrace would run several passes in it.
  while ((hw::InPort(hw::InputStatus) & hw::RetraceBit) != 0) {
  }
  WaitRetrace();
}

uint32_t ClockMs() { return static_cast<uint32_t>(hw::ClockNs() / 1000000); }

}  // namespace tube
