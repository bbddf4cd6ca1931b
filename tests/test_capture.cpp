// The capture tool run as a program: what its raw and PNG files hold, its key
// scripts and their timing, its errors, what a failed or stopped capture leaves,
// and that its output is reproducible. Also the command lines of the three
// programs, and the warnings about data files that are missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/demo.h"
#include "tests/shell.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

constexpr size_t ScreenBytes = 320 * 200;
constexpr size_t RawBytes = ScreenBytes + 768;

using shell::Quote;
using shell::ReadBytes;
using shell::ReadText;
using shell::Result;

class Capture : public ::testing::Test {
 protected:
  void SetUp() override { dir = shell::NewScratch("capture"); }
  void TearDown() override { fs::remove_all(dir); }

  fs::path File(const std::string& name) const { return dir / name; }

  // The command line of a program of the build with args, without a display,
  // so that the window programs take their no-display path. A program named by
  // a path is run from there, any other from the build; one stuck in a system
  // call is killed, so that the test fails instead.
  static std::string Command(const std::string& program, const std::vector<std::string>& args) {
    const std::string path = program.find('/') != std::string::npos
                                 ? program
                                 : std::string(TUBE_BIN_DIR) + "/" + program;
    std::string command =
        "timeout -s KILL 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(path);
    for (const std::string& arg : args) command.append(" ").append(Quote(arg));
    return command;
  }

  // Runs a program of the build with args; the shell keeps its exit code.
  Result Run(const std::string& program, const std::vector<std::string>& args) const {
    return shell::Run(Command(program, args), dir);
  }

  // The same where no file the program writes may pass blocks blocks of 512
  // bytes: every write past it fails as on a full disk (with "File too large").
  // The limit's signal is left as a shell leaves it, which kills a program that
  // does not ignore it.
  Result RunWithSizeLimit(const std::string& program, const std::vector<std::string>& args,
                          int blocks) const {
    return shell::Run(
        "(ulimit -f " + std::to_string(blocks) + "; exec " + Command(program, args) + ")", dir);
  }
  Result RunWithFullDisk(const std::string& program, const std::vector<std::string>& args) const {
    return RunWithSizeLimit(program, args, 1);
  }

  // The raw capture of one run that must succeed.
  std::vector<uint8_t> Raw(std::vector<std::string> args, const std::string& name = "frame.raw") {
    args.push_back("--raw");
    args.push_back(File(name).string());
    Result r = Run("tube-capture", args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<uint8_t> raw = ReadBytes(File(name));
    EXPECT_EQ(raw.size(), RawBytes);
    raw.resize(RawBytes);
    return raw;
  }

  fs::path dir;
};

TEST_F(Capture, SwatchCellsShowEntry16RowsPlusColumn) {
  // p turns the picture off for pass 2, so the cells are not brightened by it.
  const std::vector<uint8_t> raw = Raw({"--keys", "p", "--frames", "2"});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(raw[320 * y + x], 16 * (y / 2) + x / 2) << "at " << x << ", " << y;
    }
  }
}

TEST_F(Capture, EntriesAboveTheBandsStayBlackAndWhite) {
  const std::vector<uint8_t> raw = Raw({"--keys", "{Tab}8{wait 20}*/", "--frames", "40"});
  const uint8_t* dac = raw.data() + ScreenBytes;
  for (int i = 128; i <= 254; ++i) {
    EXPECT_EQ(dac[3 * i] | dac[3 * i + 1] | dac[3 * i + 2], 0) << "entry " << i;
  }
  EXPECT_EQ(dac[3 * 255], 63);
  EXPECT_EQ(dac[3 * 255 + 1], 63);
  EXPECT_EQ(dac[3 * 255 + 2], 63);
  int lit = 0;
  for (int i = 0; i < 128 * 3; ++i) lit += dac[i] != 0;
  EXPECT_GT(lit, 0) << "the bands were never built";
}

