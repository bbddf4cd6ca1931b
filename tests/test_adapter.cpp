// The emulated display adapter: graphics controller, DAC, attribute controller,
// the video BIOS and VBE, the window over banked memory, the picture and the
// virtual retrace clock.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"

using namespace tube;

namespace {

using Planes = std::array<uint8_t, 4>;

void Out(uint16_t port, uint8_t value) { hw::OutPort(port, value); }

void Gc(uint8_t index, uint8_t value) {
  Out(hw::GraphicsIndex, index);
  Out(hw::GraphicsData, value);
}

uint8_t GcValue(uint8_t index) {
  Out(hw::GraphicsIndex, index);
  return hw::InPort(hw::GraphicsData);
}

void MapMask(uint8_t mask) {
  Out(hw::SequencerIndex, hw::SeqMapMask);
  Out(hw::SequencerData, mask);
}

hw::Registers Bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                   uint8_t* buffer = nullptr) {
  hw::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.buffer = buffer;
  hw::VideoBios(r);
  return r;
}

// BIOS modes below 100h, VBE modes from 100h.
void SetMode(uint16_t mode) {
  if (mode < 0x100) {
    Bios(mode);
  } else {
    ASSERT_EQ(Bios(0x4F02, mode).ax, hw::VbeSuccess) << "mode " << mode;
  }
}

void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  Out(hw::DacWriteIndex, index);
  Out(hw::DacData, red);
  Out(hw::DacData, green);
  Out(hw::DacData, blue);
}

// Stores one byte per plane at offset with the registers of a fresh mode set
// (write mode 0, replace, bit mask FFh), then opens every plane again.
void PutPlanes(uint16_t offset, const Planes& bytes) {
  for (int p = 0; p < 4; ++p) {
    MapMask(static_cast<uint8_t>(1 << p));
    hw::WriteDisplay(offset, bytes[p]);
  }
  MapMask(0x0F);
}

// Reads the four planes at offset in read mode 0; leaves read mode 0 set.
Planes GetPlanes(uint16_t offset) {
  Planes bytes;
  Gc(hw::GcMode, 0x00);
  for (int p = 0; p < 4; ++p) {
    Gc(hw::GcReadMap, static_cast<uint8_t>(p));
    bytes[p] = hw::ReadDisplay(offset);
  }
  return bytes;
}

std::string Show(const Planes& b) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
  return text;
}

// Paints one pixel of a 16-colour mode as the planar driver does: write mode 2
// through a one-bit Bit Mask, after a read that loads the latches.
void PutPixel16(uint16_t x, uint16_t y, uint8_t colour, uint16_t rowBytes) {
  const uint16_t offset = static_cast<uint16_t>(y * rowBytes + x / 8);
  Gc(hw::GcMode, 0x02);
  Gc(hw::GcBitMask, static_cast<uint8_t>(0x80 >> (x % 8)));
  hw::ReadDisplay(offset);
  hw::WriteDisplay(offset, colour);
  Gc(hw::GcMode, 0x00);
  Gc(hw::GcBitMask, 0xFF);
}

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels(size_t{adapter::PictureWidth()} * adapter::PictureHeight(), 0xDEADu);
  adapter::RenderPicture(pixels.data(), adapter::PictureWidth());
  return pixels;
}

int HookCalls;
uint64_t CountSeenByHook;
void CountingHook() {
  ++HookCalls;
  CountSeenByHook = adapter::RetraceCount();
}

class Adapter : public ::testing::Test {
 protected:
  void SetUp() override {
    adapter::SetRetraceHook(nullptr);
    adapter::PowerOn(adapter::Clock::Virtual);
    HookCalls = 0;
    CountSeenByHook = 0;
  }
  void TearDown() override { adapter::SetRetraceHook(nullptr); }
};

// The latches every write row starts from, one byte per plane.
constexpr Planes Latched = {0xCC, 0xAA, 0xF0, 0x0F};

