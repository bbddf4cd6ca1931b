// PNG output through libpng into an output file, for the capture tools, the
// gallery and the window's screenshots. libpng leaves a failed step by longjmp,
// so the frames it skips hold nothing that needs a destructor: the reasons are
// kept in an Encoding that lives in the caller of the setjmp.
#include "encoders/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "system/out_file.h"

namespace tube {

namespace {

struct Encoding {
  OutFile& file;
  std::string written;   // OutWrite's line, when a write failed
  char libpng[96] = "";  // libpng's reason, when it refused something else
};

void Write(png_structp png, png_bytep data, png_size_t size) {
  auto& out = *static_cast<Encoding*>(png_get_io_ptr(png));
  if (!OutWrite(out.file, data, size, out.written)) png_error(png, "write failed");
}

void Flush(png_structp) {}

void Refuse(png_structp png, png_const_charp message) {
  auto& out = *static_cast<Encoding*>(png_get_error_ptr(png));
  std::snprintf(out.libpng, sizeof out.libpng, "%s", message);
  png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

bool Encode(Encoding& out, const uint32_t* pixels, uint32_t width, uint32_t height, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, Refuse, Quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, Write, Flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t{y} * width + x];
      row[3 * x] = static_cast<uint8_t>(p >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(OutFile& file, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error) {
  std::vector<uint8_t> row(size_t{width} * 3);
  Encoding out{file, {}};
  if (Encode(out, pixels, width, height, row.data())) return true;
  error = !out.written.empty() ? out.written
                               : "cannot write " + file.path + ": " +
                                     (out.libpng[0] != 0 ? out.libpng : "out of memory");
  return false;
}

bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error) {
  OutFile file;
  if (!OutOpen(file, path, error)) return false;
  if (WritePng(file, pixels, width, height, error) && OutCommit(file, error)) return true;
  OutAbandon(file);
  return false;
}

}  // namespace tube
