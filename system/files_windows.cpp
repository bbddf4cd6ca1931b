// The system's file service on Windows: names come as UTF-8 and are opened as
// UTF-16, so a folder named in any script works, whatever the code page. Only
// regular files open; anything else, and any file larger than 2 GB, reads as
// empty, as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/files.h"
#include "system/text_windows.h"

namespace tube {

namespace {

// A name that is not UTF-8 opens nothing rather than some other file.
int OpenRead(std::string_view name) {
  const std::wstring path = WideFromUtf8(name);
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

}  // namespace

PlatformFile FileOpen(std::string_view name) {
  PlatformFile file;
  const int fd = OpenRead(name);
  if (fd < 0) return file;
  struct _stat64 info;
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
      info.st_size > INT32_MAX) {
    ::_close(fd);
    return file;
  }
  file.fd = fd;
  file.size = static_cast<int32_t>(info.st_size);
  return file;
}

uint32_t FileRead(PlatformFile& file, void* destination, uint32_t count) {
  if (file.fd < 0) return 0;
  uint32_t done = 0;
  auto* out = static_cast<uint8_t*>(destination);
  while (done < count) {
    const int n = ::_read(file.fd, out + done, count - done);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

void FileSeek(PlatformFile& file, int32_t offset) {
  if (file.fd < 0) return;
  ::_lseek(file.fd, offset < 0 ? 0 : offset, SEEK_SET);
}

int32_t FilePos(const PlatformFile& file) {
  if (file.fd < 0) return 0;
  const long pos = ::_lseek(file.fd, 0, SEEK_CUR);
  return pos < 0 ? 0 : static_cast<int32_t>(pos);
}

int32_t FileSize(const PlatformFile& file) { return file.fd < 0 ? 0 : file.size; }

void FileClose(PlatformFile& file) {
  if (file.fd >= 0) ::_close(file.fd);
  file.fd = -1;
  file.size = 0;
}

std::string FileProblem(std::string_view name) {
  PlatformFile file = FileOpen(name);
  if (file.fd >= 0) {
    FileClose(file);
    return {};
  }
  const std::wstring path = WideFromUtf8(name);
  struct _stat64 info {};
  if (path.empty() || ::_wstat64(path.c_str(), &info) != 0) {
    return path.empty() || errno == ENOENT
               ? "not found"
               : std::string("cannot be read (") + std::strerror(errno) + ")";
  }
  if ((info.st_mode & _S_IFMT) == _S_IFDIR) return "is a directory";
  if (info.st_size > INT32_MAX) return TooLarge(info.st_size);
  const int fd = OpenRead(name);
  if (fd >= 0) ::_close(fd);
  return fd >= 0 ? "cannot be read" : std::string("cannot be read (") + std::strerror(errno) + ")";
}

bool MakeFolder(std::string_view dir, std::string& why) {
  const std::wstring path = WideFromUtf8(dir);
  if (!path.empty() && ::_wmkdir(path.c_str()) == 0) return true;
  why = !path.empty() && errno == EEXIST ? "it exists and is not a folder"
                                         : std::strerror(path.empty() ? ENOENT : errno);
  return false;
}

}  // namespace tube
