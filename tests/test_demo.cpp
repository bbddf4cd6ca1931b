// The demo in-process on the headless front end: start-up, the frame loop's
// order and hooks, the key handlers and their limits, and the overlays.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "app/demo.h"
#include "assets/pcx_writer.h"
#include "drivers/linear.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "system/heap.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "system/signals.h"
#include "tests/screen_fixture.h"
#include "tube/tube.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t FrameBytes = 320 * 200;

class Demo : public ScreenTest {
 protected:
  Demo() : ScreenTest(0) {}
  void SetUp() override { Fresh(); }

  // The state of a process that has just started, on the headless front end.
  static void Fresh() {
    fixture::FreshHeadless();
    SetProgramDirectory(TUBE_BIN_DIR);
  }

  static void Push(const std::vector<uint8_t>& codes) {
    for (uint8_t code : codes) PushKey(code);
  }

  static std::vector<uint8_t> Frame() {
    return std::vector<uint8_t>(FrameImage->Data[0], FrameImage->Data[0] + FrameBytes);
  }
};

// Every parameter a key can change, in one list, so that a row can say "nothing".
std::vector<int32_t> Parameters() {
  return {ClearEachFrame, ShowBackground, LightOn,   DrawMode,      Hue,        Saturation,
          Brightness,     HueOffset,      HelpOn,    ReadoutFrames, FollowTube, WaveX,
          WaveY,          WaveShift,      TubeFront, TubeBack,      RingCount,  AngleStep};
}

struct KeyCase {
  const char* name;
  std::vector<uint8_t> codes;  // 0 starts a two-code key
  void (*prepare)();
  std::vector<int32_t> (*read)();  // null: no parameter may change
  std::vector<int32_t> expected;
};

void Nothing() {}
std::vector<int32_t> Ends() { return {TubeFront, TubeBack}; }
std::vector<int32_t> WaveYOnly() { return {WaveY}; }
std::vector<int32_t> WaveXOnly() { return {WaveX}; }
std::vector<int32_t> Shift() { return {WaveShift}; }
std::vector<int32_t> Rings() { return {RingCount, AngleStep}; }
std::vector<int32_t> Sat() { return {Saturation, ReadoutFrames}; }
std::vector<int32_t> Bright() { return {Brightness, ReadoutFrames}; }
std::vector<int32_t> Offset() { return {HueOffset, ReadoutFrames}; }
std::vector<int32_t> Flags() {
  return {LightOn, ShowBackground, ClearEachFrame, FollowTube, HelpOn};
}
std::vector<int32_t> Mode() { return {DrawMode}; }
std::vector<int32_t> KeyRead() { return {KeyStep, LastKey}; }
std::vector<int32_t> Repaired() { return {Saturation, Brightness, HueOffset}; }