TEST_F(Adapter, WritesFollowTheWriteModeFunctionMasksAndSetReset) {
  struct Row {
    const char* name;
    uint8_t mode, function, rotate, setReset, enable, bitMask, mapMask, value;
    Planes expect;
  };
  // Mode 2 takes the colour from the low four bits and does not rotate; mode 3
  // ANDs the rotated byte into the bit mask and ignores Enable Set/Reset.
  const Row rows[] = {
      {"mode 0 replace", 0, 0, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
      {"mode 0 and", 0, 1, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0x0C, 0x28, 0x30, 0x0C}},
      {"mode 0 or", 0, 2, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xFC, 0xBE, 0xFC, 0x3F}},
      {"mode 0 xor", 0, 3, 0, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xF0, 0x96, 0xCC, 0x33}},
      {"mode 0 rotate 1 wraps bit 0", 0, 0, 1, 0x0, 0x0, 0xFF, 0xF, 0x81, {0xC0, 0xC0, 0xC0, 0xC0}},
      {"mode 0 rotate 4", 0, 0, 4, 0x0, 0x0, 0xFF, 0xF, 0x3A, {0xA3, 0xA3, 0xA3, 0xA3}},
      {"mode 0 bit mask", 0, 0, 0, 0x0, 0x0, 0xF0, 0xF, 0x3C, {0x3C, 0x3A, 0x30, 0x3F}},
      {"mode 0 map mask", 0, 0, 0, 0x0, 0x0, 0xFF, 0x5, 0x3C, {0x3C, 0xAA, 0x3C, 0x0F}},
      {"mode 0 set/reset", 0, 0, 0, 0x5, 0x3, 0xFF, 0xF, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
      {"mode 0 set/reset xor", 0, 3, 0, 0xF, 0xF, 0x0F, 0xF, 0x00, {0xC3, 0xA5, 0xFF, 0x00}},
      {"mode 1 stores the latches", 1, 3, 2, 0xF, 0xF, 0x00, 0xF, 0x5A, {0xCC, 0xAA, 0xF0, 0x0F}},
      {"mode 2 replace", 2, 0, 0, 0x0, 0x0, 0xFF, 0xF, 0x05, {0xFF, 0x00, 0xFF, 0x00}},
      {"mode 2 and", 2, 1, 0, 0x0, 0x0, 0xFF, 0xF, 0x05, {0xCC, 0x00, 0xF0, 0x00}},
      {"mode 2 or", 2, 2, 0, 0x0, 0x0, 0xFF, 0xF, 0x09, {0xFF, 0xAA, 0xF0, 0xFF}},
      {"mode 2 xor", 2, 3, 0, 0x0, 0x0, 0xFF, 0xF, 0x06, {0xCC, 0x55, 0x0F, 0x0F}},
      {"mode 2 unrotated", 2, 0, 2, 0x0, 0x0, 0x3C, 0xF, 0xFA, {0xC0, 0xBE, 0xC0, 0x3F}},
      {"mode 2 map mask", 2, 0, 0, 0x0, 0x0, 0xFF, 0x9, 0x0F, {0xFF, 0xAA, 0xF0, 0xFF}},
      {"mode 3 replace", 3, 0, 0, 0x9, 0x0, 0xFF, 0xF, 0x3C, {0xFC, 0x82, 0xC0, 0x3F}},
      {"mode 3 rotated, masked", 3, 0, 2, 0xF, 0x0, 0x0F, 0xF, 0xF0, {0xCC, 0xAE, 0xFC, 0x0F}},
      {"mode 3 and", 3, 1, 0, 0x3, 0xF, 0xFF, 0xF, 0xFF, {0xCC, 0xAA, 0x00, 0x00}},
      {"mode 3 or", 3, 2, 0, 0x4, 0x0, 0xFF, 0xF, 0x0F, {0xCC, 0xAA, 0xFF, 0x0F}},
      {"mode 3 xor", 3, 3, 0, 0xF, 0x0, 0xFF, 0xF, 0xFF, {0x33, 0x55, 0x0F, 0xF0}},
  };
  constexpr uint16_t offset = 0x1234;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetMode(0x12);
    PutPlanes(offset, Latched);
    hw::ReadDisplay(offset);  // loads the latches
    Gc(hw::GcSetReset, r.setReset);
    Gc(hw::GcEnableSetReset, r.enable);
    Gc(hw::GcRotateFunction, static_cast<uint8_t>(r.rotate | r.function << 3));
    Gc(hw::GcMode, r.mode);
    Gc(hw::GcBitMask, r.bitMask);
    MapMask(r.mapMask);
    hw::WriteDisplay(offset, r.value);
    EXPECT_EQ(Show(GetPlanes(offset)), Show(r.expect));
    EXPECT_EQ(Show(GetPlanes(offset + 1)), Show({0, 0, 0, 0})) << "the next byte";
  }
}

TEST_F(Adapter, LatchesComeFromTheLastReadInEitherReadMode) {
  SetMode(0x12);
  PutPlanes(100, Latched);
  PutPlanes(200, {0x11, 0x22, 0x33, 0x44});
  Gc(hw::GcMode, 0x01);  // write mode 1
  Gc(hw::GcBitMask, 0x00);
  hw::ReadDisplay(100);
  hw::WriteDisplay(300, 0xFF);
  hw::ReadDisplay(200);
  hw::WriteDisplay(301, 0x00);
  Gc(hw::GcMode, 0x09);  // read mode 1 loads them as well
  hw::ReadDisplay(100);
  MapMask(0x6);
  hw::WriteDisplay(302, 0x00);
  MapMask(0xF);
  EXPECT_EQ(Show(GetPlanes(300)), Show(Latched));
  EXPECT_EQ(Show(GetPlanes(301)), Show({0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(Show(GetPlanes(302)), Show({0x00, 0xAA, 0xF0, 0x00}));
}

TEST_F(Adapter, ReadsReturnAPlaneOrAColourCompare) {
  // Left to right the eight pixels of the byte are colours 7 5 6 4 B 9 A 8.
  SetMode(0x12);
  PutPlanes(500, Latched);
  struct Row {
    const char* name;
    uint8_t mode, readMap, compare, care, expect;
  };
  const Row rows[] = {
      {"plane 0", 0x00, 0, 0, 0, 0xCC},
      {"plane 1", 0x00, 1, 0, 0, 0xAA},
      {"plane 2", 0x00, 2, 0, 0, 0xF0},
      {"plane 3", 0x00, 3, 0, 0, 0x0F},
      {"read mode 1 keeps the write mode bits apart", 0x0B, 0, 0x7, 0xF, 0x80},
      {"colour B", 0x08, 0, 0xB, 0xF, 0x08},
      {"colour 0 is nowhere", 0x08, 0, 0x0, 0xF, 0x00},
      {"planes 0 and 1 only", 0x08, 0, 0x1, 0x3, 0x44},
      {"plane 3 only", 0x08, 0, 0x8, 0x8, 0x0F},
      {"nothing cared for", 0x08, 0, 0xF, 0x0, 0xFF},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Gc(hw::GcMode, r.mode);
    Gc(hw::GcReadMap, r.readMap);
    Gc(hw::GcColorCompare, r.compare);
    Gc(hw::GcColorDontCare, r.care);
    EXPECT_EQ(hw::ReadDisplay(500), r.expect);
  }
}

TEST_F(Adapter, DacIndicesAdvanceAfterBlueAndKeepSixBits) {
  const uint32_t before = adapter::DacChanges();
  Out(hw::DacWriteIndex, 10);
  for (uint8_t v : {1, 64, 255, 63, 0x80, 0x41}) Out(hw::DacData, v);
  EXPECT_EQ(adapter::DacChanges(), before + 6);
  const uint8_t* dac = adapter::DacEntries();
  EXPECT_EQ(std::vector<uint8_t>(dac + 30, dac + 36), (std::vector<uint8_t>{1, 0, 63, 63, 0, 1}));
  EXPECT_EQ(hw::InPort(hw::DacWriteIndex), 12);

  Out(hw::DacReadIndex, 10);
  std::vector<uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(hw::InPort(hw::DacData));
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 0, 63, 63, 0, 1}));
  // A new read index starts again at red.
  Out(hw::DacReadIndex, 10);
  hw::InPort(hw::DacData);
  Out(hw::DacReadIndex, 11);
  EXPECT_EQ(hw::InPort(hw::DacData), 63);
  // Reading moved the read index only: writing goes on at entry 12.
  Out(hw::DacData, 7);
  EXPECT_EQ(dac[36], 7);

  // Entry 255 is followed by entry 0, for writes and reads.
  SetDac(255, 1, 2, 3);
  Out(hw::DacData, 4);
  EXPECT_EQ(dac[765], 1);
  EXPECT_EQ(dac[0], 4);
  Out(hw::DacReadIndex, 255);
  for (int i = 0; i < 3; ++i) hw::InPort(hw::DacData);
  EXPECT_EQ(hw::InPort(hw::DacData), 4);
}

