// The keyboard buffer. It holds 15 keys, as the PC's BIOS buffer does, and a key
// typed while it is full is dropped, so a program that reads one key a frame is
// never more than 15 keys behind the keyboard. A key without a character takes
// one place and is read as two codes. The key state beside it keeps the keys
// held and a short queue of their presses and releases.
#include "system/keyboard.h"

#include "system/frontend.h"

namespace tube {

namespace {

constexpr size_t Capacity = 15;

struct Key {
  uint8_t code;
  uint8_t scan;   // read after the code when twoCodes is set
  bool twoCodes;  // code 0 and a scan code
};

Key Keys[Capacity];
size_t Head = 0;  // next key to read
size_t Count = 0;
// The key read last gave its 0; its scan code is the next code.
bool ScanNext = false;
uint8_t Scan = 0;

void Queue(uint8_t key, bool down);

bool Push(const Key& key) {
  if (Count == Capacity) return false;
  Keys[(Head + Count) % Capacity] = key;
  ++Count;
  return true;
}

}  // namespace

bool PushKey(uint8_t code) { return Push({code, 0, false}); }

bool PushExtendedKey(uint8_t scanCode) { return Push({0, scanCode, true}); }

bool KeyPressed() {
  if (Count == 0 && !ScanNext) frontend::Pump();
  return Count > 0 || ScanNext;
}

uint8_t ReadKey() {
  if (ScanNext) {
    ScanNext = false;
    return Scan;
  }
  while (Count == 0) {
    if (!frontend::WaitForEvent()) return 0;
  }
  const Key key = Keys[Head];
  Head = (Head + 1) % Capacity;
  --Count;
  ScanNext = key.twoCodes;
  Scan = key.scan;
  return key.code;
}

size_t KeysWaiting() {
  size_t codes = ScanNext ? 1 : 0;
  for (size_t i = 0; i < Count; ++i) codes += Keys[(Head + i) % Capacity].twoCodes ? 2 : 1;
  return codes;
}

void ClearKeyboard() {
  Head = 0;
  Count = 0;
  ScanNext = false;
}

// A key half read keeps its scan code: the program reads it with its 0. A
// program that reads key events alone sees Escape pressed and released.
void RequestClose() {
  Head = 0;
  Count = 0;
  PushKey(KeyEscape);
  Queue(ScanEscape, true);
  Queue(ScanEscape, false);
}

// The key state -------------------------------------------------------------

bool KeysDown[KeyNumbers];

namespace {

constexpr size_t EventCapacity = 32;
KeyEvent Events[EventCapacity];
size_t EventHead = 0;
size_t EventCount = 0;

// A full queue drops its oldest event: what a program has not taken for 32
// presses and releases it wants least.
void Queue(uint8_t key, bool down) {
  if (EventCount == EventCapacity) {
    EventHead = (EventHead + 1) % EventCapacity;
    --EventCount;
  }
  Events[(EventHead + EventCount) % EventCapacity] = {key, down};
  ++EventCount;
}

}  // namespace

void PressKey(uint8_t key) {
  if (KeysDown[key]) return;
  KeysDown[key] = true;
  Queue(key, true);
}

void ReleaseKey(uint8_t key) {
  if (!KeysDown[key]) return;
  KeysDown[key] = false;
  Queue(key, false);
}

void ReleaseKeys() {
  for (size_t key = 0; key < KeyNumbers; ++key) ReleaseKey(static_cast<uint8_t>(key));
}

void ResetKeyState() {
  for (bool& down : KeysDown) down = false;
  EventHead = 0;
  EventCount = 0;
}

bool NextKeyEvent(KeyEvent& event) {
  if (EventCount == 0) frontend::Pump();
  if (EventCount == 0) return false;
  event = Events[EventHead];
  EventHead = (EventHead + 1) % EventCapacity;
  --EventCount;
  return true;
}

}  // namespace tube
