// WritePng for builds without libpng (the web page, a machine without libpng):
// it refuses with one line.
#include "encoders/png_writer.h"
#include "system/out_file.h"

namespace tube {

bool WritePng(const std::string& path, const uint32_t*, uint32_t, uint32_t, std::string& error) {
  error = "cannot write " + path + ": this build has no PNG output";
  return false;
}

bool WritePng(OutFile& file, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error) {
  return WritePng(file.path, pixels, width, height, error);
}

}  // namespace tube