const KeyCase KeyCases[] = {
    // The tube's ends, from the start-up values 30 and 3500, through SetTubeEnds.
    {"w", {'w'}, Nothing, Ends, {40, 3500}},
    {"W", {'W'}, Nothing, Ends, {130, 3500}},
    {"s at 100", {'s'}, [] { SetTubeEnds(100, 3500); }, Ends, {90, 3500}},
    {"S at 35", {'S'}, [] { SetTubeEnds(35, 3500); }, Ends, {30, 3500}},
    {"e", {'e'}, Nothing, Ends, {30, 3530}},
    {"E", {'E'}, Nothing, Ends, {30, 3800}},
    {"d", {'d'}, Nothing, Ends, {30, 3470}},
    {"D", {'D'}, Nothing, Ends, {30, 3200}},
    {"E at 4900", {'E'}, [] { SetTubeEnds(30, 4900); }, Ends, {30, 5000}},
    {"W pushes the far end", {'W'}, [] { SetTubeEnds(3450, 3500); }, Ends, {3550, 3550}},
    {"D below the near end", {'D'}, [] { SetTubeEnds(1000, 1100); }, Ends, {1000, 1000}},
    {"W past 32767 wraps", {'W'}, [] { SetTubeEnds(32700, 32700); }, Ends, {30, 5000}},
    // The waves: the limit is tested before the step.
    {"a at 80", {'a'}, [] { WaveY = 80; }, WaveYOnly, {81}},
    {"A at 80", {'A'}, [] { WaveY = 80; }, WaveYOnly, {90}},
    {"a at 81", {'a'}, [] { WaveY = 81; }, WaveYOnly, {81}},
    {"A from 3", {'A'}, Nothing, WaveYOnly, {13}},
    {"z at -80", {'z'}, [] { WaveY = -80; }, WaveYOnly, {-81}},
    {"Z at -81", {'Z'}, [] { WaveY = -81; }, WaveYOnly, {-81}},
    {"Z from 3", {'Z'}, Nothing, WaveYOnly, {-7}},
    {". at 80", {'.'}, [] { WaveX = 80; }, WaveXOnly, {81}},
    {". at 81", {'.'}, [] { WaveX = 81; }, WaveXOnly, {81}},
    {", at -80", {','}, [] { WaveX = -80; }, WaveXOnly, {-81}},
    {"> at 80", {'>'}, [] { WaveX = 80; }, WaveXOnly, {90}},
    {"> at 81", {'>'}, [] { WaveX = 81; }, WaveXOnly, {81}},
    {"< at -80", {'<'}, [] { WaveX = -80; }, WaveXOnly, {-90}},
    {"< from 2", {'<'}, Nothing, WaveXOnly, {-8}},
    {"g at 8", {'g'}, [] { WaveShift = 8; }, Shift, {9}},
    {"G at 9", {'G'}, [] { WaveShift = 9; }, Shift, {9}},
    {"G from 2", {'G'}, Nothing, Shift, {3}},
    {"t at 1", {'t'}, [] { WaveShift = 1; }, Shift, {0}},
    {"T at 0", {'T'}, [] { WaveShift = 0; }, Shift, {0}},
    // Points per ring.
    {"+ from 22", {'+'}, Nothing, Rings, {23, 22}},
    {"+ at 44", {'+'}, [] { SetRingCount(44); }, Rings, {44, 11}},
    {"- at 3", {'-'}, [] { SetRingCount(3); }, Rings, {3, 170}},
    {"- from 22", {'-'}, Nothing, Rings, {21, 24}},
    {"- recomputes AngleStep", {'-'}, [] { AngleStep = 1; }, Rings, {21, 24}},
    // Palette parameters: the read-out comes up at a limit too.
    {"8", {'8'}, Nothing, Sat, {201, 5}},
    {"8 at 255", {'8'}, [] { Saturation = 255; }, Sat, {255, 5}},
    {"2", {'2'}, Nothing, Sat, {199, 5}},
    {"2 at 1", {'2'}, [] { Saturation = 1; }, Sat, {1, 5}},
    {"6 at 255", {'6'}, Nothing, Bright, {255, 5}},
    {"6 from 100", {'6'}, [] { Brightness = 100; }, Bright, {101, 5}},
    {"4", {'4'}, Nothing, Bright, {254, 5}},
    {"4 at 1", {'4'}, [] { Brightness = 1; }, Bright, {1, 5}},
    {"*", {'*'}, Nothing, Offset, {91, 5}},
    {"* at 255", {'*'}, [] { HueOffset = 255; }, Offset, {255, 5}},
    {"/", {'/'}, Nothing, Offset, {89, 5}},
    {"/ at 1", {'/'}, [] { HueOffset = 1; }, Offset, {1, 5}},
    {"8 renews the read-out", {'8'}, [] { ReadoutFrames = 2; }, Sat, {201, 5}},
    // Toggles: light, background, clear, follow, help.
    {"Tab", {KeyTab}, Nothing, Flags, {1, 1, 1, 1, 0}},
    {"Tab twice", {KeyTab, KeyTab}, Nothing, Flags, {0, 1, 1, 1, 0}},
    {"p", {'p'}, Nothing, Flags, {0, 0, 1, 1, 0}},
    {"P", {'P'}, Nothing, Flags, {0, 0, 1, 1, 0}},
    {"c", {'c'}, Nothing, Flags, {0, 1, 0, 1, 0}},
    {"m", {'m'}, Nothing, Flags, {0, 1, 1, 0, 0}},
    {"F1", {0, ScanF1}, Nothing, Flags, {0, 1, 1, 1, 1}},
    {"F1 twice", {0, ScanF1, 0, ScanF1}, Nothing, Flags, {0, 1, 1, 1, 0}},
    {"1", {'1'}, Nothing, Mode, {1}},
    {"1 three times", {'1', '1', '1'}, Nothing, Mode, {3}},
    {"1 four times", {'1', '1', '1', '1'}, Nothing, Mode, {0}},
    {"1 at 2, twice", {'1', '1'}, [] { DrawMode = 2; }, Mode, {0}},
    // What the key handling keeps of the key.
    {"step of w", {'w'}, Nothing, KeyRead, {1, 'W'}},
    {"step of W", {'W'}, Nothing, KeyRead, {10, 'W'}},
    {"step of 5", {'5'}, Nothing, KeyRead, {1, '5'}},
    {"step of F2", {0, 60}, Nothing, KeyRead, {1, 0}},
    {"step of Escape", {KeyEscape}, Nothing, KeyRead, {1, KeyEscape}},
    // The repair after every key; HueOffset is not repaired.
    {"repair", {'x'}, [] { Saturation = Brightness = HueOffset = 0; }, Repaired, {1, 1, 0}},
    // Keys without a handler. The scan codes of these keys are the codes of
    // characters that have one, so each shows its second code was consumed.
    {"F2 (<)", {0, 60}, Nothing, nullptr, {}},
    {"F4 (>)", {0, 62}, Nothing, nullptr, {}},
    {"F10 (D)", {0, 68}, Nothing, nullptr, {}},
    {"Up (H)", {0, ScanUp}, Nothing, nullptr, {}},
    {"Down (P)", {0, ScanDown}, Nothing, nullptr, {}},
    {"Right (M)", {0, ScanRight}, Nothing, nullptr, {}},
    {"Alt+X (-)", {0, 45}, Nothing, nullptr, {}},
    {"x", {'x'}, Nothing, nullptr, {}},
    {"Q", {'Q'}, Nothing, nullptr, {}},
    {"0", {'0'}, Nothing, nullptr, {}},
    {"9", {'9'}, Nothing, nullptr, {}},
    {"space", {' '}, Nothing, nullptr, {}},
    {"; alone", {';'}, Nothing, nullptr, {}},
    {"Enter", {KeyEnter}, Nothing, nullptr, {}},
    {"Escape", {KeyEscape}, Nothing, nullptr, {}},
};

