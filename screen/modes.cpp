// The mode table: every row names the record of its driver, whose kind the row
// takes, so a row and its driver cannot disagree.
#include "drivers/linear.h"
#include "drivers/planar.h"
#include "drivers/vesa.h"
#include "screen/screen.h"

namespace tube {

namespace {

constexpr ModeEntry Row(const ScreenDriver& driver, uint8_t mode, uint16_t colors, uint16_t width,
                        uint16_t height) {
  return {driver.Kind, mode, colors, width, height, &driver};
}

}  // namespace

const ModeEntry ModeTable[ModeRows] = {
    Row(planar::Driver, 0x0D, 16, 320, 200),    // 1
    Row(planar::Driver, 0x0E, 16, 640, 200),    // 2
    Row(planar::Driver, 0x10, 16, 640, 350),    // 3
    Row(planar::Driver, 0x12, 16, 640, 480),    // 4
    Row(planar::Driver, 0x66, 16, 800, 600),    // 5: VBE 102h
    Row(planar::Driver, 0x68, 16, 1024, 768),   // 6: VBE 104h
    Row(planar::Driver, 0x6A, 16, 1280, 1024),  // 7: VBE 106h
    Row(linear::Driver, 0x13, 256, 320, 200),   // 8: the demo's mode
    Row(vesa::Driver, 0x00, 256, 640, 400),     // 9: VBE 100h
    Row(vesa::Driver, 0x01, 256, 640, 480),     // 10: VBE 101h
    Row(vesa::Driver, 0x03, 256, 800, 600),     // 11: VBE 103h
    Row(vesa::Driver, 0x05, 256, 1024, 768),    // 12: VBE 105h
    Row(vesa::Driver, 0x12, 256, 640, 480),     // 13: VBE 112h
    Row(NoScreenDriver, 0x14, 256, 320, 200),   // 14
    Row(NoScreenDriver, 0x15, 256, 320, 240),   // 15
    Row(NoScreenDriver, 0x16, 256, 400, 300),   // 16
    Row(NoScreenDriver, 0x18, 256, 640, 400),   // 17
    Row(NoScreenDriver, 0x17, 256, 400, 600),   // 18
};

}  // namespace tube
