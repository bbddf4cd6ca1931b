// The key-script parser and player shared by tube-capture and the web page.
#include "run/key_script.h"

#include "system/keyboard.h"

namespace tube {

namespace keyscript {
namespace {

struct NamedKey {
  std::string_view name;
  Step step;
};

constexpr NamedKey NamedKeys[] = {
    {"Tab", {Step::Key, KeyTab}},
    {"Esc", {Step::Key, KeyEscape}},
    {"Enter", {Step::Key, KeyEnter}},
    {"Space", {Step::Key, ' '}},
    {"LBrace", {Step::Key, '{'}},
    {"RBrace", {Step::Key, '}'}},
    {"Up", {Step::ExtendedKey, ScanUp}},
    {"Down", {Step::ExtendedKey, ScanDown}},
    {"Left", {Step::ExtendedKey, ScanLeft}},
    {"Right", {Step::ExtendedKey, ScanRight}},
};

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

// name is what stands between the braces, in any case: {esc} is {Esc}.
bool ParseToken(std::string_view name, Step& step, std::string& error) {
  for (const NamedKey& key : NamedKeys) {
    if (SameName(key.name, name)) {
      step = key.step;
      return true;
    }
  }
  for (uint32_t n = 1; n <= 10; ++n) {
    if (SameName(name, "F" + std::to_string(n))) {
      step = {Step::ExtendedKey, ScanF1 - 1 + n};
      return true;
    }
  }
  // Built by appending: g++ 12 warns falsely about "{" + std::string.
  std::string token = "{";
  token.append(Quote(name)).append("}");
  if (SameName(name.substr(0, 5), "wait ")) {
    if (ParseCount(name.substr(5), step.value)) {
      step.kind = Step::Wait;
      return true;
    }
    error = "bad number in the key script token " + token;
    return false;
  }
  error = "unknown key script token " + token;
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
      Step step{};
      if (!ParseToken(script.substr(i + 1, close - i - 1), step, error)) return false;
      steps.push_back(step);
      i = close + 1;
    } else if (ch == '}') {
      error = "a } without its { at character " + std::to_string(i + 1) + " of the key script";
      return false;
    } else if (ch >= ' ' && ch <= '~') {
      steps.push_back({Step::Key, static_cast<uint8_t>(ch)});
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
    if (step.kind == Step::Wait) continue;
    if (!(step.kind == Step::Key ? PushKey(value) : PushExtendedKey(value))) break;
    any = true;
  }
  return any;
}

}  // namespace keyscript

}  // namespace tube
