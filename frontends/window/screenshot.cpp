// The window's F12: the screen as the adapter shows it, saved in the current
// directory as NAME-NNN.png at its own size and NAME-NNN-4x3.png as the window
// shows it, under the first number that overwrites nothing.
#include "frontends/window/screenshot.h"

#include <cstdio>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "encoders/png_writer.h"
#include "system/out_file.h"

namespace tube {

namespace frontend {

void SaveScreenshot(const char* name) {
  if (adapter::InTextMode()) {
    std::fprintf(stderr, "%s: no screenshot: the screen is in text mode\n", name);
    return;
  }
  const uint32_t w = adapter::PictureWidth(), h = adapter::PictureHeight();
  std::vector<uint32_t> picture(size_t{w} * h);
  adapter::RenderPicture(picture.data(), w);

  // Taken is anything there, readable or not, a link to nothing too.
  const auto taken = [](const std::string& name) { return OutNameTaken(name); };
  std::string path, wide;
  for (int n = 1; n <= 9999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", n);
    path = std::string(name) + number + ".png";
    wide = std::string(name) + number + "-4x3.png";
    if (!taken(path) && !taken(wide)) break;
    path.clear();
  }
  if (path.empty()) {
    std::fprintf(stderr, "%s: no screenshot: %s-001.png to -9999.png are all taken\n", name, name);
    return;
  }
  std::string why;
  if (!WritePng(path, picture.data(), w, h, why)) {
    std::fprintf(stderr, "%s: no screenshot: %s\n", name, why.c_str());
    return;
  }
  // Whole pixels across (three for 320), and rows to make 4:3, each output
  // pixel taking the source pixel under its centre.
  const uint32_t across = w < 960 ? 960 / w : 1;
  const uint32_t ww = across * w, wh = ww * 3 / 4;
  std::vector<uint32_t> scaled(size_t{ww} * wh);
  for (uint32_t y = 0; y < wh; ++y) {
    const uint32_t sy = (2 * y + 1) * h / (2 * wh);
    for (uint32_t x = 0; x < ww; ++x)
      scaled[size_t{y} * ww + x] = picture[size_t{sy} * w + x / across];
  }
  if (!WritePng(wide, scaled.data(), ww, wh, why)) {
    std::fprintf(stderr, "%s: screenshot saved as %s; no 4:3 copy: %s\n", name, path.c_str(),
                 why.c_str());
    return;
  }
  std::printf("%s: screenshot saved as %s (%u x %u) and %s (%u x %u)\n", name, path.c_str(), w, h,
              wide.c_str(), ww, wh);
  std::fflush(stdout);
}

}  // namespace frontend

}  // namespace tube
