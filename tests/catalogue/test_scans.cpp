// The three scans over real files: line reading, the "FIN" separator, name matching and what
// each scan hands back, one table of catalogues per scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "UnidadCatalogo.h"

namespace {

using namespace std::string_literals;
using UnidadCatalogo::TResultadoLista;

// Catalogue bytes are spelled out in Windows-1252: \xF3 is ó, \xD3 is Ó.
const std::string kLargo(5000, 'd');
// Title, name and installer take 9 bytes, so this description's CR is the last byte of the first
// 64 KiB block and its LF the first of the next.
const std::string kCruzaBloque(65526, 'x');
// Three mebibytes are 48 blocks of 64 KiB, so wherever this line starts in the file it crosses at
// least 48 block edges.
const std::string kEnorme(3 * 1024 * 1024 + 17, 'z');

// The lambda at the end of the suite turns c into the test's name, so gtest needs it unique within
// the suite and made of plain letters, digits or underscores.
struct ListCase {
  const char* c;
  // Has to be a std::string, since a catalogue may hold NUL bytes. NulAndCtrlZKept writes its
  // literals with the s suffix for the same reason: a bare literal would be cut at its first NUL.
  std::string bytes;
  TResultadoLista result;
  std::vector<std::string> delivered;  // the title first, then the names
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ListCase.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.c;
}

class LeerListaTest : public testing::TestWithParam<ListCase> {};

TEST_P(LeerListaTest, HandsOverTitleAndNames) {
  const ListCase& c = GetParam();
  fixture::TempFolder folder;
  folder.Write(c.bytes);
  std::vector<std::string> delivered;
  int titles = 0;
  // Both callbacks append to the same vector, so its order is the order of the calls. The title
  // callback also checks that the vector is still empty, which catches a title that comes late.
  const auto result = UnidadCatalogo::LeerLista(
      folder.Folder(), {.Titulo =
                            [&](const std::string& t) {
                              ++titles;
                              EXPECT_TRUE(delivered.empty()) << "title after a name";
                              delivered.push_back(t);
                            },
                        .Nombre = [&](const std::string& n) { delivered.push_back(n); }});
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.valor, c.result);
  EXPECT_EQ(delivered, c.delivered);
  // The comparison above can't tell which callback brought a string: "T" and "A" would pass it
  // even if both came through Nombre. This count settles it, and it also demands that a Vacio
  // catalogue makes no title call at all.
  EXPECT_EQ(titles, c.delivered.empty() ? 0 : 1);
}

