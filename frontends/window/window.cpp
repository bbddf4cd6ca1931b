// The SDL2 window front end: shows the adapter's picture at every retrace, scaled
// to 4:3 with crisp pixels, and turns window events into the codes of the BIOS
// keyboard buffer, the key state and the pointer. SDL is seen here and nowhere
// else.
#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/common/key_table.h"
#include "frontends/common/open.h"
#include "frontends/window/desktop.h"
#include "frontends/window/display.h"
#include "frontends/window/screenshot.h"
#include "frontends/window/window.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/pointer.h"
#include "system/signals.h"

namespace tube {

namespace frontend {
namespace {

constexpr uint32_t EventWaitMs = 100;

SDL_Window* SdlWindow = nullptr;
const char* ShotName = "tube";
// The size the window really has on the screen, which differs from the one SDL
// asked for when no window manager carried a full-screen request out.
int VisibleWidth = 0;
int VisibleHeight = 0;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
uint16_t TextureWidth = 0;
uint16_t TextureHeight = 0;
bool PictureShown = false;  // the texture holds a picture, not text mode's black
// The window surface path: the picture at its own size, and its scaling.
std::vector<uint32_t> Picture;
std::vector<uint16_t> Runs;  // output columns per source column
uint16_t WidestRun = 0;
// A keypad key is taken at its key-down, so the text event that Num Lock adds for
// it must not deliver the same character a second time.
char KeypadText = 0;
// Where the mouse was last seen, in window coordinates, and whether it is over
// the window: the pointer is placed anew from it at every pump, as the picture's
// size and place change with the mode and the window.
bool MouseSeen = false;
bool MouseInWindow = false;
int MouseX = 0;
int MouseY = 0;

void ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(SdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(SdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  ShowPointer(full);
  VisibleSize(SdlWindow, VisibleWidth, VisibleHeight);
}

void OnKeyDown(const SDL_KeyboardEvent& event) {
  KeypadText = 0;
  SDL_Keycode key = event.keysym.sym;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT)) {
    if (!event.repeat) ToggleFullScreen();
    return;
  }
  // The window's own key: the program never sees it.
  if (key == SDLK_F12) {
    if (!event.repeat) SaveScreenshot(ShotName);
    return;
  }
  if (const keytable::Key* known = keytable::ByUsage(event.keysym.scancode)) {
    PressKey(known->number);
    keytable::Push(*known);
    if (known->character >= ' ') KeypadText = static_cast<char>(known->character);
  }
}

void OnKeyUp(const SDL_KeyboardEvent& event) {
  if (const keytable::Key* known = keytable::ByUsage(event.keysym.scancode)) {
    ReleaseKey(known->number);
  }
}

// Printable ASCII only: the buffer holds one byte per character, and the rest of
// UTF-8 has no code the demo knows.
void TextInput(const char* text) {
  for (const char* p = text; *p != 0; ++p) {
    if (*p == KeypadText) {
      KeypadText = 0;
    } else if (*p >= ' ' && *p <= '~') {
      PushKey(static_cast<uint8_t>(*p));
    }
  }
}

// The 4:3 rectangle, as large as fits, centred in an output of w x h pixels.
SDL_Rect PictureRect(int w, int h) {
  SDL_Rect r = {0, 0, w, h};
  if (int64_t{w} * 3 > int64_t{h} * 4) {
    r.w = static_cast<int>(int64_t{h} * 4 / 3);
    r.x = (w - r.w) / 2;
  } else {
    r.h = static_cast<int>(int64_t{w} * 3 / 4);
    r.y = (h - r.h) / 2;
  }
  return r;
}

// Rounded down, for positions left of or above the picture too.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The drawable's size in pixels, which a high-density display makes larger
// than the window's coordinates.
void OutputSize(int& w, int& h) {
  w = h = 0;
  if (Renderer != nullptr) {
    SDL_GetRendererOutputSize(Renderer, &w, &h);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow)) {
    w = surface->w;
    h = surface->h;
  }
}

// The mouse in the mode's pixels: the pixel shown under it, through the 4:3
// rectangle and the scaling that Show and Scale use.
void PlacePointerFromMouse() {
  if (!MouseSeen) return;
  int windowW = 0, windowH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(SdlWindow, &windowW, &windowH);
  OutputSize(outW, outH);
  const bool text = adapter::InTextMode();
  const int width = text ? 0 : adapter::PictureWidth();
  const int height = text ? 0 : adapter::PictureHeight();
  const SDL_Rect rect = PictureRect(std::min(outW, VisibleWidth), std::min(outH, VisibleHeight));
  if (windowW <= 0 || windowH <= 0 || rect.w <= 0 || rect.h <= 0) {
    PlacePointer(0, 0, 0, 0);
  } else {
    const int64_t x = int64_t{MouseX} * outW / windowW - rect.x;
    const int64_t y = int64_t{MouseY} * outH / windowH - rect.y;
    PlacePointer(static_cast<int32_t>(FloorDiv((2 * x + 1) * width, 2 * int64_t{rect.w})),
                 static_cast<int32_t>(FloorDiv((2 * y + 1) * height, 2 * int64_t{rect.h})), width,
                 height);
  }
  if (!MouseInWindow) LeavePointer();
}

void MouseAt(int x, int y) {
  MouseSeen = true;
  MouseInWindow = true;
  MouseX = x;
  MouseY = y;
}

uint8_t PointerButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return PointerLeft;
    case SDL_BUTTON_RIGHT: return PointerRight;
    case SDL_BUTTON_MIDDLE: return PointerMiddle;
    default: return 0;
  }
}

