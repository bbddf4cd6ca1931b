// The browser front end: shows the adapter's picture on the page's canvas at
// every retrace, takes the page's key events into the BIOS keyboard buffer
// through the shared key table, and waits for keys through the browser's timer.
// The blocking frame loop runs unchanged under ASYNCIFY (the retrace wait sleeps
// in sleep.cpp). This folder is the only code that sees emscripten; the page's
// side of it is pre.js.
#include "system/frontend.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/window/window.h"
#include "system/key_table.h"
#include "system/keyboard.h"

namespace tube {

// The page side, in pre.js.
EM_JS(void, tube_open, (const char* title, const char* codes),
      { Module.tubeOpen(UTF8ToString(title), UTF8ToString(codes)); });
EM_JS(void, tube_show, (const uint8_t* rgba, int width, int height),
      { Module.tubeShow(rgba, width, height); });
EM_JS(int, tube_next_key, (char* code, int size), { return Module.tubeNextKey(code, size); });
EM_JS(void, tube_closed, (), { Module.tubeClosed(); });

namespace {

constexpr uint32_t EventWaitMs = 10;
// What tube_next_key gives besides a character.
constexpr int NoKey = -1, Closing = -2;

// The picture as the canvas takes it: bytes red, green, blue, alpha.
std::vector<uint32_t> Picture;

void WebPump() {
  char code[32];
  for (;;) {
    const int character = tube_next_key(code, sizeof code);
    if (character == NoKey) return;
    if (character == Closing) {
      RequestClose();
    } else if (const keytable::Key* known = keytable::ByCode(code)) {
      keytable::Push(*known);
    } else if (character >= ' ' && character <= '~') {
      PushKey(static_cast<uint8_t>(character));
    }
  }
}

bool WebWaitForEvent() {
  WebPump();
  if (KeysWaiting() == 0) emscripten_sleep(EventWaitMs);
  WebPump();
  return true;
}

void WebPresent() {
  const uint16_t width = adapter::InTextMode() ? 0 : adapter::PictureWidth();
  const uint16_t height = adapter::InTextMode() ? 0 : adapter::PictureHeight();
  if (width == 0 || height == 0) {
    tube_show(nullptr, 0, 0);
  } else {
    Picture.resize(size_t{width} * height);
    adapter::RenderPicture(Picture.data(), width);
    // 0x00RRGGBB to the canvas's byte order on a little-endian machine, opaque.
    for (uint32_t& p : Picture)
      p = 0xFF000000u | (p & 0x00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    tube_show(reinterpret_cast<const uint8_t*>(Picture.data()), width, height);
  }
  WebPump();
}

void WebClose() {
  Picture = {};
  tube_closed();
}

}  // namespace

namespace frontend {

// The page sizes the canvas itself; of the settings only the title applies.
bool OpenWindow(const WindowSettings& settings, std::string&) {
  Shutdown();
  std::string codes;
  for (const keytable::Key& key : keytable::All()) codes.append(key.code).append(" ");
  tube_open(settings.title, codes.c_str());
  Install({WebPump, WebWaitForEvent, WebPresent, WebClose});
  adapter::PowerOn(adapter::Clock::Real);
  adapter::SetRetraceHook(frontend::Present);
  return true;
}

}  // namespace frontend

}  // namespace tube
