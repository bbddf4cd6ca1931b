// The adapter's I/O ports, each handed to the unit that decodes it. Ports
// without a unit read FFh, as an empty bus does, and ignore writes.
#include "adapter/vga.h"

namespace tube {

namespace hw {

uint8_t InPort(uint16_t port) {
  using namespace vga;
  if (port != InputStatus) OtherPortAccess();
  switch (port) {
    case AttributePort:
    case AttributeRead: return AttributeIn(port);
    case SequencerIndex:
    case SequencerData: return SequencerIn(port);
    case DacReadIndex:
    case DacWriteIndex:
    case DacData: return DacIn(port);
    case GraphicsIndex:
    case GraphicsData: return GraphicsIn(port);
    case InputStatus:
      ResetAttributeFlipFlop();  // a status read sets 3C0h back to index
      return StatusIn();
    default: return 0xFF;
  }
}

void OutDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  vga::OtherPortAccess();
  vga::DacEntryOut(index, red, green, blue);
}

void OutPort(uint16_t port, uint8_t value) {
  using namespace vga;
  OtherPortAccess();
  // The palette is rewritten every frame, three data writes to an index write:
  // the data port is tried first.
  if (port == DacData) return DacOut(port, value);
  switch (port) {
    case AttributePort: AttributeOut(value); break;
    case SequencerIndex:
    case SequencerData: SequencerOut(port, value); break;
    case DacReadIndex:
    case DacWriteIndex: DacOut(port, value); break;
    case GraphicsIndex:
    case GraphicsData: GraphicsOut(port, value); break;
    default: break;
  }
}

}  // namespace hw

}  // namespace tube
