// The graphics core: the driver kinds and the record of a screen driver, the
// screen and image routine tables and the screen's compound operations, the two
// drawing targets, the colours and styles every driver reads, and the font. The
// screen set-up (screen/screen.h, with the mode table) fills this state; the
// drivers only read it.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/image.h"
#include "graphics/types.h"

namespace tube {

enum DriverKind : uint8_t { KindPlanar = 1, KindLinear = 3, KindVesa = 5, KindNoDriver = 6 };

struct ScreenOpsTable;
struct FastOpsTable;

// A screen driver as the rest of the library meets it, one record in each
// driver's own header; a row of the mode table (screen/screen.h) points at the
// record of its kind. The screen set-up installs it and sizes the page by it,
// the shapes ask it whether the screen can be drawn on, the tools name it.
struct ScreenDriver {
  uint8_t Kind;      // the DriverKind of its rows
  const char* Name;  // "linear", "planar", "VESA banked", "no driver"
  // Assigns every slot of ops and the compound forms it has its own of (fast
  // holds the plain forms before); null for a kind without a driver, whose
  // rows InitGraphics refuses.
  void (*Install)(ScreenOpsTable& ops, FastOpsTable& fast);
  uint8_t PixelsPerByte;  // of a row: BytesPerRow is Width / PixelsPerByte
  // The display mode that a row's 8-bit mode number selects, as the driver's
  // SetMode sets it: below 100h a BIOS mode, from 100h a VBE mode.
  uint16_t (*DisplayMode)(uint8_t number);

  bool CanDraw() const { return Install != nullptr; }
};

// The record of the rows without a driver; their numbers are the library's
// own, which no mode set takes.
inline constexpr ScreenDriver NoScreenDriver = {KindNoDriver, "no driver", nullptr, 1,
                                                [](uint8_t number) -> uint16_t { return number; }};

// The record of the driver whose routines ScreenOps holds: NoScreenDriver at
// program start, then what InitGraphics last installed.
extern const ScreenDriver* InstalledDriver;

// One row of the mode table: the kind, the mode number handed to the driver's
// SetMode, the colours and the size; and the record of the row's driver.
struct ModeEntry {
  uint8_t Kind;  // DriverKind
  uint8_t Mode;  // handed to the driver's SetMode
  uint16_t Colors;
  uint16_t Width;
  uint16_t Height;
  const ScreenDriver* Driver;  // null, or NoScreenDriver: no driver
};

inline constexpr int RowOffsetCount = 801;  // rows 0 to 800

struct Target {
  uint8_t Kind;
  uint8_t Mode;
  uint16_t Colors;
  uint16_t Width;
  uint16_t Height;
  uint8_t PlaneCount;
  uint8_t* Base;
  uint8_t* Planes[4];
  uint16_t RowOffsets[RowOffsetCount];  // row i at i * BytesPerRow, kept to 16 bits
  uint32_t Size;                        // bytes of one page (screen) or one plane (image)
  uint32_t RunPos;
  uint8_t RunMask;
  Rect Bounds;
  Rect Clip;
  uint32_t BytesPerRow;
};

extern Target ScreenTarget;
extern Target ImageTarget;

// The screen target's fields under the short names the drivers use.
inline uint8_t*& TargetBase = ScreenTarget.Base;
inline uint32_t& BytesPerRow = ScreenTarget.BytesPerRow;
inline uint16_t (&RowOffsets)[RowOffsetCount] = ScreenTarget.RowOffsets;
inline Rect& Viewport = ScreenTarget.Clip;
inline Rect& ScreenRect = ScreenTarget.Bounds;
inline uint32_t& PageSize = ScreenTarget.Size;
inline uint32_t& RunPos = ScreenTarget.RunPos;
inline uint16_t& ColorCount = ScreenTarget.Colors;

extern uint8_t DrawColor;  // pixels, lines, runs, text
extern uint8_t FillColor;  // Clear, Bar, FlatTriangle
// 0 replace, 18h exclusive-or: Line, HLine, VLine and the text routines of the
// 256-colour kinds, and everything the planar hardware writes.
extern uint8_t WriteMode;

inline constexpr uint8_t WriteReplace = 0x00;
inline constexpr uint8_t WriteXor = 0x18;

// Line and fill styles; only the planar driver reads them.
extern uint16_t LinePattern;
extern uint8_t FillPattern[8];
extern uint8_t OpaquePattern;
extern uint8_t SolidFill;

struct FontRecord {
  uint8_t Glyphs[256 * 16];  // glyph c at 16 * c, row bytes top first, bit 7 leftmost
  uint8_t Widths[256];
  uint8_t Proportional;  // advance by Widths only when exactly 1
};
extern FontRecord Font;

// The slot signatures, one per operation; both routine tables are made of them.
using SetModeOp = bool (*)(uint8_t mode);
using BarOp = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
using ShadedTriangleOp = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                                  int16_t y3, uint16_t c1, uint16_t c2, uint16_t c3);
using FlatTriangleOp = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                                int16_t y3);
using UnusedOp = void (*)();
using LineOp = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
using HLineOp = void (*)(int16_t x1, int16_t x2, int16_t y);
using VLineOp = void (*)(int16_t x, int16_t y1, int16_t y2);
using ClearOp = void (*)();
using PutPixelOp = void (*)(int16_t x, int16_t y);
using GetPixelOp = uint8_t (*)(int16_t x, int16_t y);
using OutTextOp = void (*)(int16_t x, int16_t y, TextView s);
using OutCharsOp = void (*)(int16_t x, int16_t y, const uint8_t* codes, uint8_t count);
using DrawGlyphOp = void (*)(int16_t x, int16_t y, const uint8_t* rows, uint8_t height);
using PutBitmapOp = void (*)(int16_t x, int16_t y, const uint8_t* bits, uint8_t bytesPerRow,
                             uint8_t rows);
