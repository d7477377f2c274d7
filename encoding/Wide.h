// The Windows system's conversions between its UTF-16 and byte encodings.
#pragma once

#include <string>
#include <string_view>

namespace encoding {

inline constexpr unsigned kUtf8CodePage = 65001;  // CP_UTF8

// Bytes in a code page (UTF-8 unless another is named, CP_ACP for the ANSI one) to UTF-16.
std::wstring Wide(std::string_view bytes, unsigned codePage = kUtf8CodePage);
std::string Utf8(std::wstring_view wide);

}  // namespace encoding
