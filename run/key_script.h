// Key scripts: the text form of a key sequence that tube-capture and the web
// page's capture mode feed into the keyboard buffer, pass by pass. A printable
// character is that key; {Tab}, {Esc}, {F1} ... name the others, in any case;
// {wait N} holds the following keys until N more passes have completed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyscript {

struct Step {
  enum Kind : uint8_t { Key, ExtendedKey, Wait } kind;
  uint32_t value;  // character code, scan code, or passes to wait
};

inline constexpr uint32_t MaxCount = 1000000000;

// Decimal digits only, at most MaxCount.
bool ParseCount(std::string_view text, uint32_t& value);

// On failure returns false and sets error to one line naming the fault.
bool Parse(std::string_view script, std::vector<Step>& steps, std::string& error);

// A script being played, and how far it got.
struct Player {
  std::vector<Step> steps;
  size_t next = 0;
  uint64_t resumeAfter = 0;  // passes that must complete before the script goes on
};

// Parses script into player, to be played from its first step.
bool Load(std::string_view script, Player& player, std::string& error);
// Puts the script's keys into the keyboard buffer until it reaches a wait that
// has not run out; completed is the number of passes completed so far.
void Feed(Player& player, uint32_t completed);

}  // namespace keyscript
