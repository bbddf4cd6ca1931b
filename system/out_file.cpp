// POSIX behind the output files: a new file made with O_EXCL in the folder of
// the one it replaces, so that rename() swaps them in one step.
#include "system/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tube {

namespace {

bool Fail(OutFile& file, const std::string& reason, std::string& error) {
  error = "cannot write " + file.path + ": " + reason;
  OutAbandon(file);
  return false;
}

bool FailErrno(OutFile& file, std::string& error) {
  return Fail(file, std::strerror(errno), error);
}

// Long names are cut so that the new file's name still fits where the old fits.
constexpr size_t KeptOfName = 200;
std::atomic<uint32_t> Made{0};

}  // namespace

std::string OutPathProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return "";
    return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
  }
  if (errno == ENOENT && ::lstat(path.c_str(), &info) == 0) return "a link to nothing";
  return "";
}

bool OutOpen(OutFile& file, const std::string& path, std::string& error) {
  OutAbandon(file);
  file = {};
  file.path = path;
  file.target = path;
  const std::string problem = OutPathProblem(path);
  if (!problem.empty()) return Fail(file, problem, error);
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing) {
    // A file written through a link replaces the link's file, not the link.
    std::error_code failed;
    file.target = std::filesystem::canonical(path, failed).string();
    if (failed) return Fail(file, failed.message(), error);
    if (::access(file.target.c_str(), W_OK) != 0) return FailErrno(file, error);
  }
  const size_t slash = file.target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : file.target.substr(0, slash + 1);
  const std::string name = file.target.substr(folder.size(), KeptOfName);
  if (name.empty()) return Fail(file, std::strerror(EISDIR), error);
  for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
    file.temp =
        folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(Made++);
    file.fd = ::open(file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) {
      file.temp.clear();
      return FailErrno(file, error);
    }
  }
  if (file.fd < 0) {
    file.temp.clear();
    return Fail(file, "no free name for a new file beside it", error);
  }
  if (replacing && ::fchmod(file.fd, old.st_mode & 0777) != 0) return FailErrno(file, error);
  return true;
}

bool OutWrite(OutFile& file, const void* bytes, size_t count, std::string& error) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t done = ::write(file.fd, at, count);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return FailErrno(file, error);
    at += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

bool OutCommit(OutFile& file, std::string& error) {
  if (file.temp.empty()) return Fail(file, "not open", error);
  if (file.fd >= 0) {
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) return FailErrno(file, error);
  }
  // What the name held may have changed since the file was opened.
  const std::string problem = OutPathProblem(file.target);
  if (!problem.empty()) return Fail(file, problem, error);
  if (::rename(file.temp.c_str(), file.target.c_str()) != 0) return FailErrno(file, error);
  file.temp.clear();
  return true;
}

void OutAbandon(OutFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  file.temp.clear();
}

}  // namespace tube