TEST_F(Capture, EightAtTheFirstFrameDrawsTheReadoutIntoTheSecond) {
  const std::vector<uint8_t> readout = Raw({"--keys", "8", "--frames", "2"}, "readout.raw");
  const std::vector<uint8_t> plain = Raw({"--frames", "2"}, "plain.raw");
  int inside = 0, outside = 0;
  for (size_t i = 0; i < ScreenBytes; ++i) {
    if (readout[i] == plain[i]) continue;
    size_t x = i % 320, y = i / 320;
    ++(x >= 10 && y >= 10 && y < 26 ? inside : outside);
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(Capture, EscapeEndsAfterThatPassesFrameWasShown) {
  Result r = Run("tube-capture",
                 {"--keys", "ab{Esc}c", "--frames", "10", "--raw", File("quit.raw").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "quit after pass 3\n");
  // The third frame, whatever the key handled after it.
  EXPECT_EQ(ReadBytes(File("quit.raw")), Raw({"--keys", "abc", "--frames", "3"}, "third.raw"));
  EXPECT_EQ(Run("tube-capture", {"--frames", "3"}).out, "");
}

TEST_F(Capture, WaitsCountCompletedPasses) {
  // e (the far end) shows in the frame after the pass that handled it: with
  // w{wait 5}e that is pass 6, as with four ignored keys between w and e.
  EXPECT_EQ(Raw({"--keys", "w{wait 5}e", "--frames", "7"}, "a.raw"),
            Raw({"--keys", "wxxxxe", "--frames", "7"}, "b.raw"));
  EXPECT_EQ(Raw({"--keys", "w{wait 5}e", "--frames", "6"}, "c.raw"),
            Raw({"--keys", "w", "--frames", "6"}, "d.raw"));
  // Keys still waiting when a wait runs out keep their turn: c comes at pass 3.
  EXPECT_EQ(Raw({"--keys", "ab{wait 1}c", "--frames", "4"}, "e.raw"),
            Raw({"--keys", "abc", "--frames", "4"}, "f.raw"));
}

// shape-paint driven as a user drives it, by a key script: the pointer drags a
// line, clicks and right clicks fill, held arrows move the cross, Space fills.
TEST_F(Capture, ShapePaintDrawsAndFillsWithThePointerAndHeldKeys) {
  struct Pixel {
    int16_t x, y;
    uint8_t value;
  };
  struct Case {
    const char* what;
    std::string script;
    const char* frames;
    std::vector<Pixel> pixels;
  } const cases[] = {
      // The line from (40, 100) to (100, 60) passes (70, 80); the ground stays black.
      {"a drag draws",
       "{move 40 100}{wait 1}{press}{wait 1}{move 100 60}{wait 1}{release}",
       "5",
       {{40, 100, 15}, {70, 80, 15}, {100, 60, 15}, {50, 60, 0}, {10, 30, 0}}},
      // The first fill's colour is 2, over the black ground; the ellipse keeps 1.
      {"a click fills", "{move 60 40}{wait 1}{click}", "3", {{10, 30, 2}, {100, 150, 1}}},
      {"a drag that went nowhere is a click",
       "{move 60 40}{wait 1}{press}{wait 2}{release}",
       "5",
       {{10, 30, 2}, {70, 40, 2}}},
      // Up to the white outline: the box's inside only.
      {"the right button floods up to white",
       "{move 30 160}{wait 1}{click right}",
       "3",
       {{50, 170, 2}, {10, 30, 0}}},
      // Both arrows held over nine moves of two pixels: the cross's centre from
      // (160, 110) to (178, 128), its arms three pixels long.
      {"held arrows move the cross",
       "{down Right}{down Down}{wait 10}{up Right}{up Down}",
       "12",
       {{178, 128, 15}, {181, 128, 15}, {178, 125, 15}, {176, 126, 1}, {160, 110, 1}}},
      // The cross starts inside the small circle, which alone takes the fill.
      {"Space floods the area under the cross",
       "{wait 1} ",
       "3",
       {{160, 120, 2}, {100, 150, 1}, {10, 30, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string raw = File("paint.raw").string();
    const Result r =
        Run("shape-paint-capture", {"--keys", c.script, "--frames", c.frames, "--raw", raw});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<uint8_t> bytes = ReadBytes(File("paint.raw"));
    ASSERT_EQ(bytes.size(), RawBytes);
    for (const Pixel& p : c.pixels) {
      EXPECT_EQ(bytes[p.y * 320 + p.x], p.value) << "(" << p.x << ", " << p.y << ")";
    }
  }
}

TEST_F(Capture, AScriptMayBeginWithMinus) {
  // One point fewer per ring from pass 2 on changes the frame.
  EXPECT_NE(Raw({"--keys", "-+-", "--frames", "2"}, "minus.raw"),
            Raw({"--frames", "2"}, "plain.raw"));
}

TEST_F(Capture, DataDirectoryGivenOrBesideTheProgram) {
  EXPECT_EQ(Raw({"--data", std::string(TUBE_BIN_DIR), "--frames", "3"}, "given.raw"),
            Raw({"--frames", "3"}, "beside.raw"));
}

TEST_F(Capture, MalformedScriptsAndBadOptionsExit2AndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the message must name
  };
  const Case cases[] = {
      {{"--keys", "a{Tab"}, "{Tab"},
      {{"--keys", "a{Foo}b"}, "{Foo}"},
      {{"--keys", "ab}"}, "}"},
      {{"--keys", "{wait x}"}, "{wait x}"},
      {{"--keys", "{wait -1}"}, "{wait -1}"},
      {{"--keys", "{wait}"}, "{wait}"},
      {{"--keys", "{F11}"}, "{F11}"},
      {{"--keys", "{Escape}"}, "{Escape}"},
      {{"--keys", "{f 1}"}, "{f 1}"},
      {{"--keys", "a\tb"}, "character code 9 in the key script"},
      // A character beyond ASCII is named as typed, whatever its length.
      {{"--keys", "a\u00ffb"}, "character U+00FF in the key script"},
      {{"--keys", "\u20ac"}, "character U+20AC in the key script"},
      {{"--keys", "x\U0001F600"}, "character U+1F600 in the key script"},
      // A byte that is no UTF-8, alone or cut short.
      {{"--keys",
        "a\xff"
        "b"},
       "byte 255 in the key script"},
      {{"--keys", "a\xc3"}, "byte 195 in the key script"},
      {{"--keys", "\xc0\x80"}, "byte 192 in the key script"},
      // The message quotes the script as one printable line, cut when long.
      {{"--keys", "{Ta\nb"}, "unclosed key script token {Ta\\x0Ab\n"},
      // Built by appending: g++ 12 warns falsely about "{" + std::string.
      {{"--keys", std::string("{").append(100, 'x').append("}")},
       std::string("{").append(40, 'x').append("...}\n")},
      {{"--frames", "0"}, "0"},
      {{"--frames", "ten"}, "ten"},
      {{"--frames", "-3"}, "-3"},
      {{"--frames"}, "--frames"},
      {{"--bogus"}, "--bogus"},
      {{"extra"}, "extra"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--raw", File("out.raw").string(), "--png",
                                     File("out.png").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    Result r = Run("tube-capture", args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(File("out.raw")));
    EXPECT_FALSE(fs::exists(File("out.png")));
  }
}

TEST_F(Capture, TheSameRunTwiceGivesTheSameBytes) {
  const std::vector<std::string> args = {"--keys", "1{wait 3}+>{F1}{Up}2", "--frames", "9"};
  std::vector<uint8_t> raws[2], pngs[2];
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--png", File("frame.png").string()});
    raws[run] = Raw(all);
    pngs[run] = ReadBytes(File("frame.png"));
    fs::remove(File("frame.png"));
  }
  EXPECT_EQ(raws[0], raws[1]);
  EXPECT_EQ(pngs[0], pngs[1]);
  // The PNG signature, then IHDR with width 320 and height 200.
  ASSERT_GE(pngs[0].size(), 24u);
  const uint8_t head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                          'I',  'H', 'D', 'R', 0,    0,    1,    64,   0, 0, 0, 200};
  EXPECT_TRUE(std::equal(std::begin(head), std::end(head), pngs[0].begin()));
}

TEST_F(Capture, TubeProgramCommandLine) {
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "tube")) GTEST_SKIP() << "no window build";
  Result help = Run("tube", {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: tube"), std::string::npos);
  // The keys as the program itself lists them, F1 among them.
  EXPECT_NE(help.out.find(DemoProgram.notes), std::string::npos) << help.out;
  Result bad = Run("tube", {"--fast"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err.rfind("tube: unknown option --fast\n", 0), 0u) << bad.err;
  EXPECT_NE(bad.err.find("--help"), std::string::npos);
}

// What a folder holds, but for the files the runs' output goes to: each name
// with its file's bytes (or their count, when many), "folder", "-> TARGET" for
// a link or "other".
std::string Bytes(const fs::path& file) {
  const std::string bytes = ReadText(file);
  return bytes.size() <= 32 ? bytes : std::to_string(bytes.size()) + " bytes";
}

std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "stdout" || name == "stderr" || name == "code") continue;
    contents[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                     : entry.is_directory()    ? "folder"
                     : entry.is_regular_file() ? Bytes(entry.path())
                                               : "other";
  }
  return contents;
}

// Outputs that are no files of their own, names that no file can take, and a
// name given twice: refused before the first frame, with one line and exit 2.
TEST_F(Capture, OutputsThatAreNoFilesOfTheirOwnExit2AndTouchNothing) {
  std::ofstream(File("keep.png")) << "earlier";
  fs::create_directory(File("empty"));
  fs::create_directory(File("sub"));
  fs::create_symlink("/dev/null", File("null"));
  fs::create_symlink("keep.png", File("link.png"));
  std::ofstream(File("plain")) << "plain";
  fs::create_symlink("loop2", File("loop1"));
  fs::create_symlink("loop1", File("loop2"));
  fs::create_symlink("plain/x", File("through-a-file"));
  const std::map<std::string, std::string> before = Contents(dir);
  const std::string d = dir.string(), tooLong = d + "/" + std::string(300, 'n');
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the first line of stderr
  } const cases[] = {
      {{"--png", d + "/empty"}, "--png " + d + "/empty: Is a directory"},
      {{"--raw", d + "/null"}, "--raw " + d + "/null: not a regular file"},
      // A GIF that fails for want of frames.
      {{"--keys", "{Esc}", "--frames", "5", "--from", "3", "--gif", d + "/null"},
       "--gif " + d + "/null: not a regular file"},
      {{"--gif", d + "/new", "--png", d + "/new"},
       "--png " + d + "/new and --gif " + d + "/new are the same file"},
      {{"--png", d + "/new", "--raw", d + "/./new"},
       "--png " + d + "/new and --raw " + d + "/./new are the same file"},
      {{"--raw", d + "/new", "--gif", d + "/sub/../new"},
       "--raw " + d + "/new and --gif " + d + "/sub/../new are the same file"},
      {{"--png", d + "/keep.png", "--raw", d + "/link.png"},
       "--png " + d + "/keep.png and --raw " + d + "/link.png are the same file"},
      {{"--png", tooLong}, "--png " + tooLong + ": File name too long"},
      {{"--raw", d + "/TS/"}, "--raw " + d + "/TS/: Is a directory"},
      {{"--gif", d + "/plain/"}, "--gif " + d + "/plain/: Is a directory"},
      {{"--png", d + "/missing/a.png"}, "--png " + d + "/missing/a.png: No such file or directory"},
      {{"--png", d + "/plain/a.png"}, "--png " + d + "/plain/a.png: Not a directory"},
      {{"--png", d + "/loop1"},
       "--png " + d + "/loop1: a link that cannot be followed (Too many levels of symbolic links)"},
      {{"--raw", d + "/through-a-file"},
       "--raw " + d + "/through-a-file: a link that cannot be followed (Not a directory)"},
      {{"--png", d + "/A1", "--png", d + "/A2"},
       "--png given twice (" + d + "/A1, then " + d + "/A2): give it once"},
      {{"--gif=" + d + "/A1", "--raw", d + "/B", "--gif=" + d + "/A1"},
       "--gif given twice (" + d + "/A1, then " + d + "/A1): give it once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Result r = Run("tube-capture", c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tube-capture: " + c.line);
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    EXPECT_EQ(Contents(dir), before);
  }
}

TEST_F(Capture, AFailedWriteLeavesWhatWasThereAndNothingElse) {
  std::ofstream(File("keep.png")) << "earlier";
  const std::string png = File("keep.png").string(), raw = File("new.raw").string(),
                    gif = File("new.gif").string();
  const Result r =
      RunWithFullDisk("tube-capture", {"--frames", "3", "--png", png, "--raw", raw, "--gif", gif});
  EXPECT_EQ(r.code, 1);
  // One line for each, with the system's reason; the GIF's frames are written
  // as they come, so it fails at its first frame.
  EXPECT_EQ(r.err, "tube-capture: cannot write " + png +
                       ": File too large (nothing was written)\n"
                       "tube-capture: cannot write " +
                       raw +
                       ": File too large (nothing was written)\n"
                       "tube-capture: cannot write " +
                       gif + ": pixels (File too large) (nothing was written)\n");
  EXPECT_EQ(Contents(dir), (std::map<std::string, std::string>{{"keep.png", "earlier"}}));
}

// A limit that the GIF passes and the other two do not: they are written, the
// GIF fails as a write, and nothing is left beside them.
TEST_F(Capture, AFileSizeLimitFailsTheFilesPastItAndWritesTheOthers) {
  const std::string png = File("a.png").string(), raw = File("a.raw").string(),
                    gif = File("a.gif").string();
  const Result r = RunWithSizeLimit(
      "tube-capture", {"--frames", "100", "--gif", gif, "--png", png, "--raw", raw}, 400);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(r.err, "tube-capture: cannot write " + gif +
                       ": pixels (File too large) (written: " + png + ", " + raw + ")\n");
  const std::map<std::string, std::string> after = Contents(dir);
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(after.count("a.png") + after.count("a.raw"), 2u);
  EXPECT_EQ(ReadBytes(File("a.raw")), Raw({"--frames", "100"}, "b.raw"));
}

// As a user who may not write them: a file without write permission, one in a
// folder it may not write, and a link whose target lies in a folder it cannot
// search. Root may write them all, so a root run drops to nobody.
TEST_F(Capture, FilesTheUserMayNotWriteAreRefusedBeforeTheRun) {
  const bool root = ::geteuid() == 0;
  if (root && shell::Run("setpriv --reuid=65534 --regid=65534 --clear-groups " +
                             Quote(std::string(TUBE_BIN_DIR) + "/tube-capture") + " --version",
                         dir)
                      .code != 0) {
    GTEST_SKIP() << "cannot run the capture tool as nobody (setpriv)";
  }
  fs::permissions(dir, fs::perms::all);
  std::ofstream(File("ro.gif")) << "earlier";
  fs::permissions(File("ro.gif"), fs::perms(0444));
  fs::create_directory(File("locked"));
  std::ofstream(File("locked") / "in.png") << "inside";
  fs::create_symlink("locked/in.png", File("into-locked.png"));
  fs::permissions(File("locked"), fs::perms(0));
  fs::create_directory(File("shut"));
  fs::permissions(File("shut"), fs::perms(0555));
  const std::string d = dir.string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } const cases[] = {
      {{"--gif", d + "/ro.gif"}, "--gif " + d + "/ro.gif: Permission denied"},
      {{"--png", d + "/shut/a.png"}, "--png " + d + "/shut/a.png: Permission denied"},
      {{"--png", d + "/into-locked.png"},
       "--png " + d + "/into-locked.png: a link that cannot be followed (Permission denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string command = Command("tube-capture", c.args);
    if (root) command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + command;
    const Result r = shell::Run(command, dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tube-capture: " + c.line);
  }
  fs::permissions(File("locked"), fs::perms::owner_all);
  fs::permissions(File("shut"), fs::perms::owner_all);
  EXPECT_EQ(ReadText(File("ro.gif")), "earlier");
  EXPECT_EQ(ReadText(File("locked") / "in.png"), "inside");
  EXPECT_TRUE(fs::is_empty(File("shut")));
}

// Two names for one folder through a bind mount: a file yet to be made under
// both is one file.
TEST_F(Capture, OneFolderMountedTwiceIsOneFolder) {
  fs::create_directory(File("sub"));
  fs::create_directory(File("mnt"));
  const std::string d = dir.string();
  const std::string mount =
      "unshare -m sh -c " +
      Quote("mount --bind " + Quote(d + "/sub") + " " + Quote(d + "/mnt") +
            " 2>/dev/null || exit 99; exec " +
            Command("tube-capture", {"--png", d + "/sub/Z", "--raw", d + "/mnt/Z"}));
  const Result r = shell::Run(mount, dir);
  if (r.code == 99 || (r.code != 2 && r.err.find("unshare") != std::string::npos)) {
    GTEST_SKIP() << "cannot bind-mount a folder here";
  }
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "tube-capture: --png " + d + "/sub/Z and --raw " + d + "/mnt/Z are the same file");
  EXPECT_TRUE(fs::is_empty(File("sub")));
}

TEST_F(Capture, AStoppedCaptureWritesNothingAndSaysWhichSignalStoppedIt) {
  struct Case {
    std::vector<std::string> launcher;  // what starts tube-capture
    std::vector<int> signals;           // sent one after the other while it records
    int code;
    const char* stoppedBy;  // the signal named, or null for none
  } const cases[] = {
      {{}, {SIGINT}, 130, "SIGINT"},
      {{}, {SIGTERM}, 143, "SIGTERM"},
      {{}, {SIGHUP}, 129, "SIGHUP"},
      // Started ignoring SIGHUP, it goes on ignoring it.
      {{"nohup"}, {SIGHUP, SIGTERM}, 143, "SIGTERM"},
      // Nothing can be done then, but the name is not touched.
      {{}, {SIGKILL}, -SIGKILL, nullptr},
  };
  int number = 0;
  for (const Case& c : cases) {
    const fs::path folder = File("run-" + std::to_string(++number));
    SCOPED_TRACE(folder.filename().string());
    fs::create_directory(folder);
    std::ofstream(folder / "s.gif") << "earlier";
    const std::map<std::string, std::string> before = Contents(folder);
    std::vector<std::string> argv = c.launcher;
    argv.insert(argv.end(), {std::string(TUBE_BIN_DIR) + "/tube-capture", "--frames", "200000",
                             "--gif", (folder / "s.gif").string(), "--raw",
                             (folder / "s.raw").string(), "--png", (folder / "s.png").string()});
    const pid_t pid = shell::Start(argv, folder);
    ASSERT_GT(pid, 0);
    // Until the GIF's first frame is being written.
    const auto start = std::chrono::steady_clock::now();
    while (Contents(folder) == before &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int signal : c.signals) {
      kill(pid, signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const Result r = shell::Finish(pid, folder);
    EXPECT_EQ(r.code, c.code) << r.err;
    std::map<std::string, std::string> after = Contents(folder);
    if (c.stoppedBy != nullptr) {
      // "tube-capture: stopped by SIGINT after pass N; nothing written"
      const std::string head =
                            std::string("tube-capture: stopped by ") + c.stoppedBy + " after pass ",
                        tail = "; nothing written\n";
      const bool framed = r.err.size() > head.size() + tail.size() && r.err.starts_with(head) &&
                          r.err.ends_with(tail);
      const std::string pass =
          framed ? r.err.substr(head.size(), r.err.size() - head.size() - tail.size()) : "";
      EXPECT_TRUE(framed && pass.find_first_not_of("0123456789") == std::string::npos) << r.err;
    } else {
      // The file it was writing may stay, under a name of its own.
      std::erase_if(after, [](const auto& entry) { return entry.first.rfind(".s.gif.", 0) == 0; });
    }
    EXPECT_EQ(after, before);
  }
}

// One row of a program's command-line table: @ in an argument stands for the
// test's own folder.
struct CommandCase {
  std::vector<std::string> args;
  int code;
  bool onStdout;      // the line to check is the first of stdout, else of stderr
  std::string first;  // what that line starts with
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class Commands : public Capture {
 protected:
  void Check(const std::string& program, const std::vector<CommandCase>& cases) {
    for (const CommandCase& c : cases) {
      std::vector<std::string> args;
      std::string trace = program;
      for (std::string arg : c.args) {
        for (size_t at = arg.find('@'); at != std::string::npos; at = arg.find('@'))
          arg.replace(at, 1, dir.string());
        trace += " " + arg;
        args.push_back(arg);
      }
      SCOPED_TRACE(trace);
      Result r = Run(program, args);
      EXPECT_EQ(r.code, c.code) << r.out << r.err;
      const std::string line = FirstLine(c.onStdout ? r.out : r.err);
      EXPECT_EQ(line.rfind(c.first, 0), 0u) << "first line: " << line;
      if (c.code == 2) {
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
      }
    }
  }
};

TEST_F(Commands, TubeCapture) {
  Check("tube-capture",
        {
            {{"--help"}, 0, true, "usage: tube-capture [OPTION]..."},
            {{"-h"}, 0, true, "usage: tube-capture [OPTION]..."},
            {{"--version"}, 0, true, "tube-capture "},
            {{}, 2, false, "tube-capture: nothing to write: give --png FILE, --raw FILE or --gif"},
            {{"--frames", "5"}, 2, false, "tube-capture: nothing to write"},
            {{"--raw"}, 2, false, "tube-capture: --raw needs a value (FILE)"},
            {{"--frames=0", "--raw=@/a.raw"}, 2, false, "tube-capture: bad number of frames 0"},
            {{"--frames=", "--raw=@/a.raw"}, 2, false, "tube-capture: --frames needs a value (N)"},
            {{"--raw="}, 2, false, "tube-capture: --raw needs a value (FILE)"},
            {{"--keys=", "--raw=@/a.raw"}, 0, false, ""},
            {{"--fps", "9"}, 2, false, "tube-capture: unknown option --fps"},
            {{"--raw=@/a.raw", "frame"}, 2, false, "tube-capture: unexpected argument frame"},
            {{"--data", "@/none", "--raw", "@/a.raw"},
             2,
             false,
             "tube-capture: --data " + dir.string() + "/none: no such directory"},
            {{"--data", "@/a.raw", "--raw", "@/b.raw"},
             2,
             false,
             "tube-capture: --data " + dir.string() + "/a.raw: not a directory"},
            {{"--data", "/dev/zero", "--raw", "@/b.raw"},
             2,
             false,
             "tube-capture: --data /dev/zero: not a directory"},
            {{"--keys={Nope}", "--raw=@/a.raw"},
             2,
             false,
             "tube-capture: unknown key script token {Nope}"},
            // --from belongs to the GIF, and to a frame the run reaches.
            {{"--png", "@/a.png", "--from", "5"},
             2,
             false,
             "tube-capture: --from applies only to --gif"},
            {{"--raw", "@/a.raw", "--from", "x"},
             2,
             false,
             "tube-capture: --from applies only to --gif"},
            {{"--gif", "@/a.gif", "--from", "x"}, 2, false, "tube-capture: bad first frame x"},
            {{"--gif", "@/a.gif", "--from", "5"},
             2,
             false,
             "tube-capture: --from 5 is after the last frame 1"},
            {{"--gif", "@/a.gif", "--from", "4", "--frames", "3"},
             2,
             false,
             "tube-capture: --from 4 is after the last frame 3"},
            {{"--gif", "@/b.gif", "--from", "3", "--frames", "3"}, 0, false, ""},
            // Key names in any case.
            {{"--keys", "x{wait 1}{ESC}", "--frames", "3", "--raw", "@/a.raw"},
             0,
             true,
             "quit after pass 2"},
            // Both forms of a value, and a value that begins with - or holds =.
            {{"--keys=-+-", "--frames=2", "--raw=@/a.raw"}, 0, false, ""},
            {{"--keys", "-=", "--frames", "2", "--png", "@/a.png"}, 0, false, ""},
            // A file that cannot be made is refused before the run.
            {{"--raw", "@/no/a.raw", "--png", "@/ok.png"},
             2,
             false,
             "tube-capture: --raw " + dir.string() + "/no/a.raw: No such file or directory"},
            // A write error names the file and the reason, and what was written.
            {{"--keys", "{Esc}", "--frames", "5", "--from", "3", "--gif", "@/none.gif", "--png",
              "@/ok.png"},
             1,
             false,
             "tube-capture: cannot write " + dir.string() +
                 "/none.gif: no frame from 3 on (written: " + dir.string() + "/ok.png)"},
        });
  EXPECT_TRUE(fs::exists(File("ok.png")));
  EXPECT_FALSE(fs::exists(File("b.raw")));
  // The help ends with the keys as the demo itself lists them, and says that
  // a file is replaced.
  const Result help = Run("tube-capture", {"--help"});
  EXPECT_NE(help.out.find(DemoProgram.notes), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("a file already there is replaced, not written\nthrough"),
            std::string::npos)
      << help.out;
}

TEST_F(Commands, Tube) {
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "tube")) GTEST_SKIP() << "no window build";
  const std::string noDisplay = "tube: no display to open a window on: set DISPLAY";
  Check("tube", {
                    {{"--help"}, 0, true, "usage: tube [OPTION]..."},
                    {{"-h"}, 0, true, "usage: tube [OPTION]..."},
                    {{"--version"}, 0, true, "tube "},
                    {{"--fast"}, 2, false, "tube: unknown option --fast"},
                    {{"--scale"}, 2, false, "tube: --scale needs a value (N)"},
                    {{"--scale", "0"}, 2, false, "tube: bad --scale 0"},
                    {{"--scale=17"}, 2, false, "tube: bad --scale 17"},
                    {{"--scale=2x"}, 2, false, "tube: bad --scale 2x"},
                    {{"--scale="}, 2, false, "tube: --scale needs a value (N)"},
                    {{"--size", "640"}, 2, false, "tube: bad --size 640"},
                    {{"--size=640x0"}, 2, false, "tube: bad --size 640x0"},
                    {{"--size=x480"}, 2, false, "tube: bad --size x480"},
                    // The smallest window that still shows the picture, and SDL's largest.
                    {{"--size", "10x10"},
                     2,
                     false,
                     "tube: bad --size 10x10: at least 320x200, at most 16384x16384"},
                    {{"--size", "319x200"}, 2, false, "tube: bad --size 319x200: at least"},
                    {{"--size", "320x199"}, 2, false, "tube: bad --size 320x199: at least"},
                    {{"--size", "16385x960"}, 2, false, "tube: bad --size 16385x960: at least"},
                    {{"--size", "320x200"}, 1, false, noDisplay},
                    {{"--size", "16384x16384"}, 1, false, noDisplay},
                    {{"--size=640x480", "--scale", "2"},
                     2,
                     false,
                     "tube: --scale and --size both give the window's size"},
                    {{"--fullscreen=yes"}, 2, false, "tube: --fullscreen takes no value"},
                    {{"demo"}, 2, false, "tube: unexpected argument demo"},
                    // Good command lines get as far as the display, and there is none.
                    {{}, 1, false, noDisplay},
                    {{"--scale=2"}, 1, false, noDisplay},
                    {{"--fullscreen", "--size", "800x600"}, 1, false, noDisplay},
                });
  // The no-display line says what to do without a screen.
  EXPECT_NE(Run("tube", {}).err.find("or use tube-capture to make frames without a screen"),
            std::string::npos);
  // --help gives the ranges the checks hold the values to.
  const std::string help = Run("tube", {"--help"}).out;
  EXPECT_NE(help.find("--scale N         a window N times 320 x 240, N from 1 to 16 (default 3)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("--size WxH        a window of W x H pixels, from 320x200 to 16384x16384"),
            std::string::npos)
      << help;
  // A copy of the program without its data files warns about each before it
  // looks for the display.
  fs::copy_file(fs::path(TUBE_BIN_DIR) / "tube", File("tube"));
  Result alone = Run(File("tube").string(), {});
  EXPECT_EQ(alone.code, 1);
  const std::string d = dir.string();
  EXPECT_EQ(alone.err.substr(0, alone.err.rfind("tube: no display")),
            "tube: no picture: " + d + "/Duzevuv.pcx not found, running without it\n" +
                "tube: no font: " + d + "/sansf16b.fnt not found, running without it\n");
}

TEST_F(Commands, VgaGallery) {
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "vga-gallery")) GTEST_SKIP() << "no window build";
  const std::string noDisplay =
      "vga-gallery: no display to open a window on: set DISPLAY (for example DISPLAY=:0), or use "
      "--capture DIR to write the cards as PNG files";
  std::ofstream(File("a-file")) << "not a folder";
  Check("vga-gallery",
        {
            {{"--help"}, 0, true, "usage: vga-gallery [OPTION]..."},
            {{"-h"}, 0, true, "usage: vga-gallery [OPTION]..."},
            {{"--version"}, 0, true, "vga-gallery "},
            {{"--bogus"}, 2, false, "vga-gallery: unknown option --bogus"},
            {{"--capture"}, 2, false, "vga-gallery: --capture needs a value (DIR)"},
            {{"cards"}, 2, false, "vga-gallery: unexpected argument cards"},
            // The window's options, as every window program takes them.
            {{"--scale", "0"}, 2, false, "vga-gallery: bad --scale 0: a whole number from 1 to 16"},
            {{"--size", "10x10"}, 2, false, "vga-gallery: bad --size 10x10"},
            {{}, 1, false, noDisplay},
            {{"--fullscreen", "--scale", "2"}, 1, false, noDisplay},
            // --capture opens no window, so the window's options have no use with it.
            {{"--capture", "@/unused", "--scale", "2"},
             2,
             false,
             "vga-gallery: --scale has no use with --capture"},
            {{"--fullscreen", "--capture", "@/unused"},
             2,
             false,
             "vga-gallery: --fullscreen has no use with --capture"},
            {{"--capture", "@/no/cards"},
             2,
             false,
             "vga-gallery: cannot make " + dir.string() + "/no/cards: its parent folder " +
                 dir.string() + "/no does not exist"},
            {{"--capture", "@/a-file"},
             2,
             false,
             "vga-gallery: --capture " + dir.string() + "/a-file: not a directory"},
            {{"--capture=@/cards"}, 0, true, ""},
        });
  EXPECT_FALSE(fs::exists(File("no")));
  EXPECT_FALSE(fs::exists(File("unused")));
  EXPECT_TRUE(fs::is_regular_file(File("a-file")));
  int cards = 0;
  for (const auto& entry : fs::directory_iterator(File("cards"))) cards += entry.is_regular_file();
  EXPECT_EQ(cards, 13);
  // Nothing is said on a run; the rows left out are named in --help.
  Result again = Run("vga-gallery", {"--capture", File("cards").string()});
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "");
  EXPECT_NE(
      Run("vga-gallery", {"--help"}).out.find("\nRows 14 to 18 have no driver and are left out.\n"),
      std::string::npos);
  // A copy without the font warns about it, and still writes its cards.
  fs::copy_file(fs::path(TUBE_BIN_DIR) / "vga-gallery", File("vga-gallery"));
  Result alone = Run(File("vga-gallery").string(), {"--capture", File("bare").string()});
  EXPECT_EQ(alone.code, 0);
  EXPECT_EQ(alone.err, "vga-gallery: no font: " + dir.string() +
                           "/sansf16b.fnt not found, running without it\n");
  EXPECT_TRUE(fs::exists(File("bare") / "row-13.png"));
  // A font that is no font is named with what is wrong with it.
  fs::create_directory(File("broken"));
  fs::copy_file(fs::path(TUBE_BIN_DIR) / "vga-gallery", File("broken") / "vga-gallery");
  std::ofstream(File("broken") / "sansf16b.fnt").put(17);
  Result broken =
      Run((File("broken") / "vga-gallery").string(), {"--capture", File("bare2").string()});
  EXPECT_EQ(broken.code, 0);
  EXPECT_EQ(broken.err, "vga-gallery: no font: " + dir.string() +
                            "/broken/sansf16b.fnt: glyphs of 17 rows; the font holds 16 rows of "
                            "each, running without it\n");
}

// Every card's name is checked before the first card: a refusal is one line
// and exit 2, with nothing written.
TEST_F(Commands, VgaGalleryChecksEveryCardBeforeTheFirst) {
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "vga-gallery")) GTEST_SKIP() << "no window build";
  const std::string d = dir.string();
  fs::create_directories(File("blocked") / "row-03.png");
  fs::create_symlink("nothing", File("dangling"));
  std::ofstream(File("a-file")) << "not a folder";
  struct Case {
    std::string arg;
    int code;
    std::string line;  // the first line of stderr
  } const cases[] = {
      {d + "/blocked", 2,
       "vga-gallery: --capture " + d + "/blocked: " + d + "/blocked/row-03.png: Is a directory"},
      {d + "/dangling", 2, "vga-gallery: --capture " + d + "/dangling: a link to nothing"},
      {"/dev/null", 2, "vga-gallery: --capture /dev/null: not a directory"},
      {d + "/a-file", 2, "vga-gallery: --capture " + d + "/a-file: not a directory"},
      {d + "/no/cards/", 2,
       "vga-gallery: cannot make " + d + "/no/cards: its parent folder " + d +
           "/no does not exist"},
      // A folder yet to be made, named with a slash at its end.
      {d + "/new//", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const std::map<std::string, std::string> before = Contents(dir);
    const Result r = Run("vga-gallery", {"--capture", c.arg});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(FirstLine(r.err), c.line);
    if (c.code != 0) {
      EXPECT_EQ(Contents(dir), before);
    }
  }
  EXPECT_EQ(Contents(File("blocked")),
            (std::map<std::string, std::string>{{"row-03.png", "folder"}}));
  int cards = 0;
  for (const auto& entry : fs::directory_iterator(File("new"))) cards += entry.is_regular_file();
  EXPECT_EQ(cards, 13);
}