// hw::OutDacEntry against its four port writes: the same entry bytes (six
// bits kept), the same count of changes, the write index left on the next
// entry (entry 255 followed by entry 0) for a data write after it.
TEST_F(Adapter, DacEntryIsItsFourPortWrites) {
  struct Case {
    uint8_t Index, Red, Green, Blue;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 63, 64, 255}, {100, 0x41, 0x80, 7}, {254, 1, 2, 3}, {255, 255, 128, 62}};
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.Index));
    struct Result {
      std::vector<uint8_t> Dac;
      uint32_t Changes;
      uint8_t WriteIndex;
    };
    auto run = [&](bool oneCall) {
      Out(hw::DacWriteIndex, 0);
      for (int i = 0; i < 768; ++i) Out(hw::DacData, static_cast<uint8_t>(i * 7));
      const uint32_t before = adapter::DacChanges();
      if (oneCall) {
        hw::OutDacEntry(c.Index, c.Red, c.Green, c.Blue);
      } else {
        SetDac(c.Index, c.Red, c.Green, c.Blue);
      }
      const uint32_t changes = adapter::DacChanges() - before;
      const uint8_t index = hw::InPort(hw::DacWriteIndex);
      Out(hw::DacData, 0x2A);
      const uint8_t* dac = adapter::DacEntries();
      return Result{std::vector<uint8_t>(dac, dac + 768), changes, index};
    };
    const Result ports = run(false), entry = run(true);
    EXPECT_EQ(entry.Dac, ports.Dac);
    EXPECT_EQ(entry.Changes, ports.Changes);
    EXPECT_EQ(entry.WriteIndex, ports.WriteIndex);
  }
}

// Reads the attribute register at index; the 3DAh read leaves 3C0h at index.
uint8_t AttributeValue(uint8_t index) {
  hw::InPort(hw::InputStatus);
  Out(hw::AttributePort, static_cast<uint8_t>(index | 0x20));
  const uint8_t value = hw::InPort(0x3C1);
  hw::InPort(hw::InputStatus);
  return value;
}

TEST_F(Adapter, AttributePortAlternatesUntilAStatusRead) {
  SetMode(0x12);
  hw::InPort(hw::InputStatus);
  Out(hw::AttributePort, 0x05);  // index 5, display off
  Out(hw::AttributePort, 0xFF);  // data: six bits kept
  Out(hw::AttributePort, 0x06);  // index again
  Out(hw::AttributePort, 0x21);
  Out(hw::AttributePort, 0x07);  // index 7, then a status read: back to index
  hw::InPort(hw::InputStatus);
  Out(hw::AttributePort, 0x08);
  Out(hw::AttributePort, 0x11);
  Out(hw::AttributePort, 0x20);  // display on
  EXPECT_EQ(AttributeValue(5), 0x3F);
  EXPECT_EQ(AttributeValue(6), 0x21);
  EXPECT_EQ(AttributeValue(7), 0x07);
  EXPECT_EQ(AttributeValue(8), 0x11);
}

TEST_F(Adapter, DisplayIsBlankWhileTheAttributeIndexLacksBit5) {
  SetMode(0x13);
  hw::DisplayWindow()[0] = 15;
  EXPECT_EQ(Picture()[0], 0xFFFFFFu);
  hw::InPort(hw::InputStatus);
  Out(hw::AttributePort, 0x01);
  EXPECT_EQ(Picture()[0], 0u);
  Out(hw::AttributePort, 0x01);  // data for register 1
  Out(hw::AttributePort, 0x20);
  EXPECT_EQ(Picture()[0], 0xFFFFFFu);
}

