// libFuzzer harness for the key-script parser that tube-capture and the web
// page's capture mode read untrusted scripts with: any bytes give either steps
// that stand for the text or one line of error, and playing the steps stays
// inside the keyboard buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "run/key_script.h"
#include "system/keyboard.h"
#include "system/pointer.h"

using namespace tube;

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_key_script: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<keyscript::Step> steps;
  std::string error;
  const bool parsed = keyscript::Parse(script, steps, error);
  if (!parsed) {
    Check(!error.empty(), "a refused script without an error");
    // The error quotes the script, so it must not carry the script's control codes.
    for (char ch : error) Check(ch >= ' ' && ch <= '~', "an error that is not one printable line");
    Check(error.size() <= 200, "an error longer than a line");
    return 0;
  }
  Check(steps.size() <= size, "more steps than characters");
  size_t keys = 0;
  for (const keyscript::Step& step : steps) {
    switch (step.kind) {
      case keyscript::Step::Key:
        Check(step.value <= 127, "a key code outside ASCII");
        keys += 1;
        break;
      case keyscript::Step::ExtendedKey:
        Check(step.value >= ScanF1 && step.value <= ScanDown, "a scan code no key has");
        keys += 2;
        break;
      case keyscript::Step::Wait:
        Check(step.value <= keyscript::MaxCount, "a wait too long");
        break;
      case keyscript::Step::Up: Check(step.key != 0, "a release of no key"); break;
      case keyscript::Step::Press:
      case keyscript::Step::Release:
        Check(
            step.value == PointerLeft || step.value == PointerRight || step.value == PointerMiddle,
            "a button the pointer has not");
        break;
      case keyscript::Step::Move:
      case keyscript::Step::Wheel: break;
    }
  }
  // Played to the end: every code lands in the buffer, up to its capacity.
  ClearKeyboard();
  std::string again;
  keyscript::Player player;
  Check(keyscript::Load(script, player, again), "Load refused what Parse took");
  for (uint32_t completed : {0u, keyscript::MaxCount, 2 * keyscript::MaxCount, 4000000000u})
    keyscript::Feed(player, completed);
  Check(KeysWaiting() <= keys, "more codes in the buffer than the script holds");
  ClearKeyboard();
  return 0;
}
