// vga-gallery: a test card for every row of the mode table, drawn through
// ScreenOps alone, a program for the window runner. In the window Space or
// Right shows the next row, Left the one before, Escape quits; --capture DIR
// writes DIR/row-NN.png per row instead, with no window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "encoders/png_writer.h"
#include "frontends/headless/headless.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "palette/palette.h"
#include "run/options.h"
#include "run/window_runner.h"
#include "screen/screen.h"
#include "system/files.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/out_file.h"
#include "system/signals.h"

using namespace tube;

namespace {

// The stored mode number and the display mode it selects, as the row's driver
// decodes it: "12h (BIOS)", "66h (VBE 102h)", or "14h (BIOS 13h)" for a BIOS
// mode of another number.
std::string ModeName(const ModeEntry& m) {
  char text[32];
  const uint16_t number = m.Driver->DisplayMode(m.Mode);
  if (number >= 0x100) {
    std::snprintf(text, sizeof text, "%02Xh (VBE %03Xh)", m.Mode, number);
  } else if (number != m.Mode) {
    std::snprintf(text, sizeof text, "%02Xh (BIOS %02Xh)", m.Mode, number);
  } else {
    std::snprintf(text, sizeof text, "%02Xh (BIOS)", m.Mode);
  }
  return text;
}

int16_t At(double v) { return static_cast<int16_t>(std::lround(v)); }

// Colours that show on both palettes: 16-colour modes use the EGA colours as
// they are, 256-colour modes take entries the card sets itself.
struct Colors {
  bool full;  // 256 colours
  uint8_t Pick(int i) const { return static_cast<uint8_t>(full ? 64 + (i * 37) % 96 : 1 + i % 15); }
  uint8_t White() const { return 15; }
  uint8_t Ramp(int i) const { return static_cast<uint8_t>(full ? 64 + i : 9 + i % 7); }
};

// 256-colour modes: 64 to 127 a ramp from red through yellow to white, 128 to
// 159 one from blue to cyan.
void SetCardPalette() {
  for (int i = 0; i < 64; ++i) {
    uint8_t g = static_cast<uint8_t>(i < 32 ? i * 2 : 63);
    uint8_t b = static_cast<uint8_t>(i < 32 ? 0 : (i - 32) * 2);
    SetDacEntry(static_cast<uint8_t>(64 + i), 63, g, b);
  }
  for (int i = 0; i < 32; ++i)
    SetDacEntry(static_cast<uint8_t>(128 + i), 0, static_cast<uint8_t>(i * 2), 63);
}

void Label(double x, double y, const std::string& text) {
  DrawColor = 15;
  ScreenOps.OutText(At(x), At(y), text);
}

// Lines at every slope from (cx, cy), long enough to leave the screen where the
// centre is near an edge.
void Starburst(double cx, double cy, double radius, const Colors& colors) {
  for (int k = 0; k < 48; ++k) {
    double a = k * 3.14159265358979 / 24;
    DrawColor = colors.Pick(k);
    ScreenOps.Line(At(cx), At(cy), At(cx + radius * std::cos(a)), At(cy + radius * std::sin(a)));
  }
}

void Bars(double x, double y, double w, double h, const Colors& colors) {
  int rows = colors.full ? 16 : 1;
  double cw = w / 16, ch = h / rows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 16; ++c) {
      FillColor = static_cast<uint8_t>(r * 16 + c);
      ScreenOps.Bar(At(x + c * cw), At(y + r * ch), At(x + (c + 1) * cw) - 2,
                    At(y + (r + 1) * ch) - 2);
    }
  }
  // One more bar running off the right edge of the screen.
  FillColor = colors.Pick(3);
  ScreenOps.Bar(At(x + w - cw), At(y + h + 4), At(x + w * 2), At(y + h + 10));
}

