// UTF-8, and catalogue bytes read as text. A catalogue is single-byte text in the Windows ANSI code
// page, so its bytes are read as Windows-1252 unless they are valid UTF-8 as a whole (the reading
// the Linux menu shows them in).
#pragma once

#include <string>
#include <string_view>

namespace encoding {

bool IsValidUtf8(std::string_view bytes);
// The code point of a Windows-1252 byte; the five bytes it leaves undefined keep their own value
// (C1 controls), as in ISO 8859-1.
char32_t FromWindows1252(unsigned char byte);
void AppendUtf8(std::string& out, char32_t cp);
// Catalogue bytes as UTF-8: kept when they are valid UTF-8, otherwise read as Windows-1252.
std::string Utf8FromCatalogue(std::string_view bytes);
// UTF-16 (a Windows path, say) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace encoding
