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
const std::string kEnorme(3 * 1024 * 1024 + 17, 'z');

struct TCasoLista {
  const char* caso;
  std::string bytes;
  TResultadoLista resultado;
  std::vector<std::string> entregado;  // the title first, then the names
};

void PrintTo(const TCasoLista& c, std::ostream* os) {
  *os << c.caso;
}

class LeerListaTest : public testing::TestWithParam<TCasoLista> {};

TEST_P(LeerListaTest, HandsOverTitleAndNames) {
  const TCasoLista& c = GetParam();
  fixture::TempFolder carpeta;
  carpeta.Write(c.bytes);
  std::vector<std::string> entregado;
  int titulos = 0;
  const auto resultado = UnidadCatalogo::LeerLista(
      carpeta.Folder(), {.Titulo =
                             [&](const std::string& t) {
                               ++titulos;
                               EXPECT_TRUE(entregado.empty()) << "title after a name";
                               entregado.push_back(t);
                             },
                         .Nombre = [&](const std::string& n) { entregado.push_back(n); }});
  EXPECT_FALSE(resultado.error);
  EXPECT_EQ(resultado.valor, c.resultado);
  EXPECT_EQ(entregado, c.entregado);
  EXPECT_EQ(titulos, c.entregado.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogo, LeerListaTest,
    testing::Values(
        TCasoLista{"ZeroBytes", "", TResultadoLista::Vacio, {}},
        TCasoLista{"EmptyTitle", "\r\nA\r\na.exe\r\nd\r\nFIN\r\n", TResultadoLista::Vacio, {}},
        TCasoLista{"TitleOnlyLoneCR", "\rX\nA\n", TResultadoLista::Cargado, {"X", "A"}},
        TCasoLista{"TitleOfALoneCarriageReturn", "\r", TResultadoLista::Vacio, {}},
        TCasoLista{
            "SpacesTitle", "   \r\nA\r\ni\r\nd\r\nfin\r\n", TResultadoLista::Cargado, {"   ", "A"}},
        TCasoLista{"TitleOnlyNoNewline", "Disco", TResultadoLista::Cargado, {"Disco"}},
        TCasoLista{"FinLowerCase",
                   "T\nA\ni\nd\nfin\nB\ni\nd\nFIN\n",
                   TResultadoLista::Cargado,
                   {"T", "A"}},
        TCasoLista{"FinMixedCase", "T\nA\ni\nd\nFin\nB\n", TResultadoLista::Cargado, {"T", "A"}},
        TCasoLista{"FinOddCase", "T\nA\ni\nd\nfIN\nB\n", TResultadoLista::Cargado, {"T", "A"}},
        TCasoLista{"NotFinSeparators",
                   "T\nA\ni\nd\nFIN \nB\ni\nd\n FIN\nC\ni\nd\n\nD\ni\nd\nFINAL\nE\ni\nd\nFIN\n",
                   TResultadoLista::Cargado,
                   {"T", "A", "B", "C", "D", "E"}},
        TCasoLista{"DuplicatesAndEmptyNames",
                   "T\nVisor\ni\nd\n-\nVISOR\ni\nd\n-\n\ni\nd\nFIN\n",
                   TResultadoLista::Cargado,
                   {"T", "Visor", "VISOR", ""}},
        TCasoLista{"CrLfAndLfAlike",
                   "T\r\nA\ni\r\nd\n-\r\nB\r\ni\nd\r\nFIN",
                   TResultadoLista::Cargado,
                   {"T", "A", "B"}},
        TCasoLista{"LoneCrDropped",
                   "T\rtulo\nVi\rsor\r\r\ni\nd\nFIN\n",
                   TResultadoLista::Cargado,
                   {"Ttulo", "Visor"}},
        TCasoLista{"ByteOrderMarkKept",
                   "\xEF\xBB\xBFT\xEDtulo\r\nA\r\ni\r\nd\r\nFIN\r\n",
                   TResultadoLista::Cargado,
                   {"\xEF\xBB\xBFT\xEDtulo", "A"}},
        TCasoLista{"NulAndCtrlZKept",
                   "T\x1A\nA\0B\ni\nd\nFIN\n\x1A"s,
                   TResultadoLista::Cargado,
                   {"T\x1A", "A\0B"s}},
        TCasoLista{"LinesAfterFinIgnored",
                   "T\nA\ni\nd\nFIN\nB\ni\nd\nFIN\nC\n",
                   TResultadoLista::Cargado,
                   {"T", "A"}},
        TCasoLista{
            "NoFinEndsOnName", "T\nA\ni\nd\n-\nB", TResultadoLista::Cargado, {"T", "A", "B"}},
        TCasoLista{"NoFinEndsMidRecord",
                   "T\nA\ni\nd\n-\nB\ni\n",
                   TResultadoLista::Cargado,
                   {"T", "A", "B"}},
        TCasoLista{
            "NoFinEndsAfterSeparator", "T\nA\ni\nd\n-\n", TResultadoLista::Cargado, {"T", "A"}},
        TCasoLista{
            "NoFinSeparatorWithoutNewline", "T\nA\ni\nd\n-", TResultadoLista::Cargado, {"T", "A"}},
        TCasoLista{"NoFinEmptyNameBeforeEnd",
                   "T\nA\ni\nd\n-\n\n",
                   TResultadoLista::Cargado,
                   {"T", "A", ""}},
        TCasoLista{"LongLinesAcrossBlocks",
                   "T\r\nA\r\ni\r\n" + kCruzaBloque + "\r\n-\r\n" + kEnorme + "\r\ni\r\nd\r\nFIN",
                   TResultadoLista::Cargado,
                   {"T", "A", kEnorme}}),
    [](const auto& info) { return std::string(info.param.caso); });

// What both searches should find: nothing, or the record's fields.
struct TRegistro {
  std::string titulo, nombre, instalador, descripcion;
};

struct TCasoBusqueda {
  const char* caso;
  std::string bytes;
  std::string buscado;
  std::optional<TRegistro> hallado;
};

void PrintTo(const TCasoBusqueda& c, std::ostream* os) {
  *os << c.caso;
}

class BuscarTest : public testing::TestWithParam<TCasoBusqueda> {};

TEST_P(BuscarTest, BothSearchesFindTheSameRecord) {
  const TCasoBusqueda& c = GetParam();
  fixture::TempFolder carpeta;
  carpeta.Write(c.bytes);
  const auto instalador = UnidadCatalogo::BuscarInstalador(carpeta.Folder(), c.buscado);
  const auto info = UnidadCatalogo::BuscarInformacion(carpeta.Folder(), c.buscado);
  ASSERT_FALSE(instalador.error);
  ASSERT_FALSE(info.error);
  ASSERT_EQ(instalador.valor.has_value(), c.hallado.has_value());
  ASSERT_EQ(info.valor.has_value(), c.hallado.has_value());
  if (!c.hallado) return;
  EXPECT_EQ(*instalador.valor, c.hallado->instalador);
  EXPECT_EQ(info.valor->Titulo, c.hallado->titulo);
  EXPECT_EQ(info.valor->Nombre, c.hallado->nombre);
  EXPECT_EQ(info.valor->Descripcion, c.hallado->descripcion);
}

const std::string kDos =
    "Utilidades 2004\r\nVisor de fotos\r\nVisor\\setup.exe\r\nMuestra fotos.\r\n----------\r\n"
    "Manual\r\nDocs\\manual.pdf\r\nEl manual completo.\r\nFIN\r\nOtro\r\no.exe\r\no\r\nFIN\r\n";
const std::string kVisores = "T\nVisor\nv1.exe\nPrimero\n-\nVISOR\nv2.exe\nSegundo\nFIN\n";
const std::string kInformacion = "T\nInformaci\xF3n\ninfo.exe\nLa informaci\xF3n\nFIN\n";

INSTANTIATE_TEST_SUITE_P(
    Catalogo, BuscarTest,
    testing::Values(
        TCasoBusqueda{
            "FirstRecord", kDos, "Visor de fotos",
            TRegistro{"Utilidades 2004", "Visor de fotos", "Visor\\setup.exe", "Muestra fotos."}},
        TCasoBusqueda{
            "LastRecordOtherCase", kDos, "MANUAL",
            TRegistro{"Utilidades 2004", "Manual", "Docs\\manual.pdf", "El manual completo."}},
        TCasoBusqueda{"NoMatch", kDos, "Visor", std::nullopt},
        TCasoBusqueda{"AfterFinIgnored", kDos, "Otro", std::nullopt},
        TCasoBusqueda{"DuplicateUpper", kVisores, "VISOR",
                      TRegistro{"T", "Visor", "v1.exe", "Primero"}},
        TCasoBusqueda{"DuplicateLower", kVisores, "visor",
                      TRegistro{"T", "Visor", "v1.exe", "Primero"}},
        TCasoBusqueda{"AccentedCapitalDiffers", kInformacion, "INFORMACI\xD3N", std::nullopt},
        TCasoBusqueda{"AccentKeptAsWritten", kInformacion, "INFORMACI\xF3N",
                      TRegistro{"T", "Informaci\xF3n", "info.exe", "La informaci\xF3n"}},
        TCasoBusqueda{"EmptyTitleStillSearched", "\nA\na.exe\nd\nFIN\n", "a",
                      TRegistro{"", "A", "a.exe", "d"}},
        TCasoBusqueda{"EmptyName", "T\nA\na\nd\n\n\nvacio.exe\nsin nombre\nFIN\n", "",
                      TRegistro{"T", "", "vacio.exe", "sin nombre"}},
        TCasoBusqueda{"LongDescription", "T\r\nA\r\na.exe\r\n" + kLargo + "\r\nFIN\r\n", "A",
                      TRegistro{"T", "A", "a.exe", kLargo}},
        TCasoBusqueda{"DescriptionAcrossBlocks",
                      "T\r\nA\r\ni\r\n" + kCruzaBloque + "\r\n-\r\nB\r\nb.exe\r\nd\r\nFIN", "B",
                      TRegistro{"T", "B", "b.exe", "d"}},
        TCasoBusqueda{"NoFinNoMatch", "T\nA\ni\nd\n-\n", "", std::nullopt},
        TCasoBusqueda{"NoFinNameLast", "T\nA\ni\nd\n-\nB", "b", TRegistro{"T", "B", "", ""}},
        TCasoBusqueda{"NoFinInstallerLast", "T\nA\ni\nd\n-\nB\nb.exe\n", "B",
                      TRegistro{"T", "B", "b.exe", ""}},
        TCasoBusqueda{"ZeroBytes", "", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST(CatalogoTest, MatchesOnlyAsciiLettersCaseInsensitively) {
  struct {
    std::string a, b;
    bool igual;
  } const casos[] = {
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
  for (const auto& c : casos) {
    EXPECT_EQ(UnidadCatalogo::MismoNombre(c.a, c.b), c.igual) << c.a << " / " << c.b;
    EXPECT_EQ(UnidadCatalogo::MismoNombre(c.b, c.a), c.igual) << c.b << " / " << c.a;
  }
}

TEST(CatalogoTest, ProgramFolderEndsWithItsSeparator) {
  using fixture::NativePath;
#ifdef _WIN32
  const bool barraEsSeparador = false;
#else
  const bool barraEsSeparador = true;
#endif
  struct {
    const char* ejecutable;
    const char* carpeta;
    const char* carpetaConBarra;  // where '/' separates folders too
  } const casos[] = {
      {"E:\\menu\\autorun.exe", "E:\\menu\\", "E:\\menu\\"},
      {"E:autorun.exe", "E:", "E:"},
      {"\\\\servidor\\cd\\a.exe", "\\\\servidor\\cd\\", "\\\\servidor\\cd\\"},
      {"autorun.exe", "", ""},
      {"E:\\menu\\", "E:\\menu\\", "E:\\menu\\"},
      {"/media/cd/autorun", "", "/media/cd/"},
      {"E:\\a/b.exe", "E:\\", "E:\\a/"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(UnidadCatalogo::CarpetaPrograma(NativePath(c.ejecutable)),
              NativePath(barraEsSeparador ? c.carpetaConBarra : c.carpeta))
        << c.ejecutable;
  }
  EXPECT_EQ(UnidadCatalogo::RutaCatalogo(NativePath("E:\\menu\\")),
            NativePath("E:\\menu\\info.txt"));
}

}  // namespace

#ifdef AUTORUN_DISCO_EJEMPLO
TEST(CatalogoTest, ExampleDiscLoads) {
  const UnidadCatalogo::TRuta disco = AUTORUN_DISCO_EJEMPLO;
  std::vector<std::string> entregado;
  EXPECT_EQ(UnidadCatalogo::LeerLista(
                disco, {.Titulo = [&](const std::string& t) { entregado.push_back(t); },
                        .Nombre = [&](const std::string& n) { entregado.push_back(n); }})
                .valor,
            TResultadoLista::Cargado);
  ASSERT_EQ(entregado.size(), 5u);
  EXPECT_EQ(entregado[0], "Disco de demostraci\xF3n Mirvane 2004");
  // Every installer line names a file that the disc carries.
  for (std::size_t i = 1; i < entregado.size(); ++i) {
    const auto instalador = UnidadCatalogo::BuscarInstalador(disco, entregado[i]);
    ASSERT_TRUE(instalador.valor) << entregado[i];
    std::string relativo = *instalador.valor;
    std::replace(relativo.begin(), relativo.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(disco + relativo)) << relativo;
  }
}
#endif
