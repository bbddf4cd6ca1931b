// Small shared types of the graphics library: the inclusive rectangle and the
// length-counted string of at most 255 characters that the text routines take.
#pragma once

#include <cstdint>
#include <cstring>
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

}  // namespace tube
