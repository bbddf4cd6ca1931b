// The keyboard controls: one key from the keyboard buffer, found by its upper-case
// form; a capital letter steps ten times as far as a small one.
#include "app/demo.h"
#include "graphics/utils.h"
#include "system/keyboard.h"
#include "tube/tube.h"

namespace tube {

namespace {

void Toggle(uint8_t& flag) { flag = !flag; }

// The limit is tested before the step, so a wave can end one step beyond it.
void WaveUp(int16_t& wave, int16_t step) {
  if (wave <= 80) wave = static_cast<int16_t>(wave + step);
}
void WaveDown(int16_t& wave, int16_t step) {
  if (wave >= -80) wave = static_cast<int16_t>(wave - step);
}

// The read-out comes up even when the parameter stands at its limit.
void PaletteUp(uint8_t& value) {
  if (value < 255) ++value;
  ReadoutFrames = 5;
}
void PaletteDown(uint8_t& value) {
  if (value > 1) --value;
  ReadoutFrames = 5;
}

// One point more or fewer per ring; SetRingCount holds the limits and sets
// the angle step.
void StepRings(int step) { SetRingCount(static_cast<uint8_t>(RingCount + step)); }

}  // namespace

void HandleKey() {
  uint8_t c = ReadKey();
  KeyStep = c >= 'A' && c <= 'Z' ? 10 : 1;
  LastKey = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
  switch (LastKey) {
    case KeyTab: Toggle(LightOn); break;
    case 'P': Toggle(ShowBackground); break;
    case 'C': Toggle(ClearEachFrame); break;
    case 'M': Toggle(FollowTube); break;
    case '1': DrawMode = DrawMode >= 3 ? 0 : static_cast<uint8_t>(DrawMode + 1); break;
    // A new end is formed in 16 bits: a near end pushed past 32767 arrives
    // negative, and SetTubeEnds raises it to its lower limit.
    case 'W': SetTubeEnds(Wrap16(TubeFront + 10 * KeyStep), TubeBack); break;
    case 'S': SetTubeEnds(Wrap16(TubeFront - 10 * KeyStep), TubeBack); break;
    case 'E': SetTubeEnds(TubeFront, Wrap16(TubeBack + 30 * KeyStep)); break;
    case 'D': SetTubeEnds(TubeFront, Wrap16(TubeBack - 30 * KeyStep)); break;
    case 'A': WaveUp(WaveY, KeyStep); break;
    case 'Z': WaveDown(WaveY, KeyStep); break;
    case '.': WaveUp(WaveX, 1); break;
    case ',': WaveDown(WaveX, 1); break;
    case '>': WaveUp(WaveX, 10); break;
    case '<': WaveDown(WaveX, 10); break;
    case 'G':
      if (WaveShift < 9) ++WaveShift;
      break;
    case 'T':
      if (WaveShift > 0) --WaveShift;
      break;
    case '+': StepRings(1); break;
    case '-': StepRings(-1); break;
    case '8': PaletteUp(Saturation); break;
    case '2': PaletteDown(Saturation); break;
    case '6': PaletteUp(Brightness); break;
    case '4': PaletteDown(Brightness); break;
    case '*': PaletteUp(HueOffset); break;
    case '/': PaletteDown(HueOffset); break;
    case 0:
      // A key without a character: its scan code follows, and only F1 has a use.
      if (ReadKey() == ScanF1) Toggle(HelpOn);
      break;
  }
  if (Saturation == 0) Saturation = 1;
  if (Brightness == 0) Brightness = 1;
}

}  // namespace tube
