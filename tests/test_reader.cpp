// The buffered byte reader: refills, seeks, positions, the end flag, missing
// files and a heap that cannot give a buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pcx_writer.h"
#include "assets/reader.h"
#include "system/heap.h"

using namespace tube;

namespace {

// Multiplying by 7 alone would repeat every 256 bytes, so i / 251 shifts the sequence as it goes:
// byte 0 is 0 and byte 256 is 1. Bytes 20000 places apart differ by 47 or 48 (mod 256), so a block
// served twice or out of order cannot pass for the next one.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limit must be in place, and the baseline taken, before a test opens its reader; TearDown
    // compares against that baseline.
    SetHeapLimit(DefaultHeapLimit);
    heapBefore = HeapInUse();
  }
  void TearDown() override {
    EXPECT_EQ(HeapInUse(), heapBefore) << "the buffer went back with the size it was taken with";
    // Some tests end with the limit still lowered, and it outlives the fixture.
    SetHeapLimit(DefaultHeapLimit);
  }
  // A file of these bytes, named after the running test.
  std::string File(const std::vector<uint8_t>& bytes, const std::string& suffix = "") {
    // The suffix keeps files apart when one test writes several.
    std::string path = ::testing::TempDir() + "reader_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  uint32_t heapBefore = 0;
  ByteReader reader{};
};

TEST_F(Reader, AThreeByteFileYieldsItsBytesThenZerosWithTheEndFlagSticky) {
  OpenReader(File({5, 0, 250}), reader);
  EXPECT_EQ(ReadByte(reader), 5);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_EQ(ReadByte(reader), 250);
  EXPECT_FALSE(reader.AtEnd) << "the last byte itself is no read past the end";
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  // The position is the index of the last byte really read, so reads past the end leave it at 2 in
  // a file of three.
  EXPECT_EQ(ReaderPos(reader), 2);
  CloseReader(reader);
}

TEST_F(Reader, TheBufferIsTheFileTheHeapOr20000BytesWhicheverIsLeast) {
  struct Case {
    size_t fileSize;
    uint32_t heapFree;  // 0: the default heap
    uint16_t bufSize;
  };
  // For example, 64000 bytes with 5000 free gives a 5000-byte buffer, which takes 13 refills to
  // read the file; with the default heap the 20000 cap decides.
  const Case cases[] = {{900, 0, 900},     {64000, 0, 20000},   {20000, 0, 20000},
                        {20001, 0, 20000}, {64000, 5000, 5000}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("file " + std::to_string(c.fileSize) + ", heap " + std::to_string(c.heapFree));
    std::vector<uint8_t> bytes = Pattern(c.fileSize);
    std::string path = File(bytes, std::to_string(c.fileSize));
    // The limit is set relative to what is in use now, so exactly heapFree bytes are left for the
    // buffer.
    if (c.heapFree != 0) SetHeapLimit(HeapInUse() + c.heapFree);
    OpenReader(path, reader);
    EXPECT_EQ(reader.BufSize, c.bufSize);
    EXPECT_EQ(reader.BufLen, c.bufSize);
    // BufPos equal to BufLen marks the buffer as used up, so the first ReadByte has to refill.
    // Nothing has been read yet, hence the full Remaining and a position of -1.
    EXPECT_EQ(reader.BufPos, c.bufSize);
    EXPECT_EQ(reader.Remaining, static_cast<int32_t>(c.fileSize));
    EXPECT_EQ(ReaderPos(reader), -1);
    EXPECT_EQ(HeapInUse(), heapBefore + c.bufSize);
    bool same = true;
    for (uint8_t expected : bytes) same = same && ReadByte(reader) == expected;
    EXPECT_TRUE(same) << "every byte comes in order through the smaller buffer";
    CloseReader(reader);
    SetHeapLimit(DefaultHeapLimit);
  }
}

