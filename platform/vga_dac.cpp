// The DAC: 256 entries of red, green and blue, six bits each, written through
// 3C8h (index) and 3C9h (data) and read through 3C7h and 3C9h. Three data
// accesses make one entry; the index then moves on to the next.
#include <cstring>

#include "platform/vga.h"

namespace vga {

uint8_t Dac[768];

namespace {
uint8_t WriteIndex, WriteStep;
uint8_t ReadIndex, ReadStep;
uint32_t Changes;

void Advance(uint8_t& index, uint8_t& step) {
  if (++step == 3) {
    step = 0;
    ++index;  // wraps from entry 255 to 0
  }
}
}  // namespace

void LoadDac(const uint8_t (&rgb)[768]) {
  std::memcpy(Dac, rgb, sizeof Dac);
  WriteIndex = WriteStep = ReadIndex = ReadStep = 0;
  ++Changes;
  ColorsStale = true;
}

uint8_t DacIn(uint16_t port) {
  if (port == hw::DacWriteIndex) return WriteIndex;
  if (port != hw::DacData) return 0xFF;  // 3C7h's DAC state is not kept
  const uint8_t value = Dac[ReadIndex * 3 + ReadStep];
  Advance(ReadIndex, ReadStep);
  return value;
}

void DacOut(uint16_t port, uint8_t value) {
  switch (port) {
    case hw::DacReadIndex:
      ReadIndex = value;
      ReadStep = 0;
      break;
    case hw::DacWriteIndex:
      WriteIndex = value;
      WriteStep = 0;
      break;
    default:
      Dac[WriteIndex * 3 + WriteStep] = value & 0x3F;  // 64 reads back as 0, 255 as 63
      Advance(WriteIndex, WriteStep);
      ++Changes;
      ColorsStale = true;
      break;
  }
}

}  // namespace vga

namespace adapter {
const uint8_t* DacEntries() { return vga::Dac; }
uint32_t DacChanges() { return vga::Changes; }
}  // namespace adapter
