// The GIF writer for builds without giflib (the web page): it refuses with one
// line, so --gif fails as a file that cannot be written does.
#include "encoders/gif_writer.h"

namespace tube {

bool GifOpen(GifWriter& gif, const std::string& path, uint16_t, uint16_t, std::string& error) {
  gif = {};
  error = "cannot write " + path + ": this build has no GIF output";
  return false;
}

bool GifAddFrame(GifWriter&, const uint8_t*, const uint8_t*, uint16_t, std::string& error) {
  error = "this build has no GIF output";
  return false;
}

bool GifClose(GifWriter& gif, std::string&) {
  gif = {};
  return true;
}

void GifAbandon(GifWriter& gif) { gif = {}; }

}  // namespace tube