void Triangles(double x, double y, double w, double h, const Colors& colors) {
  FillColor = colors.Pick(1);
  ScreenOps.FlatTriangle(At(x), At(y + h * 0.45), At(x + w * 0.45), At(y), At(x + w * 0.3),
                         At(y + h * 0.55));
  FillColor = colors.Pick(5);
  ScreenOps.FlatTriangle(At(x + w * 0.1), At(y + h * 1.4), At(x + w * 0.35), At(y + h * 0.6),
                         At(x + w * 0.5), At(y + h * 1.2));  // through the bottom edge
  ScreenOps.ShadedTriangle(At(x + w * 0.5), At(y + h * 0.05), At(x + w), At(y + h * 0.5),
                           At(x + w * 0.55), At(y + h * 0.95), colors.Ramp(0), colors.Ramp(60),
                           colors.Ramp(30));
  ScreenOps.ShadedTriangle(At(x + w * 0.48), At(y + h * 0.1), At(x + w * 0.5), At(y + h * 0.9),
                           At(x + w * 0.2), At(y + h * 0.8), colors.full ? 128 : 1,
                           colors.full ? 159 : 4, colors.full ? 140 : 2);
}

// A 32 x 24 chunky image of diagonal colour bands.
Image* MakePicture(const Colors& colors) {
  Image* m = NewImage(32, 24, 8, ImageChunky);
  if (m == nullptr) return nullptr;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) m->Data[0][y * 32 + x] = colors.Pick((x + y) / 4);
  }
  return m;
}

const uint8_t Smiley[2 * 16] = {
    0x07, 0xE0, 0x18, 0x18, 0x20, 0x04, 0x40, 0x02, 0x4C, 0x32, 0x8C, 0x31, 0x80, 0x01, 0x80, 0x01,
    0x80, 0x01, 0x90, 0x09, 0x48, 0x12, 0x47, 0xE2, 0x20, 0x04, 0x18, 0x18, 0x07, 0xE0, 0x00, 0x00,
};

void Images(double x, double y, const Colors& colors, bool planar) {
  Label(x, y, "images");
  Image* picture = MakePicture(colors);
  ScreenOps.PutImage(At(x), At(y + 16), picture);
  FreeImage(picture);
  if (!planar) return;
  // The bitmap, a latch copy of it, and a grab of the picture put back at
  // another bit offset.
  DrawColor = 14;
  ScreenOps.PutBitmap(At(x + 40), At(y + 20), Smiley, 2, 16);
  int16_t bx = At(x + 40), by = At(y + 20);
  ScreenOps.CopyRect(static_cast<int16_t>(bx & ~7), by, 24, 16,
                     static_cast<int16_t>((bx & ~7) + 32), by, 0, 0);
  Image* grab = ScreenOps.GetImage(At(x), At(y + 16), 32, 24);
  ScreenOps.PutImage(At(x + 3), At(y + 42), grab);
  FreeImage(grab);
}

// Sequential access: the picture's row read back with ReadNext, pixel by pixel,
// and written out again as runs.
void Runs(double x, double y, double w, const Colors& colors) {
  Label(x, y, "runs");
  int16_t left = At(x), width = At(w);
  for (int r = 0; r < 16; ++r) {
    DrawColor = colors.Pick(r);
    ScreenOps.SetRunPos(left, At(y + 18 + r));
    ScreenOps.WriteRun(static_cast<uint16_t>(width / 2));
    DrawColor = colors.Pick(r + 7);
    ScreenOps.WriteRun(static_cast<uint16_t>(width / 2));
  }
  ScreenOps.SetRunPos(left, At(y + 18));
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (uint8_t& v : row) v = ScreenOps.ReadNext();
  for (int r = 0; r < 6; ++r) {
    ScreenOps.SetRunPos(left, At(y + 38 + r));
    for (uint8_t v : row) {
      DrawColor = v;
      ScreenOps.WriteRun(1);
    }
  }
}

