// The system calls under the output files (out_file.cpp), one form per system:
// out_file_system.cpp on POSIX, out_file_system_windows.cpp on Windows. Names
// are UTF-8; every call that fails gives the system's reason, never a code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tube::out_system {

// What ends a path's folder part: '/', and on Windows the backslash and a
// drive's colon as well.
extern const std::string_view Separators;

enum class Kind { Nothing, Regular, Directory, Other, DanglingLink, Unusable };

// What the new file takes of the one it replaces: its permissions and, where
// the system lets a process give a file away, its owner and group.
struct Kept {
  uint32_t mode = 0;
  int64_t owner = -1, group = -1;  // -1: none to keep
};

// What path names, links followed. Nothing also stands for a path that cannot
// be looked at (a missing folder), which the write then reports; Unusable, with
// why, for a name no file can take (too long) and a link that cannot be
// followed (a loop, a folder on its way that cannot be searched). For a regular
// file, kept is what the new file keeps of it.
Kind Look(const std::string& path, Kept& kept, std::string& why);
// Whether anything at all is at path, a link to nothing too, or path cannot be
// looked at: only a name with nothing there is free.
bool Taken(const std::string& path);
// The absolute path of what path names, with links, "." and ".." resolved:
// empty, with why, when there is nothing there.
std::string Resolve(const std::string& path, std::string& why);
// Whether a and b are one file (or folder) that exists, however reached: the
// same device and file number, so that two names of one folder through a bind
// mount are one folder.
bool SameFile(const std::string& a, const std::string& b);
// Whether two paths spelt alike name one place: on Windows, whatever their case.
bool SamePath(const std::string& a, const std::string& b);
// Empty when the file at path may be written over, else why not.
std::string Writable(const std::string& path);
// A new file at path, open for writing, never inherited by child processes:
// its descriptor, or -1 with why (left empty when the name is already taken).
int CreateNew(const std::string& path, std::string& why);
// Gives the new file the owner Look gave, where the system allows (a failure
// to give it away is no error), then the mode: empty, or why the mode could
// not be given.
std::string Keep(int fd, const Kept& kept);
// Writes all count bytes; empty, or why not.
std::string WriteAll(int fd, const uint8_t* bytes, size_t count);
std::string Close(int fd);
// Gives from the name to in one step, over a file to holds.
std::string Replace(const std::string& from, const std::string& to);
void Remove(const std::string& path);
uint32_t ProcessId();

}  // namespace tube::out_system
