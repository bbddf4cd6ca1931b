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
#include "graphics/hardware.h"
#include "platform/adapter.h"
#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/program.h"
#include "tools/png_writer.h"

namespace {

constexpr const char* UsageLine =
    "usage: tube-capture [--data DIR] [--keys SCRIPT] [--frames N] [--png FILE] [--raw FILE]\n";
constexpr uint32_t ScreenBytes = 320 * 200;
constexpr uint32_t DacBytes = 256 * 3;

uint32_t Frames = 1;
bool WantPng = false;
std::vector<uint8_t> Shot(ScreenBytes + DacBytes);
std::vector<uint32_t> Picture(ScreenBytes);
uint32_t LastShown = 0;
bool StoppedHere = false;

// Every frame shown is kept, so that a script that quits early leaves its last.
void FrameShown(uint32_t pass) {
  LastShown = pass;
  std::memcpy(Shot.data(), hw::DisplayWindow(), ScreenBytes);
  std::memcpy(Shot.data() + ScreenBytes, adapter::DacEntries(), DacBytes);
  if (WantPng) adapter::RenderPicture(Picture.data(), 320);
}

bool PassEnded(uint32_t pass) {
  if (pass >= Frames) {
    StoppedHere = true;
    return false;
  }
  keyscript::Feed(pass);
  return true;
}

// Bad input exits 2, a file that cannot be written 1.
int Fail(const std::string& message, bool usage = false, int code = 2) {
  std::fprintf(stderr, "tube-capture: %s\n", message.c_str());
  if (usage) std::fputs(UsageLine, stderr);
  return code;
}

bool WriteRaw(const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Shot.data()), static_cast<std::streamsize>(Shot.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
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
      if (!keyscript::ParseCount(value, Frames) || Frames == 0) {
        return Fail("bad number of frames " + value, true);
      }
    } else if (option == "--png") {
      png = value;
    } else {
      raw = value;
    }
  }
  std::string error;
  if (!keyscript::Load(keys, error)) return Fail(error);
  WantPng = !png.empty();

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  frontend::OpenHeadless();
  keyscript::Feed(0);
  const DemoHooks hooks = {FrameShown, PassEnded};
  RunDemo(&hooks);
  frontend::Shutdown();
  if (!StoppedHere) std::printf("quit after pass %u\n", LastShown);

  if (!raw.empty() && !WriteRaw(raw, error)) return Fail(error, false, 1);
  if (WantPng && !WritePng(png, Picture.data(), 320, 200, error)) return Fail(error, false, 1);
  return 0;
}
