// libFuzzer harness for LoadPcx and LoadScreenPcx. The input's first byte chooses the flags (bits
// 0 to 2, so every value 0 to 7) and the display (bit 3: the 16-colour 320 x 200
// mode, else the 256-colour one); the rest is the file, read by name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assets/pcx.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "screen/screen.h"
#include "system/frontend.h"
#include "system/heap.h"

using namespace tube;

namespace {

std::string Path;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_pcx: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Path = (std::filesystem::temp_directory_path() /
          ("fuzz_pcx_" + std::to_string(std::random_device{}())))
             .string();
  std::atexit([] { std::filesystem::remove(Path); });
  frontend::OpenHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0] & 7;
  const bool sixteen = (data[0] & 8) != 0;
  {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  InitGraphics(ModeRow(sixteen ? 1 : 8));
  const uint32_t heap = HeapInUse();

  Image* image = LoadPcx(Path, flags);
  Check(RemapTable == nullptr, "RemapTable outlived the call");
  if ((flags & 3) == 3) Check(image == nullptr, "flags 3 chose an image kind");
  if (image != nullptr) {
    uint8_t kind = (flags & 3) == 2 || ((flags & 3) == 0 && !sixteen) ? ImageChunky : ImagePlanar;
    Check(image->Kind == kind, "the image is not of the kind the flags chose");
    Check(image->Width % 2 == 0, "the image's width is odd");
    Check(ImageTarget.Base == image->Data[0], "the image is not the image target");
  }
  FreeImage(image);
  Check(HeapInUse() == heap, "the call kept heap blocks");

  // The loader of pictures the size of a screen: always 256 colours, and a
  // picture its check passes is loaded.
  Image* screen = LoadScreenPcx(Path, flags);
  Check(RemapTable == nullptr, "RemapTable outlived the screen loader's call");
  Check(screen != nullptr || !ScreenPcxProblem(Path).empty(), "a picture that passed is refused");
  if (screen != nullptr) {
    Check(screen->Kind == ImageChunky, "the screen image is not of 256 colours");
    Check(screen->Width % 2 == 0 && screen->Width <= MaxScreenWidth, "the screen image's width");
    Check(screen->Height <= MaxScreenHeight, "the screen image's height");
    Check(ImageTarget.Base == screen->Data[0], "the screen image is not the image target");
  }
  FreeImage(screen);
  Check(HeapInUse() == heap, "the screen loader kept heap blocks");
  CloseGraphics();
  return 0;
}
