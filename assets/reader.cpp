// The buffered byte reader: one file served a byte at a time from a heap buffer
// of at most 20000 bytes, repositionable, yielding 0 past the end.
#include "assets/reader.h"

#include <cstring>

#include "graphics/utils.h"
#include "system/heap.h"

namespace tube {

void OpenReader(std::string_view name, ByteReader& reader) {
  reader.File = FileOpen(name);
  reader.Remaining = FileSize(reader.File);
  uint32_t cap = HeapMaxAvail();
  if (cap > ReaderBufferLimit) cap = ReaderBufferLimit;
  reader.BufSize = static_cast<uint16_t>(MinLong(static_cast<int32_t>(cap), reader.Remaining));
  reader.Buffer = static_cast<uint8_t*>(HeapTake(reader.BufSize));
  // A refill that comes up short returns the buffer's earlier bytes; cleared,
  // those are the same on every run.
  if (reader.Buffer != nullptr) std::memset(reader.Buffer, 0, reader.BufSize);
  reader.Cursor = reader.Buffer;
  reader.BufLen = reader.BufSize;
  reader.BufPos = reader.BufLen;
  reader.AtEnd = 0;
}

uint8_t ReadByteRefilling(ByteReader& reader) {
  // Without a buffer (an empty file, or a heap with nothing left) there is
  // nowhere to read into, so the file is as good as ended.
  if (reader.Remaining <= 0 || reader.AtEnd || reader.BufSize == 0) {
    reader.AtEnd = 1;
    return 0;
  }
  reader.BufLen = static_cast<uint16_t>(MinLong(reader.Remaining, reader.BufSize));
  FileRead(reader.File, reader.Buffer, reader.BufLen);
  reader.BufPos = 1;
  reader.Cursor = reader.Buffer;
  --reader.Remaining;
  return *reader.Cursor;
}

void ReadBlock(void* destination, uint16_t count, ByteReader& reader) {
  auto* out = static_cast<uint8_t*>(destination);
  for (uint16_t i = 0; i < count; ++i) out[i] = ReadByte(reader);
}

void SeekReader(int32_t offset, ByteReader& reader) {
  int32_t size = FileSize(reader.File);
  // Outside the file there are no bytes to count: park at the end instead.
  if (offset < 0 || offset > size) offset = size;
  FileSeek(reader.File, offset);
  reader.Remaining = size - offset;
  reader.BufLen = static_cast<uint16_t>(MinLong(reader.Remaining, reader.BufSize));
  reader.BufPos = reader.BufLen;
  reader.Cursor = reader.Buffer;
  reader.AtEnd = 0;
}

int32_t ReaderPos(const ByteReader& reader) {
  return FilePos(reader.File) + reader.BufPos - reader.BufLen - 1;
}

void CloseReader(ByteReader& reader) {
  HeapGive(reader.Buffer, reader.BufSize);
  reader.Buffer = reader.Cursor = nullptr;
  reader.BufSize = reader.BufLen = reader.BufPos = 0;
  FileClose(reader.File);
}

}  // namespace tube