TEST_F(Demo, KeyHandlersAndTheirLimits) {
  for (const KeyCase& row : KeyCases) {
    SCOPED_TRACE(row.name);
    Fresh();
    StartDemo();
    row.prepare();
    const std::vector<int32_t> before = Parameters();
    Push(row.codes);
    size_t presses = row.codes.size();
    for (uint8_t code : row.codes) presses -= code == 0;  // a 0 and its scan code are one key
    for (size_t i = 0; i < presses; ++i) HandleKey();
    EXPECT_EQ(KeysWaiting(), 0u);
    if (row.read == nullptr) {
      EXPECT_EQ(Parameters(), before);
    } else {
      EXPECT_EQ(row.read(), row.expected);
    }
    StopDemo();
  }
}

TEST_F(Demo, StartUpLeavesTheTubeMovedOnceAndTheFirstFrameShowsItMovedTwice) {
  StartDemo();
  EXPECT_EQ(ProgramDir.View(), std::string(TUBE_BIN_DIR) + "/");
  EXPECT_EQ(TubePhase, 10);
  EXPECT_EQ(WavePhaseX, 21);
  EXPECT_EQ(ReadoutFrames, 0);
  ASSERT_NE(FrameImage, nullptr);
  EXPECT_EQ(FrameImage->Width, 320);
  EXPECT_EQ(FrameImage->Height, 200);
  EXPECT_EQ(FrameImage->Kind, ImageChunky);
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(TubePhase, 20);
  EXPECT_EQ(WavePhaseX, 42);
  EXPECT_EQ(WavePhaseY, 42);
  EXPECT_EQ(Hue, 1);
  StopDemo();
}

// The DAC as it holds its entries and the palette table as it was given them.
void ExpectTopEntriesBlackAndWhite() {
  ASSERT_NE(Palette, nullptr);
  const uint8_t* dac = adapter::DacEntries();
  for (int i = 128; i <= 254; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(dac[3 * i] | dac[3 * i + 1] | dac[3 * i + 2], 0);
    EXPECT_EQ(Palette[i].Red | Palette[i].Green | Palette[i].Blue, 0);
  }
  EXPECT_EQ(dac[3 * 255], 63);
  EXPECT_EQ(dac[3 * 255 + 1], 63);
  EXPECT_EQ(dac[3 * 255 + 2], 63);
  EXPECT_EQ(Palette[255].Red, 255);
  EXPECT_EQ(Palette[255].Green, 255);
  EXPECT_EQ(Palette[255].Blue, 255);
}

