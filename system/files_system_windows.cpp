// The read-only files' system calls on Windows: names come as UTF-8 and are
// opened as UTF-16, so a folder named in any script works, whatever the code
// page. A name that is not UTF-8 names nothing rather than some other file.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "system/files_system.h"
#include "system/text_windows.h"

namespace tube::in_system {

namespace {

// The UTF-16 name, or empty with errno ENOENT.
std::wstring Wide(std::string_view name) {
  std::wstring path = WideFromUtf8(name);
  if (path.empty()) errno = ENOENT;
  return path;
}

Kind KindOf(const struct _stat64& info) {
  const auto type = info.st_mode & _S_IFMT;
  return type == _S_IFREG ? Kind::Regular : type == _S_IFDIR ? Kind::Directory : Kind::Other;
}

}  // namespace

Kind Look(std::string_view name, int64_t& size) {
  const std::wstring path = Wide(name);
  struct _stat64 info {};
  if (path.empty() || ::_wstat64(path.c_str(), &info) != 0) return Kind::Nothing;
  size = info.st_size;
  return KindOf(info);
}

int Open(std::string_view name) {
  const std::wstring path = Wide(name);
  return path.empty() ? -1 : ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

Kind LookOpen(int fd, int64_t& size) {
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) return Kind::Nothing;
  size = info.st_size;
  return KindOf(info);
}

// A Windows read never returns early for want of a writer.
bool WaitingReads(int) { return true; }

int64_t ReadSome(int fd, void* destination, uint32_t count) {
  return ::_read(fd, destination, count);
}

int64_t SeekTo(int fd, int64_t offset) { return ::_lseeki64(fd, offset, SEEK_SET); }

int64_t Position(int fd) { return ::_lseeki64(fd, 0, SEEK_CUR); }

void Close(int fd) { ::_close(fd); }

bool MakeDir(std::string_view dir) {
  const std::wstring path = Wide(dir);
  return !path.empty() && ::_wmkdir(path.c_str()) == 0;
}

}  // namespace tube::in_system
