// File errors: their numbers and texts, a catalogue that cannot be opened, and a read that fails
// part-way (through a reader put between the scans and the real file).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Archivo.h"
#include "Fixtures.h"
#include "UnidadCatalogo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using UnidadCatalogo::EErrorArchivo;
using UnidadCatalogo::TResultadoLista;

// Open files (descriptors or handles) of this process.
long AbiertosAhora() {
#ifdef _WIN32
  DWORD cuantos = 0;
  GetProcessHandleCount(GetCurrentProcess(), &cuantos);
  return static_cast<long>(cuantos);
#else
  long cuantos = 0;
  for ([[maybe_unused]] const auto& entrada :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    ++cuantos;
  }
  return cuantos;
#endif
}

TEST(CatalogoErrorTest, TextForEachNumber) {
  const std::pair<int, const char*> casos[] = {
      {2, "Archivo no encontrado"},
      {3, "Nombre de archivo no válido"},
      {4, "Demasiados archivos abiertos"},
      {5, "Acceso al archivo denegado"},
      {100, "Lectura más allá del final del archivo"},
      {101, "Disco lleno"},
      {106, "Entrada numérica no válida"},
      {30, "Error E/S 30"},
      {0, "Error E/S 0"},
      {-7, "Error E/S -7"},
  };
  for (const auto& [codigo, texto] : casos) {
    EXPECT_EQ(UnidadCatalogo::TextoErrorArchivo(codigo), texto);
    const EErrorArchivo error(codigo);
    EXPECT_EQ(error.Code(), codigo);
    EXPECT_EQ(error.Message(), texto);
  }
}

// The error number a scan ended with; 0 for none.
template <class T>
int Codigo(const UnidadCatalogo::TResultado<T>& resultado) {
  return resultado.error ? resultado.error->Code() : 0;
}

// Every search yields the error; the list scan reports the catalogue as missing.
void EsperarQueNoSeAbre(const UnidadCatalogo::TRuta& carpeta, int codigo) {
  bool llamado = false;
  const auto lista = UnidadCatalogo::LeerLista(carpeta, {.Titulo = [&](auto&) { llamado = true; },
                                                         .Nombre = [&](auto&) { llamado = true; }});
  EXPECT_EQ(lista.valor, TResultadoLista::Falta);
  EXPECT_FALSE(lista.error);
  EXPECT_FALSE(llamado);
  const auto instalador = UnidadCatalogo::BuscarInstalador(carpeta, "A");
  EXPECT_EQ(Codigo(instalador), codigo);
  EXPECT_FALSE(instalador.valor);
  const auto informacion = UnidadCatalogo::BuscarInformacion(carpeta, "A");
  EXPECT_EQ(Codigo(informacion), codigo);
  EXPECT_FALSE(informacion.valor);
}

TEST(CatalogoErrorTest, CatalogueThatCannotBeOpened) {
  fixture::TempFolder carpeta;
  const long antes = AbiertosAhora();
  {
    SCOPED_TRACE("no info.txt");
    EsperarQueNoSeAbre(carpeta.Folder(), UnidadCatalogo::codigo::kArchivoNoEncontrado);
  }
  {
    SCOPED_TRACE("missing folder");
    const auto falta = (carpeta.Path() / "no-existe" / "").native();
    EsperarQueNoSeAbre(falta, UnidadCatalogo::codigo::kRutaNoEncontrada);
  }
  {
    SCOPED_TRACE("a folder named info.txt");
    std::filesystem::create_directory(carpeta.Catalogue());
    EsperarQueNoSeAbre(carpeta.Folder(), UnidadCatalogo::codigo::kAccesoDenegado);
  }
  EXPECT_EQ(AbiertosAhora(), antes);
}

TEST(CatalogoErrorTest, UnreadableCatalogue) {
  fixture::TempFolder carpeta;
  carpeta.Write("T\nA\na.exe\nd\nFIN\n");
#ifdef _WIN32
  // Another program holds the file open and shares it with nobody.
  const HANDLE otro = CreateFileW(carpeta.Catalogue().c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(otro, INVALID_HANDLE_VALUE);
  EsperarQueNoSeAbre(carpeta.Folder(), ERROR_SHARING_VIOLATION);
  CloseHandle(otro);
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  std::filesystem::permissions(carpeta.Catalogue(), std::filesystem::perms::none);
  EsperarQueNoSeAbre(carpeta.Folder(), UnidadCatalogo::codigo::kAccesoDenegado);
#endif
}

class FailingReadTest : public testing::Test {
 protected:
  fixture::FailingCatalogue failing_{0};
  fixture::TempFolder carpeta_;
};

TEST_F(FailingReadTest, ScansStopWithTheErrorAndCloseTheFile) {
  const std::string catalogo = "Disco\r\nA\r\na.exe\r\nd\r\n-\r\nB\r\nb.exe\r\nd\r\n-\r\n";
  const std::string ultimo = "Cortado\r\nc.exe\r\nd\r\nFIN\r\n";
  carpeta_.Write(catalogo + ultimo);
  struct {
    std::size_t limite;
    std::vector<std::string> entregado;
  } const casos[] = {
      {0, {}},                                     // the first read fails: not a missing catalogue
      {3, {}},                                     // the title is not complete yet
      {7, {"Disco"}},                              // title and part of the first name
      {catalogo.size() + 3, {"Disco", "A", "B"}},  // in the middle of the last name
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.limite);
    fixture::FailingFile::limit = c.limite;
    const long antes = AbiertosAhora();
    std::vector<std::string> entregado;
    const auto lista = UnidadCatalogo::LeerLista(
        carpeta_.Folder(), {.Titulo = [&](const std::string& t) { entregado.push_back(t); },
                            .Nombre = [&](const std::string& n) { entregado.push_back(n); }});
    ASSERT_TRUE(lista.error);
    EXPECT_EQ(lista.error->Code(), UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(lista.error->Message(), "Error E/S 30");
    EXPECT_EQ(entregado, c.entregado);
    EXPECT_EQ(Codigo(UnidadCatalogo::BuscarInstalador(carpeta_.Folder(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(Codigo(UnidadCatalogo::BuscarInformacion(carpeta_.Folder(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(AbiertosAhora(), antes);
  }
  // A search that finds its record before the failing byte never meets the failure.
  fixture::FailingFile::limit = catalogo.size() + 3;
  const auto hallado = UnidadCatalogo::BuscarInstalador(carpeta_.Folder(), "b");
  EXPECT_FALSE(hallado.error);
  EXPECT_EQ(hallado.valor, "b.exe");
}

TEST(CatalogoErrorTest, ReceiverThatThrowsLeavesNothingOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build's catalogue reader has no exceptions to pass through";
#endif
  fixture::TempFolder carpeta;
  carpeta.Write("T\nA\na.exe\nd\nFIN\n");
  const long antes = AbiertosAhora();
  EXPECT_THROW(UnidadCatalogo::LeerLista(carpeta.Folder(),
                                         {.Titulo = [](auto&) {},
                                          .Nombre = [](auto&) { throw std::runtime_error("x"); }}),
               std::runtime_error);
  EXPECT_EQ(AbiertosAhora(), antes);
}

}  // namespace
