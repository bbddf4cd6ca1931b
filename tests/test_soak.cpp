// A long run of the demo on the headless front end with a random key stream:
// after every pass the parameters stay within the limits the keys promise and
// the heap in use stays flat. TUBE_SOAK_PASSES sets the length (make soak).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/demo.h"
#include "system/heap.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "tests/screen_fixture.h"
#include "tube/tube.h"

using namespace tube;

namespace {

uint32_t SoakPasses() {
  const char* text = std::getenv("TUBE_SOAK_PASSES");
  return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 3000;
}

// One key of the stream: a character, or 0 and a scan code.
struct Key {
  uint8_t code;
  bool extended;
};

std::vector<Key> KeyPool() {
  std::vector<Key> pool;
  for (char c : std::string("\tPpCcMm1WwSsEeDdAaZz.,<>GgTt+-8264*/")) {
    pool.push_back({static_cast<uint8_t>(c), false});
  }
  for (char c : std::string("xyQq0579 ;[]\r")) pool.push_back({static_cast<uint8_t>(c), false});
  for (uint8_t scan : {uint8_t{59}, uint8_t{60}, uint8_t{68}, uint8_t{72}, uint8_t{75}, uint8_t{77},
                       uint8_t{80}, uint8_t{83}}) {
    pool.push_back({scan, true});
  }
  pool.push_back({0, false});   // a lone 0 with no scan code after it
  pool.push_back({59, false});  // ";" without the 0 before it
  return pool;
}

void ExpectInvariants(uint32_t pass) {
  SCOPED_TRACE("pass " + std::to_string(pass));
  ASSERT_GE(TubeFront, 30);
  ASSERT_GE(TubeBack, TubeFront);
  ASSERT_GE(RingCount, 3);
  ASSERT_LE(RingCount, 44);
  ASSERT_EQ(AngleStep, 512 / RingCount);
  ASSERT_GE(Saturation, 1);
  ASSERT_GE(Brightness, 1);
  ASSERT_GE(HueOffset, 1);
  ASSERT_LE(WaveShift, 9);
  ASSERT_LE(DrawMode, 3);
}

// The phase is held to the spacing by UpdateTube; a key handled later in the
// pass may shrink the spacing until the next update, so this is checked when
// the frame is shown, before the key.
void CheckPhase(void* phaseOutOfStep, uint32_t) {
  if (!(TubePhase <= RingSpacing || TubePhase == 0)) *static_cast<bool*>(phaseOutOfStep) = true;
}

TEST(Soak, RandomKeysKeepEveryParameterInItsLimitsAndTheHeapFlat) {
  fixture::FreshHeadless();
  SetProgramDirectory(TUBE_BIN_DIR);
  StartDemo();

  const std::vector<Key> pool = KeyPool();
  std::mt19937 random(19950101);
  const uint32_t passes = SoakPasses();
  bool phaseOutOfStep = false;
  const DemoHooks hooks = {CheckPhase, nullptr, &phaseOutOfStep};
  uint32_t heapAfterWarmUp = 0;
  for (uint32_t pass = 1; pass <= passes; ++pass) {
    if (KeysWaiting() == 0 && random() % 4 != 0) {
      const Key& key = pool[random() % pool.size()];
      if (key.extended) {
        PushExtendedKey(key.code);
      } else {
        PushKey(key.code);
      }
    }
    ASSERT_TRUE(RunPass(&hooks)) << "the demo stopped at pass " << pass;
    ASSERT_FALSE(phaseOutOfStep) << "TubePhase " << TubePhase << " RingSpacing " << RingSpacing
                                 << " at pass " << pass;
    ExpectInvariants(pass);
    if (pass == 1000) heapAfterWarmUp = HeapInUse();
    if (pass > 1000) {
      ASSERT_EQ(HeapInUse(), heapAfterWarmUp) << "pass " << pass;
    }
    if (::testing::Test::HasFatalFailure()) break;
  }
  StopDemo();
  fixture::CloseHeadless();
}

}  // namespace