TEST_F(Adapter, ModeSetClearsMemoryAndResetsTheRegisters) {
  SetMode(0x12);
  PutPlanes(0, {1, 2, 3, 4});
  PutPlanes(0xFFFF, {5, 6, 7, 8});
  Gc(hw::GcSetReset, 0x0F);
  Gc(hw::GcEnableSetReset, 0x0F);
  Gc(hw::GcRotateFunction, 0x1B);
  Gc(hw::GcMode, 0x0B);
  Gc(hw::GcBitMask, 0x0F);
  MapMask(0x3);
  SetMode(0x12);
  EXPECT_EQ(GcValue(hw::GcSetReset), 0x00);
  EXPECT_EQ(GcValue(hw::GcEnableSetReset), 0x00);
  EXPECT_EQ(GcValue(hw::GcRotateFunction), 0x00);
  EXPECT_EQ(GcValue(hw::GcMode), 0x00);
  EXPECT_EQ(GcValue(hw::GcBitMask), 0xFF);
  Out(hw::SequencerIndex, hw::SeqMapMask);
  EXPECT_EQ(hw::InPort(hw::SequencerData), 0x0F);
  EXPECT_EQ(Show(GetPlanes(0)), Show({0, 0, 0, 0}));
  EXPECT_EQ(Show(GetPlanes(0xFFFF)), Show({0, 0, 0, 0}));
  const uint8_t ega[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(AttributeValue(i), ega[i]) << "register " << int{i};
  std::memset(hw::DisplayWindow(), 0x5A, hw::WindowSize);
  SetMode(0x13);
  const uint8_t* window = hw::DisplayWindow();
  for (uint32_t i = 0; i < hw::WindowSize; ++i) ASSERT_EQ(window[i], 0) << "byte " << i;
  // Bit 7 of the mode number keeps display memory.
  std::memset(hw::DisplayWindow(), 0x5A, 64000);
  Bios(0x0093);
  EXPECT_EQ(window[63999], 0x5A);
}

TEST_F(Adapter, ModeSetLoadsTheModesDefaultPalette) {
  struct Row {
    uint16_t mode;
    uint8_t entry;
    uint8_t rgb[3];
  };
  const Row rows[] = {
      // 256 colours: the 16 colours, greys, the hue rings, black at the end.
      {0x13, 0, {0, 0, 0}},
      {0x13, 1, {0, 0, 42}},
      {0x13, 6, {42, 21, 0}},
      {0x13, 7, {42, 42, 42}},
      {0x13, 8, {21, 21, 21}},
      {0x13, 9, {21, 21, 63}},
      {0x13, 14, {63, 63, 21}},
      {0x13, 15, {63, 63, 63}},
      {0x13, 16, {0, 0, 0}},
      {0x13, 24, {28, 28, 28}},
      {0x13, 31, {63, 63, 63}},
      {0x13, 32, {0, 0, 63}},
      {0x13, 36, {63, 0, 63}},
      {0x13, 40, {63, 0, 0}},
      {0x13, 44, {63, 63, 0}},
      {0x13, 48, {0, 63, 0}},
      {0x13, 52, {0, 63, 63}},
      {0x13, 55, {0, 16, 63}},
      {0x13, 56, {31, 31, 63}},
      {0x13, 80, {45, 45, 63}},
      {0x13, 104, {0, 0, 28}},
      {0x13, 110, {28, 0, 14}},
      {0x13, 176, {0, 0, 16}},
      {0x13, 247, {11, 12, 16}},
      {0x13, 248, {0, 0, 0}},
      {0x13, 255, {0, 0, 0}},
      {0x101, 9, {21, 21, 63}},
      // 16 colours: the EGA colours where the palette registers point.
      {0x12, 1, {0, 0, 42}},
      {0x12, 0x14, {42, 21, 0}},
      {0x12, 0x38, {21, 21, 21}},
      {0x12, 0x3C, {63, 21, 21}},
      {0x12, 0x3F, {63, 63, 63}},
      {0x0D, 0x07, {42, 42, 42}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " entry " + std::to_string(r.entry));
    SetMode(0x03);
    SetDac(r.entry, 1, 2, 3);
    SetMode(r.mode);
    const uint8_t* e = adapter::DacEntries() + 3 * r.entry;
    EXPECT_EQ(e[0], r.rgb[0]);
    EXPECT_EQ(e[1], r.rgb[1]);
    EXPECT_EQ(e[2], r.rgb[2]);
  }
}

TEST_F(Adapter, ModesHaveTheirPictureSizes) {
  struct Row {
    uint16_t mode, width, height;
  };
  const Row rows[] = {
      {0x03, 0, 0},        {0x0D, 320, 200},  {0x0E, 640, 200},   {0x10, 640, 350},
      {0x12, 640, 480},    {0x13, 320, 200},  {0x100, 640, 400},  {0x101, 640, 480},
      {0x102, 800, 600},   {0x103, 800, 600}, {0x104, 1024, 768}, {0x105, 1024, 768},
      {0x106, 1280, 1024}, {0x112, 640, 480},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    SetMode(r.mode);
    EXPECT_EQ(adapter::PictureWidth(), r.width);
    EXPECT_EQ(adapter::PictureHeight(), r.height);
    EXPECT_EQ(adapter::InTextMode(), r.mode == 0x03);
  }
  Bios(0x0055);  // no such mode: nothing changes
  EXPECT_EQ(adapter::PictureWidth(), 640);
}

TEST_F(Adapter, ReadPixelServiceGivesThePixelsColour) {
  SetMode(0x12);
  PutPixel16(0, 0, 9, 80);
  PutPixel16(7, 0, 6, 80);
  PutPixel16(639, 479, 15, 80);
  struct Row {
    uint16_t x, y;
    uint8_t colour;
  };
  for (const Row& r : {Row{0, 0, 9}, Row{1, 0, 0}, Row{7, 0, 6}, Row{639, 479, 15}}) {
    const hw::Registers out = Bios(0x0D00, 0, r.x, r.y);
    EXPECT_EQ(out.ax, 0x0D00 | r.colour) << r.x << "," << r.y;
  }
  // Mode 0Dh has 8 KB pages: page 1 starts at offset 2000h.
  SetMode(0x0D);
  PutPixel16(256, 204, 12, 40);  // offset 204 * 40 + 32 = 2000h
  EXPECT_EQ(Bios(0x0D00, 0x0100, 0, 0).ax, 0x0D0C);
  EXPECT_EQ(Bios(0x0D00, 0x0000, 0, 0).ax, 0x0D00);

  SetMode(0x13);
  hw::DisplayWindow()[199 * 320 + 5] = 0xAB;
  EXPECT_EQ(Bios(0x0D00, 0, 5, 199).ax, 0x0DAB);
}

TEST_F(Adapter, VbeControllerAndModeInformation) {
  uint8_t block[256];
  std::memset(block, 0xEE, sizeof block);
  EXPECT_EQ(Bios(0x4F00, 0, 0, 0, block).ax, hw::VbeSuccess);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "VESA");
  EXPECT_EQ(block[4] | block[5] << 8, 0x0200);

  struct Row {
    uint16_t mode, width, height, rowBytes;
    uint8_t bits, model;
  };
  const Row rows[] = {
      {0x100, 640, 400, 640, 8, 4},   {0x101, 640, 480, 640, 8, 4},   {0x103, 800, 600, 800, 8, 4},
      {0x105, 1024, 768, 1024, 8, 4}, {0x112, 640, 480, 640, 8, 4},   {0x102, 800, 600, 100, 4, 3},
      {0x104, 1024, 768, 128, 4, 3},  {0x106, 1280, 1024, 160, 4, 3},
  };
  auto word = [&](int at) { return block[at] | block[at + 1] << 8; };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    std::memset(block, 0xEE, sizeof block);
    EXPECT_EQ(Bios(0x4F01, 0, r.mode, 0, block).ax, hw::VbeSuccess);
    EXPECT_EQ(word(0x00) & 0x19, 0x19);  // supported, colour, graphics
    EXPECT_EQ(block[0x02] & 0x07, 0x07);
    EXPECT_EQ(word(0x04), 64);
    EXPECT_EQ(word(0x06), 64);
    EXPECT_EQ(word(0x08), 0xA000);
    uint32_t function;
    std::memcpy(&function, block + hw::ModeInfoWindowFunction, 4);
    EXPECT_NE(function, 0u);
    EXPECT_EQ(word(0x10), r.rowBytes);
    EXPECT_EQ(word(0x12), r.width);
    EXPECT_EQ(word(0x14), r.height);
    EXPECT_EQ(block[0x19], r.bits);
    EXPECT_EQ(block[0x1B], r.model);
  }
  std::memset(block, 0xEE, sizeof block);
  EXPECT_EQ(Bios(0x4F01, 0, 0x107, 0, block).ax, 0x014F);
  EXPECT_EQ(block[0], 0xEE);
  EXPECT_EQ(Bios(0x4F01, 0, 0x101, 0, nullptr).ax, 0x014F);
}

