// The browser front end: hands the adapter's picture to the page at every
// retrace (the page paints the newest at the display's next refresh), takes the
// page's key events into the BIOS keyboard buffer through the shared key table,
// and waits for keys through the browser's timer.
// The blocking frame loop runs unchanged under ASYNCIFY (the retrace wait sleeps
// in sleep.cpp). This folder is the only code that sees emscripten; the page's
// side of it is pre.js.
#include "system/frontend.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/common/key_table.h"
#include "frontends/window/window.h"
#include "system/keyboard.h"

namespace tube {

// The page side, in pre.js.
EM_JS(void, tube_open, (const char* title, const char* table),
      { Module.tubeOpen(UTF8ToString(title), UTF8ToString(table)); });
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
    adapter::RenderRgba(Picture.data(), width);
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
  // Each code with what it types, so that the page knows a key as the program will.
  std::string table;
  for (const keytable::Key& key : keytable::All()) {
    table.append(key.code).append("=").append(std::to_string(key.character)).append(" ");
  }
  tube_open(settings.title, table.c_str());
  Install({WebPump, WebWaitForEvent, WebPresent, WebClose});
  adapter::PowerOn(adapter::Clock::Real);
  adapter::SetRetraceHook(frontend::Present);
  return true;
}

}  // namespace frontend

}  // namespace tube
