// The key table both front ends share: what each named key puts into the
// keyboard buffer, and that the window's and the browser's names find the same row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "system/key_table.h"
#include "system/keyboard.h"

namespace {

std::vector<uint8_t> Codes(const keytable::Key& key) {
  ClearKeyboard();
  keytable::Push(key);
  std::vector<uint8_t> codes;
  while (KeysWaiting() > 0) codes.push_back(ReadKey());
  return codes;
}

TEST(KeyTable, KeysGiveTheirBiosCodes) {
  struct Case {
    const char* code;
    uint32_t usage;  // USB HID usage, as SDL numbers its scancodes
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"Tab", 43, {9}},
      {"Escape", 41, {27}},
      {"Enter", 40, {13}},
      {"NumpadEnter", 88, {13}},
      {"F1", 58, {0, 59}},
      {"F10", 67, {0, 68}},
      {"ArrowUp", 82, {0, 72}},
      {"ArrowLeft", 80, {0, 75}},
      {"Delete", 76, {0, 83}},
      {"Numpad8", 96, {'8'}},
      {"Numpad0", 98, {'0'}},
      {"NumpadAdd", 87, {'+'}},
      {"NumpadMultiply", 85, {'*'}},
      {"NumpadDivide", 84, {'/'}},
      {"NumpadDecimal", 99, {'.'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const keytable::Key* byCode = keytable::ByCode(c.code);
    ASSERT_NE(byCode, nullptr);
    EXPECT_EQ(byCode, keytable::ByUsage(c.usage));
    EXPECT_EQ(Codes(*byCode), c.codes);
  }
}

TEST(KeyTable, CharacterKeysAreNotInTheTable) {
  // They arrive as the character typed, so that layouts and Shift are honoured.
  for (const char* code : {"KeyA", "Digit1", "Equal", "Minus", "Space", "ShiftLeft", ""})
    EXPECT_EQ(keytable::ByCode(code), nullptr) << code;
  for (uint32_t usage : {4u, 30u, 44u, 46u, 225u, 0u}) EXPECT_EQ(keytable::ByUsage(usage), nullptr);
}

}  // namespace
