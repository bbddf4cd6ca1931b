// The capture's outputs: what --png, --raw and --gif keep of every frame, and
// their files, each written beside its name and given that name only once
// complete, so that a capture that fails or is stopped leaves what was there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "run/options.h"

namespace tube {

namespace run::capture {

// For --help: what a stopped capture leaves, in the words of the system's own
// stop requests (system/signals*.cpp), which Windows sends from its console.
#ifdef _WIN32
constexpr std::string_view StopHelp =
    "A capture stopped by Ctrl+C or Ctrl+Break (exit code 130), or by closing its\n"
    "console, logging off or shutting down (143), writes nothing and leaves any\n"
    "file already under an output's name as it was. Files are made beside their\n"
    "names and take them only when complete.\n";
#else
constexpr std::string_view StopHelp =
    "A capture stopped by SIGINT, SIGTERM or SIGHUP writes nothing, leaves any\n"
    "file already under an output's name as it was, and exits with 128 plus the\n"
    "signal's number (130, 143, 129). Files are made beside their names and take\n"
    "them only when complete.\n";
#endif

// The first frame the GIF records, and the GIF's name (empty: no GIF).
extern uint32_t From;
extern std::string GifPath;

// Before a run: nothing kept, no GIF begun.
void StartOutputs();

// At the end of frame number frame (1 for the first), each keeps what it needs:
// the picture through the palette, display memory and the DAC, and every
// other frame of the GIF, written as it comes.
void KeepPicture(uint32_t frame);
void KeepRaw(uint32_t frame);
void KeepGifFrame(uint32_t frame);

// After the run: each writes its file, or returns false with one line in error
// and leaves path as it was.
bool WritePicture(const std::string& path, std::string& error);
bool WriteRaw(const std::string& path, std::string& error);
bool WriteGif(const std::string& path, std::string& error);

// A run that ends without writing: the GIF begun is dropped.
void DropOutputs();

// The outputs asked for (options with a value) name files of their own: each
// a regular file or nothing yet, and no two the same file however spelt.
// False with one line in error.
bool CheckPaths(std::span<const options::Option> outputs, std::string& error);

}  // namespace run::capture

}  // namespace tube