// Puts the last picture on the screen again, letterboxed in black.
void Show() {
  if (Renderer == nullptr) {
    SDL_UpdateWindowSurface(SdlWindow);
    return;
  }
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (PictureShown) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(Renderer, &w, &h);
    SDL_Rect rect = PictureRect(std::min(w, VisibleWidth), std::min(h, VisibleHeight));
    SDL_RenderCopy(Renderer, Texture, nullptr, &rect);
  }
  SDL_RenderPresent(Renderer);
}

void Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: OnKeyDown(event.key); break;
    case SDL_KEYUP: OnKeyUp(event.key); break;
    case SDL_TEXTINPUT: TextInput(event.text.text); break;
    case SDL_MOUSEMOTION: MouseAt(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MouseAt(event.button.x, event.button.y);
      // Placed first, so that the press is where the button went down.
      PlacePointerFromMouse();
      SetPointerButton(PointerButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      TurnWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    // Closing the window asks for an orderly end, as Escape does, but at once,
    // whatever was typed ahead. SDL_QUIT alone, since the window's own close
    // event comes with it.
    case SDL_QUIT: RequestClose(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        VisibleSize(SdlWindow, VisibleWidth, VisibleHeight);
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Show();
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) MouseInWindow = false;
      // Keys released while another window has the keyboard never come up here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeys();
      break;
    default: break;
  }
}

void WindowPump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  PlacePointerFromMouse();
}

bool WindowWaitForEvent() {
  // A stop signal asks for an orderly end, as closing the window does, also of
  // a program that waits for a key.
  if (StopSignal() != 0) {
    PushKey(KeyEscape);
    return true;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, EventWaitMs)) Handle(event);
  PlacePointerFromMouse();
  return true;
}

bool FitTexture(uint16_t width, uint16_t height) {
  if (Texture != nullptr && width == TextureWidth && height == TextureHeight) return true;
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                              height);
  TextureWidth = Texture != nullptr ? width : 0;
  TextureHeight = Texture != nullptr ? height : 0;
  if (Texture == nullptr) return false;
  SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
  return true;
}

void PresentTexture(uint16_t width, uint16_t height) {
  PictureShown = false;
  if (width > 0 && height > 0 && FitTexture(width, height)) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) == 0) {
      adapter::RenderPicture(static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch) / 4);
      SDL_UnlockTexture(Texture);
      PictureShown = true;
    }
  }
  Show();
}

// A repeated row into the surface. A large picture (full screen) is megabytes a
// frame that the X server reads and this process never does, so on x86 it goes
// around the cache with streaming stores, with no read of each line before it
// is written; a small one (the default window) stays cached, where plain copies
// are cheaper. Measured under Xvfb: 1440 x 1080 (6 MB) streams, 960 x 720
// (2.7 MB) does not. The caller fences after the last streamed row.
constexpr size_t StreamBytes = size_t{4} << 20;

