// The browser front end: hands the adapter's picture to the page at every
// retrace (the page paints the newest at the display's next refresh), takes the
// page's key events into the BIOS keyboard buffer through the shared key table,
// and its keys held and its pointer into the key state and Pointer, and waits
// for keys through the browser's timer.
// A program of the frame form runs from the page's animation frames, one frame
// for each retrace begun since the last, with nothing to unwind; a blocking
// loop runs unchanged under ASYNCIFY (the retrace wait sleeps in the system's
// sleep_web.cpp). Of the front ends only this folder sees emscripten; the
// page's side of it is pre.js.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "frontends/common/key_table.h"
#include "frontends/common/open.h"
#include "frontends/web/page.h"
#include "system/keyboard.h"
#include "system/pointer.h"
#include "system/sleep.h"

namespace tube {

// The page side, in pre.js.
EM_JS(void, tube_open, (const char* title, const char* table),
      { Module.tubeOpen(UTF8ToString(title), UTF8ToString(table)); });
EM_JS(void, tube_show, (const uint8_t* rgba, int width, int height),
      { Module.tubeShow(rgba, width, height); });
EM_JS(int, tube_next_key, (char* code, int size), { return Module.tubeNextKey(code, size); });
EM_JS(int, tube_took_key, (int taken), { return Module.tubeTookKey(taken); });
EM_JS(void, tube_closed, (), { Module.tubeClosed(); });
EM_JS(void, tube_every_retrace, (), { Module.tubeEveryRetrace(); });
EM_JS(int, tube_next_input, (char* name, int size, double* values),
      { return Module.tubeNextInput(name, size, values); });

namespace {

constexpr uint32_t EventWaitMs = 10;
// What tube_next_key gives besides a character.
constexpr int NoKey = -1, Closing = -2;

// The picture as the canvas takes it: bytes red, green, blue, alpha.
std::vector<uint32_t> Picture;

// What tube_next_input gives (pre.js).
enum Input {
  KeyGoesDown = 1,
  KeyGoesUp,
  PointerMoves,
  PointerButtons,
  WheelTurns,
  PointerLeaves,
  KeysLost,
  StripKey
};
// Where the pointer was last seen, as a fraction of the canvas, and whether it
// is on the page: placed anew at every pump, as the mode's size may change.
bool PointerSeen = false;
bool PointerOnPage = false;
double PointerAcross = 0, PointerDown = 0;

void WebInput() {
  char name[32];
  double values[2];
  for (int input; (input = tube_next_input(name, sizeof name, values)) >= 0;) {
    // Only the keys name one; the pointer's many moves need no search.
    const bool keyed = input == KeyGoesDown || input == KeyGoesUp || input == StripKey;
    const keytable::Key* known = keyed ? keytable::ByCode(name) : nullptr;
    switch (input) {
      case KeyGoesDown:
        if (known != nullptr) PressKey(known->number);
        break;
      case KeyGoesUp:
        if (known != nullptr) ReleaseKey(known->number);
        break;
      case StripKey: {
        // A button names its key by a character ('p', '+') or a code ('Tab').
        const uint8_t number = name[0] != 0 && name[1] == 0 ? ScanOf(name[0])
                               : known != nullptr           ? known->number
                                                            : 0;
        if (number != 0 && values[0] != 0) PressKey(number);
        if (number != 0 && values[0] == 0) ReleaseKey(number);
        break;
      }
      case PointerMoves:
        PointerSeen = PointerOnPage = true;
        PointerAcross = values[0];
        PointerDown = values[1];
        break;
      case PointerButtons:
        for (uint8_t button : {PointerLeft, PointerRight, PointerMiddle}) {
          SetPointerButton(button, (static_cast<int>(values[0]) & button) != 0);
        }
        break;
      case WheelTurns: TurnWheel(static_cast<int32_t>(values[0])); break;
      case PointerLeaves: PointerOnPage = false; break;
      case KeysLost: ReleaseKeys(); break;
      default: break;
    }
  }
  if (!PointerSeen) return;
  const bool text = adapter::InTextMode();
  const double width = text ? 0 : adapter::PictureWidth();
  const double height = text ? 0 : adapter::PictureHeight();
  // Far outside, the fraction is kept within what PlacePointer takes.
  auto pixel = [](double fraction, double size) {
    return static_cast<int32_t>(std::floor(std::clamp(fraction, -1.0, 2.0) * size));
  };
  PlacePointer(pixel(PointerAcross, width), pixel(PointerDown, height), static_cast<int32_t>(width),
               static_cast<int32_t>(height));
  if (!PointerOnPage) LeavePointer();
}

// The page's keys in order; a link's keys wait for room in the buffer, as a
// key script's do, where a key typed while it is full is dropped.
void WebPump() {
  WebInput();
  char code[32];
  for (;;) {
    const int character = tube_next_key(code, sizeof code);
    if (character == NoKey) return;
    bool taken = true;
    if (character == Closing) {
      RequestClose();
    } else if (const keytable::Key* known = keytable::ByCode(code);
               known && keytable::Types(*known)) {
      taken = keytable::Push(*known);
    } else if (character >= ' ' && character <= '~') {
      taken = PushKey(static_cast<uint8_t>(character));
    }
    if (!tube_took_key(taken)) return;
  }
}

bool WebWaitForEvent() {
  WebPump();
  if (KeysWaiting() == 0) SleepFor(uint64_t{EventWaitMs} * 1000000);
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
  tube_closed();  // the page paints what it still has to before the picture goes
  Picture = {};
  PointerSeen = PointerOnPage = false;
}

bool (*FrameStep)() = nullptr;
// A frame that takes longer than a retrace must still give the page its turn.
constexpr int MostFramesATick = 2;

}  // namespace

// The page's animation frame: the program's frames for the retraces begun
// since the last; 0 once the program has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int tube_frames() {
  for (int n = 0; n < MostFramesATick && FrameStep != nullptr && adapter::NsToRetrace() == 0; ++n) {
    if (!FrameStep()) FrameStep = nullptr;
  }
  return FrameStep != nullptr;
}

namespace frontend {

void OpenPage(const char* title) {
  Shutdown();
  // Each code with what it types, so that the page knows a key as the program will.
  std::string table;
  for (const keytable::Key& key : keytable::All()) {
    if (!keytable::Types(key)) continue;  // its character comes as typed
    table.append(key.code).append("=").append(std::to_string(key.character)).append(" ");
  }
  tube_open(title, table.c_str());
  Open({WebPump, WebWaitForEvent, WebPresent, WebClose}, adapter::Clock::Real);
}

void CallEveryRetrace(bool (*step)()) {
  FrameStep = step;
  tube_every_retrace();
}

}  // namespace frontend

}  // namespace tube
