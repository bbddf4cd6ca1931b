// The video BIOS at interrupt 10h: mode set with each mode's default palette,
// read pixel, and the VBE calls (controller and mode information, mode set,
// window control and the window function); also the adapter's power-on.
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "adapter/vga.h"
#include "system/program.h"

namespace tube {

namespace vga {

VideoMode Mode;

namespace {

// Only a front end powers the adapter on, and a runner opens the front end. A
// program that sets a graphics mode before any did draws where nothing shows
// it, so it is told once.
bool PoweredOn = false;
bool Told = false;

void TellNoScreen() {
  if (PoweredOn || Told) return;
  Told = true;
  const std::string path = ProgramPath();
  // Without printf, which the web page would otherwise link for this one line.
  const std::string line = path.substr(path.find_last_of('/') + 1) +
                           ": the library cannot show a screen without a runner: start "
                           "the program through the window runner or the capture runner\n";
  std::fputs(line.c_str(), stderr);
}

constexpr VideoMode Modes[] = {
    {0x03, ModeKind::Text, 0, 0},
    {0x0D, ModeKind::Planar, 320, 200},
    {0x0E, ModeKind::Planar, 640, 200},
    {0x10, ModeKind::Planar, 640, 350},
    {0x12, ModeKind::Planar, 640, 480},
    {0x13, ModeKind::Chunky, 320, 200},
    {0x100, ModeKind::Banked, 640, 400},
    {0x101, ModeKind::Banked, 640, 480},
    {0x102, ModeKind::Planar, 800, 600},
    {0x103, ModeKind::Banked, 800, 600},
    // The 16-colour modes past 800 x 600 keep the 64 KB planes: offsets wrap, and
    // the picture below the first 64 KB of a plane repeats the top.
    {0x104, ModeKind::Planar, 1024, 768},
    {0x105, ModeKind::Banked, 1024, 768},
    {0x106, ModeKind::Planar, 1280, 1024},
    // The VBE standard makes 112h a direct-colour mode; the library's mode table
    // lists it as 640 x 480 with 256 colours, and it is served so, banked.
    {0x112, ModeKind::Banked, 640, 480},
};
constexpr const VideoMode& TextMode = Modes[0];

constexpr uint16_t VbeFailed = 0x014F;
// C000:0100, in the video BIOS's ROM segment; FarCall knows it.
constexpr uint32_t WindowFunction = 0xC0000100;

const VideoMode* FindMode(uint16_t number) {
  for (const VideoMode& m : Modes) {
    if (m.Number == number) return &m;
  }
  return nullptr;
}

// An EGA colour is six bits rgbRGB: RGB at two thirds of full, rgb at one third.
void PutEga(uint8_t* entry, uint8_t colour) {
  for (int c = 0; c < 3; ++c) {
    const int bit = 2 - c;  // red, green, blue are bits 2, 1, 0 (and 5, 4, 3)
    entry[c] = static_cast<uint8_t>(42 * ((colour >> bit) & 1) + 21 * ((colour >> (bit + 3)) & 1));
  }
}

// Text and 16-colour modes: the 64 EGA colours, so the EGA mapping of the
// palette registers shows the 16 classic colours.
void EgaPalette(uint8_t (&rgb)[768]) {
  std::memset(rgb, 0, sizeof rgb);
  for (int e = 0; e < 64; ++e) PutEga(rgb + 3 * e, static_cast<uint8_t>(e));
}

// 256-colour modes: the 16 classic colours, a grey ramp, then nine rings of 24
// hues (three intensities, each at three saturations), then eight blacks.
void VgaPalette(uint8_t (&rgb)[768]) {
  constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  // The five levels of a ring, from the weakest channel to the strongest.
  constexpr uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  // Red's level at hue h of 24, starting from blue: up over 0-4, full to 12,
  // down to 16, off after. Green runs 8 hues behind, blue 16.
  auto step = [](int h) { return h < 4 ? h : h <= 12 ? 4 : h < 16 ? 16 - h : 0; };
  std::memset(rgb, 0, sizeof rgb);
  for (int i = 0; i < 16; ++i) PutEga(rgb + 3 * i, EgaMapping[i]);
  for (int i = 0; i < 16; ++i) std::memset(rgb + 3 * (16 + i), greys[i], 3);
  for (int ring = 0; ring < 9; ++ring) {
    for (int h = 0; h < 24; ++h) {
      uint8_t* entry = rgb + 3 * (32 + 24 * ring + h);
      entry[0] = levels[ring][step(h)];
      entry[1] = levels[ring][step((h + 16) % 24)];
      entry[2] = levels[ring][step((h + 8) % 24)];
    }
  }
}

uint8_t ReadPixel(uint16_t x, uint16_t y, uint8_t page) {
  if (x >= Mode.Width || y >= Mode.Height) return 0;
  switch (Mode.Kind) {
    case ModeKind::Planar: {
      // Pages start at the page size rounded up to a power of two.
      const uint32_t pageBytes = std::bit_ceil(Mode.Height * RowBytes(Mode));
      const uint32_t offset = page * pageBytes + y * RowBytes(Mode) + x / 8u;
      return PlanarPixel(Planes[offset % PlaneSize], 7 - x % 8);
    }
    case ModeKind::Chunky: return WindowBytes[y * Mode.Width + x];
    case ModeKind::Banked: return LinearByte(static_cast<uint32_t>(y) * Mode.Width + x);
    default: return 0;
  }
}

void Put16(uint8_t* block, int at, uint16_t value) {
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* block, int at, uint32_t value) {
  Put16(block, at, static_cast<uint16_t>(value));
  Put16(block, at + 2, static_cast<uint16_t>(value >> 16));
}

// VbeInfoBlock: only the 256 bytes every VBE caller provides are written. The
// mode list pointer stays null: there is no real-mode address to give.
void ControllerInfo(hw::Registers& r) {
  std::memset(r.buffer, 0, 256);
  std::memcpy(r.buffer, "VESA", 4);
  Put16(r.buffer, 0x04, 0x0200);       // version 2.0
  Put16(r.buffer, 0x12, MemoryBanks);  // total memory in 64 KB blocks
  r.ax = hw::VbeSuccess;
}

// ModeInfoBlock of the VBE modes (numbers from 100h).
void ModeInfo(hw::Registers& r) {
  const VideoMode* m = FindMode(r.cx);
  if (m == nullptr || m->Number < 0x100) {
    r.ax = VbeFailed;
    return;
  }
  const bool planar = m->Kind == ModeKind::Planar;
  uint8_t* block = r.buffer;
  std::memset(block, 0, 256);
  Put16(block, 0x00, 0x001B);  // supported, extended information, colour, graphics; no LFB
  block[0x02] = 0x07;          // window A: present, readable, writable
  Put16(block, 0x04, 64);      // granularity, KB
  Put16(block, 0x06, 64);      // window size, KB
  Put16(block, 0x08, 0xA000);  // window A segment
  Put32(block, hw::ModeInfoWindowFunction, WindowFunction);
  Put16(block, 0x10, static_cast<uint16_t>(RowBytes(*m)));
  Put16(block, 0x12, m->Width);
  Put16(block, 0x14, m->Height);
  block[0x16] = 8;               // character cell width
  block[0x17] = 16;              // and height
  block[0x18] = planar ? 4 : 1;  // planes
  block[0x19] = planar ? 4 : 8;  // bits per pixel
  block[0x1A] = 1;               // banks of scan lines
  block[0x1B] = planar ? 3 : 4;  // memory model: planar, packed pixel
  block[0x1E] = 1;               // reserved, 1 by the standard
  r.ax = hw::VbeSuccess;
}

void SetVbeMode(hw::Registers& r) {
  const VideoMode* m = FindMode(r.bx & 0x01FF);
  // Bit 14 asks for a linear frame buffer, which this adapter does not have.
  if ((r.bx & 0x4000) != 0 || m == nullptr) {
    r.ax = VbeFailed;
    return;
  }
  SetMode(*m, (r.bx & 0x8000) == 0);  // bit 15: keep display memory
  r.ax = hw::VbeSuccess;
}

// Window A only (BL = 0), in the banked modes: BH = 0 sets its position to DX,
// BH = 1 returns it in DX. Served for 4F05h and the window function alike.
void WindowControl(hw::Registers& r) {
  const bool set = r.bh() == 0;
  if (Mode.Kind != ModeKind::Banked || r.bl() != 0 || r.bh() > 1 || (set && r.dx >= MemoryBanks)) {
    r.ax = VbeFailed;
    return;
  }
  if (set) {
    MapWindowBank(r.dx);
  } else {
    r.dx = WindowBank;
  }
  r.ax = hw::VbeSuccess;
}

void Vbe(hw::Registers& r) {
  switch (r.al()) {
    case 0x00:
    case 0x01:
      if (r.buffer == nullptr) {
        r.ax = VbeFailed;
      } else if (r.al() == 0x00) {
        ControllerInfo(r);
      } else {
        ModeInfo(r);
      }
      break;
    case 0x02: SetVbeMode(r); break;
    case 0x05: WindowControl(r); break;
    default: break;  // AL is not 4Fh on return: not supported
  }
}

}  // namespace

void SetMode(const VideoMode& m, bool clear) {
  if (m.Kind != ModeKind::Text) TellNoScreen();
  if (clear) {
    ClearMemory();
    WindowBank = 0;
  } else {
    MapWindowBank(0);
  }
  Mode = m;
  uint8_t rgb[768];
  if (m.Kind == ModeKind::Text || m.Kind == ModeKind::Planar) {
    EgaPalette(rgb);
  } else {
    VgaPalette(rgb);
  }
  LoadDac(rgb);
  ResetGraphicsController();
  ResetSequencer();
  ResetAttribute();
}

}  // namespace vga

namespace hw {

void VideoBios(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      // Bit 7 of the mode keeps display memory.
      if (const vga::VideoMode* m = vga::FindMode(r.al() & 0x7F)) vga::SetMode(*m, r.al() < 0x80);
      break;
    case 0x0D:
      r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | vga::ReadPixel(r.cx, r.dx, r.bh()));
      break;
    case 0x4F: vga::Vbe(r); break;
    default: break;
  }
}

void FarCall(uint32_t address, Registers& r) {
  if (address == vga::WindowFunction) vga::WindowControl(r);
}

}  // namespace hw

namespace adapter {
void PowerOn(Clock clock) {
  vga::PoweredOn = true;
  vga::StartClock(clock);
  vga::Latches = 0;
  vga::SetMode(vga::TextMode, true);
}
}  // namespace adapter

}  // namespace tube