void CopyRow(uint8_t* out, const uint8_t* in, size_t bytes, bool stream) {
#if defined(__SSE2__)
  if (stream) {
    const size_t head = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16);
    std::memcpy(out, in, head);
    size_t i = head;
    for (; i + 16 <= bytes; i += 16) {
      __m128i v;
      std::memcpy(&v, in + i, 16);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    std::memcpy(out + i, in + i, bytes - i);
    return;
  }
#else
  (void)stream;
#endif
  std::memcpy(out, in, bytes);
}

// Nearest scaling of Picture (width x height) into rect of the surface: each
// output row or column takes the source pixel under its centre. A source row is
// scaled once, into the first output row that shows it, and copied to the rows
// that repeat it. A source pixel goes out as four or eight copies, as many as
// the widest run needs, the next pixel starting its run of output columns
// after it, so a row is one or two wide stores per source pixel; the last few
// columns, where the copies would pass the row's end, and runs longer than
// eight take one store a pixel.
void Scale(SDL_Surface* surface, const SDL_Rect& rect, uint16_t width, uint16_t height) {
  uint8_t* out = static_cast<uint8_t*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
  const size_t rowBytes = static_cast<size_t>(rect.w) * 4;
  const bool stream = rowBytes * static_cast<size_t>(rect.h) > StreamBytes;
  const uint8_t* scaled = nullptr;
  int32_t last = -1;
  for (int32_t y = 0; y < rect.h; ++y, out += surface->pitch) {
    const int32_t source = (2 * y + 1) * height / (2 * rect.h);
    if (source == last) {
      CopyRow(out, scaled, rowBytes, stream);
      continue;
    }
    const uint32_t* in = Picture.data() + static_cast<size_t>(source) * width;
    uint32_t* o = reinterpret_cast<uint32_t*>(out);
    uint32_t* const end = o + rect.w;
    uint16_t x = 0;
    auto wide = [&](auto copies) {
      for (; x < width && end - o >= static_cast<ptrdiff_t>(copies.size()); ++x) {
        copies.fill(in[x]);
        std::memcpy(o, copies.data(), sizeof copies);
        o += Runs[x];
      }
    };
    if (WidestRun <= 4) {
      wide(std::array<uint32_t, 4>{});
    } else if (WidestRun <= 8) {
      wide(std::array<uint32_t, 8>{});
    }
    for (; x < width; ++x) o = std::fill_n(o, Runs[x], in[x]);
    scaled = out;
    last = source;
  }
#if defined(__SSE2__)
  if (stream) _mm_sfence();
#endif
}

// What the surface was last laid out for. The letterbox bars and the column runs
// change only with it: a frame then writes the picture's rectangle alone.
struct Layout {
  void* Pixels;
  int W, H;                      // the surface
  int X, Y, PictureW, PictureH;  // the picture's rectangle in it
  uint16_t Width, Height;        // the picture's own size
  bool operator==(const Layout&) const = default;
};
Layout LaidOut{};

void LayOut(SDL_Surface* surface, const SDL_Rect& rect, uint16_t width, uint16_t height) {
  const Layout now{surface->pixels, surface->w, surface->h, rect.x, rect.y,
                   rect.w,          rect.h,     width,      height};
  if (now == LaidOut) return;
  LaidOut = now;
  if (width == 0 || height == 0 || rect.w == 0 || rect.h == 0) {
    SDL_FillRect(surface, nullptr, 0);
    return;
  }
  const SDL_Rect bars[4] = {
      {0, 0, surface->w, rect.y},
      {0, rect.y + rect.h, surface->w, surface->h - rect.y - rect.h},
      {0, rect.y, rect.x, rect.h},
      {rect.x + rect.w, rect.y, surface->w - rect.x - rect.w, rect.h},
  };
  SDL_FillRects(surface, bars, 4, 0);
  // Output column x shows source column (2x + 1) * width / (2 * rect.w).
  Runs.assign(width, 0);
  for (int32_t x = 0; x < rect.w; ++x) ++Runs[(2 * x + 1) * width / (2 * rect.w)];
  WidestRun = *std::max_element(Runs.begin(), Runs.end());
}

