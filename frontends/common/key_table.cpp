// The key table: control keys, the extended keys and the keypad, which types its
// characters whatever Num Lock says.
#include "frontends/common/key_table.h"

#include "system/keyboard.h"

namespace tube {

namespace keytable {
namespace {

constexpr Key Keys[] = {
    {0x2B, "Tab", KeyTab, 0},
    {0x29, "Escape", KeyEscape, 0},
    {0x28, "Enter", KeyEnter, 0},
    {0x58, "NumpadEnter", KeyEnter, 0},
    {0x2A, "Backspace", 8, 0},
    {0x3A, "F1", 0, ScanF1},
    {0x3B, "F2", 0, ScanF1 + 1},
    {0x3C, "F3", 0, ScanF1 + 2},
    {0x3D, "F4", 0, ScanF1 + 3},
    {0x3E, "F5", 0, ScanF1 + 4},
    {0x3F, "F6", 0, ScanF1 + 5},
    {0x40, "F7", 0, ScanF1 + 6},
    {0x41, "F8", 0, ScanF1 + 7},
    {0x42, "F9", 0, ScanF1 + 8},
    {0x43, "F10", 0, ScanF1 + 9},
    {0x52, "ArrowUp", 0, ScanUp},
    {0x51, "ArrowDown", 0, ScanDown},
    {0x50, "ArrowLeft", 0, ScanLeft},
    {0x4F, "ArrowRight", 0, ScanRight},
    {0x4A, "Home", 0, 71},
    {0x4D, "End", 0, 79},
    {0x4B, "PageUp", 0, 73},
    {0x4E, "PageDown", 0, 81},
    {0x49, "Insert", 0, 82},
    {0x4C, "Delete", 0, 83},
    {0x54, "NumpadDivide", '/', 0},
    {0x55, "NumpadMultiply", '*', 0},
    {0x56, "NumpadSubtract", '-', 0},
    {0x57, "NumpadAdd", '+', 0},
    {0x59, "Numpad1", '1', 0},
    {0x5A, "Numpad2", '2', 0},
    {0x5B, "Numpad3", '3', 0},
    {0x5C, "Numpad4", '4', 0},
    {0x5D, "Numpad5", '5', 0},
    {0x5E, "Numpad6", '6', 0},
    {0x5F, "Numpad7", '7', 0},
    {0x60, "Numpad8", '8', 0},
    {0x61, "Numpad9", '9', 0},
    {0x62, "Numpad0", '0', 0},
    {0x63, "NumpadDecimal", '.', 0},
};

}  // namespace

std::span<const Key> All() { return Keys; }

const Key* ByUsage(uint32_t usage) {
  for (const Key& key : Keys) {
    if (key.usage == usage) return &key;
  }
  return nullptr;
}

const Key* ByCode(std::string_view code) {
  for (const Key& key : Keys) {
    if (key.code == code) return &key;
  }
  return nullptr;
}

bool Push(const Key& key) {
  return key.character != 0 ? PushKey(key.character) : PushExtendedKey(key.scan);
}

}  // namespace keytable

}  // namespace tube
