// The tool's text helpers, the menu's line reader as the checker sees lines, and the check on a
// catalogue and a folder large enough to make its tables grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "Lector.h"
#include "Utf8.h"
#include "WebPlace.h"
#include "check.h"
#include "files.h"
#include "iso.h"
#include "json.h"
#include "labels.h"
#include "media.h"
#include "names.h"
#include "platform.h"
#include "survey.h"
#include "target.h"
#include "text.h"
#include "tree.h"
#include "web.h"

namespace {

TEST(JsonString, EscapesToAsciiAndReadsBadBytesAsWindows1252) {
  const struct {
    std::string bytes, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c\n\t\r\x01", "\"a\\\"b\\\\c\\n\\t\\r\\u0001\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\\u00e9 \\ud83d\\ude00\""},  // valid UTF-8
      {"caf\xE9 \x80\x81", "\"caf\\u00e9 \\u20ac\\u0081\""},              // not UTF-8
      {std::string("nul\0", 4), "\"nul\\u0000\""},
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u20ac\""},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(disc::JsonString(c.bytes), c.json) << c.bytes;
}

TEST(Quote, ShowsControlBytesAndCutsLongTexts) {
  EXPECT_EQ(disc::Quote("Visor\\setup.exe"), "\"Visor\\setup.exe\"");
  EXPECT_EQ(disc::Quote(std::string("a\0b\x1F\"", 5)), "\"a\\x00b\\x1F\\\"\"");
  EXPECT_EQ(disc::Quote("Men\xFA"), "\"Men\xC3\xBA\"");
  EXPECT_EQ(disc::Quote(std::string(100, 'x'), 10), "\"xxxxxxxxxx...\"");
}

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

// An image of `folder` as iso makes it, with stand-ins of the given sizes for the disc's own files.
bool MakeImage(const std::filesystem::path& folder, const std::filesystem::path& image,
               const disc::Label& label, std::uintmax_t menuBytes = 100) {
  namespace fs = std::filesystem;
  const fs::path own = image.parent_path() / "own";
  fs::create_directories(own);
  for (const char* name : {"autorun.exe", "autorun", "autorun.sh", "autorun.inf"}) {
    std::ofstream(own / name, std::ios::binary) << std::string(menuBytes, 'm');
  }
  std::vector<disc::DiscEntry> entries;
  std::vector<fs::path> leftOut;
  disc::WalkDisc(
      folder, [&](const disc::DiscEntry& e) { entries.push_back(e); },
      [&](const disc::LeftOut& l) { leftOut.push_back(l.source); });
  const disc::RunResult run = disc::Run(
      disc::XorrisoArguments(fs::canonical(folder), own, image, label, entries, leftOut, false),
      image.parent_path(), [](std::string_view) {});
  if (!run.started || run.status != 0) return false;
  disc::SetVolumeId(image, label.volumeId);
  return true;
}

bool Have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// What Linux desktops show for the disc is blkid's label of the image.
TEST(DiscLabel, IsWhatBlkidReads) {
  namespace fs = std::filesystem;
  if (!Have("xorriso") || !Have("blkid")) GTEST_SKIP() << "no xorriso or blkid";
  const fixture::TempFolder temp;
  fs::create_directories(temp.Path() / "disc");
  std::ofstream(temp.Path() / "disc" / "info.txt") << "T";
  for (const std::string title :
       {"Cat\xE1logo de prueba 2004", "Disco de demostraci\xF3n Mirvane 2004",
        "Utilidades 2004 para todos", "Precios en \x80 y m\xE1s cosas aqu\xED", "Corto"}) {
    const disc::Label label = disc::DiscLabel(title);
    const fs::path image = temp.Path() / "t.iso";
    fs::remove(image);
    ASSERT_TRUE(MakeImage(temp.Path() / "disc", image, label)) << title;
    const std::string read = "blkid -p -s LABEL -o value '" + image.string() + "' >'" +
                             (temp.Path() / "label.txt").string() + "'";
    ASSERT_EQ(std::system(read.c_str()), 0) << title;
    std::ifstream in(temp.Path() / "label.txt");
    std::string shown;
    std::getline(in, shown);
    EXPECT_EQ(shown, label.onLinux) << title;
  }
}

