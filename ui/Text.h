// Text conversions: line breaks for the layer, and what the platforms that have no ANSI code page
// of their own share.
#pragma once

#include <string>
#include <string_view>

namespace ui::text {

bool IsValidUtf8(std::string_view bytes);
// Catalogue bytes for display: kept when they are valid UTF-8, otherwise read as Windows-1252.
std::string Utf8FromCatalogueBytes(std::string_view bytes);
// A caption whose "&" marks the Alt letter ("&Instalar"): the text as shown ("Instalar") and the
// byte index in it of the letter that the first lone "&" marks (-1 for none). "&&" is a literal
// "&", and so is a last "&".
struct MarkedCaption {
  std::string text;
  int mnemonic = -1;
};
MarkedCaption ParseCaption(std::string_view caption);

// Line breaks written the Windows way (CR LF, or a CR alone) as LF: "a\r\rb" is "a\n\nb".
std::string WithLfLineBreaks(std::string_view text);
// UTF-16 (a Windows path, say) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace ui::text
