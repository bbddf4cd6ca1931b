// The VESA banked 256-colour screen driver (kind 5): one byte per pixel, pages
// larger than 64 KB seen through VBE window A one 64 KB bank at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/graphics.h"

namespace vesa {

void Install(ScreenOpsTable& ops);

// The driver's state, all zero at program start.
extern uint32_t WindowFunction;  // far address of the VBE window function; 0: none known
extern uint16_t CurrentBank;     // the bank selected last
extern uint16_t BankCount;       // PageSize div 65535; Clear fills banks 0 to BankCount
extern uint16_t SavedWindow;     // window A's position kept by SaveBank
extern uint8_t VbeInfoBuffer[512];
extern uint8_t ModeInfoBuffer[256];

// Restores the program-start state above, for tests.
void ResetVesa();

// Sets window A's position to bank n through the window function.
void SelectBank(uint16_t n);
// VBE functions 4F00h and 4F01h; each returns the status word, 004Fh on success.
uint16_t GetVbeInfo(uint8_t* buffer);
uint16_t GetVbeModeInfo(uint8_t* buffer, uint16_t mode);

bool SetMode(uint8_t mode);
void Clear();
void PutPixel(int16_t x, int16_t y);
uint8_t GetPixel(int16_t x, int16_t y);
void HLine(int16_t x1, int16_t x2, int16_t y);
void VLine(int16_t x, int16_t y1, int16_t y2);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3);
void OutText(int16_t x, int16_t y, std::string_view s);
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count);
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height);
void PutImage(int16_t x, int16_t y, Image* image);
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h);
void SetRunPos(int16_t x, int16_t y);
void WriteRun(uint16_t n);
uint8_t ReadNext();
void SaveBank();
void RestoreBank();

}  // namespace vesa
