// The keyboard buffer. A real BIOS buffer holds 15 keys; this one holds more so
// that a capture script never loses keys, and drops keys only beyond that.
#include "system/keyboard.h"

#include "system/frontend.h"

namespace {
constexpr size_t Capacity = 4096;
uint8_t Codes[Capacity];
size_t Head = 0;  // next code to read
size_t Count = 0;
}  // namespace

void PushKey(uint8_t code) {
  if (Count == Capacity) return;
  Codes[(Head + Count) % Capacity] = code;
  ++Count;
}

void PushExtendedKey(uint8_t scanCode) {
  if (Count + 2 > Capacity) return;  // both codes or neither
  PushKey(0);
  PushKey(scanCode);
}

bool KeyPressed() {
  if (Count == 0) frontend::Pump();
  return Count > 0;
}

uint8_t ReadKey() {
  while (Count == 0) {
    if (!frontend::WaitForEvent()) return 0;
  }
  uint8_t code = Codes[Head];
  Head = (Head + 1) % Capacity;
  --Count;
  return code;
}

size_t KeysWaiting() { return Count; }

void ClearKeyboard() {
  Head = 0;
  Count = 0;
}
