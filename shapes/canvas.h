// The current surface as the shapes see it: its clip and the slots that draw on
// it, chosen once a call from DrawSurface and the target's kind. Shared by the
// shapes and the flood fills; seen by no other library.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace shapes {

struct Canvas {
  Rect Clip;
  PutPixelOp Plot;  // DrawColor; null: the surface is not set up
  GetPixelOp Read;
  HLineOp Row;  // DrawColor; null on a 16-colour image: pixel by pixel
  VLineOp Column;
  BarOp Bar;  // FillColor; null on a 16-colour image: pixel by pixel

  bool Ready() const { return Plot != nullptr; }
  bool Inside(int32_t x, int32_t y) const {
    return x >= Clip.X1 && x <= Clip.X2 && y >= Clip.Y1 && y <= Clip.Y2;
  }
  // Pixel (x, y) in DrawColor when it lies inside the clip.
  void Pixel(int32_t x, int32_t y) const {
    if (Inside(x, y)) Plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  // Row y from x1 to x2 (x1 <= x2) cut to the clip, in DrawColor or FillColor.
  void Line(int32_t x1, int32_t x2, int32_t y) const;
  void Span(int32_t x1, int32_t x2, int32_t y) const;
  // Column x from y1 to y2 (y1 <= y2) cut to the clip, in DrawColor.
  void Down(int32_t x, int32_t y1, int32_t y2) const;
};

// The canvas of DrawSurface now.
Canvas CurrentCanvas();

}  // namespace shapes

}  // namespace tube