// After the title, a record is name, installer, description and separator, and only a separator
// that is exactly FIN in any case ends the list. "FIN ", " FIN", an empty line and "FINAL" all let
// the reading go on, hence names A to E in NotFinSeparators. At the end of the file, "-\n"
// followed by nothing gives no further name, while "-\n\n" gives one empty name. A CR counts as
// part of the line end only right before LF; elsewhere it is dropped, so "Vi\rsor\r\r\n" reads as
// "Visor".
INSTANTIATE_TEST_SUITE_P(
    Catalogue, LeerListaTest,
    testing::Values(
        ListCase{"ZeroBytes", "", TResultadoLista::Vacio, {}},
        ListCase{"EmptyTitle", "\r\nA\r\na.exe\r\nd\r\nFIN\r\n", TResultadoLista::Vacio, {}},
        ListCase{"TitleOnlyLoneCR", "\rX\nA\n", TResultadoLista::Cargado, {"X", "A"}},
        ListCase{"TitleOfALoneCarriageReturn", "\r", TResultadoLista::Vacio, {}},
        ListCase{
            "SpacesTitle", "   \r\nA\r\ni\r\nd\r\nfin\r\n", TResultadoLista::Cargado, {"   ", "A"}},
        ListCase{"TitleOnlyNoNewline", "Disco", TResultadoLista::Cargado, {"Disco"}},
        ListCase{"FinLowerCase",
                 "T\nA\ni\nd\nfin\nB\ni\nd\nFIN\n",
                 TResultadoLista::Cargado,
                 {"T", "A"}},
        ListCase{"FinMixedCase", "T\nA\ni\nd\nFin\nB\n", TResultadoLista::Cargado, {"T", "A"}},
        ListCase{"FinOddCase", "T\nA\ni\nd\nfIN\nB\n", TResultadoLista::Cargado, {"T", "A"}},
        ListCase{"NotFinSeparators",
                 "T\nA\ni\nd\nFIN \nB\ni\nd\n FIN\nC\ni\nd\n\nD\ni\nd\nFINAL\nE\ni\nd\nFIN\n",
                 TResultadoLista::Cargado,
                 {"T", "A", "B", "C", "D", "E"}},
        ListCase{"DuplicatesAndEmptyNames",
                 "T\nVisor\ni\nd\n-\nVISOR\ni\nd\n-\n\ni\nd\nFIN\n",
                 TResultadoLista::Cargado,
                 {"T", "Visor", "VISOR", ""}},
        ListCase{"CrLfAndLfAlike",
                 "T\r\nA\ni\r\nd\n-\r\nB\r\ni\nd\r\nFIN",
                 TResultadoLista::Cargado,
                 {"T", "A", "B"}},
        ListCase{"LoneCrDropped",
                 "T\rtulo\nVi\rsor\r\r\ni\nd\nFIN\n",
                 TResultadoLista::Cargado,
                 {"Ttulo", "Visor"}},
        ListCase{"ByteOrderMarkKept",
                 "\xEF\xBB\xBFT\xEDtulo\r\nA\r\ni\r\nd\r\nFIN\r\n",
                 TResultadoLista::Cargado,
                 {"\xEF\xBB\xBFT\xEDtulo", "A"}},
        ListCase{"NulAndCtrlZKept",
                 "T\x1A\nA\0B\ni\nd\nFIN\n\x1A"s,
                 TResultadoLista::Cargado,
                 {"T\x1A", "A\0B"s}},
        ListCase{"LinesAfterFinIgnored",
                 "T\nA\ni\nd\nFIN\nB\ni\nd\nFIN\nC\n",
                 TResultadoLista::Cargado,
                 {"T", "A"}},
        ListCase{"NoFinEndsOnName", "T\nA\ni\nd\n-\nB", TResultadoLista::Cargado, {"T", "A", "B"}},
        ListCase{"NoFinEndsMidRecord",
                 "T\nA\ni\nd\n-\nB\ni\n",
                 TResultadoLista::Cargado,
                 {"T", "A", "B"}},
        ListCase{
            "NoFinEndsAfterSeparator", "T\nA\ni\nd\n-\n", TResultadoLista::Cargado, {"T", "A"}},
        ListCase{
            "NoFinSeparatorWithoutNewline", "T\nA\ni\nd\n-", TResultadoLista::Cargado, {"T", "A"}},
        ListCase{"NoFinEmptyNameBeforeEnd",
                 "T\nA\ni\nd\n-\n\n",
                 TResultadoLista::Cargado,
                 {"T", "A", ""}},
        ListCase{"LongLinesAcrossBlocks",
                 "T\r\nA\r\ni\r\n" + kCruzaBloque + "\r\n-\r\n" + kEnorme + "\r\ni\r\nd\r\nFIN",
                 TResultadoLista::Cargado,
                 {"T", "A", kEnorme}}),
    [](const auto& info) { return std::string(info.param.c); });

// What both searches should find: nothing, or the record's fields.
struct TRegistro {
  // The title belongs to the whole catalogue and is the same for each of its records. A field that
  // the file ends before reaching is expected empty, as in NoFinNameLast.
  std::string titulo, nombre, instalador, descripcion;
};

// An empty found means that both searches return no value and no error: a name that isn't there is
// an ordinary result.
struct SearchCase {
  const char* c;
  std::string bytes;
  std::string buscado;
  std::optional<TRegistro> found;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.c;
}

class BuscarTest : public testing::TestWithParam<SearchCase> {};