// A stop signal ends the cards between two of them: the ones written are
// whole, nothing is left half-written, and the line names the signal.
TEST_F(Commands, VgaGalleryStoppedBetweenTwoCards) {
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "vga-gallery")) GTEST_SKIP() << "no window build";
  const fs::path cards = File("cards");
  // Stopped as soon as the first card is there, the signal waiting for it; a
  // run that got through every card before that is tried again.
  Result r{};
  for (int attempt = 0; attempt < 5 && r.code <= 0; ++attempt) {
    fs::remove_all(cards);
    const pid_t pid = shell::Start(
        {std::string(TUBE_BIN_DIR) + "/vga-gallery", "--capture", cards.string()}, dir);
    ASSERT_GT(pid, 0);
    const auto start = std::chrono::steady_clock::now();
    while (!fs::exists(cards / "row-01.png") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGSTOP);
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    r = shell::Finish(pid, dir);
  }
  EXPECT_EQ(r.code, 128 + SIGTERM) << r.err;
  const std::string head = "vga-gallery: stopped by SIGTERM after row-",
                    tail = ".png; the cards after it were not written\n";
  EXPECT_TRUE(r.err.starts_with(head) && r.err.ends_with(tail)) << r.err;
  // Every file there is a whole card, as a full run writes it.
  const Result full = Run("vga-gallery", {"--capture", File("full").string()});
  ASSERT_EQ(full.code, 0) << full.err;
  size_t written = 0;
  for (const auto& entry : fs::directory_iterator(cards)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(File("full") / entry.path().filename()));
    ++written;
  }
  EXPECT_GE(written, 1u);
  EXPECT_LT(written, 13u);
}

