// Input status 1 (3DAh) and the clock behind its retrace bit. Real time gives the
// 320 x 200 mode's 70.086 retraces a second; between retraces the bit reads
// clear, and a poll that keeps finding it clear sleeps until the next retrace
// (virtual time, which advances per read, jumps there). A program reads the same
// clock through hw::ClockNs.
#include <chrono>

#include "adapter/vga.h"
#include "system/sleep.h"

namespace tube {

namespace vga {
namespace {

using Steady = std::chrono::steady_clock;

// A line is 800 dots of 25.175 MHz: 32000000 / 1007 ns. A frame is 449 lines
// with the vertical retrace from line 412, for about two lines.
constexpr uint64_t LineNsNumerator = 32000000, LineNsDenominator = 1007;
constexpr uint64_t FrameLines = 449, RetraceLine = 412;
constexpr uint64_t RetraceNs = 64000;
// One poll of the virtual clock. Six polls, the retrace wait of one frame, fit
// in one retrace; the seventh, the next frame's first, lands after it.
constexpr uint64_t PollNs = 10000;

adapter::Clock ClockKind;
Steady::time_point Origin;
uint64_t VirtualNs;  // virtual time since power-on
uint64_t MetUntil;   // the retrace a poll last met counts as in progress until then
uint64_t MetFrame;   // the frame of that retrace
uint64_t Retraces;
void (*Hook)();
// The polls that found the retrace met last still under way, and how many of
// them the demo's wait makes after the one that met it: five.
uint32_t PollsInRetrace;
constexpr uint32_t PollsOfOneWait = 5;

uint64_t LineStartNs(uint64_t line) {
  // Split so that the product stays far from overflowing for any run time.
  return line / LineNsDenominator * LineNsNumerator +
         line % LineNsDenominator * LineNsNumerator / LineNsDenominator;
}

uint64_t LineAt(uint64_t ns) {
  return ns / LineNsNumerator * LineNsDenominator +
         ns % LineNsNumerator * LineNsDenominator / LineNsNumerator;
}

uint64_t RetraceStartNs(uint64_t frame) { return LineStartNs(frame * FrameLines + RetraceLine); }

uint64_t ElapsedNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - Origin).count());
}

}  // namespace

bool StatusClearRead;
bool StatusSinceRetrace;

void StartClock(adapter::Clock clock) {
  ClockKind = clock;
  StatusClearRead = false;
  StatusSinceRetrace = false;
  Origin = Steady::now();
  VirtualNs = 0;
  MetUntil = 0;
  Retraces = 0;
  PollsInRetrace = 0;
}

uint8_t StatusIn() {
  // Bit 3, vertical retrace; bit 0, display disabled, is set with it.
  constexpr uint8_t InRetrace = hw::RetraceBit | 0x01;
  const bool real = ClockKind == adapter::Clock::Real;
  // A virtual poll sees the status at its end.
  const uint64_t now = real ? ElapsedNs() : (VirtualNs += PollNs);
  // A coarse clock (a browser's) may read the same across a short frame or
  // step past MetUntil between two polls. Under one, the polls of one wait,
  // which come one after the other with no other port access between, find
  // the retrace their first met; no later poll does.
  const uint64_t grain = real ? ClockGrainNs() : 0;
  if (StatusSinceRetrace ? now < MetUntil + grain : grain == 0 && now < MetUntil) {
    StatusClearRead = false;
    // More polls of the retrace than one wait makes are a program waiting for
    // its end (a frame wait): it sleeps through the rest instead of spinning.
    if (real && StatusSinceRetrace && ++PollsInRetrace > PollsOfOneWait) {
      SleepFor(MetUntil + grain - now);
    }
    return InRetrace;
  }

  // Every retrace up to the one that MetUntil covers has been met, so the one in
  // progress now or the next one is new.
  uint64_t frame = LineAt(now) / FrameLines;
  if (now >= RetraceStartNs(frame) + RetraceNs) ++frame;
  if (Retraces > 0 && frame <= MetFrame) frame = MetFrame + 1;
  const uint64_t start = RetraceStartNs(frame);
  if (now < start) {
    // Between retraces one read finds the bit clear and returns at once: a read
    // that only resets the attribute flip-flop never waits. Only a second clear
    // read with no other port access between is a program polling for the
    // retrace, and it is held until the retrace begins instead of spinning.
    if (!StatusClearRead) {
      StatusClearRead = true;
      return 0;
    }
    if (real) {
      SleepFor(start - now);
    } else {
      VirtualNs = start + PollNs;  // the poll is held until the retrace begins
    }
  }
  StatusClearRead = false;
  ++Retraces;
  PollsInRetrace = 0;
  MetFrame = frame;
  if (Hook) Hook();
  // Sleeping overshoots and the hook takes its time, so a real retrace lasts
  // until well after the poll that met it returns: the polls that follow in
  // the same wait must still find it.
  MetUntil = (real ? ElapsedNs() : start) + RetraceNs;
  StatusSinceRetrace = true;
  return InRetrace;
}

}  // namespace vga

namespace hw {
// A virtual read takes a poll's time, so that a program waiting on the clock
// alone, with no retrace wait, still sees it move.
uint64_t ClockNs() {
  using namespace vga;
  return ClockKind == adapter::Clock::Real ? ElapsedNs() : (VirtualNs += PollNs);
}
}  // namespace hw

namespace adapter {
uint64_t RetraceCount() { return vga::Retraces; }
void SetRetraceHook(void (*hook)()) { vga::Hook = hook; }
}  // namespace adapter

}  // namespace tube
