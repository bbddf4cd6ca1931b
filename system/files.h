// Read-only byte files: open, read a block, seek, position, size, close. A file
// that fails to open (missing, a directory, no permission) behaves as empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tube {

struct PlatformFile {
  int fd = -1;
  int32_t size = 0;
};

PlatformFile FileOpen(std::string_view name);
// Reads up to count bytes at the current position; returns how many came.
uint32_t FileRead(PlatformFile& file, void* destination, uint32_t count);
void FileSeek(PlatformFile& file, int32_t offset);
int32_t FilePos(const PlatformFile& file);
int32_t FileSize(const PlatformFile& file);
void FileClose(PlatformFile& file);
// Why name cannot be read ("not found", "is a directory", "is not a regular
// file", "is too large (N bytes, at most 2 GB are read)", "cannot be read
// (REASON)"), or empty when it can: the line a program gives before it runs
// without the file.
std::string FileProblem(std::string_view name);
// Makes the folder dir, not the folders above it; false, with why, when it
// cannot or something other than a folder is there.
bool MakeFolder(std::string_view dir, std::string& why);

}  // namespace tube