// The viewer takes one FILE; any other count is refused before a window or a
// run starts, in the name of the program that was run.
TEST_F(Commands, PcxViewTakesOneFile) {
  Check("pcx-view-capture",
        {
            {{"--raw=@/a.raw"}, 2, false, "pcx-view-capture: no FILE given"},
            {{"--raw=@/a.raw", "a.pcx", "b.pcx"}, 2, false, "pcx-view-capture: one FILE, not 2"},
            {{"--raw=@/a.raw", "@/none.pcx"},
             1,
             false,
             "pcx-view-capture: " + dir.string() + "/none.pcx: not found"},
            {{"--raw=@/a.raw", TUBE_BIN_DIR "/Duzevuv.pcx"}, 0, false, ""},
        });
  if (!fs::exists(fs::path(TUBE_BIN_DIR) / "pcx-view")) return;
  // Without a display a run that got as far as the window would end with 1.
  Check("pcx-view", {
                        {{}, 2, false, "pcx-view: no FILE given"},
                        {{"a.pcx", "b.pcx", "c.pcx"}, 2, false, "pcx-view: one FILE, not 3"},
                        {{"a.pcx"}, 1, false, "pcx-view: no display to open a window on"},
                    });
}

TEST_F(Commands, VgaGalleryCardsThatCannotBeWrittenAreOneLineAndLeaveNoFile) {
  fs::create_directory(File("cards"));
  const std::string cards = File("cards").string();
  const Result r = RunWithFullDisk("vga-gallery", {"--capture", cards});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "vga-gallery: cannot write " + cards + "/row-01.png: File too large\n");
  EXPECT_TRUE(fs::is_empty(File("cards")));
}

