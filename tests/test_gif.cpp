// The GIF writer and tube-capture's --gif, decoded back with giflib: frames and
// colour tables exactly as written or as the demo showed them, and delays that
// keep the demo's pace of 70 passes a second.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "app/demo.h"
#include "encoders/gif_writer.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "tests/screen_fixture.h"
#include "tests/shell.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

struct Frame {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> rgb;  // 256 x red, green, blue
  int delay = -1;
};

// Starts out as a failure: ok turns true once the whole file has been read, and false again if an
// image covers less than the screen. Frames may be filled even then, so the tests assert ok before
// they look at anything else.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  // The looping application extension's count (0: for ever), or -1 without it.
  int loopCount = -1;
  std::vector<Frame> frames;
};

// Reads the whole file through giflib and copies out what the tests compare. A file that does not
// open comes back as the untouched default, with ok false and no frames.
Decoded Decode(const fs::path& path) {
  Decoded out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) return out;
  // The slurp reads every image into memory that belongs to gif, so pixels and colours are copied
  // into out before DGifCloseFile releases it.
  if (DGifSlurp(gif) == GIF_OK) {
    out.ok = true;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      Frame frame;
      const size_t size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
      frame.pixels.assign(image.RasterBits, image.RasterBits + size);
      // The tests compare pixels by index against a full screen, so an image that is offset or
      // smaller than the screen would line up wrongly and counts as a failed decode.
      if (image.ImageDesc.Left != 0 || image.ImageDesc.Top != 0 ||
          image.ImageDesc.Width != out.width || image.ImageDesc.Height != out.height) {
        out.ok = false;
      }
      // Only the image's own colour table is read, not the file's global one. A frame without its
      // own table keeps rgb empty and cannot match the 768 bytes expected.
      if (const ColorMapObject* map = image.ImageDesc.ColorMap) {
        for (int c = 0; c < map->ColorCount; ++c) {
          frame.rgb.insert(frame.rgb.end(),
                           {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
        }
      }
      GraphicsControlBlock control;
      // Without a graphics control block the call fails and delay stays -1, a value no written
      // frame has.
      if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay = control.DelayTime;
      // The extension's name, then its sub-block: 1 and the count, low byte first.
      for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
        // The name and its sub-block are neighbouring entries, so the loop stops one short of the
        // end to keep e + 1 in range.
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        // The length is checked before memcmp, so a shorter block is not read past its end.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 &&
            data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1) {
          // The shift binds tighter than the or: bytes 1, 0x2C, 0x01 give 0x2C | 0x100 = 300.
          out.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
        }
      }
      out.frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(gif, &code);
  return out;
}

// Gives each test a directory of its own and removes it with everything in it afterwards, even
// when an assertion ended the test early.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override { dir = shell::NewScratch("gif"); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// ---- The writer ---------------------------------------------------------------

struct WriterCase {
  const char* name;
  uint16_t width, height;
  int frames;
  // Called once per pixel, row by row and frame by frame, with one generator for the whole case,
  // so the order of calls decides the picture.
  uint8_t (*pixel)(std::mt19937& random, uint32_t x, uint32_t y, int frame);
};

uint8_t Noise(std::mt19937& random, uint32_t, uint32_t, int) {
  return static_cast<uint8_t>(random());
}
// Long runs of one value, so that the LZW codes grow past their first widths
// and the coder resets its table.
uint8_t Bands(std::mt19937&, uint32_t x, uint32_t y, int frame) {
  // Runs are 7 pixels wide and 3 rows high: x 14, y 6 in frame 1 gives 2 + 2 + 1 = 5. The frame
  // number shifts every value by one, so a repeated or swapped frame would be noticed.
  return static_cast<uint8_t>((x / 7 + y / 3 + static_cast<uint32_t>(frame)) % 256);
}
uint8_t Extremes(std::mt19937& random, uint32_t, uint32_t, int) {
  return (random() & 1) != 0 ? 255 : 0;
}

using GifWriterTest = Scratch;

