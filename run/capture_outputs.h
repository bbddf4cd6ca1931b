// The capture's outputs, one row each in Outputs: the option that names the
// file, what it keeps of every frame and how it writes the file, each written
// beside its name and given that name only once complete, so that a capture
// that fails or is stopped leaves what was there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "run/options.h"

namespace tube {

namespace run::capture {

// For --help: what a stopped capture leaves, in the words of the system's own
// stop requests (system/signals*.cpp; Windows sends them from its console),
// and how a file is replaced.
#ifdef _WIN32
constexpr std::string_view StopHelp =
    "A capture stopped by Ctrl+C or Ctrl+Break (exit code 130), or by closing its\n"
    "console, logging off or shutting down (143), writes nothing and leaves any\n"
    "file already under an output's name as it was. Files are made beside their\n"
    "names and take them only when complete: a file already there is replaced,\n"
    "not written through, so its other names (hard links) keep what it held. The\n"
    "new file keeps its mode and, where the system allows, its owner.\n";
#else
constexpr std::string_view StopHelp =
    "A capture stopped by SIGINT, SIGTERM or SIGHUP writes nothing, leaves any\n"
    "file already under an output's name as it was, and exits with 128 plus the\n"
    "signal's number (130, 143, 129). Files are made beside their names and take\n"
    "them only when complete: a file already there is replaced, not written\n"
    "through, so its other names (hard links) keep what it held. The new file\n"
    "keeps its mode and, where the system allows, its owner.\n";
#endif

struct Output {
  // The option naming the file (its value: the file, empty when not asked),
  // given at most once; FRAME in its help stands for the program's name of a
  // frame.
  options::Option option;
  // At the end of frame number frame (1 for the first): keeps what the file
  // needs of it.
  void (*keep)(uint32_t frame);
  // After the run: writes the file, or returns false with one line in error
  // and leaves path as it was.
  bool (*write)(const std::string& path, std::string& error);
};

// --png, --raw and --gif, in the order of --help and of the messages.
extern const std::span<const Output> Outputs;

// The first frame the GIF records (--from), and whether a GIF is asked for.
extern uint32_t From;
bool GifAsked();

// Before a run: nothing kept, no GIF begun.
void StartOutputs();
// A run that ends without writing: the GIF begun is dropped.
void DropOutputs();

// The outputs asked for (options with a value) name files of their own: each
// can be written (the new file beside it made, the name replaced), and no two
// are the same file however spelt. False with one line in error.
bool CheckPaths(std::span<const options::Option> outputs, std::string& error);

}  // namespace run::capture

}  // namespace tube