TEST_F(Adapter, VbeModeSetRefusesTheLinearFrameBuffer) {
  SetMode(0x13);
  EXPECT_EQ(Bios(0x4F02, 0x4101).ax, 0x014F);
  EXPECT_EQ(adapter::PictureWidth(), 320);
  EXPECT_EQ(Bios(0x4F02, 0x0107).ax, 0x014F);
  EXPECT_EQ(adapter::PictureWidth(), 320);
  EXPECT_EQ(Bios(0x4F02, 0x0105).ax, hw::VbeSuccess);
  EXPECT_EQ(adapter::PictureWidth(), 1024);
}

uint32_t WindowFunctionOf(uint16_t mode) {
  uint8_t block[256] = {};
  Bios(0x4F01, 0, mode, 0, block);
  uint32_t function;
  std::memcpy(&function, block + hw::ModeInfoWindowFunction, 4);
  return function;
}

TEST_F(Adapter, WindowControlAndWindowFunctionMoveWindowA) {
  SetMode(0x101);
  EXPECT_EQ(Bios(0x4F05, 0x0000, 0, 3).ax, hw::VbeSuccess);
  EXPECT_EQ(Bios(0x4F05, 0x0100).dx, 3);

  hw::Registers r;
  r.bx = 0x0000;
  r.dx = 5;
  hw::FarCall(WindowFunctionOf(0x101), r);
  EXPECT_EQ(Bios(0x4F05, 0x0100).dx, 5);
  r.bx = 0x0100;
  r.dx = 0;
  hw::FarCall(WindowFunctionOf(0x101), r);
  EXPECT_EQ(r.dx, 5);
  r.bx = 0x0000;
  r.dx = 1;
  hw::FarCall(WindowFunctionOf(0x101) + 1, r);  // not the window function
  EXPECT_EQ(Bios(0x4F05, 0x0100).dx, 5);

  EXPECT_EQ(Bios(0x4F05, 0x0001, 0, 1).ax, 0x014F) << "window B";
  EXPECT_EQ(Bios(0x4F05, 0x0200, 0, 1).ax, 0x014F) << "BH 2 is neither set nor get";
  EXPECT_EQ(Bios(0x4F05, 0x0000, 0, 32).ax, 0x014F) << "past 2 MB";
  EXPECT_EQ(Bios(0x4F05, 0x0100).dx, 5);
  SetMode(0x13);
  EXPECT_EQ(Bios(0x4F05, 0x0000, 0, 1).ax, 0x014F) << "mode 13h has no banks";
}

