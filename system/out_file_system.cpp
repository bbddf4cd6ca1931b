// The output files' system calls on POSIX: stat and lstat to tell what a name
// holds, O_EXCL for a name of the process's own, fchown and fchmod to keep the
// old file's owner and mode, rename() to swap in one step.
#include "system/out_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tube::out_system {

// Turns POSIX results into the kinds and reasons the output files work with; where a call returns
// a reason, empty means success. A file being replaced passes Look, Resolve and Writable, then
// CreateNew's descriptor goes through KeepMode, WriteAll and Close before Replace.
const std::string_view Separators = "/";

Kind Look(const std::string& path, Kept& kept, std::string& why) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    kept = {info.st_mode & 0777, info.st_uid, info.st_gid};
    return S_ISREG(info.st_mode)   ? Kind::Regular
           : S_ISDIR(info.st_mode) ? Kind::Directory
                                   : Kind::Other;
  }
  const int error = errno;
  if (error == ENAMETOOLONG) {
    why = std::strerror(error);
    return Kind::Unusable;
  }
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (error == ENOENT) return Kind::DanglingLink;
    why = std::string("a link that cannot be followed (") + std::strerror(error) + ")";
    return Kind::Unusable;
  }
  return Kind::Nothing;
}

bool Taken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string Resolve(const std::string& path, std::string& why) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    why = std::strerror(errno);
    return "";
  }
  std::string where = resolved;
  std::free(resolved);
  return where;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat one {
  }, other{};
  return ::stat(a.c_str(), &one) == 0 && ::stat(b.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SamePath(const std::string& a, const std::string& b) { return a == b; }

std::string Writable(const std::string& path) {
  // rename needs write permission on the folder, not the file; without this check a read-only file
  // would be replaced.
  return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
}

int CreateNew(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // A taken name gives -1 with why empty, which sends OutOpen on to its next name.
  why = fd >= 0 || errno == EEXIST ? "" : std::strerror(errno);
  return fd;
}

std::string Keep(int fd, const Kept& kept) {
  // Before the mode: a change of owner clears the set-user and set-group bits.
  if (kept.owner >= 0 && (static_cast<uid_t>(kept.owner) != ::geteuid() ||
                          static_cast<gid_t>(kept.group) != ::getegid())) {
    if (::fchown(fd, static_cast<uid_t>(kept.owner), static_cast<gid_t>(kept.group)) != 0) {
      // Only the group, when the owner cannot be given away: a member may.
      (void)!::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(kept.group));
    }
  }
  return ::fchmod(fd, static_cast<mode_t>(kept.mode)) == 0 ? "" : std::strerror(errno);
}

std::string WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t done = ::write(fd, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return std::strerror(errno);
    // A short write goes on from where it stopped: 4096 of 10000 bytes done leaves 5904.
    bytes += done;
    count -= static_cast<size_t>(done);
  }
  return "";
}

std::string Close(int fd) { return ::close(fd) == 0 ? "" : std::strerror(errno); }

std::string Replace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? "" : std::strerror(errno);
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

uint32_t ProcessId() { return static_cast<uint32_t>(::getpid()); }

}  // namespace tube::out_system
