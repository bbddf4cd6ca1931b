// The keyboard buffer and the key table both front ends share: the buffer's 15
// keys and a close request that overtakes them; what each named key puts into
// the buffer, and that the window's and the browser's names find the same row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontends/common/key_table.h"
#include "system/keyboard.h"

using namespace tube;

namespace {

std::vector<uint8_t> ReadAll() {
  std::vector<uint8_t> codes;
  while (KeysWaiting() > 0) codes.push_back(ReadKey());
  return codes;
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsWhatIsTypedWhileFull) {
  // A key without a character takes one place for its two codes.
  ClearKeyboard();
  for (uint8_t c = 'a'; c < 'a' + 14; ++c) EXPECT_TRUE(PushKey(c));
  EXPECT_TRUE(PushExtendedKey(ScanF1));
  EXPECT_EQ(KeysWaiting(), 16u);
  EXPECT_FALSE(PushKey('x'));
  EXPECT_FALSE(PushExtendedKey(ScanF1 + 1));
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_TRUE(PushKey('y')) << "a key read makes room for one";
  EXPECT_FALSE(PushKey('z'));
  std::vector<uint8_t> expected;
  for (uint8_t c = 'b'; c < 'a' + 14; ++c) expected.push_back(c);
  expected.insert(expected.end(), {0, ScanF1, 'y'});
  EXPECT_EQ(ReadAll(), expected);
}

TEST(KeyboardBuffer, ACloseRequestOvertakesTheKeysTypedAhead) {
  ClearKeyboard();
  for (int i = 0; i < 20; ++i) PushKey('w');
  RequestClose();
  EXPECT_EQ(ReadAll(), std::vector<uint8_t>{KeyEscape});
  // A key whose 0 has been read keeps its scan code, which is read with it.
  PushExtendedKey(ScanF1);
  PushKey('w');
  EXPECT_EQ(ReadKey(), 0);
  RequestClose();
  EXPECT_EQ(ReadAll(), (std::vector<uint8_t>{ScanF1, KeyEscape}));
  // Keys typed after the request come after its Escape.
  RequestClose();
  PushKey('w');
  EXPECT_EQ(ReadAll(), (std::vector<uint8_t>{KeyEscape, 'w'}));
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
    ClearKeyboard();
    keytable::Push(*byCode);
    EXPECT_EQ(ReadAll(), c.codes);
  }
}

TEST(KeyTable, FunctionKeysRunInOrder) {
  // F1 to F10: USB usages 58 to 67, scan codes 59 to 68.
  for (uint8_t n = 1; n <= 10; ++n) {
    const std::string code = "F" + std::to_string(n);
    SCOPED_TRACE(code);
    const keytable::Key* key = keytable::ByCode(code);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key, keytable::ByUsage(57u + n));
    ClearKeyboard();
    keytable::Push(*key);
    EXPECT_EQ(ReadAll(), (std::vector<uint8_t>{0, static_cast<uint8_t>(ScanF1 - 1 + n)}));
  }
}

TEST(KeyTable, PushSaysWhetherTheBufferTookTheKey) {
  // A front end that must not lose a key (the page's link) holds it while
  // the buffer is full, so Push tells it; keys of both kinds, at either end.
  const keytable::Key* tab = keytable::ByCode("Tab");
  const keytable::Key* f2 = keytable::ByCode("F2");
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(f2, nullptr);
  for (const keytable::Key* last : {tab, f2}) {
    SCOPED_TRACE(last->code);
    ClearKeyboard();
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(PushKey('a'));
    EXPECT_TRUE(keytable::Push(*last));
    EXPECT_FALSE(keytable::Push(*tab));
    EXPECT_FALSE(keytable::Push(*f2));
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_TRUE(keytable::Push(*f2)) << "a key read makes room for one";
    std::vector<uint8_t> tail = ReadAll();
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(tail.end() - 2, tail.end()),
              (std::vector<uint8_t>{0, static_cast<uint8_t>(ScanF1 + 1)}));
  }
}

TEST(KeyTable, CharacterKeysAreNotInTheTable) {
  // They arrive as the character typed, so that layouts and Shift are honoured.
  for (const char* code : {"KeyA", "Digit1", "Equal", "Minus", "Space", "ShiftLeft", ""})
    EXPECT_EQ(keytable::ByCode(code), nullptr) << code;
  for (uint32_t usage : {4u, 30u, 44u, 46u, 225u, 0u}) EXPECT_EQ(keytable::ByUsage(usage), nullptr);
}

}  // namespace