TEST_F(Demo, EntriesAboveTheBandsStayBlackAndWhiteAndHueWraps) {
  StartDemo();
  ExpectTopEntriesBlackAndWhite();
  Push({KeyTab, '8', '*', '/', '6', '1', '1', '1'});
  for (int pass = 1; pass <= 256; ++pass) ASSERT_TRUE(RunPass()) << "pass " << pass;
  EXPECT_EQ(Hue, 0);
  ExpectTopEntriesBlackAndWhite();
  StopDemo();
}

TEST_F(Demo, EntriesAboveTheBandsAreBlackenedWhateverThePictureClaimed) {
  // A picture whose palette has 256 colours of its own claims the entries up to
  // the top, so every one of 128 to 254 is black only because start-up made it so.
  const fs::path dir = fs::temp_directory_path() / ("tube-demo-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  uint8_t rgb[768];
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>((i & 63) << 2);
    rgb[3 * i + 1] = static_cast<uint8_t>((i >> 6) << 4 | 4);
    rgb[3 * i + 2] = static_cast<uint8_t>(4 * (63 - (i & 31)));
  }
  uint8_t pixels[16 * 16];
  for (int i = 0; i < 256; ++i) pixels[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(WriteFileBytes((dir / "Duzevuv.pcx").string(), EncodePcx(16, 16, pixels, true, rgb)));
  fs::copy_file(fs::path(TUBE_BIN_DIR) / "sansf16b.fnt", dir / "sansf16b.fnt");
  SetProgramDirectory(dir.string());
  StartDemo();
  ASSERT_NE(Background, nullptr);
  ASSERT_EQ(Background->Width, 16);
  std::vector<bool> used(256);
  for (int i = 0; i < 256; ++i) used[Background->Data[0][i]] = true;
  EXPECT_TRUE(used[254]) << "the picture never reached entry 254";
  ExpectTopEntriesBlackAndWhite();
  StopDemo();
  fs::remove_all(dir);
}

TEST_F(Demo, TwoKeysAreHandledInTwoPasses) {
  StartDemo();
  Push({'w', 'e'});
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(TubeFront, 40);
  EXPECT_EQ(TubeBack, 3500);
  EXPECT_EQ(KeysWaiting(), 1u);
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(TubeBack, 3530);
  EXPECT_EQ(KeysWaiting(), 0u);
  StopDemo();
}

// What the hooks saw in one RunDemo.
struct Watch {
  std::vector<uint32_t> shown;
  std::vector<uint32_t> ended;
  bool displayHeldTheFrame = true;
  uint32_t stopAfter = 0;  // 0: never stop
  std::vector<std::string> readouts;
};

DemoHooks Watching(Watch& watch) {
  return {
      [](void* context, uint32_t pass) {
        Watch& w = *static_cast<Watch*>(context);
        w.shown.push_back(pass);
        w.displayHeldTheFrame =
            w.displayHeldTheFrame &&
            std::memcmp(hw::DisplayWindow(), FrameImage->Data[0], FrameBytes) == 0;
        w.readouts.push_back(std::string(ReadoutText().View()));
      },
      [](void* context, uint32_t pass) {
        Watch& w = *static_cast<Watch*>(context);
        w.ended.push_back(pass);
        return w.stopAfter == 0 || pass < w.stopAfter;
      },
      &watch,
  };
}

// Per pass: the retraces met before the frame was copied out, and whether the
// status read right after it found the retrace still in progress.
struct RetraceWatch {
  std::vector<uint64_t> retraces;
  std::vector<bool> inRetrace;
};

TEST_F(Demo, EachPassWaitsForTheRetraceSixTimesWithinOneRetrace) {
  // The virtual clock's retrace holds six status reads: after six waits in it the
  // next read finds it over, after five it would not, and a seventh wait would
  // run on into the next retrace.
  RetraceWatch watch;
  const DemoHooks hooks = {
      [](void* context, uint32_t) {
        RetraceWatch& w = *static_cast<RetraceWatch*>(context);
        w.retraces.push_back(adapter::RetraceCount());
        w.inRetrace.push_back((hw::InPort(hw::InputStatus) & hw::RetraceBit) != 0);
      },
      nullptr,
      &watch,
  };
  StartDemo();
  for (int pass = 1; pass <= 5; ++pass) ASSERT_TRUE(RunPass(&hooks));
  StopDemo();
  EXPECT_EQ(watch.retraces, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(watch.inRetrace, std::vector<bool>(5, false));
}

TEST_F(Demo, EscapeEndsTheLoopAfterThatPassesFrameWasShown) {
  Watch w;
  const DemoHooks hooks = Watching(w);
  Push({'w', 0, ScanF1, KeyEscape, 'w'});
  EXPECT_EQ(RunDemo(&hooks), 0);
  EXPECT_EQ(w.shown, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(w.ended, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(w.displayHeldTheFrame);
  EXPECT_EQ(TubeFront, 40);
  EXPECT_EQ(HelpOn, 1);
  EXPECT_EQ(KeysWaiting(), 1u);
  EXPECT_EQ(FrameImage, nullptr);
  EXPECT_TRUE(adapter::InTextMode());
}

TEST_F(Demo, PassEndedFalseEndsTheLoopAndShutdownReturnsEveryBlock) {
  Watch w;
  w.stopAfter = 4;
  const DemoHooks hooks = Watching(w);
  const uint32_t heapBefore = HeapInUse();
  EXPECT_EQ(RunDemo(&hooks), 0);
  EXPECT_EQ(w.shown, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(w.displayHeldTheFrame);
  EXPECT_EQ(HeapInUse(), heapBefore);
  EXPECT_TRUE(adapter::InTextMode());
}

TEST_F(Demo, EightAtTheFirstFrameGivesTheSecondFrameItsReadout) {
  Watch w;
  w.stopAfter = 2;
  const DemoHooks hooks = Watching(w);
  Push({'8'});
  EXPECT_EQ(RunDemo(&hooks), 0);
  ASSERT_EQ(w.readouts.size(), 2u);
  EXPECT_EQ(w.readouts[1], "H:1 S:201 V:255 Offset:90");
}

TEST_F(Demo, ReadoutText) {
  Hue = 17;
  EXPECT_EQ(ReadoutText().View(), "H:17 S:200 V:255 Offset:90");
  Hue = Saturation = Brightness = HueOffset = 255;
  EXPECT_EQ(ReadoutText().View(), "H:255 S:255 V:255 Offset:255");
  Hue = 0;
  Saturation = Brightness = HueOffset = 1;
  EXPECT_EQ(ReadoutText().View(), "H:0 S:1 V:1 Offset:1");
}

// The frame images of passes 1 to count, with key pressed before pass 1 and the
// background off, so that only what the demo draws is in them.
std::vector<std::vector<uint8_t>> FramesWithKey(uint8_t key, int count,
                                                std::vector<uint16_t>& readoutFrames) {
  StartDemo();
  ShowBackground = 0;
  PushKey(key);
  std::vector<std::vector<uint8_t>> frames;
  for (int pass = 1; pass <= count; ++pass) {
    RunPass();
    frames.emplace_back(FrameImage->Data[0], FrameImage->Data[0] + FrameBytes);
    readoutFrames.push_back(ReadoutFrames);
  }
  StopDemo();
  return frames;
}

TEST_F(Demo, ReadoutIsDrawnInTheFiveFramesAfterAPaletteKeyAndOnlyThere) {
  std::vector<uint16_t> counts, ignored;
  const auto withReadout = FramesWithKey('8', 7, counts);
  Fresh();
  // An ignored key at the same time: the two runs differ only by the read-out,
  // the palette being in the DAC and not in the frame.
  const auto plain = FramesWithKey('x', 7, ignored);
  EXPECT_EQ(counts, (std::vector<uint16_t>{5, 4, 3, 2, 1, 0, 0}));
  for (int pass = 1; pass <= 7; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    const auto& a = withReadout[pass - 1];
    const auto& b = plain[pass - 1];
    int inside = 0, outside = 0;
    for (uint32_t i = 0; i < FrameBytes; ++i) {
      if (a[i] == b[i]) continue;
      uint32_t x = i % 320, y = i / 320;
      bool inBox = x >= 10 && y >= 10 && y < 26;
      ++(inBox ? inside : outside);
    }
    EXPECT_EQ(outside, 0);
    if (pass >= 2 && pass <= 6) {
      EXPECT_GT(inside, 0);
    } else {
      EXPECT_EQ(inside, 0);
    }
  }
}

// A key as the help texts name it: a character, [Tab]/Tab, [ESC]/Esc or F1.
std::vector<uint8_t> KeyCodes(std::string_view name) {
  if (name == "[Tab]" || name == "Tab") return {KeyTab};
  if (name == "[ESC]" || name == "Esc") return {KeyEscape};
  if (name == "F1") return {0, ScanF1};
  if (name.size() == 1) return {static_cast<uint8_t>(name[0])};
  ADD_FAILURE() << "a key name the help uses that this test does not know: " << name;
  return {};
}

// The keys a help line names before its description, split at sep.
std::vector<std::string> Names(std::string_view keys, std::string_view sep) {
  std::vector<std::string> names;
  for (size_t at = 0;;) {
    const size_t end = keys.find(sep, at);
    std::string_view name = keys.substr(at, end - at);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (!name.empty()) names.emplace_back(name);
    if (end == std::string_view::npos) return names;
    at = end + sep.size();
  }
}

int32_t Distance(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  int32_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum;
}

// What one key does to a demo that has just started, its tube's ends moved off
// their limits: how far it moves the parameters (0: not at all), or -1 when it
// ends the frame loop.
int32_t Effect(const std::vector<uint8_t>& codes) {
  fixture::FreshHeadless();
  SetProgramDirectory(TUBE_BIN_DIR);
  StartDemo();
  SetTubeEnds(1000, 3000);  // both ends away from their limits
  for (uint8_t code : codes) PushKey(code);
  const std::vector<int32_t> before = Parameters();
  HandleKey();
  const int32_t effect = LastKey == KeyEscape ? -1 : Distance(Parameters(), before);
  StopDemo();
  return effect;
}

// Every key the help screen names does something, Escape ends the demo, and
// where a line says caps move more the capital letter moves further.
TEST_F(Demo, EveryKeyTheHelpScreenNamesDoesWhatItsLineSays) {
  for (std::string_view line : HelpLines) {
    SCOPED_TRACE(std::string(line));
    const size_t colon = line.find(':');
    ASSERT_NE(colon, std::string_view::npos);
    std::vector<std::string> names;
    for (const std::string& part : Names(line.substr(0, colon), ",")) {
      for (const std::string& name : Names(part, "/")) names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    const bool quits = line.find("Quit") != std::string_view::npos;
    for (const std::string& name : names) {
      const int32_t effect = Effect(KeyCodes(name));
      if (quits) {
        EXPECT_EQ(effect, -1) << name << " does not end the demo";
      } else {
        EXPECT_GT(effect, 0) << name << " does nothing";
      }
      const char c = name[0];
      if (line.find("caps=more") != std::string_view::npos && name.size() == 1 && c >= 'A' &&
          c <= 'Z') {
        EXPECT_GT(effect, Effect({static_cast<uint8_t>(c - 'A' + 'a')})) << name;
      }
    }
  }
}

// The keys the program's notes (its --help) list, window-only ones aside.
std::vector<std::string> ListedKeys() {
  std::vector<std::string> keys;
  std::string_view notes = DemoProgram.notes;
  notes.remove_prefix(notes.find('\n') + 1);  // the heading
  while (!notes.empty()) {
    const std::string_view line = notes.substr(0, notes.find('\n'));
    notes.remove_prefix(std::min(notes.size(), line.size() + 1));
    if (line.find("(window only)") != std::string_view::npos) continue;
    const size_t gap = line.find("  ", 2);  // the key column ends at a run of spaces
    EXPECT_NE(gap, std::string_view::npos) << line;
    for (const std::string& name : Names(line.substr(0, gap), " / ")) keys.push_back(name);
  }
  return keys;
}

// The program's notes list exactly the keys that do something: each one listed
// moves a parameter (Escape ends the loop), with the small and capital letter
// alike; every other character and two-code key moves nothing.
TEST_F(Demo, TheNotesListExactlyTheKeysThatDoSomething) {
  const std::vector<std::string> listed = ListedKeys();
  ASSERT_GT(listed.size(), 20u);
  std::vector<bool> single(256), extended(256);
  for (const std::string& name : listed) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> codes = KeyCodes(name);
    ASSERT_FALSE(codes.empty());
    const int32_t effect = Effect(codes);
    EXPECT_EQ(effect == -1, codes[0] == KeyEscape);
    EXPECT_NE(effect, 0) << name << " does nothing";
    if (codes[0] == 0) {
      extended[codes[1]] = true;
      continue;
    }
    single[codes[0]] = true;
    const uint8_t c = codes[0];
    if (c >= 'a' && c <= 'z') single[c - 'a' + 'A'] = true;
    if (c >= 'A' && c <= 'Z') single[c - 'A' + 'a'] = true;
  }
  StartDemo();
  for (int code = 1; code < 256; ++code) {
    const std::vector<int32_t> before = Parameters();
    if (!single[code]) {
      PushKey(static_cast<uint8_t>(code));
      HandleKey();
      EXPECT_EQ(Parameters(), before) << "code " << code << " is not listed";
    }
    if (!extended[code]) {
      const std::vector<int32_t> unpressed = Parameters();
      PushKey(0);
      PushKey(static_cast<uint8_t>(code));
      HandleKey();
      EXPECT_EQ(Parameters(), unpressed) << "scan code " << code << " is not listed";
    }
  }
  StopDemo();
}

TEST_F(Demo, HelpIsDrawnInWhiteFromX10Y40FifteenRowsApart) {
  StartDemo();
  std::memset(FrameImage->Data[0], 0, FrameBytes);
  TargetBase = FrameImage->Data[0];
  DrawColor = 7;
  DrawHelp();
  EXPECT_EQ(DrawColor, 255);
  const uint8_t* pixels = FrameImage->Data[0];
  std::vector<int> inkRows(200);
  for (uint32_t i = 0; i < FrameBytes; ++i) {
    if (pixels[i] == 0) continue;
    EXPECT_EQ(pixels[i], 255) << "at " << i % 320 << ", " << i / 320;
    EXPECT_GE(i % 320, 10u) << "at " << i % 320 << ", " << i / 320;
    ++inkRows[i / 320];
  }
  for (int y = 0; y < 40; ++y) EXPECT_EQ(inkRows[y], 0) << "row " << y;
  for (int line = 0; line < HelpLineCount; ++line) {
    int ink = 0;
    for (int y = 40 + 15 * line; y < 40 + 15 * line + 15; ++y) ink += inkRows[y];
    EXPECT_GT(ink, 0) << "line " << line;
  }
  StopDemo();
}

TEST_F(Demo, HelpIsItsLinesDrawnByOutTextAtTheirPlaces) {
  // Line i at (10, 40 + 15 i): the same pixels as OutText gives there, so a
  // spacing of 16 rows, or a line at another column, shows.
  StartDemo();
  TargetBase = FrameImage->Data[0];
  std::memset(TargetBase, 0, FrameBytes);
  DrawHelp();
  const std::vector<uint8_t> help = Frame();
  std::memset(TargetBase, 0, FrameBytes);
  DrawColor = 255;
  for (int i = 0; i < HelpLineCount; ++i) {
    ScreenOps.OutText(10, static_cast<int16_t>(40 + 15 * i), HelpLines[i]);
  }
  const std::vector<uint8_t> expected = Frame();
  EXPECT_GT(std::count(expected.begin(), expected.end(), 255), 1000);
  for (uint32_t i = 0; i < FrameBytes; ++i) {
    ASSERT_EQ(help[i], expected[i]) << "at " << i % 320 << ", " << i / 320;
  }
  TargetBase = hw::DisplayWindow();
  StopDemo();
}

struct BarCall {
  int16_t x1, y1, x2, y2;
  uint8_t color;
  bool operator==(const BarCall&) const = default;
};
std::vector<BarCall> Bars;
void RecordBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  Bars.push_back({x1, y1, x2, y2, FillColor});
}
std::ostream& operator<<(std::ostream& out, const BarCall& b) {
  return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ") colour "
             << int{b.color};
}

TEST_F(Demo, SwatchDrawsItsCellsThroughTheBarSlot) {
  ScreenOps.Bar = RecordBar;
  Bars.clear();
  DrawSwatch(0, 0, 2, 2, 16, 16, 0);
  ASSERT_EQ(Bars.size(), 256u);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const BarCall cell = {static_cast<int16_t>(2 * c), static_cast<int16_t>(2 * r),
                            static_cast<int16_t>(2 * c + 1), static_cast<int16_t>(2 * r + 1),
                            static_cast<uint8_t>(16 * r + c)};
      EXPECT_EQ(Bars[16 * r + c], cell) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(FillColor, 0);

  // Colours wrap past 255; cells run row by row.
  Bars.clear();
  DrawSwatch(300, -5, 3, 2, 4, 3, 250);
  ASSERT_EQ(Bars.size(), 12u);
  EXPECT_EQ(Bars[0], (BarCall{300, -5, 302, -4, 250}));
  EXPECT_EQ(Bars[3], (BarCall{309, -5, 311, -4, 253}));
  EXPECT_EQ(Bars[4], (BarCall{300, -3, 302, -2, 254}));
  EXPECT_EQ(Bars[6], (BarCall{306, -3, 308, -2, 0}));
  EXPECT_EQ(Bars[11], (BarCall{309, -1, 311, 0, 5}));
  EXPECT_EQ(FillColor, 6);
}

TEST_F(Demo, TheSwatchInTheLinearDriverDrawsItsGridAndLeavesFillColorAfterIt) {
  // The Bar slot holds the linear driver's routine, as in the demo, so the
  // grid is drawn in one go; FillColor ends as the calls one by one leave it.
  StartDemo();
  ASSERT_EQ(ScreenOps.Bar, linear::Bar);
  TargetBase = FrameImage->Data[0];
  std::memset(TargetBase, 7, FrameBytes);
  DrawSwatch(0, 0, 2, 2, 4, 3, 250);
  EXPECT_EQ(FillColor, 6);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const int want = x < 8 && y < 6 ? (250 + 4 * (y / 2) + x / 2) % 256 : 7;
      ASSERT_EQ(TargetBase[320 * y + x], want) << "at " << x << ", " << y;
    }
  }
  TargetBase = hw::DisplayWindow();
  StopDemo();
}

TEST_F(Demo, WithoutABackgroundPictureTheFrameIsLeftAsItIs) {
  const uint32_t heapBefore = HeapInUse();
  StartDemo();
  ShowBackground = 0;
  ASSERT_TRUE(RunPass());
  const std::vector<uint8_t> withoutPicture = Frame();
  StopDemo();

  Fresh();
  StartDemo();
  FreeImage(Background);
  Background = nullptr;  // as when LoadPcx refuses the picture
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(Frame(), withoutPicture);
  StopDemo();
  EXPECT_EQ(HeapInUse(), heapBefore);
}

TEST_F(Demo, MissingDataFilesLeaveASmallPictureAndTheDemoRuns) {
  SetProgramDirectory(std::string(TUBE_BIN_DIR) + "/no-such-directory");
  StartDemo();
  ASSERT_NE(Background, nullptr);
  EXPECT_EQ(Background->Width, 2);
  EXPECT_EQ(Background->Height, 1);
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(RunPass());
  StopDemo();
}

TEST_F(Demo, ResetDemoLetsTheDemoRunAgainWithTheSameFrames) {
  StartDemo();
  Push({'1', 'A', '+'});
  for (int pass = 0; pass < 5; ++pass) RunPass();
  const std::vector<uint8_t> first = Frame();
  const std::vector<uint8_t> firstDac(adapter::DacEntries(), adapter::DacEntries() + 768);
  StopDemo();

  Fresh();
  EXPECT_EQ(DrawMode, 0);
  EXPECT_EQ(WaveY, 3);
  StartDemo();
  Push({'1', 'A', '+'});
  for (int pass = 0; pass < 5; ++pass) RunPass();
  EXPECT_EQ(Frame(), first);
  EXPECT_EQ(std::vector<uint8_t>(adapter::DacEntries(), adapter::DacEntries() + 768), firstDac);
  StopDemo();
}

using DemoDeathTest = Demo;

TEST_F(DemoDeathTest, AStopSignalEndsTheLoopAfterThePassWithExitCode128PlusIt) {
  // In a child process: the caught signal stays caught for the rest of it.
  EXPECT_EXIT(
      {
        CatchStopSignals();
        std::raise(SIGTERM);
        Watch w;
        const DemoHooks hooks = Watching(w);
        int code = RunDemo(&hooks);
        std::fprintf(stderr, "passes %zu, in text mode %d\n", w.shown.size(),
                     adapter::InTextMode() ? 1 : 0);
        std::exit(code);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "passes 1, in text mode 1");
}

}  // namespace