// A data folder with the files named in present (copied from the build) and
// the others absent, empty or replaced by a folder or a FIFO.
TEST_F(Commands, MissingDataWarnsOnceAndRunsAsWithAnEmptyFile) {
  const fs::path bin = TUBE_BIN_DIR;
  auto folder = [&](const std::string& name, bool picture, bool font, bool emptyInstead) {
    const fs::path d = File(name);
    fs::create_directories(d);
    for (auto [wanted, file] : {std::pair{picture, "Duzevuv.pcx"}, {font, "sansf16b.fnt"}}) {
      if (wanted) {
        fs::copy_file(bin / file, d / file);
      } else if (emptyInstead) {
        std::ofstream(d / file).close();
      }
    }
    return d.string();
  };
  const std::string none = folder("none", false, false, false);
  const std::string empty = folder("empty", false, false, true);
  const std::string noPicture = folder("nopicture", false, true, false);
  const std::string emptyPicture = folder("emptypicture", false, true, true);
  const std::string noFont = folder("nofont", true, false, false);
  const std::string emptyFont = folder("emptyfont", true, false, true);
  const std::string folderFont = folder("folderfont", true, false, false);
  fs::create_directory(fs::path(folderFont) / "sansf16b.fnt");
  // Nothing ever writes to the FIFO: an open that waited for a writer would
  // never return.
  const std::string fifoPicture = folder("fifopicture", false, true, false);
  ASSERT_EQ(::mkfifo((fs::path(fifoPicture) / "Duzevuv.pcx").c_str(), 0644), 0);

  // An empty file is read, and named as no file of its kind.
  const std::string emptyPictureLine = "tube-capture: no picture: " + emptyPicture +
                                       "/Duzevuv.pcx: not a PCX picture, running without it\n";
  const std::string emptyFontLine =
      "tube-capture: no font: " + emptyFont +
      "/sansf16b.fnt: not a font: the file is empty, running without it\n";
  struct Case {
    std::string missing, empty;  // folders that differ in the missing file only
    std::string warnings, emptyWarnings;
  } const cases[] = {
      {noPicture, emptyPicture,
       "tube-capture: no picture: " + noPicture + "/Duzevuv.pcx not found, running without it\n",
       emptyPictureLine},
      {noFont, emptyFont,
       "tube-capture: no font: " + noFont + "/sansf16b.fnt not found, running without it\n",
       emptyFontLine},
      {folderFont, emptyFont,
       "tube-capture: no font: " + folderFont +
           "/sansf16b.fnt is a directory, running without it\n",
       emptyFontLine},
      {fifoPicture, emptyPicture,
       "tube-capture: no picture: " + fifoPicture +
           "/Duzevuv.pcx is not a regular file, running without it\n",
       emptyPictureLine},
      {none, empty,
       "tube-capture: no picture: " + none + "/Duzevuv.pcx not found, running without it\n" +
           "tube-capture: no font: " + none + "/sansf16b.fnt not found, running without it\n",
       "tube-capture: no picture: " + empty +
           "/Duzevuv.pcx: not a PCX picture, running without it\n" + "tube-capture: no font: " +
           empty + "/sansf16b.fnt: not a font: the file is empty, running without it\n"},
  };
  // The help text on, so that the font shows; the picture shows on its own.
  const std::vector<std::string> args = {"--keys", "{F1}", "--frames", "3"};
  const std::vector<uint8_t> full = Raw(args, "full.raw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    std::vector<std::string> missing = args, empty = args;
    missing.insert(missing.end(), {"--data", c.missing, "--raw", File("missing.raw").string()});
    Result r = Run("tube-capture", missing);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, c.warnings);
    empty.insert(empty.end(), {"--data", c.empty});
    Result broken = Run("tube-capture", {"--data", c.empty, "--raw", File("broken.raw").string()});
    EXPECT_EQ(broken.code, 0);
    EXPECT_EQ(broken.err, c.emptyWarnings);
    const std::vector<uint8_t> withEmpty = Raw(empty, "empty.raw");
    EXPECT_EQ(ReadBytes(File("missing.raw")), withEmpty);
    EXPECT_NE(withEmpty, full);
  }
}

