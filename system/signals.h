// SIGINT and SIGTERM as a request to stop: the frame loop ends after its pass.
#pragma once

void CatchStopSignals();
// The signal number caught, or 0.
int StopSignal();
