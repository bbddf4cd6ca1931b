// The system's file service over the few calls of files_system.h. Only regular
// files open; anything else, and any file larger than 2 GB, reads as empty.
#include "system/files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "system/files_system.h"

namespace tube {

namespace {

// Reads errno as it stands, so call it straight after the call that failed, before anything else
// can overwrite it.
std::string Reason() { return std::string("cannot be read (") + std::strerror(errno) + ")"; }

}  // namespace

PlatformFile FileOpen(std::string_view name) {
  PlatformFile file;
  const int fd = in_system::Open(name);
  if (fd < 0) return file;
  int64_t size = 0;
  // Kind and size come from the descriptor, not the name, so they describe the very file that will
  // be read. The limit keeps the cast to int32_t exact: 2147483647 bytes pass, one more does not.
  if (in_system::LookOpen(fd, size) != in_system::Kind::Regular || size > INT32_MAX ||
      !in_system::WaitingReads(fd)) {
    in_system::Close(fd);
    return file;
  }
  file.fd = fd;
  file.size = static_cast<int32_t>(size);
  return file;
}

uint32_t FileRead(PlatformFile& file, void* destination, uint32_t count) {
  if (file.fd < 0) return 0;
  uint32_t done = 0;
  auto* out = static_cast<uint8_t*>(destination);
  // One read may bring less than asked: of 100 bytes, 60 may come first, then 40 are asked for at
  // out + 60. End of file and an error both end the loop with the bytes so far.
  while (done < count) {
    const int64_t n = in_system::ReadSome(file.fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

void FileSeek(PlatformFile& file, int32_t offset) {
  if (file.fd < 0) return;
  // An offset past the end is not cut to the size; reads there give 0 bytes.
  in_system::SeekTo(file.fd, offset < 0 ? 0 : offset);
}

int32_t FilePos(const PlatformFile& file) {
  if (file.fd < 0) return 0;
  const int64_t pos = in_system::Position(file.fd);
  return pos < 0 ? 0 : static_cast<int32_t>(pos);
}

int32_t FileSize(const PlatformFile& file) { return file.fd < 0 ? 0 : file.size; }

// Resetting fd makes a second close do nothing and later reads give 0.
void FileClose(PlatformFile& file) {
  if (file.fd >= 0) in_system::Close(file.fd);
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
  int64_t size = 0;
  switch (in_system::Look(name, size)) {
    case in_system::Kind::Nothing: return errno == ENOENT ? "not found" : Reason();
    case in_system::Kind::Directory: return "is a directory";
    case in_system::Kind::Other: return "is not a regular file";
    case in_system::Kind::Regular: break;
  }
  if (size > INT32_MAX) {
    return "is too large (" + std::to_string(size) + " bytes, at most 2 GB are read)";
  }
  // The look succeeded and so left no reason in errno; opening again lets a refusal set it afresh.
  const int fd = in_system::Open(name);
  if (fd < 0) return Reason();
  in_system::Close(fd);
  return "cannot be read";
}

bool MakeFolder(std::string_view dir, std::string& why) {
  if (in_system::MakeDir(dir)) return true;
  why = errno == EEXIST ? "it exists and is not a folder" : std::strerror(errno);
  return false;
}

}  // namespace tube
