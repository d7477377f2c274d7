// The disc's names on each system, as the label gives them and as blkid reads an image, and
// autorun.inf.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fixtures.h"
#include "image.h"
#include "labels.h"

namespace {

TEST(DiscLabel, UsesEachFieldsRoomAndCutsAtAWord) {
  const struct {
    std::string title, windows, volume, volumeId, onLinux;
    bool whole;
  } cases[] = {
      {"Utilidades 2004", "Utilidades 2004", "Utilidades 2004", "Utilidades 2004",
       "Utilidades 2004", true},
      // Linux completes Joliet's 16 characters from the ISO 9660 id.
      {"Cat\xE1logo de prueba 2004", "Cat\xC3\xA1logo de prueba 2004", "Cat\xC3\xA1logo de prue",
       "Cat\xC3\xA1logo de prueba 2004", "Cat\xC3\xA1logo de prueba 2004", true},
      {"M\xFAsica\t2004", "M\xC3\xBAsica 2004", "M\xC3\xBAsica 2004", "M\xC3\xBAsica 2004",
       "M\xC3\xBAsica 2004", false},
      // Beyond 32 characters, cut at a word.
      {"Disco de demostraci\xF3n Mirvane 2004", "Disco de demostraci\xC3\xB3n Mirvane",
       "Disco de demostr", "Disco de demostraci\xC3\xB3n Mirvane",
       "Disco de demostraci\xC3\xB3n Mirvane", false},
      {"Supercalifragilisticoespialidoso", "Supercalifragilisticoespialidoso", "Supercalifragili",
       "Supercalifragilisticoespialidoso", "Supercalifragilisticoespialidoso", true},
      // A space in Joliet's last place would end it there: a no-break space keeps it full.
      {"Utilidades 2004 para todos", "Utilidades 2004 para todos", "Utilidades 2004\xC2\xA0",
       "Utilidades 2004\xC2\xA0para todos", "Utilidades 2004\xC2\xA0para todos", true},
      // "_" stands in the ISO 9660 id for what Latin-1 lacks; after Joliet's part the id ends
      // before such a character.
      {"Precios en \x80 y m\xE1s cosas aqu\xED",
       "Precios en \xE2\x82\xAC y m\xC3\xA1s cosas aqu\xC3\xAD", "Precios en \xE2\x82\xAC y m",
       "Precios en _ y m\xC3\xA1s cosas aqu\xC3\xAD",
       "Precios en \xE2\x82\xAC y m\xC3\xA1s cosas aqu\xC3\xAD", true},
      {"Lista de precios 2004 \x80 final", "Lista de precios 2004 \xE2\x82\xAC final",
       "Lista de precios", "Lista de precios 2004", "Lista de precios 2004", false},
      {"Fotos \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80",
       "Fotos \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80",
       "Fotos \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       "Fotos _____",
       "Fotos \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       false},
      {"  --  ", "--", "--", "--", "--", false},
      {"", "", "AUTORUN", "AUTORUN", "AUTORUN", false},
      {"\xEF\xBB\xBFT\xC3\xADtulo", "T\xC3\xADtulo", "T\xC3\xADtulo", "T\xC3\xADtulo",
       "T\xC3\xADtulo", true},
  };
  for (const auto& c : cases) {
    const disc::Label label = disc::DiscLabel(c.title);
    EXPECT_EQ(label.windows, c.windows) << c.title;
    EXPECT_EQ(label.volume, c.volume) << c.title;
    EXPECT_EQ(label.volumeId, c.volumeId) << c.title;
    EXPECT_EQ(label.onLinux, c.onLinux) << c.title;
    EXPECT_EQ(label.whole, c.whole) << c.title;
  }
  std::string longTitle;
  for (int i = 0; i < 40; ++i) longTitle += "palabra ";
  EXPECT_EQ(disc::DiscLabel(longTitle).windows, "palabra palabra palabra palabra");
}

// What Linux desktops show for the disc is blkid's label of the image.
TEST(DiscLabel, IsWhatBlkidReads) {
  namespace fs = std::filesystem;
  if (!test::Have("xorriso") || !test::Have("blkid")) GTEST_SKIP() << "no xorriso or blkid";
  const fixture::TempFolder temp;
  fs::create_directories(temp.Path() / "disc");
  std::ofstream(temp.Path() / "disc" / "info.txt") << "T";
  for (const std::string title :
       {"Cat\xE1logo de prueba 2004", "Disco de demostraci\xF3n Mirvane 2004",
        "Utilidades 2004 para todos", "Precios en \x80 y m\xE1s cosas aqu\xED", "Corto"}) {
    const disc::Label label = disc::DiscLabel(title);
    const fs::path image = temp.Path() / "t.iso";
    fs::remove(image);
    ASSERT_TRUE(test::MakeImage(temp.Path() / "disc", image, label)) << title;
    const std::string read = "blkid -p -s LABEL -o value '" + image.string() + "' >'" +
                             (temp.Path() / "label.txt").string() + "'";
    ASSERT_EQ(std::system(read.c_str()), 0) << title;
    std::ifstream in(temp.Path() / "label.txt");
    std::string shown;
    std::getline(in, shown);
    EXPECT_EQ(shown, label.onLinux) << title;
  }
}

TEST(AutorunInf, IsUtf16WithItsByteOrderMark) {
  const std::string inf = disc::AutorunInf(disc::DiscLabel("M\xC3\xBAsica\t2004 \xF0\x9F\x98\x80"));
  std::u16string text;
  for (std::size_t i = 0; i + 1 < inf.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(inf[i]) |
                                  static_cast<unsigned char>(inf[i + 1]) << 8);
  }
  EXPECT_EQ(text,
            u"\uFEFF[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe,0\r\nlabel=M\u00FAsica 2004 "
            u"\U0001F600\r\naction=Ver el contenido del CD/DVD\r\n");
}

}  // namespace
