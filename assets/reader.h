// ByteReader: a buffered, read-only, repositionable reader of one file that
// yields 0 past the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "system/files.h"

namespace tube {

struct ByteReader {
  PlatformFile File;
  int32_t Remaining;
  uint16_t BufPos;  // 1-based index of the byte last returned
  uint16_t BufSize;
  uint16_t BufLen;
  uint8_t* Buffer;
  uint8_t* Cursor;
  uint8_t AtEnd;
};

inline constexpr uint16_t ReaderBufferLimit = 20000;

void OpenReader(std::string_view name, ByteReader& reader);
// Refills the used-up buffer and returns its first byte, or 0 at the end.
uint8_t ReadByteRefilling(ByteReader& reader);
// The next byte, or 0 past the end. A byte already in the buffer is served
// inline: while bytes are buffered the file has not ended and AtEnd is clear.
inline uint8_t ReadByte(ByteReader& reader) {
  if (reader.BufPos >= reader.BufLen) return ReadByteRefilling(reader);
  ++reader.BufPos;
  ++reader.Cursor;
  --reader.Remaining;
  return *reader.Cursor;
}
void ReadBlock(void* destination, uint16_t count, ByteReader& reader);
void SeekReader(int32_t offset, ByteReader& reader);
int32_t ReaderPos(const ByteReader& reader);
void CloseReader(ByteReader& reader);

}  // namespace tube
