// GIF output through giflib for the capture tools: one screen descriptor without
// a global table, the looping extension, then per frame a graphic control block
// with its delay and an image with its own local colour table.
#include "encoders/gif_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tube {

namespace {

GifFileType* FileOf(GifWriter& gif) { return static_cast<GifFileType*>(gif.File); }

// giflib's words for an error code; the system's for a failed open, write or
// close (giflib takes any short write for a full disk).
std::string Reason(int code) {
  if (code == E_GIF_ERR_OPEN_FAILED || code == E_GIF_ERR_WRITE_FAILED ||
      code == E_GIF_ERR_DISK_IS_FULL || code == E_GIF_ERR_CLOSE_FAILED) {
    return std::strerror(errno);
  }
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "giflib error " + std::to_string(code);
}

// Drops the half-written file and says why the step failed.
bool Failed(GifWriter& gif, const char* step, std::string& error) {
  GifFileType* file = FileOf(gif);
  error = "cannot write " + gif.Out.path + ": " + step + " (" +
          Reason(file != nullptr ? file->Error : 0) + ")";
  GifAbandon(gif);
  return false;
}

// The application extension that makes browsers loop the animation for ever.
bool PutLoop(GifFileType* file) {
  static const char Netscape[] = "NETSCAPE2.0";
  static const uint8_t Forever[] = {1, 0, 0};  // sub-block 1: loop count 0
  return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(file, 11, Netscape) == GIF_OK &&
         EGifPutExtensionBlock(file, sizeof Forever, Forever) == GIF_OK &&
         EGifPutExtensionTrailer(file) == GIF_OK;
}

}  // namespace

bool GifOpen(GifWriter& gif, const std::string& path, uint16_t width, uint16_t height,
             std::string& error) {
  GifAbandon(gif);
  gif.Width = width;
  gif.Height = height;
  // Opened here rather than by giflib, which would create the file readable by
  // its owner only and write it in place.
  if (!OutOpen(gif.Out, path, error)) return false;
  int code = 0;
  GifFileType* file = EGifOpenFileHandle(gif.Out.fd, &code);
  if (file == nullptr) {
    error = "cannot write " + path + ": " + Reason(code);
    OutAbandon(gif.Out);
    return false;
  }
  gif.Out.fd = -1;  // giflib closes it
  gif.File = file;
  EGifSetGifVersion(file, true);  // the graphic control blocks need GIF89a
  if (EGifPutScreenDesc(file, width, height, 8, 0, nullptr) != GIF_OK) {
    return Failed(gif, "screen descriptor", error);
  }
  if (!PutLoop(file)) return Failed(gif, "loop extension", error);
  return true;
}

bool GifAddFrame(GifWriter& gif, const uint8_t* pixels, const uint8_t* rgb, uint16_t delay,
                 std::string& error) {
  GifFileType* file = FileOf(gif);
  if (file == nullptr) {
    error = "cannot write " + gif.Out.path + ": not open";
    return false;
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    return Failed(gif, "frame delay", error);
  }

  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  if (map == nullptr) return Failed(gif, "colour table", error);
  const bool described = EGifPutImageDesc(file, 0, 0, gif.Width, gif.Height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!described) return Failed(gif, "image descriptor", error);

  // giflib takes rows as non-const pointers but only reads them.
  std::vector<GifPixelType> row(gif.Width);
  for (uint32_t y = 0; y < gif.Height; ++y) {
    const uint8_t* source = pixels + size_t{y} * gif.Width;
    row.assign(source, source + gif.Width);
    if (EGifPutLine(file, row.data(), gif.Width) != GIF_OK) return Failed(gif, "pixels", error);
  }
  return true;
}

bool GifClose(GifWriter& gif, std::string& error) {
  GifFileType* file = FileOf(gif);
  if (file == nullptr) return true;
  gif.File = nullptr;
  int code = 0;
  if (EGifCloseFile(file, &code) != GIF_OK) {
    error = "cannot write " + gif.Out.path + ": " + Reason(code);
    OutAbandon(gif.Out);
    return false;
  }
  return OutCommit(gif.Out, error);
}

void GifAbandon(GifWriter& gif) {
  if (GifFileType* file = FileOf(gif)) EGifCloseFile(file, nullptr);
  gif.File = nullptr;
  OutAbandon(gif.Out);
}

}  // namespace tube
