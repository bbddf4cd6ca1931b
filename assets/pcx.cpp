// Placeholder until the PCX reader lands: behaves as for a missing file.
#include "assets/pcx.h"

PcxHeaderRecord PcxHeader;
uint8_t* RemapTable;

Image* LoadPcx(std::string_view, uint8_t) { return NewImage(2, 1, 8, 2); }
