// UTF-8, the house's text everywhere, and the UTF-16 of the Windows calls that
// take names: converted here, at the boundary, and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace tube {

// Empty for text that is not valid UTF-8 (a name nobody could have given).
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tube
