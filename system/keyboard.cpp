// The keyboard buffer. It holds 15 keys, as the PC's BIOS buffer does, and a key
// typed while it is full is dropped, so a program that reads one key a frame is
// never more than 15 keys behind the keyboard. A key without a character takes
// one place and is read as two codes.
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

// A key half read keeps its scan code: the program reads it with its 0.
void RequestClose() {
  Head = 0;
  Count = 0;
  PushKey(KeyEscape);
}

}  // namespace tube