void DrawCard(int row, const ModeEntry& m) {
  // The planes of the two largest 16-colour modes hold 64 KB each: the rows past
  // that repeat the top ones, so the card and its viewport keep to the rows that
  // can be reached.
  uint32_t reachable = hw::WindowSize / BytesPerRow;
  bool wraps = m.Kind == KindPlanar && m.Height > reachable;
  const double W = m.Width, H = wraps ? reachable : m.Height;
  if (wraps) Viewport.Y2 = static_cast<int16_t>(reachable - 1);  // nothing drawn wraps round
  Colors colors{m.Colors == 256};
  if (colors.full) SetCardPalette();

  DrawColor = colors.White();
  ScreenOps.HLine(0, At(W - 1), At(H - 1));
  ScreenOps.VLine(At(W - 1), 0, At(H - 1));

  Starburst(W * 0.13, H * 0.2, W * 0.2, colors);  // off the left and top edges
  Starburst(W * 0.9, H * 0.86, W * 0.2, colors);  // off the right and bottom edges

  char title[96];
  std::snprintf(title, sizeof title, "Row %d: %d x %d, %d colours", row, m.Width, m.Height,
                m.Colors);
  Label(W * 0.34, 2, title);
  std::snprintf(title, sizeof title, "%s, mode %s", m.Driver->Name, ModeName(m).c_str());
  Label(W * 0.34, 18, title);
  if (wraps) {
    std::snprintf(title, sizeof title, "rows from %u on repeat the top: 64 KB planes", reachable);
    Label(W * 0.42, H * 0.5 + 32, title);
  }

  Bars(W * 0.34, 38, W * 0.62, H * 0.28, colors);
  Triangles(W * 0.02, H * 0.48, W * 0.36, H * 0.45, colors);

  Label(W * 0.42, H * 0.5, "The quick brown fox jumps over the lazy dog.");
  DrawColor = colors.Pick(4);
  ScreenOps.OutText(At(W * 0.42), At(H * 0.5 + 16),
                    "0123456789 (clipped at the right edge) ->->->");
  DrawColor = colors.Pick(9);
  ScreenOps.OutText(At(W - 60), At(H * 0.5 + 32), "off the edge");

  // Below the three text lines, whose third is "off the edge" at the right.
  const double below = std::max(H * 0.62, H * 0.5 + 32);
  Images(W * 0.42, below, colors, m.Kind == KindPlanar);
  if (m.Kind != KindPlanar) Runs(W * 0.42 + 80, below, W * 0.2, colors);
}

constexpr const char* Name = "vga-gallery";

// The rows without a driver, named once: "rows 14 to 18".
std::string RowsWithoutDriver() {
  int first = 0, last = 0;
  std::string rows;
  auto flush = [&] {
    if (first == 0) return;
    if (!rows.empty()) rows += ", ";
    rows += first == last ? std::to_string(first)
                          : std::to_string(first) + " to " + std::to_string(last);
    first = 0;
  };
  for (int row = 1; row <= ModeRows; ++row) {
    if (ModeRow(row).Driver->CanDraw()) {
      flush();
    } else if (first == 0) {
      first = last = row;
    } else {
      last = row;
    }
  }
  flush();
  return rows;
}

// Sets the row's mode and draws its card; false for a row without a driver.
bool ShowRow(int row) {
  const ModeEntry& m = ModeRow(row);
  if (!InitGraphics(m)) return false;
  DrawCard(row, m);
  return true;
}

// --capture DIR, with no window: DIR itself is made when missing, but not the
// folders above it, so that a mistyped path fails here instead of growing a
// tree somewhere unexpected. The folder without the slashes it may end in.
std::string CaptureFolder(const std::string& dir) {
  const size_t end = dir.find_last_not_of("\\/");
  return end == std::string::npos ? dir.substr(0, 1) : dir.substr(0, end + 1);
}

std::string CardName(int row) {
  const std::string number = std::to_string(row);
  return "row-" + std::string(number.size() < 2 ? "0" : "") + number + ".png";
}

std::string CardPath(const std::string& folder, int row) {
  return folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + CardName(row);
}

// The check of --capture DIR before any card is drawn: DIR is a folder whose
// every card can be written, or nothing yet, in a folder that is there.
std::string CaptureProblem(const std::string& dir) {
  const std::string folder = CaptureFolder(dir);
  const std::string problem = FileProblem(folder);
  if (problem == "is a directory") {
    for (int row = 1; row <= ModeRows; ++row) {
      if (ModeRow(row).Kind == KindNoDriver) continue;
      const std::string card = CardPath(folder, row);
      if (const std::string why = OutOpenProblem(card); !why.empty()) {
        return "--capture " + dir + ": " + card + ": " + why;
      }
    }
    return "";
  }
  // A file, a device or a FIFO is no folder to write into, nor can one be made
  // there; nor through a link to nothing.
  if (problem != "not found") return "--capture " + dir + ": not a directory";
  if (const std::string link = OutPathProblem(folder); !link.empty()) {
    return "--capture " + dir + ": " + link;
  }
  const size_t cut = folder.find_last_of("\\/");
  const std::string parent = cut == std::string::npos ? "."
                             : cut == 0               ? folder.substr(0, 1)
                                                      : folder.substr(0, cut);
  if (FileProblem(parent) != "is a directory") {
    return "cannot make " + folder + ": its parent folder " + parent + " does not exist";
  }
  return "";
}