// Data folders whose files' full names end just inside and just past the 255
// characters the loaders' strings hold ("Duzevuv.pcx" is a character shorter
// than "sansf16b.fnt"): a name past the limit is named whole in one line, and
// the program runs as without that file.
TEST_F(Commands, DataNamesPastTheStringLimitAreNamedWhole) {
  const fs::path bin = TUBE_BIN_DIR;
  // A folder whose name, with its slash, is length characters long, made of
  // parts short enough for the file system.
  auto folder = [&](const std::string& name, size_t length) {
    std::string path = File(name).string();
    while (length - path.size() > 101) path += "/" + std::string(50, 'x');
    path += "/" + std::string(length - path.size() - 2, 'y');
    fs::create_directories(path);
    for (const char* file : {"Duzevuv.pcx", "sansf16b.fnt"})
      fs::copy_file(bin / file, path + "/" + file);
    return path;
  };
  const std::string picture = "/Duzevuv.pcx", font = "/sansf16b.fnt";
  const std::string inside = folder("inside", 255 - font.size() + 1);
  const std::string fontPast = folder("fontpast", 256 - font.size() + 1);
  const std::string bothPast = folder("bothpast", 256 - picture.size() + 1);
  auto tooLong = [](const std::string& what, const std::string& path) {
    return "tube-capture: no " + what + ": path too long (" + std::to_string(path.size()) +
           " characters, at most 255): " + path + ", running without it\n";
  };
  const fs::path noFont = File("nofont"), none = File("none");
  fs::create_directories(noFont);
  fs::create_directories(none);
  fs::copy_file(bin / "Duzevuv.pcx", noFont / "Duzevuv.pcx");
  struct Case {
    std::string data;
    std::string warnings;
    std::string runsAs;  // a short folder with what the loaders find
  } const cases[] = {
      {inside, "", bin.string()},
      {fontPast, tooLong("font", fontPast + font), noFont.string()},
      {bothPast, tooLong("picture", bothPast + picture) + tooLong("font", bothPast + font),
       none.string()},
  };
  // The help text on, so that the font shows.
  const std::vector<std::string> args = {"--keys", "{F1}", "--frames", "3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::vector<std::string> run = args, same = args;
    run.insert(run.end(), {"--data", c.data, "--raw", File("long.raw").string()});
    Result r = Run("tube-capture", run);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, c.warnings);
    same.insert(same.end(), {"--data", c.runsAs});
    EXPECT_EQ(ReadBytes(File("long.raw")), Raw(same, "short.raw"));
  }
}