TEST_F(Adapter, WindowShowsTheSelectedBankAndThePictureAllOfThem) {
  SetMode(0x101);  // 640 x 480 x 256
  SetDac(0x77, 63, 32, 1);
  SetDac(0x78, 0, 63, 0);
  uint8_t* window = hw::DisplayWindow();
  Bios(0x4F05, 0x0000, 0, 2);
  window[0x1234] = 0x77;
  window[0xFFFF] = 0x77;
  Bios(0x4F05, 0x0000, 0, 0);
  EXPECT_EQ(window[0x1234], 0);
  EXPECT_EQ(window[0xFFFF], 0);
  window[0] = 0x78;  // still in the window when the picture is taken
  Bios(0x4F05, 0x0000, 0, 2);
  EXPECT_EQ(window[0x1234], 0x77);
  EXPECT_EQ(window[0xFFFF], 0x77);
  Bios(0x4F05, 0x0000, 0, 0);
  window[1] = 0x78;

  const std::vector<uint32_t> picture = Picture();
  // Bank 2 offset 1234h is linear 135732: row 212, column 52; FFFFh is row 307, column 127.
  EXPECT_EQ(picture[212 * 640 + 52], 0xFF8204u);
  EXPECT_EQ(picture[307 * 640 + 127], 0xFF8204u);
  EXPECT_EQ(picture[0], 0x00FF00u);
  EXPECT_EQ(picture[1], 0x00FF00u);
  int lit = 0;
  for (uint32_t p : picture) lit += p != 0;
  EXPECT_EQ(lit, 4);
  EXPECT_EQ(Bios(0x0D00, 0, 52, 212).ax & 0xFF, 0x77) << "read pixel in another bank";
}

TEST_F(Adapter, PlanarPictureGoesThroughPaletteRegistersAndDac) {
  SetMode(0x12);
  PutPixel16(3, 2, 6, 80);
  std::vector<uint32_t> picture = Picture();
  EXPECT_EQ(picture[2 * 640 + 3], 0xAA5500u);  // register 6 holds 14h: brown
  EXPECT_EQ(picture[2 * 640 + 4], 0u);
  hw::InPort(hw::InputStatus);
  Out(hw::AttributePort, 0x06);
  Out(hw::AttributePort, 0x01);
  Out(hw::AttributePort, 0x20);
  EXPECT_EQ(Picture()[2 * 640 + 3], 0x0000AAu);
  SetDac(1, 63, 0, 16);
  EXPECT_EQ(Picture()[2 * 640 + 3], 0xFF0041u);

  // 1024 x 768 rows are 128 bytes: row 512 starts past FFFFh and shows row 0 again.
  SetMode(0x104);
  PutPixel16(9, 0, 15, 128);
  picture = Picture();
  EXPECT_EQ(picture[9], 0xFFFFFFu);
  EXPECT_EQ(picture[512 * 1024 + 9], 0xFFFFFFu);
  EXPECT_EQ(picture[511 * 1024 + 9], 0u);
}

TEST_F(Adapter, ChunkyPictureHonoursTheStride) {
  SetMode(0x13);
  SetDac(200, 16, 32, 48);
  hw::DisplayWindow()[319] = 200;
  hw::DisplayWindow()[320] = 200;
  std::vector<uint32_t> out(330 * 200, 0xDEAD);
  adapter::RenderPicture(out.data(), 330);
  EXPECT_EQ(out[319], 0x4182C3u);
  EXPECT_EQ(out[320], 0xDEADu) << "between rows";
  EXPECT_EQ(out[330], 0x4182C3u);
  EXPECT_EQ(out[331], 0u);

  SetMode(0x03);
  out.assign(4, 0xDEAD);
  adapter::RenderPicture(out.data(), 1);
  EXPECT_EQ(out[0], 0xDEADu) << "text mode has no picture";
}

// The indexed picture (for GIF captures) is the same picture: each pixel's
// value names the entry of its colour table that RenderPicture shows.
TEST_F(Adapter, IndexedPictureNamesTheColoursOfThePicture) {
  struct Row {
    uint16_t mode;
    uint8_t value;  // what the pixel at (5, 3) holds
  };
  for (const Row r : {Row{0x13, 0xC8}, Row{0x12, 0x06}, Row{0x101, 0x77}}) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    SetMode(r.mode);
    SetDac(0xC8, 16, 32, 48);
    SetDac(0x77, 63, 0, 1);
    const uint16_t width = adapter::PictureWidth();
    if (r.mode == 0x12) {
      PutPixel16(5, 3, r.value, 80);
    } else {
      hw::DisplayWindow()[3 * width + 5] = r.value;
    }
    std::vector<uint8_t> indices(size_t{width} * adapter::PictureHeight(), 0xEE);
    std::vector<uint8_t> rgb(768);
    adapter::RenderIndexed(indices.data(), width, rgb.data());
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(indices[3 * width + 5], r.value);
    EXPECT_EQ(indices[3 * width + 6], 0);
    EXPECT_NE(picture[3 * width + 5], 0u) << "the pixel shows a colour";
    for (size_t p = 0; p < picture.size(); ++p) {
      const uint8_t* c = &rgb[3 * indices[p]];
      const uint32_t shown = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
      if (shown != picture[p]) {
        ADD_FAILURE() << "pixel " << p << ": " << std::hex << shown << " shown as " << picture[p];
        break;
      }
    }
  }
}

// The canvas's picture is RenderPicture's, byte by byte: red, green, blue, then
// an opaque alpha, and its table follows the DAC and the palette registers.
TEST_F(Adapter, CanvasPictureIsThePictureInByteOrder) {
  const auto check = [](const char* when) {
    SCOPED_TRACE(when);
    const std::vector<uint32_t> picture = Picture();
    std::vector<uint32_t> canvas(picture.size(), 0xDEADu);
    adapter::RenderRgba(canvas.data(), adapter::PictureWidth());
    for (size_t p = 0; p < picture.size(); ++p) {
      uint8_t bytes[4];
      std::memcpy(bytes, &canvas[p], 4);
      const uint32_t shown = uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
      if (shown != picture[p] || bytes[3] != 255) {
        ADD_FAILURE() << "pixel " << p << ": " << std::hex << canvas[p] << " for " << picture[p];
        break;
      }
    }
  };
  for (const uint16_t mode : {0x13, 0x12, 0x101}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    SetMode(mode);
    const uint16_t width = adapter::PictureWidth();
    SetDac(0xC8, 16, 32, 48);
    SetDac(0x06, 63, 1, 7);
    if (mode == 0x12) {
      PutPixel16(5, 3, 0x06, 80);
    } else {
      hw::DisplayWindow()[3 * width + 5] = 0xC8;
    }
    check("first picture");
    SetDac(0xC8, 1, 2, 3);
    SetDac(0x06, 4, 5, 6);
    check("after the DAC changed");
  }
}

