// ByteReader: a buffered, read-only, repositionable reader of one file that
// yields 0 past the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"

struct ByteReader {
  PlatformFile File;
  int32_t Remaining;
  uint16_t BufPos;   // 1-based index of the byte last returned
  uint16_t BufSize;
  uint16_t BufLen;
  uint8_t* Buffer;
  uint8_t* Cursor;
  uint8_t AtEnd;
};

inline constexpr uint16_t ReaderBufferLimit = 20000;

void OpenReader(std::string_view name, ByteReader& reader);
uint8_t ReadByte(ByteReader& reader);
void ReadBlock(void* destination, uint16_t count, ByteReader& reader);
void SeekReader(int32_t offset, ByteReader& reader);
int32_t ReaderPos(const ByteReader& reader);
void CloseReader(ByteReader& reader);
