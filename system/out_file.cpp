// Output files written whole, on every system: a new file made beside the one
// it replaces under a name of this process's own, then given the name in one
// step. The system calls are out_file_system.h's.
#include "system/out_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "system/out_file_system.h"

namespace tube {

namespace {

using out_system::Kind;

bool Fail(OutFile& file, const std::string& reason, std::string& error) {
  error = "cannot write " + file.path + ": " + reason;
  OutAbandon(file);
  return false;
}

std::string ProblemOf(Kind kind, const std::string& why) {
  switch (kind) {
    case Kind::Directory: return std::strerror(EISDIR);
    case Kind::Other: return "not a regular file";
    case Kind::DanglingLink: return "a link to nothing";
    case Kind::Unusable: return why;
    default: return "";
  }
}

// Long names are cut, on a character's first byte, so that the new file's name
// still fits where the old fits.
constexpr size_t KeptOfName = 200;
std::atomic<uint32_t> Made{0};

std::string Cut(const std::string& name) {
  size_t kept = name.size() > KeptOfName ? KeptOfName : name.size();
  while (kept > 0 && kept < name.size() && (static_cast<uint8_t>(name[kept]) & 0xC0) == 0x80) {
    --kept;
  }
  return name.substr(0, kept);
}

// Where the folder part of path ends: 0 when it has none.
size_t FolderPart(const std::string& path) {
  const size_t separator = path.find_last_of(out_system::Separators);
  return separator == std::string::npos ? 0 : separator + 1;
}

// Where a file named path is made: its folder resolved, then its name; the path
// as given when its folder cannot be resolved (and no file can be made there).
std::string Where(const std::string& path) {
  const size_t folder = FolderPart(path);
  std::string why;
  const std::string resolved = out_system::Resolve(folder == 0 ? "." : path.substr(0, folder), why);
  return resolved.empty() ? path : resolved + "/" + path.substr(folder);
}

}  // namespace

std::string OutPathProblem(const std::string& path) {
  out_system::Kept kept;
  std::string why;
  return ProblemOf(out_system::Look(path, kept, why), why);
}

std::string OutOpenProblem(const std::string& path) {
  OutFile file;
  std::string error;
  if (OutOpen(file, path, error)) {
    OutAbandon(file);
    return "";
  }
  return error.substr(("cannot write " + path + ": ").size());
}

bool OutSameFile(const std::string& a, const std::string& b) {
  const size_t folderA = FolderPart(a), folderB = FolderPart(b);
  const auto folder = [](const std::string& path, size_t end) {
    return end == 0 ? std::string(".") : path.substr(0, end);
  };
  return out_system::SameFile(a, b) ||
         (out_system::SamePath(a.substr(folderA), b.substr(folderB)) &&
          out_system::SameFile(folder(a, folderA), folder(b, folderB))) ||
         out_system::SamePath(Where(a), Where(b));
}

bool OutNameTaken(const std::string& path) { return out_system::Taken(path); }

bool OutOpen(OutFile& file, const std::string& path, std::string& error) {
  OutAbandon(file);
  file = {};
  file.path = path;
  file.target = path;
  out_system::Kept kept;
  std::string look;
  const Kind kind = out_system::Look(path, kept, look);
  if (const std::string problem = ProblemOf(kind, look); !problem.empty()) {
    return Fail(file, problem, error);
  }
  const bool replacing = kind == Kind::Regular;
  if (replacing) {
    // A file written through a link replaces the link's file, not the link.
    std::string why;
    file.target = out_system::Resolve(path, why);
    if (file.target.empty()) return Fail(file, why, error);
    if (why = out_system::Writable(file.target); !why.empty()) return Fail(file, why, error);
  }
  const std::string folder = file.target.substr(0, FolderPart(file.target));
  const std::string name = Cut(file.target.substr(folder.size()));
  if (name.empty()) return Fail(file, std::strerror(EISDIR), error);
  for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
    file.temp = folder + "." + name + "." + std::to_string(out_system::ProcessId()) + "-" +
                std::to_string(Made++);
    std::string why;
    file.fd = out_system::CreateNew(file.temp, why);
    if (!why.empty()) {
      file.temp.clear();
      return Fail(file, why, error);
    }
  }
  if (file.fd < 0) {
    file.temp.clear();
    return Fail(file, "no free name for a new file beside it", error);
  }
  if (replacing) {
    if (const std::string why = out_system::Keep(file.fd, kept); !why.empty()) {
      return Fail(file, why, error);
    }
  }
  return true;
}

bool OutWrite(OutFile& file, const void* bytes, size_t count, std::string& error) {
  const std::string why = out_system::WriteAll(file.fd, static_cast<const uint8_t*>(bytes), count);
  return why.empty() || Fail(file, why, error);
}

bool OutCommit(OutFile& file, std::string& error) {
  if (file.temp.empty()) return Fail(file, "not open", error);
  if (file.fd >= 0) {
    const std::string why = out_system::Close(file.fd);
    file.fd = -1;
    if (!why.empty()) return Fail(file, why, error);
  }
  // What the name held may have changed since the file was opened.
  if (const std::string problem = OutPathProblem(file.target); !problem.empty()) {
    return Fail(file, problem, error);
  }
  if (const std::string why = out_system::Replace(file.temp, file.target); !why.empty()) {
    return Fail(file, why, error);
  }
  file.temp.clear();
  return true;
}

void OutAbandon(OutFile& file) {
  if (file.fd >= 0) out_system::Close(file.fd);
  file.fd = -1;
  if (!file.temp.empty()) out_system::Remove(file.temp);
  file.temp.clear();
}

}  // namespace tube