// The size the check foresees is the image's within a few percent: folders of small files, where
// the records weigh most, of long names, and of larger files.
TEST(ImageSize, IsXorrisosWithinAFewPercent) {
  namespace fs = std::filesystem;
  if (!Have("xorriso")) GTEST_SKIP() << "no xorriso";
  const struct {
    int folders, files;
    std::size_t nameLength, bytes;
  } cases[] = {{1, 3, 8, 100},   {30, 40, 12, 300},   {10, 60, 90, 3000},
               {200, 1, 20, 10}, {3, 5, 30, 1 << 20}, {1, 2000, 10, 1}};
  for (const auto& c : cases) {
    const fixture::TempFolder temp;
    const fs::path folder = temp.Path() / "disc";
    for (int d = 0; d < c.folders; ++d) {
      const fs::path sub =
          folder / ("carpeta" + std::to_string(d) + std::string(c.nameLength, 'n'));
      fs::create_directories(sub);
      for (int f = 0; f < c.files; ++f) {
        std::ofstream(sub / ("p" + std::to_string(f) + std::string(c.nameLength, 'm') + ".html"),
                      std::ios::binary)
            << std::string(c.bytes, 'x');
      }
    }
    disc::ImageSize size =
        disc::SurveyDisc(folder, false, {}, [](disc::Severity, const char*, const std::string&) {
        }).size;
    for (int own = 0; own < 4; ++own) size.AddData(100000);
    const fs::path image = temp.Path() / "t.iso";
    ASSERT_TRUE(MakeImage(folder, image, disc::DiscLabel("T"), 100000));
    const double real = static_cast<double>(fs::file_size(image));
    const double foreseen = static_cast<double>(size.Bytes());
    std::printf("%d folders of %d files: image %.0f bytes, foreseen %.0f\n", c.folders, c.files,
                real, foreseen);
    EXPECT_NEAR(foreseen / real, 1.0, 0.03) << c.folders << " folders of " << c.files;
  }
}

// preview's links: the menu opens the folder's files through them in place, and removing the
// preview's folder removes the links alone.
TEST(LinkTo, OpensInPlaceAndGoesAloneWithItsFolder) {
  namespace fs = std::filesystem;
  const fixture::TempFolder temp;
  const fs::path source = temp.Path() / "disc", work = temp.Path() / "work";
  fs::create_directories(source / "Docs" / "Fotos");
  fs::create_directories(work);
  std::ofstream(source / "Docs" / "guia.html") << "<p>";
  std::ofstream(source / "info.txt") << "T";
  ASSERT_TRUE(disc::LinkTo(source / "info.txt", work / "info.txt", false));
  std::string read;
  std::ifstream(work / "info.txt") >> read;
  EXPECT_EQ(read, "T");
  // Where the system allows no link to a folder (Wine), preview copies it.
  if (disc::LinkTo(source / "Docs", work / "Docs", true)) {
    std::ifstream(work / "Docs" / "guia.html") >> read;
    EXPECT_EQ(read, "<p>");
  }
  disc::RemoveLinkFolder(work);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_TRUE(fs::is_regular_file(source / "Docs" / "guia.html"));
  EXPECT_TRUE(fs::is_directory(source / "Docs" / "Fotos"));
  EXPECT_TRUE(fs::is_regular_file(source / "info.txt"));
}