bool InRetrace() { return (hw::InPort(hw::InputStatus) & hw::RetraceBit) != 0; }

// The wait that programs write themselves: out of the retrace in progress, then
// into the next one. It counts the reads that found the bit clear, or gives -1
// when the bit stays set into another retrace.
int TwoLoopWait() {
  const uint64_t before = adapter::RetraceCount();
  while (InRetrace()) {
    if (adapter::RetraceCount() != before) return -1;
  }
  int clear = 1;
  while (!InRetrace()) ++clear;
  return clear;
}

TEST_F(Adapter, TwoLoopWaitReturnsOncePerRetraceOnBothClocks) {
  for (adapter::Clock clock : {adapter::Clock::Virtual, adapter::Clock::Real}) {
    SCOPED_TRACE(clock == adapter::Clock::Real ? "real clock" : "virtual clock");
    adapter::PowerOn(clock);
    adapter::SetRetraceHook(CountingHook);
    HookCalls = 0;
    for (int frame = 1; frame <= 4; ++frame) {
      // The first read finds the bit clear and the second, still outside a
      // retrace, is held until one begins instead of being left to spin.
      EXPECT_EQ(TwoLoopWait(), 1) << "frame " << frame;
      EXPECT_EQ(adapter::RetraceCount(), uint64_t(frame));
      EXPECT_EQ(HookCalls, frame);
      EXPECT_EQ(CountSeenByHook, uint64_t(frame)) << "the hook runs after the count moved";
    }
  }
}

TEST_F(Adapter, ARealRetraceIsSleptThroughByAPollWaitingForItsEnd) {
  // The demo's wait polls a retrace six times; a program that keeps polling for
  // the retrace's end sleeps through the rest of it at its seventh poll, and so
  // finds the bit set at most six times, where spinning through the retrace's
  // 64 us would find it set hundreds of times. (A slow machine finds it fewer.)
  adapter::PowerOn(adapter::Clock::Real);
  for (int frame = 1; frame <= 3; ++frame) {
    const uint64_t before = adapter::RetraceCount();
    while (adapter::RetraceCount() == before) InRetrace();
    int polls = 1;  // the one that met it
    while (InRetrace()) ++polls;
    EXPECT_LE(polls, 7) << "frame " << frame;
    EXPECT_EQ(adapter::RetraceCount(), uint64_t(frame));
  }
}

TEST_F(Adapter, ReadsBetweenOtherPortAccessesNeverWait) {
  // A read that only resets the attribute flip-flop finds the bit clear and
  // returns: sixteen of them between attribute writes meet no retrace.
  for (adapter::Clock clock : {adapter::Clock::Virtual, adapter::Clock::Real}) {
    SCOPED_TRACE(clock == adapter::Clock::Real ? "real clock" : "virtual clock");
    adapter::PowerOn(clock);
    int clear = 0;
    for (int i = 0; i < 16; ++i) {
      clear += !InRetrace();
      Out(hw::AttributePort, static_cast<uint8_t>(i));
      Out(hw::AttributePort, static_cast<uint8_t>(i));
    }
    // The real clock may run into one retrace on its own, 64 us of every 14.3 ms.
    EXPECT_LE(adapter::RetraceCount(), clock == adapter::Clock::Real ? 1u : 0u);
    EXPECT_GE(clear, 15);
  }
}

