// The output files' system calls on Windows: names turned to UTF-16 here, so a
// folder named in any script takes the file; MoveFileExW to swap in one step
// (rename() will not replace a file that exists).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "system/out_file_system.h"
#include "system/text_windows.h"

namespace tube::out_system {
namespace {

// The system's words for a failed call, in the user's language, with no full
// stop or line end, for the house's one-line messages.
std::string LastError() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring_view words(text, n);
  while (!words.empty() && std::wstring_view(L" \r\n.").find(words.back()) != words.npos) {
    words.remove_suffix(1);
  }
  std::string reason =
      words.empty() ? "Windows error " + std::to_string(code) : Utf8FromWide(words);
  LocalFree(text);
  return reason;
}

constexpr const char* NotUtf8 = "the name is not UTF-8";

// Opened only to be looked at, links followed; folders open too.
HANDLE OpenToLook(const std::wstring& name) {
  if (name.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE handle = OpenToLook(WideFromUtf8(path));
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

const std::string_view Separators = "/\\:";

Kind Look(const std::string& path, Kept& kept, std::string&) {
  kept = {};
  const std::wstring name = WideFromUtf8(path);
  const DWORD attributes =
      name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Nothing;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Kind::Other;
  // The attributes are a link's own, and some devices (NUL, CON) pass for
  // files; opening the name follows the link and shows what answers there.
  HANDLE handle = OpenToLook(name);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)) {
      return Kind::DanglingLink;
    }
    // Held by another program that shares nothing: the attributes must do.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::Regular;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!disk || !known) return Kind::Other;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::Regular;
}

bool Taken(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) return true;
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD code = GetLastError();
  return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
}

std::string Resolve(const std::string& path, std::string& why) {
  HANDLE handle = OpenToLook(WideFromUtf8(path));
  if (handle == INVALID_HANDLE_VALUE) {
    why = LastError();
    return "";
  }
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (n >= MAX_PATH) {
    buffer.resize(n);
    n = GetFinalPathNameByHandleW(handle, buffer.data(), n, FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= buffer.size()) why = LastError();
  CloseHandle(handle);
  if (!why.empty()) return "";
  // The name comes as \\?\C:\... or \\?\UNC\server\...: the prefix only lifts the
  // length limit, and the names shown to users have none.
  std::wstring_view where(buffer.data(), n);
  if (where.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + Utf8FromWide(where.substr(8));
  if (where.starts_with(L"\\\\?\\")) where.remove_prefix(4);
  return Utf8FromWide(where);
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION one{}, other{};
  return Identify(a, one) && Identify(b, other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

bool SamePath(const std::string& a, const std::string& b) {
  const std::wstring one = WideFromUtf8(a), other = WideFromUtf8(b);
  return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

std::string Writable(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) return NotUtf8;
  return ::_waccess(name.c_str(), 2) == 0 ? "" : std::strerror(errno);
}

int CreateNew(const std::string& path, std::string& why) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty()) {
    why = NotUtf8;
    return -1;
  }
  const int fd = ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
  why = fd >= 0 || errno == EEXIST ? "" : std::strerror(errno);
  return fd;
}

// A file's permissions and owner are the access list it inherits from its
// folder, which the new file beside it inherits alike; its one flag of its
// own, read-only, makes Writable refuse it before this is asked.
std::string Keep(int, const Kept&) { return ""; }

std::string WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const unsigned part = static_cast<unsigned>(std::min<size_t>(count, INT_MAX));
    const int done = ::_write(fd, bytes, part);
    if (done <= 0) return std::strerror(done < 0 ? errno : ENOSPC);
    bytes += done;
    count -= static_cast<size_t>(done);
  }
  return "";
}

std::string Close(int fd) { return ::_close(fd) == 0 ? "" : std::strerror(errno); }

std::string Replace(const std::string& from, const std::string& to) {
  const std::wstring source = WideFromUtf8(from), target = WideFromUtf8(to);
  if (source.empty() || target.empty()) return NotUtf8;
  return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? "" : LastError();
}

void Remove(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (!name.empty()) ::_wunlink(name.c_str());
}

uint32_t ProcessId() { return GetCurrentProcessId(); }

}  // namespace tube::out_system
