// RunCaptured with programs other than the demo: what a frame is for a program
// that marks its frames, one that only waits for retraces and one that only
// waits for keys, and that each of them is ended in order after the last frame;
// the font a program starts with; and a program that never starts a runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "run/capture_runner.h"
#include "run/runner.h"
#include "screen/screen.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/program.h"

namespace {

namespace fs = std::filesystem;

// What the programs below saw; each test looks at the run it made.
struct Seen {
  uint32_t iterations = 0;
  bool escape = false;  // the program read Escape and ended on it
};
Seen Watched;

// Display byte 0 counts the program's drawing steps, so a raw capture tells
// which step a frame showed.
void Step(uint8_t value) { hw::DisplayWindow()[0] = value; }

// The start of the next retrace. On the virtual clock drawing takes no time
// and a retrace lasts several status polls, so one WaitRetrace per step would
// make several steps per retrace.
void NextRetrace() {
  const uint64_t met = adapter::RetraceCount();
  while (adapter::RetraceCount() == met) WaitRetrace();
}

// Animates until Escape, one step per retrace; never calls FrameDone.
int Animation(int, char**, void*) {
  InitGraphics(ModeRow(8));
  for (;;) {
    Step(static_cast<uint8_t>(++Watched.iterations));
    NextRetrace();
    if (KeyPressed() && ReadKey() == KeyEscape) break;
  }
  Watched.escape = true;
  CloseGraphics();
  return 0;
}

// Draws, then marks the frame; ends when FrameDone says so.
int Marking(int, char**, void*) {
  InitGraphics(ModeRow(8));
  do {
    Step(static_cast<uint8_t>(++Watched.iterations));
    NextRetrace();
    NextRetrace();  // retraces do not count for a program that marks its frames
  } while (run::FrameDone());
  CloseGraphics();
  return 0;
}

// Shows the last key read until Escape: no retraces, no FrameDone.
int KeyViewer(int, char**, void*) {
  InitGraphics(ModeRow(8));
  for (uint8_t key = ReadKey(); key != KeyEscape; key = ReadKey()) {
    ++Watched.iterations;
    Step(key);
  }
  Watched.escape = true;
  CloseGraphics();
  return 0;
}

int Failing(int, char**, void*) { return 3; }

run::Program Make(int (*main)(int, char**, void*), bool marks) {
  return {.name = "example",
          .title = "Example",
          .summary = "A test program.",
          .notes = nullptr,
          .operands = nullptr,
          .data = {},
          .marksFrames = marks,
          .frameName = nullptr,
          .withoutScreen = nullptr,
          .main = main,
          .context = nullptr};
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir = fs::temp_directory_path() / ("tube-runner-test-" + std::to_string(random()));
    fs::create_directories(dir);
    Watched = {};
  }
  void TearDown() override { fs::remove_all(dir); }

  // Captures program with args and returns RunCaptured's exit code; the raw
  // file's first byte lands in first (or -1 when none was written).
  int Capture(const run::Program& program, std::vector<std::string> args, int& first) {
    const std::string raw = (dir / "frame.raw").string();
    fs::remove(raw);
    args.insert(args.begin(), {"example-capture", "--raw", raw});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = run::RunCaptured(static_cast<int>(args.size()), argv.data(), program);
    std::ifstream in(raw, std::ios::binary);
    shot.assign(std::istreambuf_iterator<char>(in), {});
    first = shot.empty() ? -1 : static_cast<uint8_t>(shot[0]);
    return code;
  }

  fs::path dir;
  std::string shot;  // the raw file of the last capture
};

