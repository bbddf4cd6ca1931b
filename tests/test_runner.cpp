// RunCaptured with programs other than the demo: what a frame is for a program
// that marks its frames, one that only waits for retraces and one that only
// waits for keys, and that each of them is ended in order after the last frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "graphics/graphics.h"
#include "run/capture_runner.h"
#include "run/runner.h"
#include "screen/screen.h"
#include "system/keyboard.h"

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
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    first = bytes.empty() ? -1 : static_cast<uint8_t>(bytes[0]);
    return code;
  }

  fs::path dir;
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
      // More keys than the buffer holds: the viewer reads them all before it
      // waits, as they come in while it reads.
      {"keys past the buffer", KeyViewer, false, {"--keys", "abcdefghijklmnopqrstuvwxyz"}, 'z', 26},
      // Keys still waiting after the last frame do not hold the end back.
      {"retraces, keys left",
       Animation,
       false,
       {"--keys", std::string(20, 'x'), "--frames", "3"},
       3,
       3},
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
  // A lone - is a word, not an option (it names standard input by custom).
  testing::internal::CaptureStderr();
  EXPECT_EQ(Capture(program, {"-"}, first), 2);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr().rfind("example-capture: unexpected argument -\n", 0),
      0u);
  program.operands = "FILE";
  EXPECT_EQ(Capture(program, {"picture.pcx", "-", "--", "--odd"}, first), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"picture.pcx", "-", "--odd"}));
}

}  // namespace
