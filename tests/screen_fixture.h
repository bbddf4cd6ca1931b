// The headless screen the tests start from: every module with state back at its
// program-start values through its own Reset call, the headless front end
// opened, and one row of the mode table initialised.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/demo.h"
#include "drivers/vesa.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "screen/screen.h"
#include "system/frontend.h"

namespace fixture {

// ResetDemo takes the tube, the graphics core, the light and the keyboard with
// it; the banked driver keeps the window function it found until ResetVesa.
inline void ResetAll() {
  tube::ResetDemo();
  tube::vesa::ResetVesa();
}

// The state of a process that has just started, on the headless front end
// (which powers the adapter on).
inline void FreshHeadless() {
  ResetAll();
  tube::frontend::OpenHeadless();
}

// Closes the front end and leaves nothing behind for the next test.
inline void CloseHeadless() {
  tube::frontend::Shutdown();
  ResetAll();
}

// A fresh start with row of the mode table initialised; false if it was refused.
inline bool OpenScreen(int row) {
  FreshHeadless();
  return tube::InitGraphics(tube::ModeRow(row));
}

// Back to text mode, then CloseHeadless.
inline void CloseScreen() {
  tube::CloseGraphics();
  CloseHeadless();
}

}  // namespace fixture

// A TEST_F fixture on the screen of one row: the demo's mode (row 8) unless a
// derived fixture passes another; row 0 sets no mode and leaves InitGraphics to
// the test.
class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(int row = 8) : row_(row) {}
  void SetUp() override {
    fixture::FreshHeadless();
    if (row_ != 0) {
      ASSERT_TRUE(tube::InitGraphics(tube::ModeRow(row_))) << "row " << row_;
    }
  }
  void TearDown() override { fixture::CloseScreen(); }

 private:
  int row_;
};

// A TEST_P fixture on the screen of each row the suite is instantiated with:
// INSTANTIATE_TEST_SUITE_P(Rows, Suite, ::testing::Values(...), RowName).
class ScreenRowTest : public ScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  ScreenRowTest() : ScreenTest(GetParam()) {}
  static int Row() { return GetParam(); }
};

inline std::string RowName(const ::testing::TestParamInfo<int>& info) {
  return "Row" + std::to_string(info.param);
}
