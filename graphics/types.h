// Small shared types of the graphics library: the inclusive rectangle, the
// length-counted string of at most 255 characters, and the view of a text that
// the text routines take.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tube {

struct Rect {
  int16_t X1, Y1, X2, Y2;  // both corners inclusive
};

// A string of at most 255 characters; anything longer is cut, never an error.
struct ShortString {
  uint8_t Length = 0;
  char Chars[255] = {};

  ShortString() = default;
  ShortString(std::string_view s) { Append(s); }  // NOLINT: implicit by design

  void Append(std::string_view s) {
    size_t room = sizeof Chars - Length;
    size_t n = s.size() < room ? s.size() : room;
    if (n == 0) return;  // s.data() may be null
    std::memcpy(Chars + Length, s.data(), n);
    Length = static_cast<uint8_t>(Length + n);
  }
  void Append(const ShortString& s) { Append(s.View()); }
  std::string_view View() const { return {Chars, Length}; }
};

// The text a text routine takes: a view of any string, where a null C string is
// no text rather than a fault, so a name a program never set draws nothing.
struct TextView : std::string_view {
  TextView() = default;
  TextView(std::string_view s) : std::string_view(s) {}    // NOLINT: implicit by design
  TextView(const std::string& s) : std::string_view(s) {}  // NOLINT
  TextView(const char* s)                                  // NOLINT
      : std::string_view(s != nullptr ? std::string_view(s) : std::string_view()) {}
};

}  // namespace tube
