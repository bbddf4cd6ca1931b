// tube-capture: the real demo on the headless front end and its virtual clock,
// fed from a key script, writing what the screen shows after a chosen pass as
// raw display memory and DAC bytes or as a PNG, or the passes as an animated GIF.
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
#include "platform/keyboard.h"
#include "platform/program.h"
#include "tools/gif_writer.h"
#include "tools/png_writer.h"

namespace {

constexpr const char* UsageLine =
    "usage: tube-capture [--data DIR] [--keys SCRIPT] [--frames N] [--png FILE] [--raw FILE]\n"
    "                    [--gif FILE [--from K]]\n";
constexpr uint32_t ScreenBytes = 320 * 200;
constexpr uint32_t DacBytes = 256 * 3;
constexpr uint32_t MaxCount = 1000000000;

struct Step {
  enum Kind : uint8_t { Key, ExtendedKey, Wait } kind;
  uint32_t value;  // character code, scan code, or passes to wait
};

struct NamedKey {
  std::string_view name;
  Step step;
};

constexpr NamedKey NamedKeys[] = {
    {"Tab", {Step::Key, KeyTab}},
    {"Esc", {Step::Key, KeyEscape}},
    {"Enter", {Step::Key, KeyEnter}},
    {"Space", {Step::Key, ' '}},
    {"LBrace", {Step::Key, '{'}},
    {"RBrace", {Step::Key, '}'}},
    {"Up", {Step::ExtendedKey, ScanUp}},
    {"Down", {Step::ExtendedKey, ScanDown}},
    {"Left", {Step::ExtendedKey, ScanLeft}},
    {"Right", {Step::ExtendedKey, ScanRight}},
};

std::vector<Step> Script;
size_t NextStep = 0;
uint64_t ResumeAfter = 0;  // passes that must complete before the script goes on
uint32_t Frames = 1;
bool WantPng = false;
std::vector<uint8_t> Shot(ScreenBytes + DacBytes);
std::vector<uint32_t> Picture(ScreenBytes);
uint32_t LastShown = 0;
bool StoppedHere = false;

// The animation: every other pass from From on. Each frame waits until the next
// one arrives (or the run ends) to learn how long it stays on the screen.
constexpr uint32_t PassesPerSecond = 70;
uint32_t From = 1;
GifWriter Gif;
bool GifFailed = false;
std::string GifError;
uint32_t PendingPass = 0;  // 0: no frame waiting
uint32_t GifFrames = 0;
std::vector<uint8_t> PendingPixels(ScreenBytes);
std::vector<uint8_t> PendingColors(DacBytes);

void WritePending(uint32_t until) {
  if (PendingPass == 0 || GifFailed) return;
  if (!GifAddFrame(Gif, PendingPixels.data(), PendingColors.data(),
                   GifDelay(From, PendingPass, until, PassesPerSecond), GifError)) {
    GifFailed = true;
  }
  ++GifFrames;
  PendingPass = 0;
}

void RecordGifFrame(uint32_t pass) {
  if (Gif.File == nullptr || pass < From || (pass - From) % 2 != 0) return;
  WritePending(pass);
  adapter::RenderIndexed(PendingPixels.data(), 320, PendingColors.data());
  PendingPass = pass;
}

// Decimal digits only, at most MaxCount.
bool ParseCount(std::string_view text, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (n > MaxCount) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

// name is what stands between the braces.
bool ParseToken(std::string_view name, Step& step, std::string& error) {
  for (const NamedKey& key : NamedKeys) {
    if (key.name == name) {
      step = key.step;
      return true;
    }
  }
  for (uint32_t n = 1; n <= 10; ++n) {
    if (name.size() > 1 && name[0] == 'F' && name.substr(1) == std::to_string(n)) {
      step = {Step::ExtendedKey, ScanF1 - 1 + n};
      return true;
    }
  }
  std::string token = "{";
  token.append(name).append("}");
  if (name.substr(0, 5) == "wait ") {
    if (ParseCount(name.substr(5), step.value)) {
      step.kind = Step::Wait;
      return true;
    }
    error = "bad number in the key script token " + token;
    return false;
  }
  error = "unknown key script token " + token;
  return false;
}

bool ParseScript(std::string_view script, std::string& error) {
  for (size_t i = 0; i < script.size();) {
    char ch = script[i];
    if (ch == '{') {
      size_t close = script.find('}', i);
      if (close == std::string_view::npos) {
        error = "unclosed key script token " + std::string(script.substr(i));
        return false;
      }
      Step step{};
      if (!ParseToken(script.substr(i + 1, close - i - 1), step, error)) return false;
      Script.push_back(step);
      i = close + 1;
    } else if (ch == '}') {
      error = "a } without its { at character " + std::to_string(i + 1) + " of the key script";
      return false;
    } else if (ch >= ' ' && ch <= '~') {
      Script.push_back({Step::Key, static_cast<uint8_t>(ch)});
      ++i;
    } else {
      error = "character code " + std::to_string(static_cast<uint8_t>(ch)) +
              " in the key script is not a printable key";
      return false;
    }
  }
  return true;
}

// Puts the script's keys into the keyboard buffer until it reaches a wait that
// has not run out; completed is the number of passes completed so far.
void Feed(uint32_t completed) {
  while (NextStep < Script.size() && completed >= ResumeAfter) {
    const Step& step = Script[NextStep++];
    switch (step.kind) {
      case Step::Key: PushKey(static_cast<uint8_t>(step.value)); break;
      case Step::ExtendedKey: PushExtendedKey(static_cast<uint8_t>(step.value)); break;
      case Step::Wait: ResumeAfter = uint64_t{completed} + step.value; break;
    }
  }
}

// Every frame shown is kept, so that a script that quits early leaves its last.
void FrameShown(uint32_t pass) {
  LastShown = pass;
  std::memcpy(Shot.data(), hw::DisplayWindow(), ScreenBytes);
  std::memcpy(Shot.data() + ScreenBytes, adapter::DacEntries(), DacBytes);
  if (WantPng) adapter::RenderPicture(Picture.data(), 320);
  RecordGifFrame(pass);
}

bool PassEnded(uint32_t pass) {
  if (pass >= Frames) {
    StoppedHere = true;
    return false;
  }
  Feed(pass);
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
  std::string data, keys, png, raw, gif;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help") {
      std::fputs(UsageLine, stdout);
      return 0;
    }
    if (option != "--data" && option != "--keys" && option != "--frames" && option != "--png" &&
        option != "--raw" && option != "--gif" && option != "--from") {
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
      if (!ParseCount(value, Frames) || Frames == 0) {
        return Fail("bad number of frames " + value, true);
      }
    } else if (option == "--from") {
      if (!ParseCount(value, From) || From == 0) return Fail("bad first pass " + value, true);
    } else if (option == "--gif") {
      gif = value;
    } else if (option == "--png") {
      png = value;
    } else {
      raw = value;
    }
  }
  std::string error;
  if (!ParseScript(keys, error)) return Fail(error);
  WantPng = !png.empty();
  if (From > Frames) {
    return Fail("--from " + std::to_string(From) + " is after the last pass " +
                std::to_string(Frames));
  }
  if (!gif.empty() && !GifOpen(Gif, gif, 320, 200, error)) return Fail(error, false, 1);

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  frontend::OpenHeadless();
  Feed(0);
  const DemoHooks hooks = {FrameShown, PassEnded};
  RunDemo(&hooks);
  frontend::Shutdown();
  if (!StoppedHere) std::printf("quit after pass %u\n", LastShown);
  if (!gif.empty()) {
    WritePending(LastShown + 1);
    if (!GifFailed && !GifClose(Gif, GifError)) GifFailed = true;
    if (!GifFailed && GifFrames == 0) {
      GifFailed = true;
      GifError = "no frame for " + gif + ": the demo quit before pass " + std::to_string(From);
    }
    if (GifFailed) return Fail(GifError, false, 1);
  }

  if (!raw.empty() && !WriteRaw(raw, error)) return Fail(error, false, 1);
  if (WantPng && !WritePng(png, Picture.data(), 320, 200, error)) return Fail(error, false, 1);
  return 0;
}