using CopyRectOp = void (*)(int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t tx, int16_t ty,
                            uint8_t sourcePage, uint8_t targetPage);
using PutImageOp = void (*)(int16_t x, int16_t y, Image* image);
using GetImageOp = Image* (*)(int16_t x, int16_t y, uint16_t w, uint16_t h);
using SetRunPosOp = void (*)(int16_t x, int16_t y);
using WriteRunOp = void (*)(uint16_t n);
using ReadNextOp = uint8_t (*)();
using BankOp = void (*)();
using PutTransparentOp = void (*)(int16_t x, int16_t y, Image* image, uint8_t transparent);
using PutStretchedOp = void (*)(int16_t x, int16_t y, uint16_t w, uint16_t h, Image* image,
                                uint16_t transparent);
using GrabImageOp = void (*)(int16_t x, int16_t y, Image* image);

// The transparent colour of a PutStretched that draws every pixel: no pixel
// value is above 255.
inline constexpr uint16_t NoTransparent = 0x100;

// The screen routine table: 22 operations in their fixed slot order, and the
// unused pair after FlatTriangle; then the sprite operations, which every kind
// serves. A screen driver's Install assigns the whole
// table at once, every slot named in order (a slot left out warns), so no slot
// keeps the routine of the driver before.
struct ScreenOpsTable {
  SetModeOp SetMode;                // switch the display into the mode
  BarOp Bar;                        // filled box, corners in any order, FillColor
  ShadedTriangleOp ShadedTriangle;  // triangle shaded between palette indices c1 to c3
  FlatTriangleOp FlatTriangle;      // filled triangle, FillColor
  UnusedOp Unused1;                 // no driver serves these two: Nothing
  UnusedOp Unused2;
  LineOp Line;            // line with both ends, DrawColor
  HLineOp HLine;          // row of pixels, ends in either order
  VLineOp VLine;          // column of pixels, ends in either order
  ClearOp Clear;          // the whole page in FillColor, unclipped
  PutPixelOp PutPixel;    // one pixel in DrawColor
  GetPixelOp GetPixel;    // a pixel's value, unclipped
  OutTextOp OutText;      // text in Font, DrawColor, top-left at (x, y)
  OutCharsOp OutChars;    // the same for count character codes
  DrawGlyphOp DrawGlyph;  // one glyph 8 pixels wide, set bits in DrawColor
  PutBitmapOp PutBitmap;  // 1-bit bitmap in DrawColor (planar only)
  CopyRectOp CopyRect;    // rectangle from page to page (planar only)
  PutImageOp PutImage;    // an image's pixels, top-left at (x, y)
  GetImageOp GetImage;    // a new image of the rectangle, owned by the caller
  SetRunPosOp SetRunPos;  // where WriteRun and ReadNext go on from
  WriteRunOp WriteRun;    // n pixels of DrawColor onwards
  ReadNextOp ReadNext;    // the pixel at the run position, then one on
  BankOp SaveBank;        // keep the VESA window position
  BankOp RestoreBank;     // and set it back
  // PutImage leaving the pixels of value transparent as the target holds them.
  PutTransparentOp PutTransparent;
  // The image drawn into the w x h rectangle at (x, y), nearest pixel: target
  // column i takes source column (2i + 1) * Width / (2w) (rows alike), the
  // source pixel under its centre; pixels of value transparent are left out
  // (NoTransparent: none). Clipped as PutImage.
  PutStretchedOp PutStretched;
  // The rectangle at (x, y) of the image's size copied into its pixels, which
  // outside the target's Bounds keep what they held (256-colour kinds; the
  // others leave it to GetImage): GetImage without the new image, for an image
  // made by NewScreenImage.
  GrabImageOp GrabImage;
};