TEST(Media, TheSmallestThatHoldsTheDisc) {
  const struct {
    std::uintmax_t bytes;
    std::string said;
  } cases[] = {
      {5u << 20, "5 MiB: a CD (700 MiB) holds it"},
      {737280000, "704 MiB: a CD (700 MiB) holds it"},
      {737282048, "704 MiB: too large for a CD (700 MiB); a DVD (4.7 GB) holds it"},
      {840ull << 20, "840 MiB: too large for a CD (700 MiB); a DVD (4.7 GB) holds it"},
      {5242880000ull, "5.25 GB: too large for a DVD (4.7 GB); a DVD DL (8.5 GB) holds it"},
      {20000000000ull, "20.00 GB: too large for a DVD DL (8.5 GB); a BD (25 GB) holds it"},
      {30000000000ull,
       "30.00 GB: too large for any single disc, a BD (25 GB) included; leave files out, or "
       "spread them over several discs"},
  };
  for (const auto& c : cases) EXPECT_EQ(disc::SizeAndMedium(c.bytes), c.said) << c.bytes;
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

TEST(XorrisoArguments, ChangesOnlyTheModesThatDifferAndPassesOverManyAtOnce) {
  namespace fs = std::filesystem;
  auto words = [](std::size_t readable, std::size_t private_) {
    std::vector<disc::DiscEntry> entries;
    for (std::size_t i = 0; i < readable + private_; ++i) {
      entries.push_back({"/f/" + std::to_string(i), std::to_string(i), false, 1,
                         i < readable ? fs::perms(0644) : fs::perms(0600)});
    }
    entries.push_back({"/f/d", "d", true, 0, fs::perms(0755)});
    std::string all;
    for (const auto& w :
         disc::XorrisoArguments("/f", "/own", "/x.iso", disc::DiscLabel("T"), entries, {}, false)) {
      all += fs::path(w).string() + " ";
    }
    return all;
  };
  EXPECT_NE(words(3, 0).find("-chmod 0755 / -- -chmod u+rw,go+r,go-w /autorun.exe /autorun.inf --"),
            std::string::npos);
  EXPECT_NE(words(3, 2).find("-chmod u+rw,go+r,go-w /autorun.exe /autorun.inf /3 /4 --"),
            std::string::npos);
  const std::string many = words(0, 1000);
  EXPECT_NE(many.find("-find / -type f -exec chmod u+rw,go+r,go-w --"), std::string::npos);
  EXPECT_EQ(many.find("/999 "), std::string::npos);
}

TEST(ReadProgress, ReadsXorrisosWritingReports) {
  double fraction = -1;
  EXPECT_TRUE(disc::ReadProgress(
      "xorriso : UPDATE : Writing:      31645s   21.6%   fifo  38%  buf  50%", fraction));
  EXPECT_DOUBLE_EQ(fraction, 0.216);
  for (const char* other : {"xorriso : UPDATE :      10 files added in 0.1 seconds",
                            "xorriso : SORRY : Writing: cannot write 50%x", "Writing: none"}) {
    EXPECT_FALSE(disc::ReadProgress(other, fraction)) << other;
  }
}

TEST(Explain, SaysWhatWentWrongInWords) {
  const struct {
    std::errc error;
    std::string words;
  } cases[] = {
      {std::errc::no_space_on_device, "cannot write out/a.txt: no space left on the device"},
      {std::errc::permission_denied, "cannot write out/a.txt: permission denied"},
      {std::errc::read_only_file_system, "cannot write out/a.txt: the device is read-only"},
  };
  for (const auto& c : cases) {
    const std::filesystem::filesystem_error e("cannot write", "out/a.txt",
                                              std::make_error_code(c.error));
    EXPECT_EQ(disc::Explain(e), c.words);
  }
}

#ifndef _WIN32
TEST(LinkProblems, FindsLinksThatLeaveLoopOrLeadNowhere) {
  namespace fs = std::filesystem;
  using Kind = disc::LinkProblem::Kind;
  struct Link {
    std::string path, target;
  };
  const struct {
    const char* what;
    std::vector<Link> links;
    std::vector<std::pair<Kind, std::string>> found;  // kind and link
  } cases[] = {
      {"inside: a file and a folder",
       {{"Manual", "Docs"}, {"Visor/guia", "../Docs/guia.html"}},
       {}},
      {"to /etc", {{"etc", "/etc"}}, {{Kind::Outside, "etc"}}},
      {"up out of the folder", {{"Docs/arriba", "../.."}}, {{Kind::Outside, "Docs/arriba"}}},
      {"through another link",
       {{"fuera", "/tmp"}, {"Docs/x", "../fuera"}},
       {{Kind::Outside, "Docs/x"}, {Kind::Outside, "fuera"}}},
      {"to itself", {{"yo", "yo"}}, {{Kind::Loop, "yo"}}},
      {"to the folder", {{"Docs/raiz", ".."}}, {{Kind::Loop, "Docs/raiz"}}},
      {"two folders into each other",
       {{"Docs/a", "../Visor"}, {"Visor/b", "../Docs"}},
       {{Kind::Loop, "Docs/a"}, {Kind::Loop, "Visor/b"}}},
      {"nowhere", {{"Docs/roto", "no-such-file"}}, {{Kind::Broken, "Docs/roto"}}},
  };
  for (const auto& c : cases) {
    const fixture::TempFolder folder;
    const fs::path& root = folder.Path();
    fs::create_directories(root / "Docs");
    fs::create_directories(root / "Visor");
    std::ofstream(root / "Docs" / "guia.html") << "<p>";
    for (const Link& l : c.links) fs::create_symlink(l.target, root / l.path);
    std::vector<std::pair<Kind, std::string>> found;
    for (const disc::LinkProblem& p : disc::LinkProblems(root)) {
      found.emplace_back(p.kind, p.link.string());
      const auto link = std::find_if(c.links.begin(), c.links.end(),
                                     [&](const Link& l) { return l.path == p.link.string(); });
      EXPECT_TRUE(link != c.links.end() && link->target == p.target.string()) << c.what;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(found, c.found) << c.what;
  }
}
#endif

// A file read back a few bytes at a time, so that lines and CR LF pairs cross block edges.
class Trozos final : public UnidadCatalogo::TArchivo {
 public:
  Trozos(std::string bytes, std::size_t trozo) : bytes_(std::move(bytes)), trozo_(trozo) {}
  std::size_t Leer(char* destino, std::size_t tam, int& /*error*/) override {
    const std::size_t n = std::min({tam, trozo_, bytes_.size() - pos_});
    std::memcpy(destino, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t trozo_;
  std::size_t pos_ = 0;
};

TEST(Lector, ReportsLoneCarriageReturnsAndUnterminatedLines) {
  struct Linea {
    std::string texto;
    std::size_t sueltos, primero;
    bool terminada;
    bool operator==(const Linea&) const = default;
  };
  const std::string bytes = "ab\r\nc\rd\r\n\r\r\ne\r\r\nf\r";
  const std::vector<Linea> esperadas = {{"ab", 0, 0, true},
                                        {"cd", 1, 1, true},
                                        {"", 1, 0, true},
                                        {"e", 1, 1, true},
                                        {"f", 1, 1, false}};
  for (std::size_t trozo : {1, 2, 3, 64}) {
    // Each line as a copy, as a view, and alternately, for a view must not disturb the next copy.
    for (const char* forma : {"copy", "view", "both"}) {
      UnidadCatalogo::TLector lector(std::make_unique<Trozos>(bytes, trozo));
      std::vector<Linea> leidas;
      std::string texto;
      std::string_view vista;
      UnidadCatalogo::TDetalleLinea detalle;
      for (;;) {
        const bool comoVista = forma[0] == 'v' || (forma[0] == 'b' && leidas.size() % 2 == 1);
        if (comoVista ? !lector.Leer(vista, texto, &detalle) : !lector.Leer(texto, &detalle)) break;
        leidas.push_back({std::string(comoVista ? vista : texto), detalle.crSueltos,
                          detalle.crSueltos ? detalle.primerCRSuelto : 0, detalle.terminada});
      }
      EXPECT_TRUE(leidas == esperadas) << "blocks of " << trozo << ", " << forma;
    }
  }
}

// Thousands of names and of files, with the duplicates and the misspelt installer far apart: the
// findings must not depend on how the tables were laid out when each name came in.
TEST(Check, FindsNamesAndFilesAmongThousands) {
  namespace fs = std::filesystem;
  constexpr int kRecords = 5000;
  const auto numbered = [](std::string text, int i, const char* end) {
    text += std::to_string(i);
    text += end;
    return text;
  };
  const fixture::TempFolder temp;
  const fs::path& folder = temp.Path();
  std::ofstream catalogue(folder / "info.txt", std::ios::binary);
  catalogue << "T\r\n";
  const auto record = [&](const std::string& name, const std::string& installer, const char* end) {
    catalogue << name << "\r\n" << installer << "\r\nd\r\n" << end << "\r\n";
  };
  for (int i = 0; i < kRecords; ++i) {
    std::ofstream(folder / numbered("p", i, ".exe")) << "MZ";
    record(numbered("Programa ", i, ""), numbered("p", i, ".exe"), "-");
  }
  record("PROGRAMA 7", "P4321.EXE", "-");       // line 2 + 4 * 5000
  record("programa 4999", "p1.exe", "-");       // line 2 + 4 * 5001
  record("Programa 5000", "p5000.exe", "FIN");  // a missing installer
  catalogue.close();

  std::vector<std::string> findings;
  const disc::CheckResult result = disc::Check(folder, [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code);
  });
  EXPECT_EQ(result.programs, kRecords + 3);
  const std::vector<std::string> expected = {"20002 unreachable-name", "20003 installer-case",
                                             "20006 unreachable-name", "20011 installer-missing"};
  EXPECT_EQ(findings, expected);
}

// A disc folder with one installer, x.exe, and the text of its catalogue, written by Write.
struct DiscWithX {
  fixture::TempFolder temp;
  std::string text = "T\r\n";

  DiscWithX() { std::ofstream(Folder() / "x.exe") << "MZ"; }
  const std::filesystem::path& Folder() const { return temp.Path(); }
  // Adds `count` records named N0, N1, ... that install `installer`.
  void AddNumbered(int count, const std::string& installer = "x.exe") {
    for (int i = 0; i < count; ++i) {
      text.append("N").append(std::to_string(i)).append("\r\n").append(installer);
      text.append("\r\nd\r\n-\r\n");
    }
  }
  void Write() const { std::ofstream(Folder() / "info.txt", std::ios::binary) << text; }
};

// Many names, and names that repeat the first and the last of them at the end.
TEST(Check, FindsRepeatedNamesInALargeTable) {
  constexpr int kRecords = 70'000;
  DiscWithX disc;
  disc.AddNumbered(kRecords);
  disc.text += "n0\r\nx.exe\r\nd\r\n-\r\n";
  disc.text += "n" + std::to_string(kRecords - 1) + "\r\nx.exe\r\nd\r\nFIN\r\n";
  disc.Write();

  std::vector<std::string> findings;
  const disc::CheckResult result = disc::Check(disc.Folder(), [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code + " " + std::string(f.message));
  });
  EXPECT_EQ(result.programs, kRecords + 2);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_TRUE(
      findings[0].starts_with("280002 unreachable-name the name \"n0\" matches \"N0\" on line 2 "))
      << findings[0];
  EXPECT_TRUE(findings[1].starts_with(
      "280006 unreachable-name the name \"n69999\" matches \"N69999\" on line 279998 "))
      << findings[1];
}

// Findings of every kind mixed over enough records that the check hands them over in many
// batches: they come in line order, and on one line in the order the menu meets the problems.
TEST(Check, KeepsLineOrderAcrossManyRecords) {
  constexpr int kRecords = 20'000;
  DiscWithX disc;
  std::string& text = disc.text;
  std::vector<std::string> expected;
  for (int i = 0; i < kRecords; ++i) {
    const long long line = 2 + 4LL * i;
    const auto expect = [&](long long at, const char* code) {
      expected.push_back(std::to_string(at) + " " + code);
    };
    const bool repeat = i > 0 && i % 11 == 0, loneCr = i % 13 == 0, missing = i % 5 == 0,
               empty = i % 7 == 0;
    text.append(repeat ? "n0" : "N").append(repeat ? "" : std::to_string(i)).append("\r\n");
    if (repeat) expect(line, "unreachable-name");
    text += loneCr ? "./\r" : "";
    text += missing ? "y.exe\r\n" : "x.exe\r\n";
    if (loneCr) expect(line + 1, "lone-cr");
    if (loneCr) expect(line + 1, "installer-path");
    if (missing) expect(line + 1, "installer-missing");
    text += empty ? "\r\n" : "d\r\n";
    if (empty) expect(line + 2, "empty-description");
    text += i + 1 < kRecords ? "-\r\n" : "FIN\r\n";
  }
  disc.Write();

  std::vector<std::string> findings;
  std::int64_t errors = 0, warnings = 0;
  const disc::CheckResult result = disc::Check(disc.Folder(), [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code);
    ++(f.severity == disc::Severity::Error ? errors : warnings);
  });
  EXPECT_EQ(result.programs, kRecords);
  EXPECT_EQ(findings, expected);
  EXPECT_EQ(result.errors, errors);
  EXPECT_EQ(result.warnings, warnings);
}

// What the report throws, at any finding, ends the check with it.
TEST(Check, PassesOnWhatTheReportThrows) {
  DiscWithX disc;
  disc.AddNumbered(20'000, "y.exe");  // each one a finding
  disc.Write();
  for (const int at : {1, 5'000, 19'999}) {
    int handed = 0;
    EXPECT_THROW(disc::Check(disc.Folder(),
                             [&](const disc::Finding&) {
                               if (++handed == at) throw std::runtime_error("report failed");
                             }),
                 std::runtime_error)
        << at;
    EXPECT_EQ(handed, at);
  }
}

// The Joliet names that the check expects Windows to read are those xorriso writes: a folder of
// names that Joliet mangles, made into an image and read back.
TEST(JolietName, IsWhatXorrisoWrites) {
  namespace fs = std::filesystem;
  if (std::system("command -v xorriso >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xorriso";
  const fixture::TempFolder temp;
  const fs::path source = temp.Path() / "disc";
  const std::vector<std::string> names = {
      "plain.exe",
      "a?b:c*d;e\\f.exe",
      "k|l\"m<n>.exe",
      "caf\xC3\xA9.txt",
      "lat\xE9.exe",
      std::string(70, 'x') + ".exe",
      std::string(60, 'w') + ".longext",
      "very.long.name.with.dots." + std::string(50, 'v') + ".exe",
      std::string(70, 'y'),
      "trailing. "};
  fs::create_directories(source / std::string(70, 'D'));
  for (const std::string& name : names) std::ofstream(source / name) << "x";
  const fs::path image = temp.Path() / "t.iso", listing = temp.Path() / "joliet.txt";
  const std::string make =
      "cd '" + temp.Path().string() +
      "' && xorriso -no_rc -report_about SORRY -local_charset UTF-8 -joliet on "
      "-rockridge on -outdev stdio:t.iso -map disc / -commit >/dev/null 2>&1 "
      "&& xorriso -no_rc -read_fs norock -indev stdio:t.iso -lsd '/*' "
      "2>/dev/null >joliet.txt";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<std::string> read;
  std::ifstream in(listing, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // -lsd gives each name quoted, after the root's "/".
    if (line.size() > 3 && line.starts_with("'/")) read.push_back(line.substr(2, line.size() - 3));
  }
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    std::string joliet;
    for (const char32_t c : disc::JolietName(name, false)) encoding::AppendUtf8(joliet, c);
    expected.push_back(joliet);
  }
  std::string folder;
  for (const char32_t c : disc::JolietName(std::string(70, 'D'), true)) {
    encoding::AppendUtf8(folder, c);
  }
  expected.push_back(folder);
  std::sort(read.begin(), read.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(read, expected);
}

TEST(WebAddressProblem, TakesWebAndMailAddressesOnlyAndEachWholeAndPlain) {
  const char* const taken[] = {
      "https://www.mirvane.example/",
      "http://mirvane.example",
      "HTTPS://Www.Mirvane.Example/Productos?id=7&pag=2#descargas",
      "https://mirvane.example:8443/a%20b/(c)!$'*+,;=:@~",
      "https://192.0.2.7/",
      "https://[2001:db8::1]:8080/",
      "https://xn--mirvan-gva.example/",
      "mailto:info@mirvane.example",
      "mailto:info@mirvane.example,ventas@mirvane.example?subject=Disco%202004",
  };
  for (const char* url : taken) EXPECT_EQ(disc::WebAddressProblem(url), "") << url;
  struct Refused {
    std::string url;
    const char* why;  // a part of the reason given
  };
  const Refused refused[] = {
      {"", "empty"},
      {"www.mirvane.example", "no scheme"},
      {"C:\\Windows\\System32\\calc.exe", "character \\"},
      {"/usr/bin/xterm", "no scheme"},
      {"file:///etc/passwd", "only http, https and mailto"},
      {"javascript:alert(1)", "only http, https and mailto"},
      {"ftp://mirvane.example/", "only http, https and mailto"},
      {"https:mirvane.example", "//"},
      {"https://", "no host"},
      {"https:///ruta", "no host"},
      {"https://:80/", "no host"},
      {"https://banco.example@mirvane.example/", "user name"},
      {"https://mirvane..example/", "letters, digits"},
      {"https://-mirvane.example/", "letters, digits"},
      {"https://mirvane_example/", "letters, digits"},
      {"https://mirvane.example:0/", "port"},
      {"https://mirvane.example:65536/", "port"},
      {"https://mirvane.example:/", "port"},
      {"https://mirvane.example:8o/", "port"},
      {"https://[zz::1]/", "IPv6"},
      {"https://[::1/", "no ]"},
      {"https://mirvane.example/a b", "%20"},
      {"https://mirvane.example/\t", "control character"},
      {std::string("https://mirvane.example/\0x", 26), "control character"},
      {"https://mirvane.example/\x7f", "control character"},
      {"https://mirvane.example/\r\nX", "control character"},
      {"https://mirvan\xc3\xa9.example/", "outside ASCII"},
      {"https://mirvane.example/\"x\"", "character \""},
      {"https://mirvane.example/<x>", "character <"},
      {"https://mirvane.example/a|b", "%7C"},
      {"https://mirvane.example/[1]", "%5B"},
      {"mailto:info@mirvane.example?subject=[1]", "%5B"},
      {"https://mirvane.example/%zz", "two hexadecimal digits"},
      {"https://mirvane.example/%2", "two hexadecimal digits"},
      {"https://mirvane.example/#a#b", "two #"},
      {"mailto:", "names the mailbox"},
      {"mailto:?subject=hola", "names the mailbox"},
      {"mailto:info", "names the mailbox"},
      {"mailto://info@mirvane.example", "percent-encoded"},
      {"mailto:info@", "mail domain"},
      {"https://mirvane.example/" + std::string(kWebAddressRoom, 'a'), "at most"},
  };
  for (const Refused& r : refused) {
    const std::string why = disc::WebAddressProblem(r.url);
    EXPECT_NE(why.find(r.why), std::string::npos) << r.url << ": " << why;
  }
  // The longest address the menus hold is taken.
  const std::string longest = "https://mirvane.example/";
  EXPECT_EQ(
      disc::WebAddressProblem(longest + std::string(kWebAddressRoom - 1 - longest.size(), 'a')),
      "");
  EXPECT_NE(disc::WebAddressProblem(longest + std::string(kWebAddressRoom - longest.size(), 'a')),
            "");
}

// A stand-in for a menu program: bytes around its place, as the build lays the place out.
std::string ProgramWithPlaces(int places, const std::string& address = "https://a.example/") {
  std::string program =
      "\x7f"
      "ELF and code";
  for (int i = 0; i < places; ++i) {
    program += std::string(AUTORUN_WEB_MARKER, kWebMarkerSize);
    program += address + std::string(kWebAddressRoom - address.size(), '\0');
    program += "more code";
  }
  return program;
}

TEST(WebPlace, IsFoundOnceAndTakesTheAddressInItsRoom) {
  const std::string program = ProgramWithPlaces(1);
  EXPECT_EQ(disc::ShownWebAddress(program, "menu"), "https://a.example/");
  const std::string longer = "https://www.editorial-mirvane.example/catalogo";
  const std::string patched = disc::WithWebAddress(program, longer, "menu");
  EXPECT_EQ(patched.size(), program.size());
  EXPECT_EQ(disc::ShownWebAddress(patched, "menu"), longer);
  // A shorter one leaves nothing of the longer behind it; the bytes around are untouched.
  const std::string shorter = disc::WithWebAddress(patched, "mailto:i@b.example", "menu");
  EXPECT_EQ(disc::ShownWebAddress(shorter, "menu"), "mailto:i@b.example");
  EXPECT_EQ(shorter, disc::WithWebAddress(program, "mailto:i@b.example", "menu"));
  EXPECT_TRUE(shorter.ends_with("more code"));
  const std::string full(kWebAddressRoom - 1, 'a');
  EXPECT_EQ(disc::ShownWebAddress(disc::WithWebAddress(program, full, "menu"), "menu"), full);
  EXPECT_THROW(disc::WithWebAddress(program, full + "a", "menu"), disc::WebPlaceError);

  struct Case {
    const char* what;
    std::string program;
    const char* why;
  };
  const Case refused[] = {
      {"no place", ProgramWithPlaces(0), "has no place"},
      {"two places", ProgramWithPlaces(2), "two places"},
      {"cut short", ProgramWithPlaces(1).substr(0, 12 + kWebMarkerSize + 100), "cut short"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    for (auto call : {+[](const std::string& p) { disc::ShownWebAddress(p, "the Linux menu"); },
                      +[](const std::string& p) {
                        disc::WithWebAddress(p, "https://b.example/", "the Linux menu");
                      }}) {
      try {
        call(c.program);
        ADD_FAILURE() << "taken";
      } catch (const disc::WebPlaceError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("the Linux menu ")) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
      }
    }
  }
}

TEST(FileSystemOfType, KnowsTheFileSystemsSticksAreFormattedWith) {
  using Kind = disc::FileSystem::Kind;
  const struct {
    const char* type;
    Kind kind;
    const char* shown;
  } cases[] = {
      {"vfat", Kind::Fat, "FAT32"},
      {"msdos", Kind::Fat, "FAT32"},
      {"fuse.fusefat", Kind::Fat, "FAT32"},
      {"FAT32", Kind::Fat, "FAT32"},
      {"exfat", Kind::Windows, "exFAT"},
      {"exFAT", Kind::Windows, "exFAT"},
      {"fuseblk.exfat", Kind::Windows, "exFAT"},
      {"ntfs3", Kind::Windows, "NTFS"},
      {"NTFS", Kind::Windows, "NTFS"},
      {"fuseblk", Kind::Windows, "NTFS or exFAT"},
      {"ext4", Kind::Other, "ext4"},
      {"fuse", Kind::Other, "fuse"},
      {"", Kind::Other, ""},
  };
  for (const auto& c : cases) {
    const disc::FileSystem fs = disc::FileSystemOfType(c.type);
    EXPECT_EQ(fs.kind, c.kind) << c.type;
    EXPECT_EQ(fs.shown, c.shown) << c.type;
  }
}

TEST(Misfits, NamesEveryEntryAStickCannotHoldAndWhy) {
  namespace fs = std::filesystem;
  constexpr std::uintmax_t k4GiB = std::uintmax_t{1} << 32;
  // Paths from UTF-8 (or, on Linux, other bytes), as the walk reads them from the folder.
  auto path = [](const char* bytes) {
    return fs::path(std::u8string(bytes, bytes + std::strlen(bytes)));
  };
  auto file = [&](const char* p, std::uintmax_t size = 1) {
    return disc::DiscEntry{fs::path("/f") / path(p), path(p), false, size, fs::perms(0644)};
  };
  auto folder = [&](const char* p) {
    return disc::DiscEntry{fs::path("/f") / path(p), path(p), true, 0, fs::perms(0755)};
  };
  const std::vector<disc::DiscEntry> entries = {
      file("info.txt"),
      folder("Docs"),
      file("Docs/Leeme.txt"),
      file("Docs/LEEME.TXT"),         // case: one name to Windows
      file("Docs/\xC3\x89xito.txt"),  // Éxito
      file("Docs/\xC3\xA9xito.txt"),  // éxito: one name with it
      file("Docs/a?b.html"),          // a character FAT cannot hold
      file("Docs/tab\there"),         // a control character
      file("Docs/final."),            // a final dot
      file("Docs/final "),            // a final space
      file("Docs/aux.h"),             // a device's name
#ifndef _WIN32                        // a separator there
      file("Docs/a\\b"),              // a separator to Windows
#endif
#ifndef _WIN32                   // names there are UTF-16
      file("Docs/caf\xE9.txt"),  // Windows-1252 bytes, not UTF-8
#endif
      folder("DOCS"),               // case: one folder with Docs
      file("DOCS/Leeme.txt"),       // inside it: said of the folder only
      file("grande.iso", k4GiB),    // too large for FAT32
      file("casi.iso", k4GiB - 1),  // fits
      file("Grande?.iso", k4GiB),   // two reasons
  };
  const struct {
    const char* type;
    std::vector<std::pair<std::string, std::string>> misfits;  // path, words of why
  } cases[] = {
      {"vfat",
       {{"Docs/LEEME.TXT", "differs from that of Docs/Leeme.txt only in letter case, and FAT32"},
        {"Docs/\xC3\xA9xito.txt", "only in letter case"},
        {"Docs/a?b.html", "FAT32 cannot hold a name with \"?\""},
        {"Docs/tab\there", "a name with a control character"},
        {"Docs/final.", "a name ending in \".\" or a space"},
        {"Docs/final ", "a name ending in \".\" or a space"},
        {"Docs/aux.h", "the name of a device"},
#ifndef _WIN32  // a separator there
        {"Docs/a\\b", "a name with \"\\\""},
#endif
#ifndef _WIN32
        {"Docs/caf\xC3\xA9.txt", "not UTF-8"},
#endif
        {"DOCS", "differs from that of Docs only in letter case"},
        {"grande.iso", "4.3 GB, and FAT32 holds no file of 4 GiB or more"},
        {"Grande?.iso", "FAT32 cannot hold a name with \"?\": rename it; also 4.3 GB"}}},
      {"exfat",
       {{"Docs/LEEME.TXT", "only in letter case, and exFAT"},
        {"Docs/\xC3\xA9xito.txt", "only in letter case"},
        {"Docs/a?b.html", "Windows cannot open a name with \"?\" on exFAT"},
        {"Docs/tab\there", "control character"},
        {"Docs/final.", "a name ending in \".\" or a space"},
        {"Docs/final ", "a name ending in \".\" or a space"},
        {"Docs/aux.h", "the name of a device"},
#ifndef _WIN32  // a separator there
        {"Docs/a\\b", "a name with \"\\\""},
#endif
#ifndef _WIN32
        {"Docs/caf\xC3\xA9.txt", "not UTF-8"},
#endif
        {"DOCS", "only in letter case"},
        {"Grande?.iso", "\"?\""}}},
      {"ext4", {}},
  };
  for (const auto& c : cases) {
    const std::vector<disc::Misfit> got = disc::Misfits(disc::FileSystemOfType(c.type), entries);
    ASSERT_EQ(got.size(), c.misfits.size()) << c.type;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(disc::DisplayName(got[i].onDisc), c.misfits[i].first) << c.type;
      EXPECT_NE(got[i].why.find(c.misfits[i].second), std::string::npos)
          << c.type << ": " << got[i].why;
    }
  }
}

}  // namespace
