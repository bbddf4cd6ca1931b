// RunCaptured with programs other than the demo: what a frame is for a program
// that marks its frames, one that only waits for retraces and one that only
// waits for keys, and that each of them is ended in order after the last frame;
// a program's own part of the command line; the option checks; key scripts;
// the font a program starts with; and a program that never starts a runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "run/capture_runner.h"
#include "run/key_script.h"
#include "run/options.h"
#include "run/runner.h"
#include "screen/screen.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/pointer.h"
#include "system/program.h"

using namespace tube;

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

// A game's loop: one frame wait a pass, and a line a pass of what it reads:
// the keys held of a few, the events, the type-ahead, and the pointer.
std::vector<std::string> GameLog;
int Game(int, char**, void*) {
  InitGraphics(ModeRow(8));
  do {
    WaitFrame();
    std::string line;
    for (uint8_t key : {ScanRight, ScanSpace, ScanOf('a'), ScanLeftShift}) {
      line += KeysDown[key] ? '1' : '0';
    }
    line += " |";
    for (KeyEvent event{}; NextKeyEvent(event);) {
      line.append(event.down ? " +" : " -").append(std::to_string(event.key));
    }
    line += " |";
    while (KeyPressed()) line.append(" ").append(std::to_string(ReadKey()));
    line.append(" | ").append(std::to_string(Pointer.X)).append(",");
    line.append(std::to_string(Pointer.Y)).append(Pointer.Inside ? " in" : " out");
    line.append(" b").append(std::to_string(Pointer.Buttons));
    line.append(" p").append(std::to_string(Pointer.Presses[0]));
    line.append(std::to_string(Pointer.Presses[1])).append(std::to_string(Pointer.Presses[2]));
    line.append(" w").append(std::to_string(Pointer.Wheel));
    GameLog.push_back(line);
  } while (run::FrameDone());
  CloseGraphics();
  return 0;
}

