// UTF-8, and catalogue bytes read as text. A catalogue is single-byte text in the Windows ANSI code
// page, so its bytes are read as Windows-1252 unless they are valid UTF-8 as a whole (the reading
// the Linux menu shows them in).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// The length of the valid UTF-8 sequence at `p` (before `end`), with its code point in `cp`; 0
// when none starts there.
std::size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp);
bool IsValidUtf8(std::string_view bytes);
// The code point of a Windows-1252 byte; the five bytes it leaves undefined keep their own value
// (C1 controls), as in ISO 8859-1.
char32_t FromWindows1252(unsigned char byte);
void AppendUtf8(std::string& out, char32_t cp);
// Windows-1252 bytes as UTF-8.
std::string Utf8FromWindows1252(std::string_view bytes);
// Catalogue bytes as UTF-8: kept when they are valid UTF-8, otherwise read as Windows-1252.
std::string Utf8FromCatalogue(std::string_view bytes);
// The first `count` bytes of a catalogue line as UTF-8, read as the whole line is read: the line
// decides between UTF-8 and Windows-1252, and only the start of it is converted. The last
// character may be cut short.
std::string Utf8FromCatalogue(std::string_view line, std::size_t count);
// UTF-16 (a Windows path, say) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace encoding
