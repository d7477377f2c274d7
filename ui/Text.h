// What the layer reads in its texts: the Alt letter of a caption, the line breaks of a message;
// and how long a line it hands a platform for display.
#pragma once

#include <cstddef>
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

// The longest text from one catalogue line (a window's caption, a list entry, a panel's or a
// label's caption, a memo's description) handed to a platform, in bytes of UTF-8. No screen shows
// more than a few thousand characters of one line, real descriptions hold a few thousand at most,
// and the systems pay for the whole of it: X refuses a window name longer than its largest request
// (16 MB), which ends a program under Wine, laying a line out costs memory in proportion to the
// whole line (the Linux end-to-end test huge_lines prints the peak), and wrapping a paragraph
// costs time that grows faster than its length (bench/*/description.sh prints it up to this
// bound). What a window shows is cut; what it stands for (a list entry's catalogue bytes) stays
// whole.
inline constexpr std::size_t kLongestShownLine = 64 * 1024;

// A line as a window shows it: cut after kLongestShownLine bytes, at a character boundary, with
// "…" after it.
std::string ShownLine(std::string utf8);

}  // namespace ui::text