// The cards, one file each, each whole once written; a stop signal ends the
// run between two cards.
int Capture(const std::string& dir) {
  const std::string folder = CaptureFolder(dir);
  if (FileProblem(folder) != "is a directory") {
    if (std::string why; !MakeFolder(folder, why)) {
      std::fprintf(stderr, "%s: cannot make %s: %s\n", Name, folder.c_str(), why.c_str());
      return 1;
    }
  }
  frontend::OpenHeadless();
  int code = 0;
  std::string last;  // the last card written
  for (int row = 1; row <= ModeRows; ++row) {
    if (const int signal = StopSignal(); signal != 0) {
      std::fprintf(stderr, "%s: stopped by %s %s\n", Name, SignalName(signal),
                   last.empty()
                       ? "before the first card"
                       : ("after " + last + "; the cards after it were not written").c_str());
      code = 128 + signal;
      break;
    }
    if (!ShowRow(row)) continue;
    uint32_t w = adapter::PictureWidth(), h = adapter::PictureHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    adapter::RenderPicture(pixels.data(), w);
    std::string why;
    // The cards after a failed one would fail for the same reason.
    if (!WritePng(CardPath(folder, row), pixels.data(), w, h, why)) {
      std::fprintf(stderr, "%s: %s\n", Name, why.c_str());
      code = 1;
      break;
    }
    last = CardName(row);
  }
  CloseGraphics();
  frontend::Shutdown();
  return code;
}

// +1 for Space or Right, -1 for Left, 0 for Escape; other keys are ignored.
int ReadMove() {
  for (;;) {
    uint8_t key = ReadKey();
    if (key == KeyEscape) return 0;
    if (key == ' ') return 1;
    if (key != 0) continue;
    uint8_t scan = ReadKey();
    if (scan == ScanRight) return 1;
    if (scan == ScanLeft) return -1;
  }
}

// The cards in the window the runner opened, in the font it loaded.
int Browse(int, char**, void*) {
  int row = 1, step = 1;
  for (int tries = 0; tries < ModeRows;) {
    if (!ShowRow(row)) {
      // On past a row without a driver, in the direction of travel.
      ++tries;
      row = (row - 1 + step + ModeRows) % ModeRows + 1;
      continue;
    }
    tries = 0;
    WaitRetrace();  // the window shows the card at the retrace
    step = ReadMove();
    if (step == 0) break;
    row = (row - 1 + step + ModeRows) % ModeRows + 1;
  }
  CloseGraphics();
  return 0;
}

constexpr const char* Summary =
    "A test card for each row of the mode table that has a driver, drawn through\n"
    "the screen routines alone, in a window.";
constexpr const char* Keys =
    "keys:\n"
    "  Space, Right  the next row\n"
    "  Left          the row before\n"
    "  Esc           quit; closing the window does the same\n"
    "  F12           save a screenshot in the current directory\n";

std::string CaptureDir;
const options::Option GalleryOptions[] = {
    {.name = "--capture",
     .arg = "DIR",
     .help = "no window: write DIR/row-NN.png for every card and end\n"
             "(DIR is made if missing, the folders above it are not; a card\n"
             "already there is replaced, not written through)",
     .value = &CaptureDir,
     .check = CaptureProblem,
     .instead = Capture},
};

}  // namespace

int main(int argc, char** argv) {
  std::string notes = Keys;
  if (const std::string rows = RowsWithoutDriver(); !rows.empty())
    notes.append("\nRows ").append(rows).append(" have no driver and are left out.\n");
  const run::Program gallery = {
      .name = Name,
      .version = run::LibraryVersion,
      .title = "VGA gallery",
      .summary = Summary,
      .notes = notes.c_str(),
      .options = GalleryOptions,
      .frameName = "card",
      .withoutScreen = "or use --capture DIR to write the cards as PNG files",
      .main = Browse,
  };
  return run::RunInWindow(argc, argv, gallery);
}
