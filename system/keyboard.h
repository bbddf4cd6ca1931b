// The BIOS-style keyboard buffer: 15 keys, read as character codes, a key
// without a character as 0 followed by its scan code. Front ends and the capture
// tool fill it; the demo tests it without blocking and reads one code at a time.
// Beside it, the key state a game reads: which keys are held now, and their
// presses and releases in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tube {

bool KeyPressed();  // a code is waiting; never blocks
uint8_t ReadKey();  // waits for a code; headless with nothing to come it gives 0

// Both give false, and drop the key, when the buffer already holds 15 keys.
bool PushKey(uint8_t code);              // a key with a character code
bool PushExtendedKey(uint8_t scanCode);  // one key, read as 0, then the scan code
size_t KeysWaiting();                    // codes still to be read
void ClearKeyboard();                    // empties the buffer
// Closing the window or the page: the keys typed ahead are dropped and Escape
// is the next key, so that the program ends after the frame it is drawing;
// the key events have Escape pressed and released.
void RequestClose();

inline constexpr uint8_t KeyTab = 9;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEscape = 27;
inline constexpr uint8_t ScanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanDown = 80;

// The key state. A key's number is its PC scan code (ScanUp, ScanSpace,
// ScanOf('a')), and 128 plus it for the keypad's keys and the right-hand Ctrl
// and Alt, which share a code with another key: Keypad + 72 is the keypad's 8.
// KeysDown[number] is true while the key is held. The front ends set it as the
// keys go down and up, when the program waits (for a retrace, a frame or a key)
// or tests for a key, so it holds still between two waits.
inline constexpr size_t KeyNumbers = 256;
extern bool KeysDown[KeyNumbers];

struct KeyEvent {
  uint8_t key;  // its number
  bool down;    // pressed; else released
};
// The oldest press or release not yet taken, into event; false when none is
// waiting. The last 32 are kept: a program that never asks loses only old ones.
bool NextKeyEvent(KeyEvent& event);

// The front ends' side: a key going down or up. A press of a key held already
// (the keyboard's repeat) and a release of one not held change nothing.
void PressKey(uint8_t key);
void ReleaseKey(uint8_t key);
// Every key held is released, as when the window or the page loses the keyboard.
void ReleaseKeys();
// No key held and no event waiting, as at start.
void ResetKeyState();

inline constexpr uint8_t ScanEscape = 1;
inline constexpr uint8_t ScanBackspace = 14;
inline constexpr uint8_t ScanTab = 15;
inline constexpr uint8_t ScanEnter = 28;
inline constexpr uint8_t ScanLeftCtrl = 29;
inline constexpr uint8_t ScanLeftShift = 42;
inline constexpr uint8_t ScanRightShift = 54;
inline constexpr uint8_t ScanLeftAlt = 56;
inline constexpr uint8_t ScanSpace = 57;
inline constexpr uint8_t ScanHome = 71;
inline constexpr uint8_t ScanPageUp = 73;
inline constexpr uint8_t ScanEnd = 79;
inline constexpr uint8_t ScanPageDown = 81;
inline constexpr uint8_t ScanInsert = 82;
inline constexpr uint8_t ScanDelete = 83;
inline constexpr uint8_t Keypad = 128;  // added to the code of a keypad key
inline constexpr uint8_t ScanRightCtrl = Keypad + ScanLeftCtrl;
inline constexpr uint8_t ScanRightAlt = Keypad + ScanLeftAlt;

// The number of the key that types ch on a US keyboard, with Shift or without
// ('a' and 'A' are both 30, '1' and '!' both 2), Tab, Enter, Escape and
// Backspace included; 0 for a character no key types.
constexpr uint8_t ScanOf(char ch) {
  // Each row of the main block from its first scan code, plain and shifted.
  struct Row {
    std::string_view plain, shifted;
    uint8_t first;
  };
  constexpr Row Rows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 2},
      {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  for (const Row& row : Rows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      const size_t at = keys.find(ch);
      if (at != std::string_view::npos) return static_cast<uint8_t>(row.first + at);
    }
  }
  switch (ch) {
    case ' ': return ScanSpace;
    case KeyTab: return ScanTab;
    case KeyEnter: return ScanEnter;
    case KeyEscape: return ScanEscape;
    case 8: return ScanBackspace;
    default: return 0;
  }
}

}  // namespace tube
