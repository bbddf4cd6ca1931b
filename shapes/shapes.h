// Shapes drawn through the routine tables, on every screen driver and both image
// kinds: circle and ellipse outlines and fills, rectangle outlines, flood fills
// by border colour and by seed colour, the size of a text in Font, and the
// viewport set by a call. All of them clip to the current surface's clip.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace shapes {

// Where the routines below draw: the screen through ScreenOps, clipped to
// Viewport, or the image target through ImageOps, clipped to ImageTarget.Clip.
// Nothing is drawn on a surface not yet set up (no InitGraphics, no
// SetImageTarget). A 16-colour image offers only its pixel routines, so there
// every shape is drawn pixel by pixel, without line or fill styles.
enum Surface : uint8_t { OnScreen, OnImage };
extern Surface DrawSurface;  // OnScreen at program start

// The surface's clip rectangle := the box with corners (x1, y1) and (x2, y2),
// in any order, cut to the surface's bounds. False, the clip unchanged, when
// the box lies wholly outside the surface or the surface is not set up.
bool SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The outline of the box with corners (x1, y1) and (x2, y2), in any order, in
// DrawColor: its top and bottom rows and, between them, its left and right
// columns, each pixel once. Drawn with HLine and VLine, so the planar screen
// applies LinePattern (and OpaquePattern) to each side.
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Ellipses with centre (x, y) and radii rx, ry >= 0 (negative: nothing). Let
//   F(a, b) = ry² a² + rx² b² − rx² ry²  (negative inside the ellipse),
//   C(a) = the largest b >= 0 with b = 0 or F(a, b − ½) < 0  (the row nearest
//          the ellipse in column a, a midpoint on the ellipse going outward),
//   R(b) = the largest a >= 0 with a = 0 or F(a − ½, b) < 0  (likewise the
//          column nearest it in row b).
// The outline is, for a, b >= 0, the pixels (x ± a, y ± C(a)) where
// ry² a <= rx² C(a) (the ellipse flatter than 45 degrees) and (x ± R(b), y ± b)
// where ry² R(b) > rx² b (steeper), each pixel once, in DrawColor; PutPixel
// draws them, so no line style applies. With rx = 0 or ry = 0 it is the segment
// from (x − rx, y − ry) to (x + rx, y + ry). For a circle, rx = ry = r, these are
// the midpoint circle's eight octants: b = √(r² − a²) rounded, for a <= b.
void Ellipse(int16_t x, int16_t y, int16_t rx, int16_t ry);
void Circle(int16_t x, int16_t y, int16_t r);

// The filled ellipse: every pixel (x + a, y + b) with |a| <= rx, |b| <= ry and
// F(a, b) <= 0 (its centre inside or on the ellipse), in FillColor, one span of
// Bar a row, so the planar screen applies the fill pattern. With rx = 0 or
// ry = 0, the outline's segment. The outline with the same radii lies on the
// fill's edge or just outside it, with no gap between.
void FillEllipse(int16_t x, int16_t y, int16_t rx, int16_t ry);
void FillCircle(int16_t x, int16_t y, int16_t r);

// Flood fills, 4-connected, within the clip rectangle (pixels outside it are
// never read nor filled). FloodFill fills the region of pixels not of colour
// border that holds (x, y); SeedFill the region of pixels of (x, y)'s colour.
// The region is found first, with an explicit stack of spans and a map of one
// bit per pixel of the clip, both on the heap; then it is painted in FillColor,
// one Bar per span, each pixel once (fill patterns and exclusive-or apply). A
// seed outside the clip, or on the border colour, fills nothing. False, with
// nothing drawn and the heap as it was, when the heap cannot hold the work
// space (the map takes clip width × height / 8 bytes; the stack 4 bytes a span
// waiting, grown by doubling).
bool FloodFill(int16_t x, int16_t y, uint8_t border);
bool SeedFill(int16_t x, int16_t y);

// The size of the box OutText(x, y, s) covers: the sum of the advances of the
// first 255 characters (Font.Widths when Font.Proportional is 1, else 8 each,
// the advance of the linear and planar drivers and the chunky images; the VESA
// driver advances by Widths whatever Proportional holds) and the font's 16
// rows; 0 and 0 for an empty text.
uint16_t TextWidth(TextView s);
uint16_t TextHeight(TextView s);

}  // namespace shapes

}  // namespace tube
