// Key scripts: the text form of a key sequence that tube-capture and the web
// page's capture mode feed into the keyboard buffer, pass by pass. A printable
// character is that key; {Tab}, {Esc}, {F1} ... name the others, in any case;
// {wait N} holds the following keys until N more passes have completed. The
// same script holds keys and moves the pointer: {down KEY} and {up KEY} press
// and release a key (KEY a character or a name), {move X Y} puts the pointer at
// (X, Y) of the mode's pixels, {press}, {release} and {click} work its left
// button ({press right} ...: right, middle), {wheel N} turns its wheel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tube {

namespace keyscript {

struct Step {
  enum Kind : uint8_t { Key, ExtendedKey, Wait, Up, Move, Press, Release, Wheel } kind;
  // Key: character code; ExtendedKey: scan code; Wait: passes to wait; Press,
  // Release: the button (PointerLeft ...); Wheel: notches, as an int32_t.
  uint32_t value;
  // Key, ExtendedKey, Up: the key's number in the key state (0: a character no
  // key types). A Key or ExtendedKey that holds stays down, as {down KEY} does;
  // one that does not is pressed and released at once, as a key tapped is.
  uint8_t key = 0;
  bool holds = false;
  int16_t x = 0, y = 0;  // Move
};

inline constexpr uint32_t MaxCount = 1000000000;

// Decimal digits only, at most MaxCount.
bool ParseCount(std::string_view text, uint32_t& value);

// On failure returns false and sets error to one line naming the fault.
bool Parse(std::string_view script, std::vector<Step>& steps, std::string& error);

// A script being played, and how far it got. The script types its keys when
// it reaches them, and they go into the keyboard buffer as it has room, so that
// a long run of keys keeps its timing and loses none.
struct Player {
  std::vector<Step> steps;
  size_t next = 0;           // the first step not reached
  size_t typed = 0;          // the first step reached whose key is not in the buffer
  uint64_t resumeAfter = 0;  // passes that must complete before the script goes on
  bool pointed = false;      // a {move} was reached: the pointer is at (x, y)
  int16_t x = 0, y = 0;
};

// Parses script into player, to be played from its first step.
bool Load(std::string_view script, Player& player, std::string& error);
// Reaches the script's steps until a wait that has not run out, and puts the
// keys reached into the keyboard buffer as far as it has room, with what they
// do to the key state and the pointer (a step behind a key that waits for room
// waits with it); completed is the number of passes completed so far.
void Feed(Player& player, uint32_t completed);
// Puts keys reached but not yet in the buffer into it as far as it has room,
// and places the pointer in the current mode; true when any key went in.
bool Type(Player& player);

}  // namespace keyscript

}  // namespace tube
