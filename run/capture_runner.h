// A program on the headless front end and its virtual clock, fed from a key
// script, writing what the screen shows at the end of a chosen frame: the
// capture tool of any program built on the library (tube-capture is the demo's).
#pragma once

#include "run/runner.h"

namespace tube {

namespace run {

// Frames: a program that marks its frames (Program::marksFrames) ends one at
// every FrameDone call; any other at the start of every vertical retrace its
// status polls meet (on the virtual clock drawing takes no time and a retrace
// lasts six polls, so a program that polls once per step makes several steps
// in one retrace, as the demo's six polls per pass fit in one). A
// program that waits for a key ends a frame too, since nothing changes on the
// screen until the key comes. After frame N (--frames) FrameDone returns false
// and Escape is put into the keyboard buffer ahead of any keys still waiting,
// so that the program ends in order as a closed window makes it end; a program
// that waits for a key after that gets 0, as ReadKey gives when no key can come.
//
// The command line: --data DIR, --keys SCRIPT, --frames N, --from K and the
// outputs (a FILE option each, as --help lists them: --png, --raw, --gif), -h,
// --version, then the program's operands. An output is given once, is a
// regular file or nothing yet that can be written, checked before the run, and
// no two are one file; each takes its name only once written whole. Returns
// the exit code: the program's when it failed, 2 for a bad command line, 1
// when an output could not be written, 128 plus the signal's number when
// SIGINT, SIGTERM or SIGHUP stopped the run (nothing is written then), else 0.
int RunCaptured(int argc, char** argv, const Program& program);

}  // namespace run

}  // namespace tube
