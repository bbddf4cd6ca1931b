// The capture tool run as a program: what its raw and PNG files hold, its key
// scripts and their timing, its errors, and that its output is reproducible.
// Also the tube program's own command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t ScreenBytes = 320 * 200;
constexpr size_t RawBytes = ScreenBytes + 768;

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

struct Result {
  int code;
  std::string out;
  std::string err;
};

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir = fs::temp_directory_path() /
          ("tube-capture-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path File(const std::string& name) const { return dir / name; }

  // Runs a program of the build with args; the shell keeps its exit code.
  Result Run(const std::string& program, const std::vector<std::string>& args) const {
    std::string command = Quote(std::string(TUBE_BIN_DIR) + "/" + program);
    for (const std::string& arg : args) command.append(" ").append(Quote(arg));
    command.append(" >").append(Quote(File("stdout").string()));
    command.append(" 2>").append(Quote(File("stderr").string()));
    command.append("; echo $? >").append(Quote(File("code").string()));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return {std::atoi(ReadText(File("code")).c_str()), ReadText(File("stdout")),
            ReadText(File("stderr"))};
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
      {{"--keys", "{esc}"}, "{esc}"},
      {{"--keys", "a\tb"}, "9"},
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
  EXPECT_NE(help.out.find("F1"), std::string::npos);
  Result bad = Run("tube", {"--fast"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err.rfind("tube: unknown option --fast\n", 0), 0u) << bad.err;
  EXPECT_NE(bad.err.find("--help"), std::string::npos);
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
      {"", "30", 0x21cad47c8a818696u},  // flat cells
      {"1", "30", 0x9a206f6041002efdu},  // dots
      {"11", "30", 0x6e0cf282a825043du},  // cells and dots
      {"111", "30", 0xec0abd99a961e2bu},  // shaded cells
      {"{Tab}", "30", 0xffbe5f49c91bc79au},  // light at the far end
      {"p", "30", 0xe2419ddf91392f3cu},  // background off
      {"c{wait 5}W", "30", 0x8103e70a8d41a4bdu},  // clear off: trails
      {"{F1}", "10", 0xfd8a0644990b3cf7u},  // help
      {"8", "3", 0x7387faf5e7b4d64au},  // read-out
      {fewest.c_str(), "60", 0xc03ffaf978eb050u},  // 3 points per ring
      {most.c_str(), "60", 0x2da936e25eaae626u},  // 44 points per ring
      {"mAAA>>>g{wait 10}gg", "40", 0xfb583f57824a2b92u},  // M off, with both waves
      {"111{Tab}mAA<<t{F1}", "25", 0x7264c4812db7703u},  // shaded, light, waves, help
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "' frames " + c.frames);
    const uint64_t digest = Digest(Raw({"--keys", c.keys, "--frames", c.frames}));
    EXPECT_EQ(digest, c.digest) << std::hex << "0x" << digest;
  }
}

}  // namespace
