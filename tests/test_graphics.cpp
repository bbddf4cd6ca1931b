// The graphics core: mode table, InitGraphics figures, image records, utilities.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/utils.h"

TEST(Utilities, IntToStr) { EXPECT_EQ(IntToStr(255).View(), "255"); }
