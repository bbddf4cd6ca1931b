// The DAC: 256 entries of red, green and blue, six bits each, written through
// 3C8h (index) and 3C9h (data) and read through 3C7h and 3C9h. Three data
// accesses make one entry; the index then moves on to the next.
#include <cstring>

#include "adapter/vga.h"

namespace tube {

namespace vga {

uint8_t Dac[768];

namespace {
// Where the next data access goes: entry * 3 + channel, 0 to 767. One number
// rather than an entry and a step, as the palette is rewritten every frame and
// each data write waits for the position the write before it left.
uint16_t WritePos, ReadPos;
uint32_t Changes;

uint16_t Next(uint16_t pos) {  // from entry 255 on to entry 0
  return pos == sizeof Dac - 1 ? 0 : static_cast<uint16_t>(pos + 1);
}

// One write to the data port: the byte at the write position, which moves on.
void WriteData(uint8_t value) {
  Dac[WritePos] = value & 0x3F;  // 64 reads back as 0, 255 as 63
  WritePos = Next(WritePos);
  ++Changes;
  ColorsStale = true;
}
}  // namespace

void LoadDac(const uint8_t (&rgb)[768]) {
  std::memcpy(Dac, rgb, sizeof Dac);
  WritePos = ReadPos = 0;
  ++Changes;
  ColorsStale = true;
}

uint8_t DacIn(uint16_t port) {
  if (port == hw::DacWriteIndex) return static_cast<uint8_t>(WritePos / 3);
  if (port != hw::DacData) return 0xFF;  // 3C7h's DAC state is not kept
  const uint8_t value = Dac[ReadPos];
  ReadPos = Next(ReadPos);
  return value;
}

void DacOut(uint16_t port, uint8_t value) {
  switch (port) {
    case hw::DacData: WriteData(value); break;
    case hw::DacReadIndex: ReadPos = static_cast<uint16_t>(value * 3); break;
    default: WritePos = static_cast<uint16_t>(value * 3); break;
  }
}

// What DacOut does for the index write and the three data writes.
void DacEntryOut(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  WritePos = static_cast<uint16_t>(index * 3);
  WriteData(red);
  WriteData(green);
  WriteData(blue);
}

}  // namespace vga

namespace adapter {
const uint8_t* DacEntries() { return vga::Dac; }
uint32_t DacChanges() { return vga::Changes; }
}  // namespace adapter

}  // namespace tube