void PresentSurface(uint16_t width, uint16_t height) {
  SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow);
  if (surface == nullptr) return;
  // The screen shows the surface's top-left corner when the window is smaller.
  const SDL_Rect rect =
      PictureRect(std::min(surface->w, VisibleWidth), std::min(surface->h, VisibleHeight));
  if (rect.w == 0 || rect.h == 0) width = height = 0;
  if (SDL_LockSurface(surface) == 0) {
    LayOut(surface, rect, width, height);
    if (width != 0 && height != 0) {
      Picture.resize(size_t{width} * height);
      adapter::RenderPicture(Picture.data(), width);
      Scale(surface, rect, width, height);
    }
    SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurface(SdlWindow);
}

void WindowPresent() {
  if (SDL_GetWindowFlags(SdlWindow) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    WindowPump();
    return;
  }
  const bool text = adapter::InTextMode();
  const uint16_t width = text ? 0 : adapter::PictureWidth();
  const uint16_t height = text ? 0 : adapter::PictureHeight();
  if (Renderer != nullptr) {
    PresentTexture(width, height);
  } else {
    PresentSurface(width, height);
  }
  WindowPump();
}

// Mesa's llvmpipe and softpipe draw on the processor, at many times the cost of
// the window surface path.
bool DrawsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
    return true;
  }
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
  return name == nullptr || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
         std::strstr(name, "Software");
}

// A graphics processor scales the texture; without one, the picture goes
// straight into the window's own 32-bit surface; failing that, SDL's software
// renderer converts.
bool ChooseOutput() {
  if (HasGraphicsDevice()) {
    Renderer = SDL_CreateRenderer(SdlWindow, -1, 0);
    if (Renderer != nullptr && !DrawsOnProcessor(Renderer)) return true;
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow);
  if (surface != nullptr && (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                             surface->format->format == SDL_PIXELFORMAT_ARGB8888)) {
    return true;
  }
  Renderer = SDL_CreateRenderer(SdlWindow, -1, SDL_RENDERER_SOFTWARE);
  return Renderer != nullptr;
}

void DestroyWindow() {
  if (Texture != nullptr) SDL_DestroyTexture(Texture);
  if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
  if (SdlWindow != nullptr) SDL_DestroyWindow(SdlWindow);
  Texture = nullptr;
  Renderer = nullptr;
  SdlWindow = nullptr;
  TextureWidth = 0;
  TextureHeight = 0;
  PictureShown = false;
  KeypadText = 0;
  MouseSeen = false;
  MouseInWindow = false;
  Picture = {};
  Runs = {};
  WidestRun = 0;
  LaidOut = {};
  SDL_Quit();
}

// SDL falls back on drivers that show nothing when no window system answers; a
// window nobody sees is no display, unless SDL_VIDEODRIVER asked for one.
bool RealDisplay(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && std::strstr(asked, driver) != nullptr) return true;
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

}  // namespace

bool OpenWindow(const WindowSettings& settings, std::string& error) {
  Shutdown();  // a window open before shares this module's state; close it first
  // SIGINT and SIGTERM belong to the program's own handlers, which stop the frame
  // loop after its pass; SDL's would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface serves only where drawing is on the processor anyway;
  // backing it with a texture would add a processor-drawn copy.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool somewhere = ChooseVideoDriver();
  const char* driver =
      somewhere && SDL_Init(SDL_INIT_VIDEO) == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
  if (driver == nullptr || !RealDisplay(driver)) {
    error = NoDisplayProblem();
    SDL_Quit();
    return false;
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SdlWindow = SDL_CreateWindow(settings.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
  // No vertical sync: the adapter's retrace clock sets the pace, not the monitor.
  if (SdlWindow == nullptr || !ChooseOutput()) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    DestroyWindow();
    return false;
  }
  ShotName = settings.shotName;
  SetIcon(SdlWindow);
  ShowPointer(settings.fullScreen);
  VisibleSize(SdlWindow, VisibleWidth, VisibleHeight);
  SDL_StartTextInput();
  Open({WindowPump, WindowWaitForEvent, WindowPresent, DestroyWindow}, adapter::Clock::Real);
  return true;
}

}  // namespace frontend

}  // namespace tube
