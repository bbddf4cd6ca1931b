// Placeholder adapter until the emulation lands: a plain 64 KB window and a
// retrace that is always in progress.
#include "graphics/hardware.h"
#include "platform/adapter.h"

namespace {
uint8_t Window[hw::WindowSize];
uint8_t Dac[768];
void (*Hook)() = nullptr;
}  // namespace

namespace hw {
uint8_t InPort(uint16_t port) { return port == InputStatus ? RetraceBit : 0; }
void OutPort(uint16_t, uint8_t) {}
void VideoBios(Registers&) {}
void FarCall(uint32_t, Registers&) {}
uint8_t* DisplayWindow() { return Window; }
uint8_t ReadDisplay(uint16_t) { return 0; }
void WriteDisplay(uint16_t, uint8_t) {}
}  // namespace hw

namespace adapter {
void PowerOn(Clock) {}
uint16_t PictureWidth() { return 320; }
uint16_t PictureHeight() { return 200; }
bool InTextMode() { return false; }
void RenderPicture(uint32_t* out, size_t stride) {
  for (uint32_t i = 0; i < 64000; ++i) out[i / 320 * stride + i % 320] = Window[i] * 0x010101u;
}
const uint8_t* DacEntries() { return Dac; }
uint32_t DacChanges() { return 0; }
uint64_t RetraceCount() { return 0; }
void SetRetraceHook(void (*hook)()) { Hook = hook; }
}  // namespace adapter
