// Stop signals only set a flag; the frame loop looks at it between passes.
#include "system/signals.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t Caught = 0;
void Catch(int signal) { Caught = signal; }
}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = Catch;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return Caught; }
