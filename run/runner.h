// How a program built on the library starts: RunInWindow (run/window_runner.h)
// or RunCaptured (run/capture_runner.h) takes its command line, powers the
// emulated adapter on behind a front end, runs the program's own function and
// closes everything in order. This is what both runners share.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/data.h"
#include "run/options.h"

namespace tube {

namespace run {

// A data file the program reads from its own directory; a missing, unreadable
// or broken one gets one warning before the program starts ("no picture: ...
// not found, running without it", "no picture: ...: REASON, running without
// it"), and the program then runs as its loaders make it.
struct DataFile {
  const char* what;  // "picture"
  const char* name;  // "Duzevuv.pcx"
  // Why a file that can be read is still no file of its kind, or empty
  // (PcxProblem, FontProblem); null when any readable file will do.
  std::string (*problem)(std::string_view path) = nullptr;
};

// A font the runners load into Font before the program's function runs: the
// file name, looked for beside the program and then in folder.
struct FontFile {
  const char* name;
  const char* folder;
};

// The library's own proportional font, "sansf16b.fnt", found as LibraryFile
// finds it. Internal linkage, like LibraryDataDir: the folder is the installed
// package's as the program's own build sees it.
static constexpr FontFile LibraryFont = {"sansf16b.fnt", LibraryDataDir};

// A program states its name and its main function (or the frame form's three
// below), and of the rest only what it differs in: by default it has no
// version of its own, its window is titled by its name, it takes no operands,
// options or data files, and it has a frame end at every vertical retrace it
// waits for.
struct Program {
  const char* name;  // messages, --help and --version start with it: "tube"
  // What --version gives after the name ("2.1"); null: it says which version
  // of the library the program is built on.
  const char* version = nullptr;
  const char* title = nullptr;  // the window's title; null: the name
  const char* summary = "";     // --help's paragraph on what the program does
  const char* notes = nullptr;  // --help's closing text (the keys), or null
  // What the program takes after its options, for the usage line ("FILE"); null
  // when it takes nothing, and then any such word is an error.
  const char* operands = nullptr;
  // Checks the operands with the options, before anything starts: the one-line
  // error ("one FILE, not 2"), or empty. Null takes any.
  std::string (*checkOperands)(std::span<const std::string> operands) = nullptr;
  // The program's own options, taken and listed in --help after the runner's;
  // the values go where the options say, for the program to read.
  std::span<const options::Option> options = {};
  std::span<const DataFile> data = {};
  // The program calls FrameDone at the end of every frame. A program that does
  // not has a frame end at every vertical retrace it waits for, which is when a
  // window presents the picture. (The runner marks every frame of the frame
  // form below, whatever this says.)
  bool marksFrames = false;
  // What one frame is called in the capture's messages: "pass" for the demo.
  const char* frameName = "frame";
  // The end of the line that says there is no display, or null: "or use
  // tube-capture to make frames without a screen".
  const char* withoutScreen = nullptr;
  // argv holds the name the runner's messages start with (NAME, or NAME-capture
  // in a capture), for the program's own, and the operands. Returns the exit code.
  int (*main)(int argc, char** argv, void* context) = nullptr;
  void* context = nullptr;
  // The font in Font when main starts: the library's own unless the program
  // names another or none (nullptr: the glyphs stay blank, and text draws
  // nothing, until the program calls LoadFont). A font in neither place gets
  // one warning, as a missing data file does.
  const FontFile* font = &LibraryFont;

  // The frame form, in place of main (which stays null): start once, with
  // main's arguments (a code other than 0 ends the program with it, without a
  // frame), then frame once a retrace, in the retrace, until it returns false
  // or FrameDone does (the runner marks the end of every frame), then end,
  // which gives the exit code. A frame draws and returns: its retrace waits
  // return at once, and it reads keys with KeyPressed, never waiting for one.
  // On a web page this form runs from the browser's animation frames, built
  // without ASYNCIFY (docs/library.md).
  int (*start)(int argc, char** argv, void* context) = nullptr;
  bool (*frame)(void* context) = nullptr;
  int (*end)(void* context) = nullptr;
};

// The program that the two ready-made mains run (the libraries window_main and
// capture_main; Tube::window_main and Tube::capture_main when installed): a
// program linked with one of them defines TubeProgram and no main of its own.
extern const Program TubeProgram;

// Called by the program when a frame is complete on the screen. False when the
// program should end as on Escape: the capture has its frames, or a stop
// signal came.
bool FrameDone();

// The version of the library the program is built on: "1.0.0".
extern const char* const LibraryVersion;

// The runners' side.

// The window's title: the program's, else its name.
const char* WindowTitle(const Program& program);
// Reads a runner's command line: the command's name, texts, tables and rules,
// with the program's version and operands; the exit code when the run ends
// here (--help, --version, a bad line).
std::optional<int> ReadCommandLine(int argc, char** argv, const Program& program,
                                   options::Command command, std::vector<std::string>& operands);

// The function behind FrameDone; null restores the default (false once a stop
// signal came).
void SetFrameHook(bool (*hook)());

// Warns on stderr, once per file, about data files that the program's
// directory lacks, that cannot be read, that their kind's check refuses or
// whose full name is longer than the loaders' 255-character strings, and about
// its font when it is not found or is no font; the lines start with name.
void WarnAboutData(const Program& program, const char* name);

// The program's checks for a runner's command line: its operands, then no two
// ways of running given together (an option that runs instead of the program,
// and any of the runner's own options, which would then have no use).
std::vector<options::Rule> ProgramRules(const Program& program,
                                        std::span<const std::span<const options::Option>> runner,
                                        const std::vector<std::string>& operands);

// The program's option given that runs instead of it (Option::instead), or null.
const options::Option* InsteadGiven(const Program& program);

// Runs the program's option given that runs instead of it, with the program's
// font loaded as for main, and gives its exit code; nothing when none was given.
std::optional<int> RunInstead(const Program& program);

// Loads the program's font, then runs the program with name as argv[0] and the
// operands: its main, or its start, frames and end. Returns its exit code.
int CallMain(const Program& program, const char* name, std::span<const std::string> operands);

// The frame form in steps, for a runner that returns between frames (the
// page's): StartFrames loads the font and calls start, giving its code;
// CallFrame runs one frame in the retrace that has begun and marks its end,
// false once the program should end (then program.end gives the exit code).
int StartFrames(const Program& program, const char* name, std::span<const std::string> operands);
bool CallFrame(const Program& program);

}  // namespace run

}  // namespace tube
