// The shapes' surface, the viewport call, rectangle outlines, ellipses and
// circles by the integer midpoint method, and the text measures.
#include "shapes/shapes.h"

#include <algorithm>

#include "shapes/canvas.h"

namespace tube {

namespace shapes {

Surface DrawSurface = OnScreen;

namespace {

Target& SurfaceTarget() { return DrawSurface == OnImage ? ImageTarget : ScreenTarget; }

// A surface is set up once InitGraphics has installed a driver that draws, or
// SetImageTarget has given the image target a kind.
bool SetUp() {
  if (DrawSurface == OnImage)
    return ImageTarget.Kind == ImageChunky || ImageTarget.Kind == ImagePlanar;
  return InstalledDriver->CanDraw();
}

Rect Meet(const Rect& a, const Rect& b) {
  return {std::max(a.X1, b.X1), std::max(a.Y1, b.Y1), std::min(a.X2, b.X2), std::min(a.Y2, b.Y2)};
}

}  // namespace

Canvas CurrentCanvas() {
  Canvas c{};
  if (!SetUp()) return c;
  const Target& t = SurfaceTarget();
  // The clip is kept within the bounds even if a caller set it wider by hand:
  // the flood fills read every pixel of it.
  c.Clip = Meet(t.Clip, t.Bounds);
  if (DrawSurface == OnScreen) {
    c = {c.Clip,          ScreenOps.PutPixel, ScreenOps.GetPixel,
         ScreenOps.HLine, ScreenOps.VLine,    ScreenOps.Bar};
  } else if (ImageTarget.Kind == ImageChunky) {
    c = {c.Clip,         ImageOps.PutPixel, ImageOps.GetPixel,
         ImageOps.HLine, ImageOps.VLine,    ImageOps.Bar};
  } else {
    // A 16-colour image fills only its pixel slots: the others may hold another
    // kind's routines.
    c = {c.Clip, ImageOps.PutPixel, ImageOps.GetPixel, nullptr, nullptr, nullptr};
  }
  return c;
}

void Canvas::Line(int32_t x1, int32_t x2, int32_t y) const {
  if (y < Clip.Y1 || y > Clip.Y2) return;
  x1 = std::max<int32_t>(x1, Clip.X1);
  x2 = std::min<int32_t>(x2, Clip.X2);
  if (x1 > x2) return;
  if (Row != nullptr) {
    Row(static_cast<int16_t>(x1), static_cast<int16_t>(x2), static_cast<int16_t>(y));
    return;
  }
  for (int32_t x = x1; x <= x2; ++x) Plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void Canvas::Span(int32_t x1, int32_t x2, int32_t y) const {
  if (y < Clip.Y1 || y > Clip.Y2) return;
  x1 = std::max<int32_t>(x1, Clip.X1);
  x2 = std::min<int32_t>(x2, Clip.X2);
  if (x1 > x2) return;
  if (Bar != nullptr) {
    const auto row = static_cast<int16_t>(y);
    Bar(static_cast<int16_t>(x1), row, static_cast<int16_t>(x2), row);
    return;
  }
  // Pixel by pixel in FillColor, through the only colour PutPixel takes.
  const uint8_t draw = DrawColor;
  DrawColor = FillColor;
  for (int32_t x = x1; x <= x2; ++x) Plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
  DrawColor = draw;
}

void Canvas::Down(int32_t x, int32_t y1, int32_t y2) const {
  if (x < Clip.X1 || x > Clip.X2) return;
  y1 = std::max<int32_t>(y1, Clip.Y1);
  y2 = std::min<int32_t>(y2, Clip.Y2);
  if (y1 > y2) return;
  if (Column != nullptr) {
    Column(static_cast<int16_t>(x), static_cast<int16_t>(y1), static_cast<int16_t>(y2));
    return;
  }
  for (int32_t y = y1; y <= y2; ++y) Plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool SetViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!SetUp()) return false;
  Target& t = SurfaceTarget();
  const Rect box =
      Meet({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, t.Bounds);
  if (box.X1 > box.X2 || box.Y1 > box.Y2) return false;
  t.Clip = box;
  return true;
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const Canvas c = CurrentCanvas();
  if (!c.Ready()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  c.Line(x1, x2, y1);
  if (y2 == y1) return;
  c.Line(x1, x2, y2);
  c.Down(x1, y1 + 1, y2 - 1);
  if (x2 != x1) c.Down(x2, y1 + 1, y2 - 1);
}

namespace {

// The pixels (x ± a, y ± b) of a quarter's pixel (a, b), each once.
void Mirror(const Canvas& c, int32_t x, int32_t y, int32_t a, int32_t b) {
  c.Pixel(x + a, y + b);
  if (a != 0) c.Pixel(x - a, y + b);
  if (b != 0) c.Pixel(x + a, y - b);
  if (a != 0 && b != 0) c.Pixel(x - a, y - b);
}

}  // namespace

void Ellipse(int16_t x, int16_t y, int16_t rx, int16_t ry) {
  const Canvas c = CurrentCanvas();
  if (!c.Ready() || rx < 0 || ry < 0) return;
  if (rx == 0 || ry == 0) {
    for (int32_t a = 0; a <= rx; ++a) {
      for (int32_t b = 0; b <= ry; ++b) Mirror(c, x, y, a, b);
    }
    return;
  }
  // The midpoint tests F(a, b − ½) < 0 and F(a − ½, b) < 0 in whole numbers:
  // 4F(a, b − ½) = 4G + rx² with G = ry² a² + rx² (b² − b) − rx² ry², and since
  // a square is 0 or 1 modulo 4, F < 0 exactly when G < −(rx² div 4). Each
  // walk keeps its G up to date as a and b step; 64 bits hold every term.
  const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;

  // From the top, a column at a time, while the ellipse is flatter than 45°.
  int64_t a = 0, b = ry;
  int64_t g = rx2 * (b * b - b) - rx2 * ry2;
  for (;;) {
    while (b > 0 && g >= -(rx2 / 4)) {
      g -= 2 * rx2 * (b - 1);
      --b;
    }
    if (ry2 * a > rx2 * b) break;
    Mirror(c, x, y, static_cast<int32_t>(a), static_cast<int32_t>(b));
    g += ry2 * (2 * a + 1);
    ++a;
  }

  // From the side, a row at a time, while it is steeper.
  a = rx;
  b = 0;
  int64_t h = ry2 * (a * a - a) - rx2 * ry2;
  for (;;) {
    while (a > 0 && h >= -(ry2 / 4)) {
      h -= 2 * ry2 * (a - 1);
      --a;
    }
    if (ry2 * a <= rx2 * b) break;
    Mirror(c, x, y, static_cast<int32_t>(a), static_cast<int32_t>(b));
    h += rx2 * (2 * b + 1);
    ++b;
  }
}

void Circle(int16_t x, int16_t y, int16_t r) { Ellipse(x, y, r, r); }

void FillEllipse(int16_t x, int16_t y, int16_t rx, int16_t ry) {
  const Canvas c = CurrentCanvas();
  if (!c.Ready() || rx < 0 || ry < 0) return;
  const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
  // Row b's half width a is the largest with F(a, b) <= 0; it only shrinks as b
  // grows. k is F(a, b), kept up to date.
  int32_t a = rx;
  int64_t k = 0;
  for (int32_t b = 0; b <= ry; ++b) {
    while (a > 0 && k > 0) {
      k -= ry2 * (2 * int64_t{a} - 1);
      --a;
    }
    c.Span(x - a, x + a, y + b);
    if (b != 0) c.Span(x - a, x + a, y - b);
    k += rx2 * (2 * int64_t{b} + 1);
  }
}

void FillCircle(int16_t x, int16_t y, int16_t r) { FillEllipse(x, y, r, r); }

uint16_t TextWidth(TextView s) {
  const size_t n = std::min<size_t>(s.size(), 255);
  uint16_t width = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto code = static_cast<uint8_t>(s[i]);
    width = static_cast<uint16_t>(width + (Font.Proportional == 1 ? Font.Widths[code] : 8));
  }
  return width;
}

uint16_t TextHeight(TextView s) { return s.empty() ? 0 : 16; }

}  // namespace shapes

}  // namespace tube
