// The keyboard buffer and the key table both front ends share: the buffer's 15
// keys and a close request that overtakes them; what each named key puts into
// the buffer, and that the window's and the browser's names find the same row;
// the key state: each key's number, the keys held and their events in order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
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
    std::string code(1, 'F');
    code.append(std::to_string(n));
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

TEST(KeyTable, CharacterKeysPutNothingInTheBufferThemselves) {
  // They arrive as the character typed, so that layouts and Shift are honoured;
  // the table knows them only for the key state. The empty code and usage 0
  // are no key.
  for (const char* code : {"KeyA", "Digit1", "Equal", "Minus", "Space", "ShiftLeft"}) {
    SCOPED_TRACE(code);
    const keytable::Key* key = keytable::ByCode(code);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(keytable::Types(*key));
    ClearKeyboard();
    keytable::Push(*key);
    EXPECT_EQ(KeysWaiting(), 0u);
  }
  for (uint32_t usage : {4u, 30u, 44u, 46u, 225u}) {
    ASSERT_NE(keytable::ByUsage(usage), nullptr) << usage;
    EXPECT_FALSE(keytable::Types(*keytable::ByUsage(usage))) << usage;
  }
  EXPECT_EQ(keytable::ByCode(""), nullptr);
  EXPECT_EQ(keytable::ByUsage(0), nullptr);
}

TEST(KeyTable, EveryKeyHasANumberOfItsOwnInTheKeyState) {
  // The PC's scan codes, the keypad's and the right-hand modifiers' 128 on.
  struct Case {
    const char* code;
    uint8_t number;
  };
  const Case cases[] = {
      {"Escape", 1},
      {"Digit1", 2},
      {"Digit0", 11},
      {"Minus", 12},
      {"Backspace", 14},
      {"Tab", 15},
      {"KeyQ", 16},
      {"KeyP", 25},
      {"Enter", 28},
      {"ControlLeft", 29},
      {"KeyA", 30},
      {"KeyL", 38},
      {"Backquote", 41},
      {"ShiftLeft", 42},
      {"Backslash", 43},
      {"KeyZ", 44},
      {"KeyM", 50},
      {"Slash", 53},
      {"ShiftRight", 54},
      {"AltLeft", 56},
      {"Space", 57},
      {"F1", 59},
      {"F10", 68},
      {"Home", 71},
      {"ArrowUp", 72},
      {"ArrowLeft", 75},
      {"ArrowRight", 77},
      {"ArrowDown", 80},
      {"Delete", 83},
      {"F11", 87},
      {"NumpadEnter", 128 + 28},
      {"ControlRight", 128 + 29},
      {"NumpadDivide", 128 + 53},
      {"NumpadMultiply", 128 + 55},
      {"AltRight", 128 + 56},
      {"Numpad7", 128 + 71},
      {"Numpad8", 128 + 72},
      {"NumpadSubtract", 128 + 74},
      {"Numpad5", 128 + 76},
      {"NumpadAdd", 128 + 78},
      {"Numpad0", 128 + 82},
      {"NumpadDecimal", 128 + 83},
  };
  for (const Case& c : cases) {
    ASSERT_NE(keytable::ByCode(c.code), nullptr) << c.code;
    EXPECT_EQ(keytable::ByCode(c.code)->number, c.number) << c.code;
  }
  // No two rows share a number, a usage or a code.
  std::set<uint8_t> numbers;
  std::set<uint16_t> usages;
  std::set<std::string_view> codes;
  for (const keytable::Key& key : keytable::All()) {
    EXPECT_NE(key.number, 0) << key.code;
    EXPECT_TRUE(numbers.insert(key.number).second) << key.code;
    EXPECT_TRUE(usages.insert(key.usage).second) << key.code;
    EXPECT_TRUE(codes.insert(key.code).second) << key.code;
  }
  // Every printable character is typed by a key the table knows.
  for (char ch = ' '; ch <= '~'; ++ch) {
    const uint8_t number = ScanOf(ch);
    EXPECT_NE(number, 0) << ch;
    EXPECT_EQ(numbers.count(number), 1u) << ch;
  }
  EXPECT_EQ(ScanOf('a'), ScanOf('A'));
  EXPECT_EQ(ScanOf('1'), ScanOf('!'));
  EXPECT_EQ(ScanOf('['), ScanOf('{'));
  EXPECT_EQ(ScanOf('\0'), 0);
  EXPECT_EQ(ScanOf('\x7F'), 0);
}

// The key state's events as "+n" for a press and "-n" for a release.
std::string TakeEvents() {
  std::string out;
  KeyEvent event{};
  while (NextKeyEvent(event)) {
    out.append(out.empty() ? "" : " ").append(event.down ? "+" : "-");
    out.append(std::to_string(event.key));
  }
  return out;
}

TEST(KeyState, HeldKeysAndTheirEventsInOrder) {
  ResetKeyState();
  PressKey(ScanRight);
  PressKey(ScanSpace);
  PressKey(ScanRight);  // the keyboard's repeat: no second press
  EXPECT_TRUE(KeysDown[ScanRight]);
  EXPECT_TRUE(KeysDown[ScanSpace]);
  EXPECT_FALSE(KeysDown[ScanLeft]);
  ReleaseKey(ScanRight);
  ReleaseKey(ScanLeft);  // never held: nothing
  EXPECT_FALSE(KeysDown[ScanRight]);
  EXPECT_TRUE(KeysDown[ScanSpace]) << "two keys are held at once";
  EXPECT_EQ(TakeEvents(), "+77 +57 -77");
  EXPECT_EQ(TakeEvents(), "");
  // Losing the keyboard releases what is held.
  PressKey(Keypad + ScanUp);
  ReleaseKeys();
  EXPECT_EQ(TakeEvents(), "+200 -57 -200");
  for (bool down : KeysDown) ASSERT_FALSE(down);
  // The key state and the type-ahead are apart: neither fills the other.
  ClearKeyboard();
  PushKey('x');
  PressKey(ScanOf('y'));
  EXPECT_EQ(ReadAll(), std::vector<uint8_t>{'x'});
  EXPECT_EQ(TakeEvents(), "+21");
  // A close request reaches a program that reads events alone, as Escape.
  RequestClose();
  EXPECT_EQ(TakeEvents(), "+1 -1");
  EXPECT_TRUE(KeysDown[ScanOf('y')]) << "a key held stays held until it comes up";
  ResetKeyState();
}

TEST(KeyState, AFullQueueKeepsTheNewestThirtyTwoEvents) {
  ResetKeyState();
  for (uint8_t key = 1; key <= 20; ++key) {
    PressKey(key);
    ReleaseKey(key);
  }
  // 40 events: the first 8 (keys 1 to 4) are gone.
  std::string expected;
  for (uint8_t key = 5; key <= 20; ++key) {
    expected.append(expected.empty() ? "+" : " +").append(std::to_string(key));
    expected.append(" -").append(std::to_string(key));
  }
  EXPECT_EQ(TakeEvents(), expected);
  PressKey(1);
  ResetKeyState();
  EXPECT_FALSE(KeysDown[1]);
  EXPECT_EQ(TakeEvents(), "");
}

}  // namespace
