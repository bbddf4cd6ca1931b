// Input status 1 (3DAh) and the clock behind its retrace bit. Real time gives the
// 320 x 200 mode's 70.086 retraces a second; between retraces the bit reads
// clear, and a poll that keeps finding it clear sleeps until the next retrace
// (virtual time, which advances per read, jumps there). A frame that a runner
// calls in a retrace meets that retrace without sleeping, however late it runs.
// A program reads the same clock through hw::ClockNs.
#include <algorithm>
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
// A runner's frame is under way in a retrace that has begun and that no poll
// has met yet, and the count when the frame began.
bool FrameDue;
uint64_t RetracesAtFrame;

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

// The first retrace no poll has met.
uint64_t NextFrame() { return Retraces > 0 ? MetFrame + 1 : 0; }

// The retrace a frame that a runner called late meets: the first not met yet,
// so that a runner woken once a display refresh still gets one frame a
// retrace; but a frame more than two retraces late (a page in the background)
// meets the latest begun, as a poll would, instead of catching up on them all.
uint64_t DueFrame(uint64_t now) {
  const uint64_t next = NextFrame();
  uint64_t latest = LineAt(now) / FrameLines;
  if (now < RetraceStartNs(latest)) {
    if (latest == 0) return next;
    --latest;
  }
  return latest > next + 1 ? latest : next;
}

void Meet(uint64_t frame, uint64_t start, bool real);

// The frame's retrace, met as a wait meets one but without waiting: the
// virtual clock jumps to it, the real one has reached it already.
void MeetDue(uint64_t now, bool real) {
  const uint64_t frame = DueFrame(now), start = RetraceStartNs(frame);
  if (!real && now < start) VirtualNs = start + PollNs;
  Meet(frame, start, real);
}

void Meet(uint64_t frame, uint64_t start, bool real) {
  StatusClearRead = false;
  FrameDue = false;
  ++Retraces;
  PollsInRetrace = 0;
  MetFrame = frame;
  if (Hook) Hook();
  // Sleeping overshoots and the hook takes its time, so a real retrace lasts
  // until well after the poll that met it returns: the polls that follow in
  // the same wait must still find it.
  MetUntil = (real ? ElapsedNs() : start) + RetraceNs;
  StatusSinceRetrace = true;
}

}  // namespace

bool StatusClearRead;
bool StatusSinceRetrace;

void StartClock(adapter::Clock clock) {
  ClockKind = clock;
  FrameDue = false;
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
  if (FrameDue) {
    // As between retraces, a lone read finds the bit clear; the wait that
    // follows it meets the frame's retrace.
    if (!StatusClearRead) {
      StatusClearRead = true;
      return 0;
    }
    MeetDue(now, real);
    return InRetrace;
  }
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
  frame = std::max(frame, NextFrame());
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
  Meet(frame, start, real);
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

uint64_t NsToRetrace() {
  using namespace vga;
  if (ClockKind != Clock::Real) return 0;
  const uint64_t start = RetraceStartNs(NextFrame()), now = ElapsedNs();
  return now < start ? start - now : 0;
}

void BeginRetraceFrame() {
  vga::RetracesAtFrame = vga::Retraces;
  vga::FrameDue = true;
}

void EndRetraceFrame() {
  using namespace vga;
  if (Retraces != RetracesAtFrame) return;
  const bool real = ClockKind == Clock::Real;
  MeetDue(real ? ElapsedNs() : VirtualNs, real);
}
}  // namespace adapter

}  // namespace tube
