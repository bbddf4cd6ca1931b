// The BIOS-style keyboard buffer: 15 keys, read as character codes, a key
// without a character as 0 followed by its scan code. Front ends and the capture
// tool fill it; the demo tests it without blocking and reads one code at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tube {

bool KeyPressed();  // a code is waiting; never blocks
uint8_t ReadKey();  // waits for a code; headless with nothing to come it gives 0

// Both give false, and drop the key, when the buffer already holds 15 keys.
bool PushKey(uint8_t code);              // a key with a character code
bool PushExtendedKey(uint8_t scanCode);  // one key, read as 0, then the scan code
size_t KeysWaiting();                    // codes still to be read
void ClearKeyboard();                    // empties the buffer
// Closing the window or the page: the keys typed ahead are dropped and Escape
// is the next key, so that the program ends after the frame it is drawing.
void RequestClose();

inline constexpr uint8_t KeyTab = 9;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEscape = 27;
inline constexpr uint8_t ScanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanDown = 80;

}  // namespace tube
