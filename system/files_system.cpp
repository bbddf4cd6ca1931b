// The read-only files' system calls on POSIX.
#include "system/files_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tube::in_system {

namespace {

Kind KindOf(const struct stat& info) {
  return S_ISREG(info.st_mode)   ? Kind::Regular
         : S_ISDIR(info.st_mode) ? Kind::Directory
                                 : Kind::Other;
}

}  // namespace

Kind Look(std::string_view name, int64_t& size) {
  struct stat info {};
  // stat needs a null-terminated name, which a string_view need not be, hence the copy. On failure
  // size keeps the caller's value.
  if (::stat(std::string(name).c_str(), &info) != 0) return Kind::Nothing;
  size = info.st_size;
  return KindOf(info);
}

// Without blocking, since a FIFO would hold the open until a writer came.
int Open(std::string_view name) {
  return ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

Kind LookOpen(int fd, int64_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Kind::Nothing;
  size = info.st_size;
  return KindOf(info);
}

bool WaitingReads(int fd) {
  // The flags are read first so that only O_NONBLOCK is cleared. A failed read gives -1, which
  // must not be written back as flags.
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int64_t ReadSome(int fd, void* destination, uint32_t count) {
  return ::read(fd, destination, count);
}

int64_t SeekTo(int fd, int64_t offset) { return ::lseek(fd, offset, SEEK_SET); }

// Moving by 0 from the current place reports it without changing it.
int64_t Position(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

void Close(int fd) { ::close(fd); }

// The process's umask takes its bits away from 0777.
bool MakeDir(std::string_view dir) { return ::mkdir(std::string(dir).c_str(), 0777) == 0; }

}  // namespace tube::in_system
