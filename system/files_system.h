// The system calls under the read-only files (files.cpp), one form per system:
// files_system.cpp on POSIX, files_system_windows.cpp on Windows. Names are
// UTF-8; a call that fails leaves the system's reason in errno.
#pragma once

#include <cstdint>
#include <string_view>

namespace tube::in_system {

enum class Kind { Nothing, Regular, Directory, Other };

// What name names, links followed, with its size; Nothing when it cannot be
// looked at (errno ENOENT: there is nothing there).
Kind Look(std::string_view name, int64_t& size);
// name opened for reading, never inherited by child processes and never held
// up waiting for a FIFO's writer: its descriptor, or -1.
int Open(std::string_view name);
// What the open file is, with its size when it is a regular file.
Kind LookOpen(int fd, int64_t& size);
// Makes the reads of a regular file from Open wait for their bytes as usual;
// false when it cannot.
bool WaitingReads(int fd);
// One read of up to count bytes: how many came, 0 at the end, -1 on failure
// (errno EINTR: worth another try).
int64_t ReadSome(int fd, void* destination, uint32_t count);
// Moves to offset from the start; the position from the start; -1 on failure.
int64_t SeekTo(int fd, int64_t offset);
int64_t Position(int fd);
void Close(int fd);
// Makes the folder dir, not the folders above it; false on failure.
bool MakeDir(std::string_view dir);

}  // namespace tube::in_system
