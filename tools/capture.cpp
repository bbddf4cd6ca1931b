// tube-capture: the real demo on the headless front end and its virtual clock,
// fed from a key script, writing what the screen shows after a chosen pass as
// raw display memory and DAC bytes or as a PNG.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo.h"
#include "platform/adapter.h"
#include "platform/frontend.h"
#include "platform/hardware.h"
#include "platform/key_script.h"
#include "platform/program.h"
#include "tools/png_writer.h"

namespace {

constexpr const char* UsageLine =
    "usage: tube-capture [--data DIR] [--keys SCRIPT] [--frames N] [--png FILE] [--raw FILE]\n";
constexpr uint32_t ScreenBytes = 320 * 200;
constexpr uint32_t DacBytes = 256 * 3;

// One capture: the script and how far it got, and what the screen showed. The
// demo's hooks reach it through their context pointer.
struct Capture {
  keyscript::Player Script;
  uint32_t Frames = 1;
  bool WantPng = false;
  std::vector<uint8_t> Shot = std::vector<uint8_t>(ScreenBytes + DacBytes);
  std::vector<uint32_t> Picture = std::vector<uint32_t>(ScreenBytes);
  uint32_t LastShown = 0;
  bool StoppedHere = false;
};

// Every frame shown is kept, so that a script that quits early leaves its last.
void FrameShown(void* context, uint32_t pass) {
  Capture& c = *static_cast<Capture*>(context);
  c.LastShown = pass;
  std::memcpy(c.Shot.data(), hw::DisplayWindow(), ScreenBytes);
  std::memcpy(c.Shot.data() + ScreenBytes, adapter::DacEntries(), DacBytes);
  if (c.WantPng) adapter::RenderPicture(c.Picture.data(), 320);
}

bool PassEnded(void* context, uint32_t pass) {
  Capture& c = *static_cast<Capture*>(context);
  if (pass >= c.Frames) {
    c.StoppedHere = true;
    return false;
  }
  keyscript::Feed(c.Script, pass);
  return true;
}

// Bad input exits 2, a file that cannot be written 1.
int Fail(const std::string& message, bool usage = false, int code = 2) {
  std::fprintf(stderr, "tube-capture: %s\n", message.c_str());
  if (usage) std::fputs(UsageLine, stderr);
  return code;
}

bool WriteRaw(const std::string& path, const std::vector<uint8_t>& shot, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(shot.data()), static_cast<std::streamsize>(shot.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Capture capture;
  std::string data, keys, png, raw;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help") {
      std::fputs(UsageLine, stdout);
      return 0;
    }
    if (option != "--data" && option != "--keys" && option != "--frames" && option != "--png" &&
        option != "--raw") {
      return Fail("unknown option " + std::string(option), true);
    }
    // The value is taken as it stands, so a key script may begin with "-".
    if (i + 1 >= argc) return Fail(std::string(option) + " needs a value", true);
    std::string value = argv[++i];
    if (option == "--data") {
      data = value;
    } else if (option == "--keys") {
      keys = value;
    } else if (option == "--frames") {
      if (!keyscript::ParseCount(value, capture.Frames) || capture.Frames == 0) {
        return Fail("bad number of frames " + value, true);
      }
    } else if (option == "--png") {
      png = value;
    } else {
      raw = value;
    }
  }
  std::string error;
  if (!keyscript::Load(keys, capture.Script, error)) return Fail(error);
  capture.WantPng = !png.empty();

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  frontend::OpenHeadless();
  keyscript::Feed(capture.Script, 0);
  const DemoHooks hooks = {FrameShown, PassEnded, &capture};
  RunDemo(&hooks);
  frontend::Shutdown();
  if (!capture.StoppedHere) std::printf("quit after pass %u\n", capture.LastShown);

  if (!raw.empty() && !WriteRaw(raw, capture.Shot, error)) return Fail(error, false, 1);
  if (capture.WantPng && !WritePng(png, capture.Picture.data(), 320, 200, error)) {
    return Fail(error, false, 1);
  }
  return 0;
}
