// The keys whose code does not come from the character typed: the one table from
// a physical key to its BIOS keyboard-buffer code, for every front end. The
// window names a key by its USB usage (SDL's scancode), the browser by its
// KeyboardEvent.code; both find the same row.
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
  uint8_t scan;
};

// Every row, for a front end that must tell its host which keys it takes.
std::span<const Key> All();

const Key* ByUsage(uint32_t usage);
const Key* ByCode(std::string_view code);

// Puts the key's code, or 0 and its scan code, into the keyboard buffer; false
// when the buffer was full and the key is dropped.
bool Push(const Key& key);

}  // namespace keytable

}  // namespace tube
