// Text shown from catalogue bytes and native paths.
#include <gtest/gtest.h>

#include "CatalogueText.h"
#include "Text.h"
#include "Utf8.h"

namespace {

using encoding::Utf8FromCatalogue;
using encoding::Utf8FromUtf16;
using ui::text::ParseCaption;
using ui::text::WithLfLineBreaks;

TEST(CatalogueText, CatalogueBytesAreKeptWhenUtf8AndOtherwiseReadAsWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"Visor", "Visor"},
      {"Informaci\xC3\xB3n", "Informaci\xC3\xB3n"},      // already UTF-8
      {"Informaci\xF3n", "Informaci\xC3\xB3n"},          // 1252 o-acute
      {"\x80 y \x9F", "\xE2\x82\xAC y \xC5\xB8"},        // euro sign, Y with diaeresis
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor is an encoded surrogate
      {"\xEF\xBB\xBFT\xEDtulo", "\xC3\xAF\xC2\xBB\xC2\xBFT\xC3\xADtulo"},  // BOM then 1252
      {"corte \xC3", "corte \xC3\x83"},                                    // a sequence cut short
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utf8FromCatalogue(in), out) << in;
}

TEST(CatalogueText, Utf16PathsBecomeUtf8WithSurrogatePairsJoined) {
  EXPECT_EQ(Utf8FromUtf16(u"E:\\men\u00FA\\"), "E:\\men\xC3\xBA\\");
  EXPECT_EQ(Utf8FromUtf16(u"\u65E5\U0001F4BF"), "\xE6\x97\xA5\xF0\x9F\x92\xBF");
  EXPECT_EQ(Utf8FromUtf16(std::u16string{u'a', 0xD800, u'b'}),
            "a\xEF\xBF\xBD"
            "b");
}

// A long line is converted only as far as it is shown, and shows what converting it whole and
// then cutting it would: cut at a character, however the line's end reads.
TEST(CatalogueText, ALongLineIsShownCutAtACharacterAsItsWholeConversionWouldBe) {
  constexpr std::size_t k = ui::text::kLongestShownLine;
  const std::string a(k, 'a');
  const std::string cases[] = {
      a,                                 // fits
      a + "b",                           // one byte more
      a.substr(2) + "\xC3\xB3n",         // a UTF-8 letter across the bound
      a.substr(1) + "\xF0\x9F\x92\xBF",  // four bytes across it
      a.substr(1) + "\xF3\xF3",          // Windows-1252 letters across it
      a.substr(2) + "\xC3\xB3 y \xF3",   // UTF-8 past the bound, not as a whole line
      "\xC3\xB3" + a,                    // a UTF-8 line longer than the bound
  };
  for (const std::string& line : cases) {
    const std::string shown = LineFromCatalogue(line);
    EXPECT_EQ(shown, ui::text::ShownLine(encoding::Utf8FromCatalogue(line))) << line.size();
    EXPECT_TRUE(encoding::IsValidUtf8(shown)) << line.size();
    EXPECT_LE(shown.size(), k + 3) << line.size();
  }
  EXPECT_EQ(LineFromCatalogue(a + "b"), a + "\u2026");
}

TEST(Caption, TheFirstLoneAmpersandMarksTheAltLetterAndIsNotShown) {
  struct Case {
    const char* caption;
    const char* shown;
    int mnemonic;
  };
  const Case cases[] = {
      {"&Instalar", "Instalar", 0},
      {"I&nformación", "Información", 1},
      {"Tom && Jerry", "Tom & Jerry", -1},
      {"A&&B&c", "A&Bc", 3},
      {"a&b&c", "abc", 1},
      {"fin&", "fin&", -1},
      {"&&&x", "&x", 1},
      {"\xC3\xBA&\xC3\xB1u", "\xC3\xBA\xC3\xB1u", 2},  // a byte index, before a two-byte letter
      {"", "", -1},
  };
  for (const Case& c : cases) {
    const ui::text::MarkedCaption got = ParseCaption(c.caption);
    EXPECT_EQ(got.text, c.shown) << c.caption;
    EXPECT_EQ(got.mnemonic, c.mnemonic) << c.caption;
  }
}

TEST(MessageText, EveryWindowsLineBreakBecomesOneLineFeed) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\rb", "a\n\nb"}, {"a\r\nb", "a\nb"}, {"a\nb", "a\nb"}, {"a\r\n\r\nb", "a\n\nb"},
      {"a\n\rb", "a\n\nb"}, {"fin\r", "fin\n"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithLfLineBreaks(in), out) << in;
}

}  // namespace
