// The one table from a physical key to its number in the key state and, for the
// keys whose code does not come from the character typed, to its BIOS
// keyboard-buffer code, for every front end. The window names a key by its USB
// usage (SDL's scancode), the browser by its KeyboardEvent.code; both find the
// same row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tube {

namespace keytable {

struct Key {
  uint16_t usage;         // USB HID keyboard usage, the value of SDL_Scancode
  std::string_view code;  // KeyboardEvent.code
  uint8_t character;      // the code it types, or 0: then 0 and scan go in
  uint8_t scan;           // 0 too: the text typed brings its code, if any
  uint8_t number;         // in the key state (KeysDown)
};

// The key puts a code of its own into the buffer (else its text does, or nothing).
constexpr bool Types(const Key& key) { return key.character != 0 || key.scan != 0; }

// Every row, for a front end that must tell its host which keys it takes.
std::span<const Key> All();

const Key* ByUsage(uint32_t usage);
const Key* ByCode(std::string_view code);

// Puts the key's code, or 0 and its scan code, into the keyboard buffer; a key
// that does not type puts nothing. False when the buffer was full and the key
// is dropped.
bool Push(const Key& key);

}  // namespace keytable

}  // namespace tube