TEST_F(Reader, A50000ByteFileIsReadInRefillsOf20000_20000_10000) {
  std::vector<uint8_t> bytes = Pattern(50000);
  OpenReader(File(bytes), reader);
  std::vector<uint16_t> refills;
  std::vector<int32_t> platformPositions;
  size_t mismatches = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (ReadByte(reader) != bytes[i]) ++mismatches;
    // BufPos is 1 just after a read that refilled and took the first byte, here at i = 0, 20000
    // and 40000. BufLen is then the size of that refill, and the file's own position is already at
    // the block's end.
    if (reader.BufPos == 1) {
      refills.push_back(reader.BufLen);
      platformPositions.push_back(FilePos(reader.File));
    }
    ASSERT_EQ(ReaderPos(reader), static_cast<int32_t>(i)) << "after byte " << i;
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(refills, (std::vector<uint16_t>{20000, 20000, 10000}));
  EXPECT_EQ(platformPositions, (std::vector<int32_t>{20000, 40000, 50000}));
  EXPECT_EQ(reader.Remaining, 0);
  EXPECT_FALSE(reader.AtEnd);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  CloseReader(reader);
}

TEST_F(Reader, SeeksRefillFromTheNewPlaceAndClearTheEndFlag) {
  std::vector<uint8_t> bytes = Pattern(50000);
  const int32_t size = 50000;
  OpenReader(File(bytes), reader);

  std::vector<uint8_t> header(128);
  ReadBlock(header.data(), 128, reader);
  EXPECT_EQ(header, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 128));
  EXPECT_EQ(ReaderPos(reader), 127);

  // The palette's place near the end: exactly the last 769 bytes, then zeros.
  SeekReader(size - 769, reader);
  // After a seek the position is one before the target, since the target byte is still unread:
  // 49230 for offset 49231.
  EXPECT_EQ(ReaderPos(reader), size - 770);
  std::vector<uint8_t> tail(769);
  ReadBlock(tail.data(), 769, reader);
  EXPECT_EQ(tail, std::vector<uint8_t>(bytes.end() - 769, bytes.end()));
  EXPECT_FALSE(reader.AtEnd);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);

  // Back into the middle of a block read earlier, then forward again.
  for (int32_t offset : {128, 19999, 20000, 35000, 1, 0}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    SeekReader(offset, reader);
    EXPECT_FALSE(reader.AtEnd);
    EXPECT_EQ(ReaderPos(reader), offset - 1);
    EXPECT_EQ(ReadByte(reader), bytes[offset]);
    EXPECT_EQ(ReadByte(reader), bytes[offset + 1]);
    EXPECT_EQ(ReaderPos(reader), offset + 1);
  }

  // The size itself is a valid offset with nothing after it: the position is 49999, the last
  // byte's index, and the next read gives 0.
  SeekReader(size, reader);
  EXPECT_EQ(ReaderPos(reader), size - 1);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  SeekReader(0, reader);
  EXPECT_FALSE(reader.AtEnd);
  EXPECT_EQ(ReadByte(reader), bytes[0]);
  CloseReader(reader);
}

TEST_F(Reader, ASeekOutsideTheFileParksTheReaderAtTheEnd) {
  std::vector<uint8_t> bytes = Pattern(1000);
  OpenReader(File(bytes), reader);
  // 1001 is the first offset past the end, as 1000 still equals the size. Negative offsets also
  // park at the end, not at the start.
  for (int32_t offset : {-1, -769, INT32_MIN, 1001, 50000, INT32_MAX}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    // This read moves the reader off its resting place, so each seek starts from a buffer in use.
    ReadByte(reader);
    SeekReader(offset, reader);
    EXPECT_EQ(reader.Remaining, 0);
    EXPECT_EQ(ReaderPos(reader), 999);
    EXPECT_EQ(ReadByte(reader), 0);
    EXPECT_TRUE(reader.AtEnd);
    EXPECT_EQ(ReadByte(reader), 0);
    SeekReader(500, reader);
    EXPECT_EQ(ReadByte(reader), bytes[500]) << "a seek inside the file works again afterwards";
  }
  CloseReader(reader);
}

