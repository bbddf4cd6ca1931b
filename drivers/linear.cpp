// Placeholder until the driver lands.
#include "drivers/linear.h"

namespace linear {
void Install(ScreenOpsTable& ops) {
  ops.SetMode = SetMode;
  ops.Clear = Clear;
  ops.Bar = Bar;
  ops.PutPixel = PutPixel;
  ops.FlatTriangle = FlatTriangle;
  ops.ShadedTriangle = ShadedTriangle;
}
bool SetMode(uint8_t) { return true; }
void Clear() {}
void PutPixel(int16_t, int16_t) {}
uint8_t GetPixel(int16_t, int16_t) { return 0; }
void HLine(int16_t, int16_t, int16_t) {}
void VLine(int16_t, int16_t, int16_t) {}
void Line(int16_t, int16_t, int16_t, int16_t) {}
void Bar(int16_t, int16_t, int16_t, int16_t) {}
bool ClipLine(int16_t&, int16_t&, int16_t&, int16_t&) { return false; }
void SetRunPos(int16_t, int16_t) {}
void WriteRun(uint16_t) {}
uint8_t ReadNext() { return 0; }
void FlatTriangle(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void ShadedTriangle(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t,
                    uint16_t) {}
void OutText(int16_t, int16_t, std::string_view) {}
void OutChars(int16_t, int16_t, const uint8_t*, uint8_t) {}
void DrawGlyph(int16_t, int16_t, const uint8_t*, uint8_t) {}
void PutImage(int16_t, int16_t, Image*) {}
Image* GetImage(int16_t, int16_t, uint16_t w, uint16_t h) { return NewImage(w, h, 8, 2); }
void AddImage(int16_t, int16_t, uint8_t, const Image*) {}
}  // namespace linear
