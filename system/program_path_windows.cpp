// The executable's path and the arguments on Windows, both as UTF-8: the
// module's own file name, and the wide command line (argv holds the ANSI code
// page's rendering, which cannot spell every folder a user may have); and the
// console a window program borrows from the program that started it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "system/program.h"
#include "system/text_windows.h"

namespace tube {

std::string ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) return {};
    if (n < size) return Utf8FromWide(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};  // the longest path Windows has
    buffer.resize(buffer.size() * 2);
  }
}

char** Utf8Arguments(int argc, char** argv) {
  static std::vector<std::string> words;
  static std::vector<char*> pointers;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argv;
  // The runtime and the shell split the line alike; should they ever not, the
  // runtime's words are the ones that match argc.
  if (count == argc) {
    words.clear();
    for (int i = 0; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
    pointers.clear();
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
  }
  LocalFree(wide);
  return count == argc ? pointers.data() : argv;
}

namespace {

// A standard handle that leads somewhere: a file, a pipe or a console.
bool Leads(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool out = Leads(STD_OUTPUT_HANDLE), err = Leads(STD_ERROR_HANDLE);
  if (out && err) return;
  // Windows starts a GUI program with no console (wine with its parent's,
  // when the attach is refused as already made); from a desktop there is none.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
  if (!out) std::freopen("CONOUT$", "w", stdout);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace tube
