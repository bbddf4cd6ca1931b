// Stop requests on Windows, from the console: Ctrl+C and Ctrl+Break as SIGINT;
// closing the console, logging off and shutting down as SIGTERM. The handler
// runs on a thread of its own and only sets the flag the frame loop looks at.
#include <windows.h>

#include <csignal>
#include <cstdio>

#include "system/signals.h"

namespace tube {

namespace {

volatile LONG Caught = 0;

BOOL WINAPI Catch(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  InterlockedExchange(&Caught, interrupt ? SIGINT : SIGTERM);
  // The process ends when the handler returns from a close, so it waits here
  // while the frame loop finishes its pass and the program ends by itself
  // (Windows allows a few seconds).
  if (!interrupt) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(Catch, TRUE); }

int StopSignal() { return static_cast<int>(InterlockedCompareExchange(&Caught, 0, 0)); }

const char* SignalName(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  static char other[24];
  std::snprintf(other, sizeof other, "signal %d", signal);
  return other;
}

}  // namespace tube