TEST_F(GifWriterTest, FramesAndColourTablesComeBackExactly) {
  const WriterCase cases[] = {
      {"one pixel", 1, 1, 1, Noise},
      {"odd size, noise", 7, 3, 4, Noise},
      {"screen size, bands", 320, 200, 3, Bands},
      {"screen size, only 0 and 255", 320, 200, 2, Extremes},
      {"tall and thin", 1, 480, 2, Noise},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded from the size alone, so a failing case fails the same way on each run.
    std::mt19937 random(c.width * 1000u + c.height);
    const fs::path path = dir / "out.gif";
    std::vector<Frame> written;
    GifWriter gif;
    std::string error;
    ASSERT_TRUE(GifOpen(gif, path.string(), c.width, c.height, error)) << error;
    for (int f = 0; f < c.frames; ++f) {
      Frame frame;
      for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) frame.pixels.push_back(c.pixel(random, x, y, f));
      }
      // Every frame gets a random table of its own; a writer that reused the first frame's colours
      // would fail from the second frame on.
      for (int i = 0; i < 768; ++i) frame.rgb.push_back(static_cast<uint8_t>(random()));
      // Delays run 2, 3, 4 and so on, so one attached to the wrong frame shows up.
      frame.delay = 2 + f;
      ASSERT_TRUE(GifAddFrame(gif, frame.pixels.data(), frame.rgb.data(),
                              static_cast<uint16_t>(frame.delay), error))
          << error;
      written.push_back(std::move(frame));
    }
    // Must come before Decode, since the finished file takes its name only on closing.
    ASSERT_TRUE(GifClose(gif, error)) << error;

    const Decoded back = Decode(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.loopCount, 0) << "the animation loops for ever";
    // Fatal on a mismatch, because the loop below indexes both vectors with the same f.
    ASSERT_EQ(back.frames.size(), written.size());
    for (size_t f = 0; f < written.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      EXPECT_TRUE(back.frames[f].pixels == written[f].pixels);
      EXPECT_TRUE(back.frames[f].rgb == written[f].rgb);
      EXPECT_EQ(back.frames[f].delay, written[f].delay);
    }
  }
}

TEST_F(GifWriterTest, AFileThatCannotBeMadeIsOneLineAndNoCrash) {
  const std::string path = (dir / "missing" / "out.gif").string();
  GifWriter gif;
  std::string error;
  EXPECT_FALSE(GifOpen(gif, path, 320, 200, error));
  EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
  // A writer that never opened refuses frames and closes quietly.
  const std::vector<uint8_t> pixels(320 * 200), rgb(768);
  EXPECT_FALSE(GifAddFrame(gif, pixels.data(), rgb.data(), 3, error));
  EXPECT_TRUE(GifClose(gif, error));
}

// Frames go to a second file in the same directory. Closing puts it in place of the old one, while
// abandoning removes it and leaves the old one as it was.
TEST_F(GifWriterTest, TheNameKeepsWhatItHeldUntilTheFileIsClosed) {
  const fs::path path = dir / "out.gif";
  std::ofstream(path) << "earlier";
  const std::vector<uint8_t> pixels(4 * 3, 7), rgb(768, 200);
  // Sorted, because a directory iterator promises no order.
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  // The abandoned round has to come first: it leaves "earlier" in place for the closed round,
  // which replaces it. The other way round, the second round would find a GIF where it expects the
  // text.
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "abandoned");
    GifWriter gif;
    std::string error;
    ASSERT_TRUE(GifOpen(gif, path.string(), 4, 3, error)) << error;
    ASSERT_TRUE(GifAddFrame(gif, pixels.data(), rgb.data(), 3, error)) << error;
    EXPECT_EQ(shell::ReadText(path), "earlier");
    EXPECT_EQ(names().size(), 2u) << "the file being written is beside it";
    if (closed) {
      ASSERT_TRUE(GifClose(gif, error)) << error;
      const Decoded back = Decode(path);
      ASSERT_TRUE(back.ok);
      ASSERT_EQ(back.frames.size(), 1u);
      EXPECT_TRUE(back.frames[0].pixels == pixels);
    } else {
      GifAbandon(gif);
      EXPECT_EQ(shell::ReadText(path), "earlier");
    }
    EXPECT_EQ(names(), std::vector<std::string>{"out.gif"});
  }
}

// Every other pass of a 70-pass-a-second loop: delays of 2 or 3 hundredths
// (browsers slow anything shorter), averaging 2/70 s, and a recording of any
// length adds up to its own time to within half a hundredth.
TEST(GifDelay, EveryOtherPassKeepsThePace) {
  for (uint32_t first : {1u, 2u, 37u}) {
    std::vector<int> seven;
    for (uint32_t j = 0; j < 7; ++j) {
      // The arguments are the recording's first pass, the frame's first pass, the pass after its
      // last, and the passes per second.
      seven.push_back(GifDelay(first, first + 2 * j, first + 2 * j + 2, 70));
    }
    int sum = 0;
    for (int d : seven) {
      EXPECT_TRUE(d == 2 || d == 3) << d;
      sum += d;
    }
    // 14/70 s is 20 hundredths, so six delays of 3 and one of 2. Rounding each frame's 2.86 by
    // itself would give 21 and drift further with every seven frames.
    EXPECT_EQ(sum, 20) << "seven frames of two passes are 14/70 s";

    for (uint32_t length = 1; length <= 400; ++length) {
      int total = 0;
      for (uint32_t start = first; start < first + length; start += 2) {
        // The last frame is trimmed when the length is odd: from pass 1 with length 5 the frames
        // are 1 to 3, 3 to 5 and 5 to 6, ends excluded. Their sum must be 7, the nearest whole
        // number to 7.14.
        total += GifDelay(first, start, std::min(start + 2, first + length), 70);
      }
      EXPECT_LE(std::abs(total - 100.0 * length / 70), 0.5) << "passes " << length;
    }
  }
}

