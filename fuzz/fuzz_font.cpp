// libFuzzer harness for LoadFont and DirOfPath: the input is the font file, read
// by name, and also a path to cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "assets/font.h"
#include "graphics/graphics.h"

using namespace tube;

namespace {

std::string Path;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_font: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The random suffix keeps fuzzers running in parallel off each other's file.
  Path = (std::filesystem::temp_directory_path() /
          ("fuzz_font_" + std::to_string(std::random_device{}())))
             .string();
  // Path was constructed before this registration, so the handler runs before its destructor.
  std::atexit([] { std::filesystem::remove(Path); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The inner scope closes the stream, which flushes the bytes before LoadFont opens the file.
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Font outlives each run; zeroing it stops glyphs or widths left by the previous input from
  // satisfying the checks.
  std::memset(&Font, 0, sizeof Font);
  LoadFont(Path, Font);
  Check(Font.Proportional == 1, "the font is not proportional");
  Check(Font.Widths[32] == 6, "the space does not advance 6");
  for (uint8_t w : Font.Widths) Check(w >= 2 && w <= 9, "a width outside 2 to 9");
  // Every row the file holds for a glyph's first 16 rows is where it belongs.
  const uint32_t height = size > 0 ? data[0] : 0;
  for (uint32_t c = 0; c < 256; ++c) {
    for (uint32_t r = 0; r < height && r < 16; ++r) {
      // The height is also the stride: at height 14, row 2 of glyph 65 is byte 1 + 65 * 14 + 2 =
      // 913 and belongs at Glyphs[1042].
      size_t at = 1 + size_t{c} * height + r;
      if (at < size) Check(Font.Glyphs[16 * c + r] == data[at], "a glyph row out of place");
    }
  }

  std::string_view path(reinterpret_cast<const char*>(data), size);
  ShortString dir = DirOfPath(path);
  Check(path.substr(0, dir.Length) == dir.View(), "the directory is no prefix of the path");
  // The empty case comes first because it has no last character to test; 255 characters may end
  // anywhere.
  Check(dir.Length == 0 || dir.Chars[dir.Length - 1] == '/' || dir.Chars[dir.Length - 1] == '\\' ||
            dir.Length == 255,
        "the directory does not end at a separator");
  return 0;
}
