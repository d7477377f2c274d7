// What the layer reads in its texts: the Alt letter of a caption, the line breaks of a message.
#pragma once

#include <string>
#include <string_view>

namespace ui::text {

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

}  // namespace ui::text