TEST_F(Adapter, AnyOtherAccessBetweenTwoStatusReadsMakesTheSecondALoneRead) {
  // Only two status reads in a row are a poll; a port write between them resets
  // that (above), and so does a read of another port, or a DAC entry written in
  // one call, as its four port writes would.
  struct Case {
    const char* what;
    void (*access)();
  } const cases[] = {
      {"a read of the DAC data port", [] { hw::InPort(hw::DacData); }},
      {"a read of a port without a unit", [] { hw::InPort(0x3B0); }},
      {"a whole DAC entry", [] { hw::OutDacEntry(1, 2, 3, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter::PowerOn(adapter::Clock::Virtual);
    EXPECT_EQ(hw::InPort(hw::InputStatus), 0x00);
    c.access();
    EXPECT_EQ(hw::InPort(hw::InputStatus), 0x00);
    EXPECT_EQ(adapter::RetraceCount(), 0u);
  }
}

TEST_F(Adapter, VirtualRetraceServesSixPollsAndTheSeventhFindsItOver) {
  adapter::SetRetraceHook(CountingHook);
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(InRetrace()) << "frame " << frame << ": between retraces";
    for (int poll = 0; poll < 6; ++poll) {
      EXPECT_TRUE(InRetrace()) << "frame " << frame << " poll " << poll;
      EXPECT_EQ(HookCalls, frame) << "poll " << poll;
    }
    EXPECT_EQ(adapter::RetraceCount(), uint64_t(frame));
  }
}

TEST_F(Adapter, VirtualClockGivesTheSameRetracesEveryRun) {
  // Reads go 10 us apart and a retrace lasts 64 us: in each, six reads find the
  // bit set, the seventh finds it clear and the eighth waits for the next one:
  // reads 2, 9, 16, 23, 30 and 37 meet the retraces.
  auto run = [] {
    adapter::PowerOn(adapter::Clock::Virtual);
    std::vector<uint64_t> counts;
    for (int polls : {1, 3, 7, 12, 13, 6}) {
      for (int i = 0; i < polls; ++i) hw::InPort(hw::InputStatus);
      counts.push_back(adapter::RetraceCount());
    }
    return counts;
  };
  const std::vector<uint64_t> first = run();
  EXPECT_EQ(first, (std::vector<uint64_t>{0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(run(), first);
}

TEST_F(Adapter, RealClockPollReturnsInARetrace) {
  adapter::SetRetraceHook(CountingHook);
  adapter::PowerOn(adapter::Clock::Real);
  // Power-on is far from the first retrace, 13 ms later: the first read finds
  // the bit clear, the second waits.
  EXPECT_FALSE(InRetrace());
  EXPECT_TRUE(InRetrace());
  EXPECT_EQ(HookCalls, 1);
  EXPECT_EQ(adapter::RetraceCount(), 1u);
}

// A frame of the frame form as its runner calls it, the runner woken `late`
// after the next retrace began: `waits` retrace waits, the first of which
// meets the retrace with its second poll, as any wait between retraces does
// but without sleeping, the others within it with one poll.
void FrameInRetrace(int waits, std::chrono::milliseconds late = {}) {
  std::this_thread::sleep_for(std::chrono::nanoseconds(adapter::NsToRetrace()) + late);
  adapter::BeginRetraceFrame();
  const uint64_t met = adapter::RetraceCount();
  for (int i = 0; i < waits; ++i) {
    const auto start = std::chrono::steady_clock::now();
    int polls = 1;
    while (!InRetrace()) ++polls;
    EXPECT_EQ(adapter::RetraceCount(), met + 1) << "wait " << i << " of the frame";
    EXPECT_EQ(polls, i == 0 ? 2 : 1) << "wait " << i;
    // A sleep to the next retrace would take several milliseconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3))
        << "wait " << i << " slept";
  }
  adapter::EndRetraceFrame();
}

TEST_F(Adapter, AFrameInTheRetraceMeetsItOnceWhateverItPolls) {
  // The demo polls six times a frame; a frame may poll once, or never: each
  // meets exactly one retrace, and the front end's hook runs once a frame.
  for (adapter::Clock clock : {adapter::Clock::Virtual, adapter::Clock::Real}) {
    for (int waits : {6, 1, 0}) {
      SCOPED_TRACE((clock == adapter::Clock::Real ? "real clock, " : "virtual clock, ") +
                   std::to_string(waits) + " polls");
      adapter::PowerOn(clock);
      adapter::SetRetraceHook(CountingHook);
      HookCalls = 0;
      for (int frame = 1; frame <= 3; ++frame) {
        FrameInRetrace(waits);
        EXPECT_EQ(adapter::RetraceCount(), uint64_t(frame));
        EXPECT_EQ(HookCalls, frame);
      }
    }
  }
}

TEST_F(Adapter, TheVirtualClockRunsTheFrameFormAsTheLoopForm) {
  // Each frame as the demo's pass waits (a DAC write, then six retrace
  // waits): the brackets around it leave every count and every poll's answer
  // as it was, which keeps the captures' bytes.
  auto run = [](bool bracketed) {
    adapter::PowerOn(adapter::Clock::Virtual);
    std::vector<uint64_t> seen;
    for (int frame = 0; frame < 4; ++frame) {
      EXPECT_EQ(adapter::NsToRetrace(), 0u);
      if (bracketed) adapter::BeginRetraceFrame();
      hw::OutDacEntry(1, 2, 3, 4);
      for (int i = 0; i < 6; ++i) {
        uint8_t status;
        do {
          status = hw::InPort(hw::InputStatus);
          seen.push_back(status);
        } while ((status & hw::RetraceBit) == 0);
      }
      if (bracketed) adapter::EndRetraceFrame();
      seen.push_back(adapter::RetraceCount());
    }
    return seen;
  };
  const std::vector<uint64_t> loop = run(false);
  EXPECT_EQ(run(true), loop);
  EXPECT_EQ(loop.back(), 4u);
}

TEST_F(Adapter, ALateFrameMeetsTheRetraceNotMetYetAndAVeryLateOneTheLatest) {
  constexpr adapter::Clock Real = adapter::Clock::Real;
  adapter::PowerOn(Real);
  FrameInRetrace(6);
  EXPECT_EQ(adapter::RetraceCount(), 1u);
  EXPECT_GT(adapter::NsToRetrace(), 0u) << "the next retrace is still to come";
  // A retrace late (a runner woken once a display refresh): the frame meets
  // the first retrace not met, and the next is due at once.
  FrameInRetrace(6, std::chrono::milliseconds(15));
  EXPECT_EQ(adapter::RetraceCount(), 2u);
  EXPECT_EQ(adapter::NsToRetrace(), 0u);
  FrameInRetrace(6);
  EXPECT_EQ(adapter::RetraceCount(), 3u);
  // Much later (a page in the background): one frame, for the latest retrace,
  // and then the next is still to come.
  FrameInRetrace(6, std::chrono::milliseconds(100));
  EXPECT_EQ(adapter::RetraceCount(), 4u);
  EXPECT_GT(adapter::NsToRetrace(), 0u);
}

TEST_F(Adapter, PowerOnRestoresTextModeAndTheDefaultDac) {
  SetMode(0x101);
  Bios(0x4F05, 0x0000, 0, 4);
  hw::DisplayWindow()[10] = 9;
  SetDac(1, 9, 9, 9);
  hw::InPort(hw::InputStatus);
  adapter::PowerOn(adapter::Clock::Virtual);
  EXPECT_TRUE(adapter::InTextMode());
  EXPECT_EQ(adapter::RetraceCount(), 0u);
  EXPECT_EQ(adapter::DacEntries()[5], 42);
  EXPECT_EQ(hw::DisplayWindow()[10], 0);
  SetMode(0x101);
  EXPECT_EQ(Bios(0x4F05, 0x0100).dx, 0);
}

}  // namespace
