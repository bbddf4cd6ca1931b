// SIGINT, SIGTERM and SIGHUP as a request to stop: the frame loop ends after
// its pass.
#pragma once

namespace tube {

// Catches the three, except any the program was started with ignored (as nohup
// starts it, or a shell its background jobs), which stay ignored; and ignores
// the signal of a file-size limit (ulimit -f), so that a write past the limit
// fails as a write ("File too large") instead of killing the program with its
// files half-written.
void CatchStopSignals();
// The signal number caught, or 0.
int StopSignal();
// "SIGINT", "SIGTERM", "SIGHUP", or "signal N" for any other.
const char* SignalName(int signal);

}  // namespace tube