// FNV-1a over the raw capture: the screen's 64000 bytes and the DAC.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037u;
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211u;
  return hash;
}

TEST_F(Capture, PinnedFramesOfKeyScripts) {
  // The frames of these scripts were checked by eye when they were pinned; a
  // change to any pixel or DAC value of them must be made on purpose, with the
  // new digest.
  struct Case {
    const char* keys;
    const char* frames;
    uint64_t digest;
  };
  const std::string fewest(45, '-'), most(45, '+');
  const Case cases[] = {
      {"", "30", 0x21cad47c8a818696u},                     // flat cells
      {"1", "30", 0x9a206f6041002efdu},                    // dots
      {"11", "30", 0x6e0cf282a825043du},                   // cells and dots
      {"111", "30", 0xec0abd99a961e2bu},                   // shaded cells
      {"{Tab}", "30", 0xffbe5f49c91bc79au},                // light at the far end
      {"p", "30", 0xe2419ddf91392f3cu},                    // background off
      {"c{wait 5}W", "30", 0x8103e70a8d41a4bdu},           // clear off: trails
      {"{F1}", "10", 0xfd8a0644990b3cf7u},                 // help
      {"8", "3", 0x7387faf5e7b4d64au},                     // read-out
      {fewest.c_str(), "60", 0xc03ffaf978eb050u},          // 3 points per ring
      {most.c_str(), "60", 0x2da936e25eaae626u},           // 44 points per ring
      {"mAAA>>>g{wait 10}gg", "40", 0xfb583f57824a2b92u},  // M off, with both waves
      {"111{Tab}mAA<<t{F1}", "25", 0x7264c4812db7703u},    // shaded, light, waves, help
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "' frames " + c.frames);
    const uint64_t digest = Digest(Raw({"--keys", c.keys, "--frames", c.frames}));
    EXPECT_EQ(digest, c.digest) << std::hex << "0x" << digest;
  }
}

}  // namespace
