// How a program built on the library starts: RunInWindow (run/window_runner.h)
// or RunCaptured (run/capture_runner.h) takes its command line, powers the
// emulated adapter on behind a front end, runs the program's own function and
// closes everything in order. This is what both runners share.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace run {

// A data file the program reads from its own directory; a missing or unreadable
// one gets one warning before the program starts ("no picture: ... not found,
// running without it"), and the program then runs as its loaders make it.
struct DataFile {
  const char* what;  // "picture"
  const char* name;  // "Duzevuv.pcx"
};

struct Program {
  const char* name;     // messages, --help and --version start with it: "tube"
  const char* title;    // the window's title
  const char* summary;  // --help's paragraph on what the program does
  const char* notes;    // --help's closing text (the keys), or null
  // What the program takes after its options, for the usage line ("FILE"); null
  // when it takes nothing, and then any such word is an error.
  const char* operands;
  std::span<const DataFile> data;
  // The program calls FrameDone at the end of every frame. A program that does
  // not has a frame end at every vertical retrace it waits for, which is when a
  // window presents the picture.
  bool marksFrames;
  // What one frame is called in the capture's messages: "pass" for the demo.
  const char* frameName;
  // The end of the line that says there is no display, or null: "or use
  // tube-capture to make frames without a screen".
  const char* withoutScreen;
  // argv holds argv[0] and the operands. Returns the exit code.
  int (*main)(int argc, char** argv, void* context);
  void* context;
};

// The program that the two ready-made mains run (the libraries window_main and
// capture_main; Tube::window_main and Tube::capture_main when installed): a
// program linked with one of them defines TubeProgram and no main of its own.
extern const Program TubeProgram;

// Called by the program when a frame is complete on the screen. False when the
// program should end as on Escape: the capture has its frames, or a stop
// signal came.
bool FrameDone();

// The runners' side.

// The function behind FrameDone; null restores the default (false once a stop
// signal came).
void SetFrameHook(bool (*hook)());

// Warns on stderr, once per file, about data files that the program's
// directory lacks, that cannot be read or whose full name is longer than the
// loaders' 255-character strings; the lines start with name.
void WarnAboutData(const Program& program, const char* name);

// Runs program.main with argv[0] and the operands, and returns its exit code.
int CallMain(const Program& program, const char* argv0, std::span<const std::string> operands);

}  // namespace run