TEST_P(BuscarTest, BothSearchesFindTheSameRecord) {
  const SearchCase& c = GetParam();
  fixture::TempFolder folder;
  folder.Write(c.bytes);
  const auto instalador = UnidadCatalogo::BuscarInstalador(folder.Folder(), c.buscado);
  const auto info = UnidadCatalogo::BuscarInformacion(folder.Folder(), c.buscado);
  ASSERT_FALSE(instalador.error);
  ASSERT_FALSE(info.error);
  // These have to be ASSERT and not EXPECT, because the lines below dereference both optionals,
  // which is undefined when one is empty.
  ASSERT_EQ(instalador.valor.has_value(), c.found.has_value());
  ASSERT_EQ(info.valor.has_value(), c.found.has_value());
  if (!c.found) return;
  EXPECT_EQ(*instalador.valor, c.found->instalador);
  EXPECT_EQ(info.valor->Titulo, c.found->titulo);
  // The name comes back as the catalogue spells it, not as it was asked for: searching for
  // "MANUAL" yields "Manual".
  EXPECT_EQ(info.valor->Nombre, c.found->nombre);
  EXPECT_EQ(info.valor->Descripcion, c.found->descripcion);
}

// Two records stand before the first FIN and "Otro" after it, so one text serves the cases for a
// first, a last, an absent and an ignored record.
const std::string kDos =
    "Utilidades 2004\r\nVisor de fotos\r\nVisor\\setup.exe\r\nMuestra fotos.\r\n----------\r\n"
    "Manual\r\nDocs\\manual.pdf\r\nEl manual completo.\r\nFIN\r\nOtro\r\no.exe\r\no\r\nFIN\r\n";
// The two names are equal but for case, so the first record has to win whichever spelling is
// searched.
const std::string kVisores = "T\nVisor\nv1.exe\nPrimero\n-\nVISOR\nv2.exe\nSegundo\nFIN\n";
const std::string kInformacion = "T\nInformaci\xF3n\ninfo.exe\nLa informaci\xF3n\nFIN\n";

// Names match whole, so "Visor" does not find "Visor de fotos". An empty search finds only a real
// empty name: in EmptyName the first blank line is the separator and the second is the name,
// whereas in NoFinNoMatch the file ends after the separator and nothing matches.
// EmptyTitleStillSearched shows that the searches go on past an empty title, although LeerLista
// reports such a catalogue as Vacio.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BuscarTest,
    testing::Values(
        SearchCase{
            "FirstRecord", kDos, "Visor de fotos",
            TRegistro{"Utilidades 2004", "Visor de fotos", "Visor\\setup.exe", "Muestra fotos."}},
        SearchCase{
            "LastRecordOtherCase", kDos, "MANUAL",
            TRegistro{"Utilidades 2004", "Manual", "Docs\\manual.pdf", "El manual completo."}},
        SearchCase{"NoMatch", kDos, "Visor", std::nullopt},
        SearchCase{"AfterFinIgnored", kDos, "Otro", std::nullopt},
        SearchCase{"DuplicateUpper", kVisores, "VISOR",
                   TRegistro{"T", "Visor", "v1.exe", "Primero"}},
        SearchCase{"DuplicateLower", kVisores, "visor",
                   TRegistro{"T", "Visor", "v1.exe", "Primero"}},
        SearchCase{"AccentedCapitalDiffers", kInformacion, "INFORMACI\xD3N", std::nullopt},
        SearchCase{"AccentKeptAsWritten", kInformacion, "INFORMACI\xF3N",
                   TRegistro{"T", "Informaci\xF3n", "info.exe", "La informaci\xF3n"}},
        SearchCase{"EmptyTitleStillSearched", "\nA\na.exe\nd\nFIN\n", "a",
                   TRegistro{"", "A", "a.exe", "d"}},
        SearchCase{"EmptyName", "T\nA\na\nd\n\n\nvacio.exe\nsin nombre\nFIN\n", "",
                   TRegistro{"T", "", "vacio.exe", "sin nombre"}},
        SearchCase{"LongDescription", "T\r\nA\r\na.exe\r\n" + kLargo + "\r\nFIN\r\n", "A",
                   TRegistro{"T", "A", "a.exe", kLargo}},
        SearchCase{"DescriptionAcrossBlocks",
                   "T\r\nA\r\ni\r\n" + kCruzaBloque + "\r\n-\r\nB\r\nb.exe\r\nd\r\nFIN", "B",
                   TRegistro{"T", "B", "b.exe", "d"}},
        SearchCase{"NoFinNoMatch", "T\nA\ni\nd\n-\n", "", std::nullopt},
        SearchCase{"NoFinNameLast", "T\nA\ni\nd\n-\nB", "b", TRegistro{"T", "B", "", ""}},
        SearchCase{"NoFinInstallerLast", "T\nA\ni\nd\n-\nB\nb.exe\n", "B",
                   TRegistro{"T", "B", "b.exe", ""}},
        SearchCase{"ZeroBytes", "", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.c); });

