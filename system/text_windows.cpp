// The UTF-8 and UTF-16 conversions of the Windows system files.
#include "system/text_windows.h"

#include <windows.h>

namespace tube {

std::wstring WideFromUtf8(std::string_view text) {
  // The conversion call fails on a zero length, so empty text returns first.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With no output buffer this only counts UTF-16 units: the bytes C3 A9 give 1. Invalid input
  // gives 0, hence an empty result.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The explicit length keeps a terminator out of the count; the single unit 00E9 gives 2 bytes.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace tube