TEST_F(Runner, WhatAFrameIsForEachKindOfProgram) {
  struct Case {
    const char* what;
    int (*main)(int, char**, void*);
    bool marks;
    std::vector<std::string> args;
    int first;            // display byte 0 in the capture
    uint32_t iterations;  // the program's steps before it ended
  } const cases[] = {
      // Frame N is the picture at retrace N, which shows step N; Escape comes
      // after it, and the program ends after that step's key check.
      {"retraces", Animation, false, {"--frames", "5"}, 5, 5},
      {"retraces, one frame", Animation, false, {}, 1, 1},
      // Frame N ends at the N-th FrameDone, whatever the retraces.
      {"marked", Marking, true, {"--frames", "4"}, 4, 4},
      // A wait for a key ends a frame: a lets frame 1 end with a shown, the
      // wait releases b, and frame 2 shows b.
      {"keys", KeyViewer, false, {"--keys", "a{wait 1}b", "--frames", "2"}, 'b', 2},
      {"keys, first frame", KeyViewer, false, {"--keys", "a{wait 1}b"}, 'a', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watched = {};
    int first = 0;
    EXPECT_EQ(Capture(Make(c.main, c.marks), c.args, first), 0);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(Watched.iterations, c.iterations);
    if (!c.marks) {
      EXPECT_TRUE(Watched.escape) << "the program was not ended by Escape";
    }
  }
}

TEST_F(Runner, AProgramThatEndsEarlyLeavesItsLastFrame) {
  // Escape in the script ends the key viewer after frame 1 of 3.
  int first = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Capture(Make(KeyViewer, false), {"--keys", "x{wait 1}{Esc}", "--frames", "3"}, first),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "quit after frame 1\n");
  EXPECT_EQ(first, 'x');
}

TEST_F(Runner, AFailedProgramWritesNothingAndPassesItsCodeOn) {
  int first = 0;
  EXPECT_EQ(Capture(Make(Failing, false), {}, first), 3);
  EXPECT_EQ(first, -1);
}

TEST_F(Runner, OperandsReachTheProgramOnlyWhenItTakesSome) {
  static std::vector<std::string> got;
  got.clear();
  run::Program program = Make(
      [](int argc, char** argv, void*) {
        for (int i = 1; i < argc; ++i) got.emplace_back(argv[i]);
        return KeyViewer(0, nullptr, nullptr);
      },
      false);
  int first = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Capture(program, {"picture.pcx"}, first), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "example-capture: unexpected argument picture.pcx\n", 0),
            0u);
  program.operands = "FILE";
  EXPECT_EQ(Capture(program, {"picture.pcx", "--", "--odd"}, first), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"picture.pcx", "--odd"}));
}

// Writes a word in colour 15 at the top left without loading a font.
int Text(int, char**, void*) {
  InitGraphics(ModeRow(8));
  DrawColor = 15;
  ScreenOps.OutText(0, 0, "Hello");
  run::FrameDone();
  CloseGraphics();
  return 0;
}

TEST_F(Runner, AProgramStartsWithTheLibraryFontUnlessItAsksForNone) {
  std::ifstream in(TUBE_BIN_DIR "/sansf16b.fnt", std::ios::binary);
  const std::string file(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(file.size(), 1u + 256 * 16);
  const std::string libraryGlyphs = file.substr(1, 255 * 16);
  const std::string blank(255 * 16, '\0');
  const run::FontFile elsewhere = {"sansf16b.fnt", ""};
  struct Case {
    const char* what;
    const run::FontFile* font;
    std::vector<std::string> args;
    bool ink;
    std::string warning;
  } const cases[] = {
      {"the default", Make(Text, true).font, {}, true, ""},
      {"none", nullptr, {}, false, ""},
      // The runner looks beside the program, which --data moves to an empty folder.
      {"a font in neither place",
       &elsewhere,
       {"--data", dir.string()},
       false,
       "example-capture: no font: " + (dir / "sansf16b.fnt").string() +
           " not found, running without it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFont();
    run::Program program = Make(Text, true);
    program.font = c.font;
    int first = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Capture(program, c.args, first), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Font.Glyphs), 255 * 16),
              c.ink ? libraryGlyphs : blank);
    ASSERT_EQ(shot.size(), 64000u + 768u);
    int ink = 0;
    for (int i = 0; i < 16 * 320; ++i) ink += static_cast<uint8_t>(shot[i]) == 15;
    EXPECT_EQ(ink > 20, c.ink) << ink << " pixels of ink";
  }
  SetProgramDirectory(TUBE_BIN_DIR);  // the later captures find the font again
}

// Each case runs in a process of its own, started afresh, where no front end
// was ever opened unless the case opens one.
TEST(RunnerDeathTest, WithoutARunnerTheFirstGraphicsModeSaysNothingShowsIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InitGraphics(ModeRow(8));
        CloseGraphics();
        InitGraphics(ModeRow(4));
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "^test_runner: the library cannot show a screen without a runner: use run::RunInWindow "
      "or run::RunCaptured\n$");
  EXPECT_EXIT(
      {
        frontend::OpenHeadless();
        InitGraphics(ModeRow(8));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