// Upper and lower case ASCII letters differ by 0x20, but so do 0xE9 and 0xC9, "{" and "[", and "`"
// and "@". Folding that bit without first checking for a letter would make those pairs equal. The
// NUL pairs show that the comparison runs on past a NUL.
TEST(CatalogueTest, MatchesOnlyAsciiLettersCaseInsensitively) {
  struct {
    std::string a, b;
    bool equal;
  } const cases[] = {
      {"Visor", "VISOR", true},
      {"caf\xE9", "CAF\xC9", false},  // café, CAFÉ
      {"caf\xE9", "CAF\xE9", true},   // café, CAFé
      {"", "", true},
      {"FIN", "FIN ", false},
      {"{", "[", false},  // one case apart in code, but not letters
      {"`", "@", false},
      {"a\0b"s, "A\0B"s, true},
      {"a\0b"s, "A\0C"s, false},
  };
  // Each pair is tried both ways round, so a comparison that folds only one of its sides can't
  // pass.
  for (const auto& c : cases) {
    EXPECT_EQ(UnidadCatalogo::MismoNombre(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(UnidadCatalogo::MismoNombre(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

// The folder is all that comes before the file name, with its last separator kept. A drive's colon
// ends a folder too, so "E:autorun.exe" gives "E:", and a bare file name gives an empty folder.
TEST(CatalogueTest, ProgramFolderEndsWithItsSeparator) {
  using fixture::NativePath;
#ifdef _WIN32
  // On Windows only the backslash and the colon end a folder here, so "E:\a/b.exe" gives "E:\";
  // elsewhere the slash counts as well and the result is "E:\a/".
  const bool slashSeparates = false;
#else
  const bool slashSeparates = true;
#endif
  struct {
    const char* executable;
    const char* folder;
    const char* folderWithSlash;  // where '/' separates folders too
  } const cases[] = {
      {"E:\\menu\\autorun.exe", "E:\\menu\\", "E:\\menu\\"},
      {"E:autorun.exe", "E:", "E:"},
      {"\\\\servidor\\cd\\a.exe", "\\\\servidor\\cd\\", "\\\\servidor\\cd\\"},
      {"autorun.exe", "", ""},
      {"E:\\menu\\", "E:\\menu\\", "E:\\menu\\"},
      {"/media/cd/autorun", "", "/media/cd/"},
      {"E:\\a/b.exe", "E:\\", "E:\\a/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnidadCatalogo::CarpetaPrograma(NativePath(c.executable)),
              NativePath(slashSeparates ? c.folderWithSlash : c.folder))
        << c.executable;
  }
  // The file name goes straight after the folder, which is why the folder has to keep its
  // separator.
  EXPECT_EQ(UnidadCatalogo::RutaCatalogo(NativePath("E:\\menu\\")),
            NativePath("E:\\menu\\info.txt"));
}

}  // namespace

#ifdef AUTORUN_EXAMPLE_DISC
TEST(CatalogueTest, ExampleDiscLoads) {
  const UnidadCatalogo::NativeString disc = AUTORUN_EXAMPLE_DISC;
  std::vector<std::string> delivered;
  EXPECT_EQ(UnidadCatalogo::LeerLista(
                disc, {.Titulo = [&](const std::string& t) { delivered.push_back(t); },
                       .Nombre = [&](const std::string& n) { delivered.push_back(n); }})
                .valor,
            TResultadoLista::Cargado);
  ASSERT_EQ(delivered.size(), 5u);
  EXPECT_EQ(delivered[0], "Disco de demostraci\xF3n Mirvane 2004");
  // Every installer line names a file that the disc carries.
  for (std::size_t i = 1; i < delivered.size(); ++i) {
    const auto instalador = UnidadCatalogo::BuscarInstalador(disc, delivered[i]);
    ASSERT_TRUE(instalador.valor) << delivered[i];
    std::string relativo = *instalador.valor;
    std::replace(relativo.begin(), relativo.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(disc + relativo)) << relativo;
  }
}
#endif
