// Text conversions shared by the platforms that have no ANSI code page of their own.
#pragma once

#include <string>
#include <string_view>

namespace ui::text {

bool IsValidUtf8(std::string_view bytes);
// Catalogue bytes for display: kept when they are valid UTF-8, otherwise read as Windows-1252.
std::string Utf8FromCatalogueBytes(std::string_view bytes);

}  // namespace ui::text
