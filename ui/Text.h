// Text conversions shared by the platforms that have no ANSI code page of their own.
#pragma once

#include <string>
#include <string_view>

namespace ui::text {

bool IsValidUtf8(std::string_view bytes);
// Catalogue bytes for display: kept when they are valid UTF-8, otherwise read as Windows-1252.
std::string Utf8FromCatalogueBytes(std::string_view bytes);
// UTF-16 (a Windows path, say) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace ui::text
