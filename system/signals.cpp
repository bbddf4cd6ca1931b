// Stop signals only set a flag; the frame loop looks at it between passes. The
// file-size limit's signal is ignored: its write fails with EFBIG instead.
#include "system/signals.h"

#include <csignal>
#include <cstdio>

namespace tube {

namespace {
volatile std::sig_atomic_t Caught = 0;
// Only stores, since a handler can interrupt the program at nearly any point; a later signal
// overwrites an earlier one.
void Catch(int signal) { Caught = signal; }

constexpr struct {
  int number;
  const char* name;
} Stops[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = Catch;
  sigemptyset(&action.sa_mask);
  for (const auto& stop : Stops) {
    struct sigaction before = {};
    if (sigaction(stop.number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(stop.number, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() { return Caught; }

const char* SignalName(int signal) {
  for (const auto& stop : Stops) {
    if (stop.number == signal) return stop.name;
  }
  // Static so the pointer outlives the call; the next unlisted number overwrites the text.
  static char other[24];
  std::snprintf(other, sizeof other, "signal %d", signal);
  return other;
}

}  // namespace tube