TEST_F(Runner, KeyScriptsHoldKeysAndMoveThePointerFrameByFrame) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> frames;
  } const cases[] = {
      {"a key held over frames, then two at once",
       "{down Right}{wait 2}{down Space}{wait 1}{up Right}{wait 1}{up space}",
       {"1000 | +77 | 0 77 | 0,0 out b0 p000 w0", "1000 | | | 0,0 out b0 p000 w0",
        "1100 | +57 | 32 | 0,0 out b0 p000 w0", "0100 | -77 | | 0,0 out b0 p000 w0",
        "0000 | -57 | | 0,0 out b0 p000 w0"}},
      // A key typed is pressed and released at once: its events, not its state.
      {"keys tapped and a modifier that types nothing",
       "a{down Shift}{wait 1}A{Right}{up Shift}",
       {"0001 | +30 -30 +42 | 97 | 0,0 out b0 p000 w0",
        "0000 | +30 -30 +77 -77 -42 | 65 0 77 | 0,0 out b0 p000 w0"}},
      {"a key held is not released by a tap of it",
       "{down a}a{wait 1}{up a}",
       {"0010 | +30 | 97 97 | 0,0 out b0 p000 w0", "0000 | -30 | | 0,0 out b0 p000 w0"}},
      // Positions in the mode's pixels; outside the picture clamped to its edge.
      {"the pointer moved, pressed, dragged out and released",
       "{move 10 20}{wait 1}{press}{move 319 199}{wait 1}{move -5 250}{wait 1}{release}"
       "{move 400 -1}{wait 1}{click right}{click middle}{wheel 2}{wheel -3}",
       {"0000 | | | 10,20 in b0 p000 w0", "0000 | | | 319,199 in b1 p100 w0",
        "0000 | | | 0,199 out b1 p100 w0", "0000 | | | 319,0 out b0 p100 w0",
        "0000 | | | 319,0 out b0 p111 w-1"}},
      {"a press and release within one frame still counts",
       "{wait 1}{click}{click}",
       {"0000 | | | 0,0 out b0 p000 w0", "0000 | | | 0,0 out b0 p200 w0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameLog.clear();
    int first = 0;
    const std::string frames = std::to_string(c.frames.size());
    EXPECT_EQ(Capture(Make(Game, true), {"--keys", c.script, "--frames", frames}, first), 0);
    EXPECT_EQ(GameLog, c.frames);
  }
}

TEST(KeyScript, HoldsMovesAndButtonsAndTheirFaults) {
  const std::pair<const char*, const char*> same[] = {
      {"{DOWN right}{Up RIGHT}", "{down Right}{up Right}"},
      {"{down a}{down {}{down RBRACE}{UP a}", "{down a}{down LBrace}{down RBrace}{up A}"},
      // {down} and {up} alone are the arrows.
      {"{down}{up}", "{Down}{Up}"},
      {"{click}{CLICK LEFT}", "{press}{release}{press left}{release left}"},
      {"{Move 1 -2}{WHEEL -3}", "{move 1 -2}{wheel -3}"},
  };
  auto steps = [](const char* script) {
    std::vector<keyscript::Step> parsed;
    std::string error;
    EXPECT_TRUE(keyscript::Parse(script, parsed, error)) << script << ": " << error;
    std::vector<std::tuple<int, uint32_t, int, bool, int, int>> out;
    for (const keyscript::Step& s : parsed)
      out.emplace_back(s.kind, s.key, s.value, s.holds, s.x, s.y);
    return out;
  };
  for (const auto& [any, canonical] : same) {
    SCOPED_TRACE(any);
    EXPECT_EQ(steps(any), steps(canonical));
  }
  const std::pair<const char*, const char*> refused[] = {
      {"{down Fn}", "no key to hold in the key script token {down Fn}"},
      {"{down ab}", "no key to hold in the key script token {down ab}"},
      {"{up F11}", "no key to hold in the key script token {up F11}"},
      {"{press thumb}", "no such button in the key script token {press thumb}"},
      {"{move 1}", "bad position in the key script token {move 1}: {move X Y}"},
      {"{move 1 40000}", "bad position in the key script token {move 1 40000}: {move X Y}"},
      {"{move 1  2}", "bad position in the key script token {move 1  2}: {move X Y}"},
      {"{wheel}", "bad number in the key script token {wheel}"},
      {"{Shift}", "unknown key script token {Shift}"},
      {"{a}", "unknown key script token {a}"},
  };
  for (const auto& [script, message] : refused) {
    std::vector<keyscript::Step> parsed;
    std::string error;
    EXPECT_FALSE(keyscript::Parse(script, parsed, error)) << script;
    EXPECT_EQ(error, message);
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

// A program of the frame form: what each of its three steps saw.
struct FrameForm {
  int starts = 0, ends = 0;
  uint32_t frames = 0;
  std::vector<uint64_t> retraces;  // the count after each frame
  const char* operand = nullptr;   // argv[1] as start saw it, read by every frame
  std::string operandSeen;
  bool waits = true;  // each frame waits for the retrace
  int startCode = 0, endCode = 0;
};
FrameForm Form;

run::Program FrameProgram() {
  run::Program program = Make(nullptr, false);
  program.operands = "[WORD]";
  program.start = [](int argc, char** argv, void*) {
    ++Form.starts;
    if (argc > 1) Form.operand = argv[1];
    if (Form.startCode == 0) InitGraphics(ModeRow(8));
    return Form.startCode;
  };
  program.frame = [](void*) {
    Step(static_cast<uint8_t>(++Form.frames));
    if (Form.waits) WaitRetrace();
    if (Form.operand != nullptr) Form.operandSeen = Form.operand;
    Form.retraces.push_back(adapter::RetraceCount());
    return !(KeyPressed() && ReadKey() == 'q');
  };
  program.end = [](void*) {
    ++Form.ends;
    CloseGraphics();
    return Form.endCode;
  };
  return program;
}

TEST_F(Runner, TheFrameFormRunsStartThenAFrameAFrameThenEnd) {
  struct Case {
    const char* what;
    bool waits;              // each frame waits for the retrace
    int startCode, endCode;  // what start and end give
    std::vector<std::string> args;
    int code, first;  // RunCaptured's exit code; display byte 0, or -1: nothing written
    uint32_t frames;
  } const cases[] = {
      {"frames asked for", true, 0, 0, {"--frames", "5"}, 0, 5, 5},
      // The runner meets the retrace of a frame that waits for none.
      {"frames that never wait", false, 0, 0, {"--frames", "4"}, 0, 4, 4},
      // A frame that returns false is the last, as on Escape.
      {"a frame ends it", true, 0, 0, {"--keys", "{wait 2}q", "--frames", "9"}, 0, 3, 3},
      {"start fails", true, 4, 0, {"--frames", "3"}, 4, -1, 0},
      {"end fails", true, 0, 5, {"--frames", "2"}, 5, -1, 2},
      // The arguments start saw stay for the frames after it.
      {"an operand", true, 0, 0, {"--frames", "2", "word"}, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form = {};
    Form.waits = c.waits;
    Form.startCode = c.startCode;
    Form.endCode = c.endCode;
    int first = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Capture(FrameProgram(), c.args, first), c.code);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(Form.frames, c.frames);
    EXPECT_EQ(Form.starts, 1);
    EXPECT_EQ(Form.ends, c.startCode == 0 ? 1 : 0) << "end follows a start that went well";
    // One retrace a frame: met by its wait, or after it, by the runner.
    for (size_t i = 0; i < Form.retraces.size(); ++i) {
      EXPECT_EQ(Form.retraces[i], c.waits ? i + 1 : i) << "frame " << i + 1;
    }
    EXPECT_EQ(Form.operandSeen, c.args.back() == "word" ? "word" : "");
  }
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

// RunCaptured with a bare command line: the exit code, and what went to stderr.
int CaptureWith(const run::Program& program, std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), "example-capture");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  const int code = run::RunCaptured(static_cast<int>(args.size()), argv.data(), program);
  err = testing::internal::GetCapturedStderr();
  return code;
}

// A record that names only the program and its main function runs with the
// defaults: frames at the retraces it waits for, its name as the window's
// title, and a --version that says it has none of its own; a version given is
// what --version says.
TEST_F(Runner, AProgramStatesOnlyWhatItDiffersIn) {
  const run::Program least = {.name = "least", .main = KeyViewer};
  EXPECT_STREQ(run::WindowTitle(least), "least");
  int first = 0;
  EXPECT_EQ(Capture(least, {}, first), 0);
  EXPECT_EQ(shot.size(), 64000u + 768u) << "a frame when it first waited";
  run::Program titled = least;
  titled.title = "Least of all";
  EXPECT_STREQ(run::WindowTitle(titled), "Least of all");

  run::Program versioned = least;
  versioned.version = "2.1";
  struct Case {
    const run::Program* program;
    std::string out;
  } const cases[] = {
      {&least, std::string("least-capture (no version of its own; the tube library ") +
                   run::LibraryVersion + ")\n"},
      {&versioned, "least-capture 2.1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::string err;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CaptureWith(*c.program, {"--version"}, err), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(err, "");
  }
  EXPECT_STRNE(run::LibraryVersion, "");
}

TEST_F(Runner, TheProgramSpeaksInTheRunnersNameAndChecksItsOperandsFirst) {
  static std::string name;
  static int calls;
  name.clear();
  calls = 0;
  run::Program program = Make(
      [](int, char** argv, void*) {
        name = argv[0];
        ++calls;
        return KeyViewer(0, nullptr, nullptr);
      },
      false);
  program.operands = "FILE";
  program.checkOperands = [](std::span<const std::string> operands) -> std::string {
    return operands.size() == 1 ? "" : "one FILE, not " + std::to_string(operands.size());
  };
  const std::string raw = (dir / "frame.raw").string();
  std::string err;
  EXPECT_EQ(CaptureWith(program, {"--raw", raw, "a", "b"}, err), 2);
  EXPECT_EQ(err,
            "example-capture: one FILE, not 2\nTry 'example-capture --help' for the options.\n");
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(fs::exists(raw));
  EXPECT_EQ(CaptureWith(program, {"--raw", raw, "a"}, err), 0) << err;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(name, "example-capture");
}

// A program's own option that runs in place of it: no run, no outputs needed,
// and none of the runner's options with it.
TEST_F(Runner, AProgramOptionMayRunInsteadOfTheProgram) {
  static std::string value;
  static std::string said;
  static int calls;
  value.clear();
  said.clear();
  calls = 0;
  const options::Option own[] = {
      {.name = "--cards",
       .arg = "DIR",
       .help = "the cards, with no screen",
       .value = &value,
       .instead =
           [](const std::string& dir) {
             said = dir;
             return 7;
           }},
  };
  run::Program program = Make(
      [](int, char**, void*) {
        ++calls;
        return KeyViewer(0, nullptr, nullptr);
      },
      false);
  program.options = own;
  std::string err;
  EXPECT_EQ(CaptureWith(program, {"--cards", "out"}, err), 7) << err;
  EXPECT_EQ(said, "out");
  EXPECT_EQ(calls, 0);
  said.clear();
  value.clear();
  EXPECT_EQ(CaptureWith(program, {"--cards", "out", "--raw", (dir / "a.raw").string()}, err), 2);
  EXPECT_EQ(err.substr(0, err.find('\n')), "example-capture: --raw has no use with --cards");
  EXPECT_EQ(said, "");
  // The option is listed with the runner's.
  testing::internal::CaptureStdout();
  value.clear();
  EXPECT_EQ(CaptureWith(program, {"--help"}, err), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "  --cards DIR       the cards, with no screen\n"),
            std::string::npos);
  // Without it the program runs as ever.
  value.clear();
  EXPECT_EQ(CaptureWith(program, {"--raw", (dir / "b.raw").string()}, err), 0) << err;
  EXPECT_EQ(calls, 1);
}

// Each option checks its own last value, in the order of the tables; the rules
// come after every option's check; help and a parse error come first of all.
TEST(Options, ChecksSeeTheLastValueInTableOrderThenTheRules) {
  std::string a, b;
  std::vector<std::string> checked;
  const auto check = [&](const std::string& value) -> std::string {
    checked.push_back(value);
    return value == "bad" ? "bad " + value : "";
  };
  const options::Option table[] = {
      {.name = "--a", .arg = "X", .help = "", .value = &a, .check = check},
      {.name = "--b", .arg = "X", .help = "", .value = &b, .check = check},
  };
  const std::span<const options::Option> tables[] = {table};
  const options::Rule rules[] = {[&] { return a == b ? "--a and --b alike" : std::string(); }};
  const options::Command command = {
      .name = "t", .operands = "", .summary = "", .notes = "", .tables = tables, .rules = rules};
  struct Case {
    std::vector<std::string> args;
    options::Parsed parsed;
    std::string error;
    std::vector<std::string> checked;
  } const cases[] = {
      {{"--b", "2", "--a", "bad", "--a", "1"}, options::Parsed::Run, "", {"1", "2"}},
      {{"--b", "bad", "--a", "bad"}, options::Parsed::Bad, "bad bad", {"bad"}},
      {{"--a", "1", "--b", "1"}, options::Parsed::Bad, "--a and --b alike", {"1", "1"}},
      {{"--b", "3"}, options::Parsed::Run, "", {"3"}},
      {{"--a", "bad", "--help"}, options::Parsed::Help, "", {}},
      {{"--a", "bad", "--c"}, options::Parsed::Bad, "unknown option --c", {}},
      {{"x"}, options::Parsed::Bad, "unexpected argument x", {}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    a.clear();
    b.clear();
    checked.clear();
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "t");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    std::vector<std::string> operands;
    std::string error;
    EXPECT_EQ(options::Parse(static_cast<int>(argv.size()), argv.data(), command, operands, error),
              c.parsed);
    if (c.parsed == options::Parsed::Bad) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(checked, c.checked);
  }
}

// Named keys and waits in any case; outside braces each character is one key.
TEST(KeyScript, NamesAreReadInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"{esc}{ESC}{eSc}", "{Esc}{Esc}{Esc}"},
      {"{tab}{ENTER}{space}{lbrace}{RBRACE}", "{Tab}{Enter}{Space}{LBrace}{RBrace}"},
      {"{up}{DOWN}{left}{RIGHT}", "{Up}{Down}{Left}{Right}"},
      {"{f1}{f10}{F5}", "{F1}{F10}{F5}"},
      {"a{WAIT 3}b{Wait 1}", "a{wait 3}b{wait 1}"},
  };
  auto steps = [](const char* script) {
    std::vector<keyscript::Step> parsed;
    std::string error;
    EXPECT_TRUE(keyscript::Parse(script, parsed, error)) << script << ": " << error;
    std::vector<std::pair<int, uint32_t>> out;
    for (const keyscript::Step& step : parsed) out.emplace_back(step.kind, step.value);
    return out;
  };
  for (const auto& [any, canonical] : cases) {
    SCOPED_TRACE(any);
    EXPECT_EQ(steps(any), steps(canonical));
  }
  EXPECT_EQ(steps("1F1"), (std::vector<std::pair<int, uint32_t>>{
                              {keyscript::Step::Key, '1'},
                              {keyscript::Step::Key, 'F'},
                              {keyscript::Step::Key, '1'},
                          }));
  for (const char* refused : {"{f11}", "{f0}", "{escape}", "{es}", "{waitx 1}", "{F 1}"}) {
    std::vector<keyscript::Step> parsed;
    std::string error;
    EXPECT_FALSE(keyscript::Parse(refused, parsed, error)) << refused;
  }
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
  const std::string nowhereFolder = (dir / "nowhere").string();
  const run::FontFile nowhere = {"sansf16b.fnt", nowhereFolder.c_str()};
  // The program lies among the build's programs, beside the font; the tests do not.
  SetProgramDirectory(TUBE_BIN_DIR);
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
      // Both places it looked are named.
      {"a font beside neither the program nor its folder",
       &nowhere,
       {"--data", dir.string()},
       false,
       "example-capture: no font: " + (dir / "sansf16b.fnt").string() + " not found, nor " +
           (dir / "nowhere" / "sansf16b.fnt").string() + " (not found), running without it\n"},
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
      "^test_runner: the library cannot show a screen without a runner: start the program "
      "through the window runner or the capture runner\n$");
  EXPECT_EXIT(
      {
        frontend::OpenHeadless();
        InitGraphics(ModeRow(8));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