// ---- tube-capture --gif --------------------------------------------------------

class CaptureGif : public Scratch {
 protected:
  // Runs tube-capture with args; returns its exit code, stderr in err.
  int Run(const std::vector<std::string>& args, std::string& err) const {
    std::string command = shell::Quote(std::string(TUBE_BIN_DIR) + "/tube-capture");
    // Each argument is quoted by itself, since the key scripts hold spaces, braces and stars that
    // a shell would otherwise act on.
    for (const std::string& arg : args) command.append(" ").append(shell::Quote(arg));
    const shell::Result r = shell::Run(command, dir);
    err = r.err;
    return r.code;
  }
};

struct Shown {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> dac;
};

// Keys go into the buffer after the pass given (0: before the first).
struct TimedKeys {
  uint32_t after;
  std::vector<uint8_t> codes;
};

// The state the demo's hook works on, reached through its context pointer. The schedule is held by
// reference, so the caller's vector must outlive the run.
struct DemoRun {
  const std::vector<TimedKeys>& schedule;
  uint32_t passes;
  std::vector<Shown> shown;

  void Push(uint32_t completed) const {
    for (const TimedKeys& keys : schedule) {
      // Only an exact match pushes, so keys set for a pass that is never reported are never sent.
      // Several entries for one pass go in one after another, in the order listed.
      if (keys.after != completed) continue;
      for (uint8_t code : keys.codes) PushKey(code);
    }
  }
};

// What the screen showed after every pass of the demo itself, in this process.
std::vector<Shown> DemoFrames(const std::vector<TimedKeys>& schedule, uint32_t passes) {
  fixture::FreshHeadless();
  SetProgramDirectory(TUBE_BIN_DIR);
  DemoRun run{schedule, passes, {}};
  // The hook first reports after pass 1, so keys due before the first pass have to be in the
  // buffer before RunDemo starts.
  run.Push(0);
  // The hooks capture nothing and get at the run only through the context pointer given last. The
  // first of them has nothing to do here.
  const DemoHooks hooks = {[](void*, uint32_t) {},
                           [](void* context, uint32_t pass) {
                             auto& run = *static_cast<DemoRun*>(context);
                             const uint8_t* window = hw::DisplayWindow();
                             const uint8_t* dac = adapter::DacEntries();
                             // Both ranges are copied, 64000 pixels and 768 colour components, so
                             // each entry keeps its own pass whatever is drawn later.
                             run.shown.push_back({{window, window + 320 * 200}, {dac, dac + 768}});
                             // Tested after the screen is stored, so the last pass is included and
                             // shown ends up with exactly passes entries, unless the demo quits
                             // sooner.
                             if (pass >= run.passes) return false;
                             run.Push(pass);
                             return true;
                           },
                           &run};
  RunDemo(&hooks);
  fixture::CloseHeadless();
  return run.shown;
}

