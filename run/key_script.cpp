// The key-script parser and player shared by tube-capture and the web page.
#include "run/key_script.h"

#include "graphics/graphics.h"
#include "system/keyboard.h"
#include "system/pointer.h"

namespace tube {

namespace keyscript {
namespace {

struct NamedKey {
  std::string_view name;
  Step step;
};

constexpr NamedKey NamedKeys[] = {
    {"Tab", {Step::Key, KeyTab, ScanTab}},
    {"Esc", {Step::Key, KeyEscape, ScanEscape}},
    {"Enter", {Step::Key, KeyEnter, ScanEnter}},
    {"Space", {Step::Key, ' ', ScanSpace}},
    {"LBrace", {Step::Key, '{', ScanOf('{')}},
    {"RBrace", {Step::Key, '}', ScanOf('}')}},
    {"Up", {Step::ExtendedKey, ScanUp, ScanUp}},
    {"Down", {Step::ExtendedKey, ScanDown, ScanDown}},
    {"Left", {Step::ExtendedKey, ScanLeft, ScanLeft}},
    {"Right", {Step::ExtendedKey, ScanRight, ScanRight}},
};

// Keys that type nothing: only {down} and {up} name them.
constexpr NamedKey HeldOnly[] = {
    {"Shift", {Step::Key, 0, ScanLeftShift}},
    {"Ctrl", {Step::Key, 0, ScanLeftCtrl}},
    {"Alt", {Step::Key, 0, ScanLeftAlt}},
};

struct NamedButton {
  std::string_view name;
  uint8_t button;
};
constexpr NamedButton Buttons[] = {
    {"", PointerLeft}, {"left", PointerLeft}, {"right", PointerRight}, {"middle", PointerMiddle}};

// A pointer's coordinate: an optional minus and decimal digits, within int16_t.
bool ParseCoordinate(std::string_view text, int16_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  uint32_t n = 0;
  if (!ParseCount(text.substr(negative ? 1 : 0), n) || n > 32767) return false;
  value = static_cast<int16_t>(negative ? -static_cast<int32_t>(n) : static_cast<int32_t>(n));
  return true;
}

// A piece of the script as an error quotes it: printable characters as they
// are, others as \xNN, cut after a screen line's worth, so that the message is
// one printable line whatever the script holds.
std::string Quote(std::string_view text) {
  constexpr size_t Longest = 40;
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size() && i < Longest; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (ch >= ' ' && ch <= '~') {
      out += static_cast<char>(ch);
    } else {
      out.append("\\x").append(1, Hex[ch >> 4]).append(1, Hex[ch & 15]);
    }
  }
  if (text.size() > Longest) out += "...";
  return out;
}

// ASCII letters of a and b alike in either case.
bool SameName(std::string_view a, std::string_view b) {
  const auto lower = [](char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What stands after a word of a token and its space: "down Right" gives "Right".
bool After(std::string_view name, std::string_view word, std::string_view& rest) {
  if (name.size() < word.size() || !SameName(name.substr(0, word.size()), word)) return false;
  rest = name.substr(word.size());
  if (rest.empty()) return true;
  if (rest[0] != ' ') return false;
  rest.remove_prefix(1);
  return true;
}

// A key as {down} and {up} name it: one printable character, or a name.
bool HeldKey(std::string_view name, Step& step) {
  if (name.size() == 1 && name[0] > ' ' && name[0] <= '~') {
    step = {Step::Key, static_cast<uint8_t>(name[0]), ScanOf(name[0])};
    return step.key != 0;
  }
  for (const NamedKey& key : NamedKeys) {
    if (SameName(key.name, name)) {
      step = key.step;
      return true;
    }
  }
  for (const NamedKey& key : HeldOnly) {
    if (SameName(key.name, name)) {
      step = key.step;
      return true;
    }
  }
  // F1 to F10, without a leading zero.
  uint32_t n = 0;
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && name[1] != '0' &&
      ParseCount(name.substr(1), n) && n >= 1 && n <= 10) {
    step = {Step::ExtendedKey, ScanF1 - 1 + n, static_cast<uint8_t>(ScanF1 - 1 + n)};
    return true;
  }
  return false;
}

// name is what stands between the braces, in any case: {esc} is {Esc}. Steps
// are appended to steps ({click} is two).
bool ParseToken(std::string_view name, std::vector<Step>& steps, std::string& error) {
  Step step{};
  std::string_view rest;
  // Built by appending: g++ 12 warns falsely about "{" + std::string.
  auto quoted = [&name] {
    std::string token(1, '{');
    token.append(Quote(name)).append(1, '}');
    return token;
  };
  if (HeldKey(name, step) && step.value != 0 && name.size() > 1) {
    steps.push_back(step);
    return true;
  }
  if (After(name, "down", rest) || After(name, "up", rest)) {
    const bool down = SameName(name.substr(0, 4), "down");
    if (!HeldKey(rest, step)) {
      error = "no key to hold in the key script token " + quoted();
      return false;
    }
    if (down) {
      step.holds = true;
    } else {
      step = {Step::Up, 0, step.key};
    }
    steps.push_back(step);
    return true;
  }
  for (std::string_view verb : {"press", "release", "click"}) {
    if (!After(name, verb, rest)) continue;
    for (const NamedButton& button : Buttons) {
      if (!SameName(button.name, rest)) continue;
      if (verb != "release") steps.push_back({Step::Press, button.button});
      if (verb != "press") steps.push_back({Step::Release, button.button});
      return true;
    }
    error = "no such button in the key script token " + quoted();
    return false;
  }
  if (After(name, "move", rest)) {
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos || !ParseCoordinate(rest.substr(0, space), step.x) ||
        !ParseCoordinate(rest.substr(space + 1), step.y)) {
      error = "bad position in the key script token " + quoted() + ": {move X Y}";
      return false;
    }
    step.kind = Step::Move;
    steps.push_back(step);
    return true;
  }
  if (After(name, "wheel", rest)) {
    int16_t notches = 0;
    if (!ParseCoordinate(rest, notches)) {
      error = "bad number in the key script token " + quoted();
      return false;
    }
    steps.push_back({Step::Wheel, static_cast<uint32_t>(int32_t{notches})});
    return true;
  }
  if (SameName(name.substr(0, 5), "wait ")) {
    if (ParseCount(name.substr(5), step.value)) {
      step.kind = Step::Wait;
      steps.push_back(step);
      return true;
    }
    error = "bad number in the key script token " + quoted();
    return false;
  }
  error = "unknown key script token " + quoted();
  return false;
}

// The character at the start of text as the user typed it: "character code 9"
// for a control code, "character U+00FF" for a character of UTF-8 beyond
// ASCII, "byte 255" for a byte that starts no UTF-8 character. The message
// names the character by its number only: echoed, a line break of Unicode's or
// a change of writing direction would reach the terminal.
std::string Unprintable(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return "character code " + std::to_string(lead);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  uint32_t code = length == 0 ? 0 : lead & (0x7F >> length);
  bool whole = length > 0 && length <= text.size() && lead < 0xF5;
  for (size_t i = 1; whole && i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    whole = (next & 0xC0) == 0x80;
    code = code << 6 | (next & 0x3F);
  }
  // The shortest form only, and no surrogate.
  constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!whole || code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return "byte " + std::to_string(lead);
  }
  // Without printf, which the web page would otherwise link.
  std::string hex;
  for (int shift = code > 0xFFFF ? (code > 0xFFFFF ? 20 : 16) : 12; shift >= 0; shift -= 4) {
    hex += "0123456789ABCDEF"[(code >> shift) & 0xF];
  }
  return "character U+" + hex;
}

}  // namespace