TEST_F(Reader, AMissingFileOrADirectoryReadsAsEmpty) {
  std::filesystem::create_directories(::testing::TempDir() + "reader_a_directory");
  for (const std::string& name : {::testing::TempDir() + "reader_no_such_file",
                                  ::testing::TempDir() + "reader_a_directory", std::string()}) {
    SCOPED_TRACE("'" + name + "'");
    OpenReader(name, reader);
    EXPECT_EQ(reader.BufSize, 0);
    EXPECT_EQ(reader.Buffer, nullptr);
    EXPECT_EQ(HeapInUse(), heapBefore);
    // The 0xAA filler proves that ReadBlock writes the zeros itself instead of leaving the block
    // alone.
    std::vector<uint8_t> header(128, 0xAA);
    ReadBlock(header.data(), 128, reader);
    EXPECT_EQ(header, std::vector<uint8_t>(128, 0));
    EXPECT_TRUE(reader.AtEnd);
    EXPECT_EQ(ReaderPos(reader), -1);
    // -769 is what a palette seek, size - 769, comes to for an empty file. It clears the flag, and
    // the next read sets it again.
    SeekReader(-769, reader);
    EXPECT_FALSE(reader.AtEnd);
    EXPECT_EQ(ReadByte(reader), 0);
    EXPECT_TRUE(reader.AtEnd);
    // Closing must work without a buffer, and the same reader is opened again for the next name.
    CloseReader(reader);
  }
}

TEST_F(Reader, WithoutAnyFreeHeapTheReaderBehavesAsAtTheEnd) {
  std::vector<uint8_t> bytes = Pattern(300);
  std::string path = File(bytes);
  // The file is written first, then the limit is lowered to what is already in use, which leaves
  // nothing for a buffer.
  SetHeapLimit(HeapInUse());
  ASSERT_EQ(HeapMaxAvail(), 0u);
  OpenReader(path, reader);
  EXPECT_EQ(reader.BufSize, 0);
  EXPECT_EQ(reader.Remaining, 300) << "the file is open; only the buffer is missing";
  std::vector<uint8_t> block(10, 0xAA);
  ReadBlock(block.data(), 10, reader);
  EXPECT_EQ(block, std::vector<uint8_t>(10, 0));
  EXPECT_TRUE(reader.AtEnd);
  // Offset 100 lies inside the 300-byte file, yet with no buffer to refill the read still ends at
  // once.
  SeekReader(100, reader);
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  CloseReader(reader);
}

TEST_F(Reader, AReadOfNoBytesReadsNothing) {
  OpenReader(File(Pattern(10)), reader);
  uint8_t untouched = 0xAA;
  ReadBlock(&untouched, 0, reader);
  EXPECT_EQ(untouched, 0xAA);
  // Still -1: the empty read consumed nothing, so the next byte is the file's first.
  EXPECT_EQ(ReaderPos(reader), -1);
  EXPECT_EQ(ReadByte(reader), Pattern(10)[0]);
  CloseReader(reader);
}

TEST_F(Reader, ARefillThatComesUpShortRepeatsTheBuffersEarlierBytes) {
  // The file shrinks under the open reader; the reader does not notice and
  // serves what its buffer held at those places, never anything beyond it.
  std::vector<uint8_t> bytes = Pattern(30000);
  std::string path = File(bytes);
  OpenReader(path, reader);
  // This uses up exactly the first block, so the next read must refill, after the file has shrunk.
  for (int i = 0; i < 20000; ++i) ReadByte(reader);
  std::filesystem::resize_file(path, 25000);
  bool same = true;
  for (int i = 20000; i < 30000; ++i) {
    // The refill wants 10000 bytes and gets 5000, which overwrite only the buffer's first 5000
    // places. Byte 27000 therefore comes from place 7000, which still holds byte 7000 of the first
    // block.
    uint8_t expected = i < 25000 ? bytes[i] : bytes[i - 20000];
    same = same && ReadByte(reader) == expected;
  }
  EXPECT_TRUE(same);
  // The end still comes after 30000 bytes, the size when the file was opened, not after 25000.
  EXPECT_EQ(ReadByte(reader), 0);
  EXPECT_TRUE(reader.AtEnd);
  CloseReader(reader);
}

}  // namespace