// Plays the same keys twice, once through tube-capture as a separate program and once through the
// demo in this process, then compares each GIF frame with the screen of its pass.
TEST_F(CaptureGif, EveryOtherPassFromTheFirstRecordedWithItsOwnPalette) {
  // The drawing mode, the palette keys (a new read-out and colours), the
  // background off, the help on: frames that differ in pixels and palette.
  const std::string script = "1{wait 6}8888{wait 9}P{F1}{wait 4}*/";
  // The script's waits added up: 6, then 6 + 9 = 15, then 15 + 4 = 19. F1 is two codes, a 0 and
  // its scan code. A change to the script needs the same change here.
  const std::vector<TimedKeys> schedule = {
      {0, {'1'}}, {6, {'8', '8', '8', '8'}}, {15, {'P', 0, ScanF1}}, {19, {'*', '/'}}};
  struct Span {
    uint32_t from, frames;
  };
  // An even number of passes from the first, an even number from a later one, and a single pass
  // that makes one frame.
  for (const Span run : {Span{1, 30}, Span{6, 29}, Span{29, 29}}) {
    SCOPED_TRACE("--from " + std::to_string(run.from) + " --frames " + std::to_string(run.frames));
    const fs::path path = dir / "flight.gif";
    std::string err;
    ASSERT_EQ(Run({"--keys", script, "--frames", std::to_string(run.frames), "--from",
                   std::to_string(run.from), "--gif", path.string()},
                  err),
              0)
        << err;
    // Runs from pass 1 even when the recording starts later, because the earlier keys and passes
    // shape what is on the screen by then. Hence pass - 1 as the index below.
    const std::vector<Shown> shown = DemoFrames(schedule, run.frames);
    ASSERT_EQ(shown.size(), run.frames);

    const Decoded gif = Decode(path);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.height, 200);
    // Passes 6 to 29 give 23 / 2 + 1 = 12 frames, at 6, 8 and so on up to 28; the last one stands
    // for passes 28 and 29.
    const size_t expected = (run.frames - run.from) / 2 + 1;
    ASSERT_EQ(gif.frames.size(), expected);
    int total = 0;
    for (size_t f = 0; f < gif.frames.size(); ++f) {
      const uint32_t pass = run.from + 2 * static_cast<uint32_t>(f);
      SCOPED_TRACE("pass " + std::to_string(pass));
      const Shown& screen = shown[pass - 1];
      EXPECT_TRUE(gif.frames[f].pixels == screen.pixels);
      std::vector<uint8_t> rgb(768);
      for (int i = 0; i < 768; ++i) {
        // Widens a 6-bit component to 8 bits by repeating its top bits at the bottom: 63 becomes
        // 252 | 3 = 255, 32 becomes 128 | 2 = 130, and 0 stays 0.
        rgb[i] = static_cast<uint8_t>(screen.dac[i] << 2 | screen.dac[i] >> 4);
      }
      EXPECT_TRUE(gif.frames[f].rgb == rgb);
      // The bound is 1 and not 2, since a frame of a single pass lasts only 1.43 hundredths.
      EXPECT_GE(gif.frames[f].delay, 1);
      total += gif.frames[f].delay;
    }
    // Both ends count: passes 1 to 30 are 30/70 s, or 42.86 hundredths, so a total of 42 or 43 is
    // accepted.
    const double seconds = (run.frames - run.from + 1) / 70.0;
    EXPECT_LE(std::abs(total / 100.0 - seconds), 0.01) << total;
  }
}

TEST_F(CaptureGif, AScriptThatQuitsEarlyEndsTheLastFrameWithTheRun) {
  const fs::path path = dir / "short.gif";
  std::string err;
  ASSERT_EQ(Run({"--keys", "{wait 10}{Esc}", "--frames", "100", "--gif", path.string()}, err), 0)
      << err;
  const Decoded gif = Decode(path);
  ASSERT_TRUE(gif.ok);
  // Escape is handled in pass 11, which still shows its frame.
  ASSERT_EQ(gif.frames.size(), 6u);
  // The six frames start at passes 1, 3, 5, 7, 9 and 11, and the last covers pass 11 alone. The
  // sum must therefore be near 15.7 hundredths, not the 17.1 of twelve passes.
  int total = 0;
  for (const Frame& frame : gif.frames) total += frame.delay;
  EXPECT_LE(std::abs(total / 100.0 - 11 / 70.0), 0.01) << total;
}

TEST_F(CaptureGif, BadRequestsAreOneLine) {
  struct Case {
    std::vector<std::string> args;
    // 2 for a request refused before the run, 1 for a recording that failed once the demo had run.
    int code;
    std::string firstLine;
  };
  const std::string missing = (dir / "no" / "such" / "dir.gif").string();
  const std::string x = (dir / "x.gif").string();
  const std::string e = (dir / "e.gif").string();
  const Case cases[] = {
      {{"--gif", x, "--from", "0"}, 2, "tube-capture: bad first frame 0"},
      {{"--gif", x, "--from", "x"}, 2, "tube-capture: bad first frame x"},
      {{"--gif", x, "--frames", "5", "--from", "6"},
       2,
       "tube-capture: --from 6 is after the last frame 5"},
      // Refused before the run, as every output that cannot be made is.
      {{"--gif", missing}, 2, "tube-capture: --gif " + missing + ": No such file or directory"},
      {{"--keys", "{Esc}", "--frames", "5", "--from", "3", "--gif", e},
       1,
       "tube-capture: cannot write " + e + ": no frame from 3 on (nothing was written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    std::string err;
    EXPECT_EQ(Run(c.args, err), c.code);
    // Only the first line is compared; without a line break, find returns npos and substr keeps
    // the whole text.
    EXPECT_EQ(err.substr(0, err.find('\n')), c.firstLine);
    // Checked after every case, also those that name another file, so a leftover from any earlier
    // one is caught too.
    EXPECT_FALSE(fs::exists(x));
    EXPECT_FALSE(fs::exists(e)) << "a GIF that failed is not left behind";
  }
}

}  // namespace
