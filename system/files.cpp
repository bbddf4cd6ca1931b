// POSIX behind the system's file service. Only regular files open; anything
// else, and any file larger than 2 GB, reads as empty.
#include "system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tube {

PlatformFile FileOpen(std::string_view name) {
  PlatformFile file;
  std::string path(name);
  // Opened without blocking, since a FIFO would hold the open until a writer
  // came; once fstat has shown a regular file, its reads block as usual.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file;
  struct stat info;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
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
    ssize_t n = ::read(file.fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

void FileSeek(PlatformFile& file, int32_t offset) {
  if (file.fd < 0) return;
  ::lseek(file.fd, offset < 0 ? 0 : offset, SEEK_SET);
}

int32_t FilePos(const PlatformFile& file) {
  if (file.fd < 0) return 0;
  off_t pos = ::lseek(file.fd, 0, SEEK_CUR);
  return pos < 0 ? 0 : static_cast<int32_t>(pos);
}

int32_t FileSize(const PlatformFile& file) { return file.fd < 0 ? 0 : file.size; }

void FileClose(PlatformFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.size = 0;
}

// The file service decides, as it does for the loaders; the file system only
// says why.
std::string FileProblem(std::string_view name) {
  PlatformFile file = FileOpen(name);
  if (file.fd >= 0) {
    FileClose(file);
    return {};
  }
  const std::string path(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? "not found"
                           : std::string("cannot be read (") + std::strerror(errno) + ")";
  }
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  if (info.st_size > INT32_MAX) return TooLarge(info.st_size);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  return fd >= 0 ? "cannot be read" : std::string("cannot be read (") + std::strerror(errno) + ")";
}

bool MakeFolder(std::string_view dir, std::string& why) {
  const std::string path(dir);
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  why = errno == EEXIST ? "it exists and is not a folder" : std::strerror(errno);
  return false;
}

}  // namespace tube