bool ParseCount(std::string_view text, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (n > MaxCount) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

bool Parse(std::string_view script, std::vector<Step>& steps, std::string& error) {
  for (size_t i = 0; i < script.size();) {
    char ch = script[i];
    if (ch == '{') {
      size_t close = script.find('}', i);
      if (close == std::string_view::npos) {
        error = "unclosed key script token " + Quote(script.substr(i));
        return false;
      }
      if (!ParseToken(script.substr(i + 1, close - i - 1), steps, error)) return false;
      i = close + 1;
    } else if (ch == '}') {
      error = "a } without its { at character " + std::to_string(i + 1) + " of the key script";
      return false;
    } else if (ch >= ' ' && ch <= '~') {
      steps.push_back({Step::Key, static_cast<uint8_t>(ch), ScanOf(ch)});
      ++i;
    } else {
      error = Unprintable(script.substr(i)) + " in the key script is not a printable key";
      return false;
    }
  }
  return true;
}

bool Load(std::string_view script, Player& player, std::string& error) {
  std::vector<Step> steps;
  if (!Parse(script, steps, error)) return false;
  player = Player{std::move(steps)};
  return true;
}

void Feed(Player& player, uint32_t completed) {
  // A wait counts from the pass that reached it, however full the buffer was.
  while (player.next < player.steps.size() && completed >= player.resumeAfter) {
    const Step& step = player.steps[player.next++];
    if (step.kind == Step::Wait) player.resumeAfter = uint64_t{completed} + step.value;
  }
  Type(player);
}

bool Type(Player& player) {
  bool any = false;
  for (; player.typed < player.next; ++player.typed) {
    const Step& step = player.steps[player.typed];
    const auto value = static_cast<uint8_t>(step.value);
    if (step.kind == Step::Key || step.kind == Step::ExtendedKey) {
      // A key that types nothing (Shift) needs no room.
      const bool typed =
          value == 0 || (step.kind == Step::Key ? PushKey(value) : PushExtendedKey(value));
      if (!typed) break;
      if (step.key != 0 && !KeysDown[step.key]) {
        PressKey(step.key);
        if (!step.holds) ReleaseKey(step.key);
      }
      any = any || value != 0;
    }
    if (step.kind == Step::Up) ReleaseKey(step.key);
    if (step.kind == Step::Move) {
      player.pointed = true;
      player.x = step.x;
      player.y = step.y;
    }
    if (step.kind == Step::Press || step.kind == Step::Release) {
      SetPointerButton(value, step.kind == Step::Press);
    }
    if (step.kind == Step::Wheel) TurnWheel(static_cast<int32_t>(step.value));
  }
  // In the pixels of the mode the program has now, as a window places its mouse.
  if (player.pointed) PlacePointer(player.x, player.y, ScreenTarget.Width, ScreenTarget.Height);
  return any;
}

}  // namespace keyscript

}  // namespace tube