// The image routine table: the screen's operations less SetMode, SaveBank and
// RestoreBank, for the current image target.
struct ImageOpsTable {
  BarOp Bar;
  ShadedTriangleOp ShadedTriangle;
  FlatTriangleOp FlatTriangle;
  UnusedOp Unused1;
  UnusedOp Unused2;
  LineOp Line;
  HLineOp HLine;
  VLineOp VLine;
  ClearOp Clear;
  PutPixelOp PutPixel;
  GetPixelOp GetPixel;
  OutTextOp OutText;
  OutCharsOp OutChars;
  DrawGlyphOp DrawGlyph;
  PutBitmapOp PutBitmap;
  CopyRectOp CopyRect;
  PutImageOp PutImage;
  GetImageOp GetImage;
  SetRunPosOp SetRunPos;
  WriteRunOp WriteRun;
  ReadNextOp ReadNext;
  PutTransparentOp PutTransparent;
  PutStretchedOp PutStretched;
  GrabImageOp GrabImage;
};

// The routine of a slot that a driver leaves empty: it takes the slot's
// arguments and does nothing; one with a result gives 0. Taking its address for
// a slot picks the signature: ops.PutBitmap = Nothing.
template <class Result, class... Args>
Result Nothing(Args...) {
  return Result();
}

// Both tables before a driver or an image kind is installed: every slot the
// do-nothing routine, so a program that draws before InitGraphics, or after it
// refused a row, draws nothing. An installed screen driver gives the unused pair
// the do-nothing routine as well, and an image kind leaves the slots that are
// not its own as they were.
inline constexpr ScreenOpsTable NoScreenOps = {
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
};
inline constexpr ImageOpsTable NoImageOps = {
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
    Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
};

extern ScreenOpsTable ScreenOps;
extern ImageOpsTable ImageOps;

// The screen's compound operations, beside the fixed table: each is a run of
// ScreenOps calls, and a driver may install a form of its own that sets the
// same pixels for less work. Callers call them unconditionally.
using FlatCellOp = void (*)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                            int16_t x4, int16_t y4);
using BarGridOp = void (*)(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns,
                           uint8_t rows, uint8_t first);
struct FastOpsTable {
  // A cell of two triangles on the edge p2-p3 in FillColor: FlatTriangle(p1, p2,
  // p3), then FlatTriangle(p2, p3, p4).
  FlatCellOp FlatCell;
  // columns x rows bars of w x h, left to right and then down, the first at (x,
  // y), in the colours from first on: Bar for each in turn with FillColor, which
  // then rises by one, so it ends at first + columns x rows (modulo 256).
  BarGridOp BarGrid;
};

// The plain forms, made of the ScreenOps slots; every mode starts with them.
void FlatCellByTriangles(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t x4, int16_t y4);
void BarGridByBars(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                   uint8_t first);
inline constexpr FastOpsTable DefaultFastOps = {FlatCellByTriangles, BarGridByBars};

// Filled with DefaultFastOps at program start, by ResetGraphics and by
// InitGraphics for every mode, and then by the driver that has forms of its own.
extern FastOpsTable FastOps;

// Called by FreeImage: a target whose pixels (TargetBase, or the image target's
// blocks) lie in the image's blocks is emptied like a 0 x 0 image target, so
// that the routines drawing into it draw nothing until it is pointed anew
// (SetImageTarget, InitGraphics).
void DetachTargetsFrom(const Image& image);
// Blanks the glyphs of codes 0 to 254.
void ClearFont();
// Solid lines and fills: LinePattern FFFFh, OpaquePattern 0, SolidFill 1.
void ResetStyles();

// Restores the program-start state of this module (NoScreenOps and NoImageOps,
// FastOps the plain forms, InstalledDriver NoScreenDriver, both targets without pixels and with an
// empty clip, colours, styles and font zero, then ClearFont), for tests and for tools that run the
// system more than once in one process.
void ResetGraphics();

}  // namespace tube
