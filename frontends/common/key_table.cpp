// The key table: control keys, the extended keys and the keypad, which types its
// characters whatever Num Lock says; and, for the key state alone, the keys of
// the main block and the modifiers.
#include "frontends/common/key_table.h"

#include "system/keyboard.h"

namespace tube {

namespace keytable {
namespace {

// Maps each key a front end can report to what goes into the keyboard queue and to a scan number
// for the key state. A row is found by its usage number (ByUsage) or its code name (ByCode), and
// Push turns that row into at most one queued key. The third column is a character and the fourth
// an extended scan code; no row fills both, and zero means none. The last column is never read by
// Push. Usages and names are unique, so row order does not affect a lookup.
constexpr Key Keys[] = {
    {0x2B, "Tab", KeyTab, 0, ScanTab},
    {0x29, "Escape", KeyEscape, 0, ScanEscape},
    {0x28, "Enter", KeyEnter, 0, ScanEnter},
    {0x58, "NumpadEnter", KeyEnter, 0, Keypad + ScanEnter},
    {0x2A, "Backspace", 8, 0, ScanBackspace},
    {0x3A, "F1", 0, ScanF1, ScanF1},
    {0x3B, "F2", 0, ScanF1 + 1, ScanF1 + 1},
    {0x3C, "F3", 0, ScanF1 + 2, ScanF1 + 2},
    {0x3D, "F4", 0, ScanF1 + 3, ScanF1 + 3},
    {0x3E, "F5", 0, ScanF1 + 4, ScanF1 + 4},
    {0x3F, "F6", 0, ScanF1 + 5, ScanF1 + 5},
    {0x40, "F7", 0, ScanF1 + 6, ScanF1 + 6},
    {0x41, "F8", 0, ScanF1 + 7, ScanF1 + 7},
    {0x42, "F9", 0, ScanF1 + 8, ScanF1 + 8},
    {0x43, "F10", 0, ScanF1 + 9, ScanF1 + 9},
    {0x52, "ArrowUp", 0, ScanUp, ScanUp},
    {0x51, "ArrowDown", 0, ScanDown, ScanDown},
    {0x50, "ArrowLeft", 0, ScanLeft, ScanLeft},
    {0x4F, "ArrowRight", 0, ScanRight, ScanRight},
    {0x4A, "Home", 0, ScanHome, ScanHome},
    {0x4D, "End", 0, ScanEnd, ScanEnd},
    {0x4B, "PageUp", 0, ScanPageUp, ScanPageUp},
    {0x4E, "PageDown", 0, ScanPageDown, ScanPageDown},
    {0x49, "Insert", 0, ScanInsert, ScanInsert},
    {0x4C, "Delete", 0, ScanDelete, ScanDelete},
    {0x54, "NumpadDivide", '/', 0, Keypad + 53},
    {0x55, "NumpadMultiply", '*', 0, Keypad + 55},
    {0x56, "NumpadSubtract", '-', 0, Keypad + 74},
    {0x57, "NumpadAdd", '+', 0, Keypad + 78},
    {0x59, "Numpad1", '1', 0, Keypad + ScanEnd},
    {0x5A, "Numpad2", '2', 0, Keypad + ScanDown},
    {0x5B, "Numpad3", '3', 0, Keypad + ScanPageDown},
    {0x5C, "Numpad4", '4', 0, Keypad + ScanLeft},
    {0x5D, "Numpad5", '5', 0, Keypad + 76},
    {0x5E, "Numpad6", '6', 0, Keypad + ScanRight},
    {0x5F, "Numpad7", '7', 0, Keypad + ScanHome},
    {0x60, "Numpad8", '8', 0, Keypad + ScanUp},
    {0x61, "Numpad9", '9', 0, Keypad + ScanPageUp},
    {0x62, "Numpad0", '0', 0, Keypad + ScanInsert},
    {0x63, "NumpadDecimal", '.', 0, Keypad + ScanDelete},
    // Keys whose code comes from the text they type (the layout and Shift
    // choose it), and the modifiers: held, but nothing of their own goes in.
    {0x04, "KeyA", 0, 0, ScanOf('a')},
    {0x05, "KeyB", 0, 0, ScanOf('b')},
    {0x06, "KeyC", 0, 0, ScanOf('c')},
    {0x07, "KeyD", 0, 0, ScanOf('d')},
    {0x08, "KeyE", 0, 0, ScanOf('e')},
    {0x09, "KeyF", 0, 0, ScanOf('f')},
    {0x0A, "KeyG", 0, 0, ScanOf('g')},
    {0x0B, "KeyH", 0, 0, ScanOf('h')},
    {0x0C, "KeyI", 0, 0, ScanOf('i')},
    {0x0D, "KeyJ", 0, 0, ScanOf('j')},
    {0x0E, "KeyK", 0, 0, ScanOf('k')},
    {0x0F, "KeyL", 0, 0, ScanOf('l')},
    {0x10, "KeyM", 0, 0, ScanOf('m')},
    {0x11, "KeyN", 0, 0, ScanOf('n')},
    {0x12, "KeyO", 0, 0, ScanOf('o')},
    {0x13, "KeyP", 0, 0, ScanOf('p')},
    {0x14, "KeyQ", 0, 0, ScanOf('q')},
    {0x15, "KeyR", 0, 0, ScanOf('r')},
    {0x16, "KeyS", 0, 0, ScanOf('s')},
    {0x17, "KeyT", 0, 0, ScanOf('t')},
    {0x18, "KeyU", 0, 0, ScanOf('u')},
    {0x19, "KeyV", 0, 0, ScanOf('v')},
    {0x1A, "KeyW", 0, 0, ScanOf('w')},
    {0x1B, "KeyX", 0, 0, ScanOf('x')},
    {0x1C, "KeyY", 0, 0, ScanOf('y')},
    {0x1D, "KeyZ", 0, 0, ScanOf('z')},
    {0x1E, "Digit1", 0, 0, ScanOf('1')},
    {0x1F, "Digit2", 0, 0, ScanOf('2')},
    {0x20, "Digit3", 0, 0, ScanOf('3')},
    {0x21, "Digit4", 0, 0, ScanOf('4')},
    {0x22, "Digit5", 0, 0, ScanOf('5')},
    {0x23, "Digit6", 0, 0, ScanOf('6')},
    {0x24, "Digit7", 0, 0, ScanOf('7')},
    {0x25, "Digit8", 0, 0, ScanOf('8')},
    {0x26, "Digit9", 0, 0, ScanOf('9')},
    {0x27, "Digit0", 0, 0, ScanOf('0')},
    {0x2C, "Space", 0, 0, ScanSpace},
    {0x2D, "Minus", 0, 0, ScanOf('-')},
    {0x2E, "Equal", 0, 0, ScanOf('=')},
    {0x2F, "BracketLeft", 0, 0, ScanOf('[')},
    {0x30, "BracketRight", 0, 0, ScanOf(']')},
    {0x31, "Backslash", 0, 0, ScanOf('\\')},
    {0x33, "Semicolon", 0, 0, ScanOf(';')},
    {0x34, "Quote", 0, 0, ScanOf('\'')},
    {0x35, "Backquote", 0, 0, ScanOf('`')},
    {0x36, "Comma", 0, 0, ScanOf(',')},
    {0x37, "Period", 0, 0, ScanOf('.')},
    {0x38, "Slash", 0, 0, ScanOf('/')},
    {0xE0, "ControlLeft", 0, 0, ScanLeftCtrl},
    {0xE1, "ShiftLeft", 0, 0, ScanLeftShift},
    {0xE2, "AltLeft", 0, 0, ScanLeftAlt},
    {0xE4, "ControlRight", 0, 0, ScanRightCtrl},
    {0xE5, "ShiftRight", 0, 0, ScanRightShift},
    {0xE6, "AltRight", 0, 0, ScanRightAlt},
    {0x44, "F11", 0, 0, 87},
};

}  // namespace

// The span views the static table itself, so it and pointers to its rows stay valid for the whole
// run.
std::span<const Key> All() { return Keys; }

// Returns a pointer into the table, which the caller must not free, or null when no row has the
// usage: 0x29 gives the Escape row, 0x45 gives null.
const Key* ByUsage(uint32_t usage) {
  // A linear scan, because the rows are grouped by kind and not sorted by usage: 0x2B comes before
  // 0x29.
  for (const Key& key : Keys) {
    if (key.usage == usage) return &key;
  }
  return nullptr;
}

// Compares the whole name by content and case, so "Enter" never finds "NumpadEnter", and "keya"
// finds nothing and gives null.
const Key* ByCode(std::string_view code) {
  for (const Key& key : Keys) {
    if (key.code == code) return &key;
  }
  return nullptr;
}

// Queues what the key itself types. Numpad8 sends '8', ArrowUp sends the extended code ScanUp, and
// KeyA, with zero in both columns, sends nothing, as its character has to come from the typed
// text.
bool Push(const Key& key) {
  // The character is tested first, so a row given both a character and a scan would send only the
  // character.
  if (key.character != 0) return PushKey(key.character);
  // A key with nothing to send counts as success, so true does not prove that something was
  // queued; otherwise the result is that of the queue call. The zero test must come first, or
  // letters and modifiers would push an extended key with code 0.
  return key.scan == 0 || PushExtendedKey(key.scan);
}

}  // namespace keytable

}  // namespace tube
