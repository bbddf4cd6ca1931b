// The linear 256-colour screen driver (kind 3): one byte per pixel, the page in
// one block addressed from TargetBase, so it draws into any block laid out like
// the screen. The demo calls several of these directly.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/graphics.h"

namespace linear {

void Install(ScreenOpsTable& ops);

bool SetMode(uint8_t mode);
void Clear();
void PutPixel(int16_t x, int16_t y);
uint8_t GetPixel(int16_t x, int16_t y);
void HLine(int16_t x1, int16_t x2, int16_t y);
void VLine(int16_t x, int16_t y1, int16_t y2);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Line's clipper against Viewport (raster::ClipLine).
bool ClipLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
void SetRunPos(int16_t x, int16_t y);
void WriteRun(uint16_t n);
uint8_t ReadNext();

void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3);

void OutText(int16_t x, int16_t y, std::string_view s);
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count);
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height);
void PutImage(int16_t x, int16_t y, Image* image);
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h);
// Adds the image's pixels into the target, (s & mask) + (d & mask) saturating
// at 63, keeping the target's top two bits. No table slot: called directly.
void AddImage(int16_t x, int16_t y, uint8_t mask, const Image* image);

}  // namespace linear
