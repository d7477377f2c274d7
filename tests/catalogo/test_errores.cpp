// File errors: their numbers and texts, a catalogue that cannot be opened, and a read that fails
// part-way (through a reader put between the scans and the real file).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Archivo.h"
#include "Ayuda.h"
#include "UnidadCatalogo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

#ifndef _WIN32
// Runs one test of this program again as the user nobody, through util-linux's setpriv, and
// expects it to pass there.
void ComoUsuarioSinPrivilegios(const std::string& prueba) {
  const std::string programa = std::filesystem::read_symlink("/proc/self/exe");
  const std::string filtro = "--gtest_filter=" + prueba;
  const char* argumentos[] = {"setpriv", "--reuid=65534",  "--regid=65534", "--clear-groups",
                              "--",      programa.c_str(), filtro.c_str(),  nullptr};
  pid_t hijo;
  ASSERT_EQ(
      posix_spawnp(&hijo, "setpriv", nullptr, nullptr, const_cast<char**>(argumentos), environ), 0);
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
      << prueba << " as an unprivileged user ended with status " << estado;
}
#endif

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
  prueba::TCarpetaTemporal carpeta;
  const long antes = AbiertosAhora();
  {
    SCOPED_TRACE("no info.txt");
    EsperarQueNoSeAbre(carpeta.Carpeta(), UnidadCatalogo::codigo::kArchivoNoEncontrado);
  }
  {
    SCOPED_TRACE("missing folder");
    const auto falta = (carpeta.Camino() / "no-existe" / "").native();
    EsperarQueNoSeAbre(falta, UnidadCatalogo::codigo::kRutaNoEncontrada);
  }
  {
    SCOPED_TRACE("a folder named info.txt");
    std::filesystem::create_directory(carpeta.Catalogo());
    EsperarQueNoSeAbre(carpeta.Carpeta(), UnidadCatalogo::codigo::kAccesoDenegado);
  }
  EXPECT_EQ(AbiertosAhora(), antes);
}

TEST(CatalogoErrorTest, UnreadableCatalogue) {
  prueba::TCarpetaTemporal carpeta;
  carpeta.Escribir("T\nA\na.exe\nd\nFIN\n");
#ifdef _WIN32
  // Another program holds the file open and shares it with nobody.
  const HANDLE otro = CreateFileW(carpeta.Catalogo().c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(otro, INVALID_HANDLE_VALUE);
  EsperarQueNoSeAbre(carpeta.Carpeta(), ERROR_SHARING_VIOLATION);
  CloseHandle(otro);
#else
  if (geteuid() == 0) {
    // Root reads any file: run this test again in a process of an unprivileged user.
    ComoUsuarioSinPrivilegios("CatalogoErrorTest.UnreadableCatalogue");
    return;
  }
  std::filesystem::permissions(carpeta.Catalogo(), std::filesystem::perms::none);
  EsperarQueNoSeAbre(carpeta.Carpeta(), UnidadCatalogo::codigo::kAccesoDenegado);
#endif
}

#ifndef _WIN32
// Anything but a regular file under the catalogue's name is refused at once: reading a FIFO
// would wait for a writer for ever, and a device would never end.
TEST(CatalogoErrorTest, SpecialFilesCannotBeOpened) {
  struct Caso {
    const char* que;
    std::function<void(const std::filesystem::path&)> crear;
    int codigo;
  };
  const Caso casos[] = {
      {"a FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       UnidadCatalogo::codigo::kAccesoDenegado},
      {"a link to /dev/zero",
       [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
       UnidadCatalogo::codigo::kAccesoDenegado},
      {"a link to /dev/urandom",
       [](const auto& p) { std::filesystem::create_symlink("/dev/urandom", p); },
       UnidadCatalogo::codigo::kAccesoDenegado},
      {"a socket",
       [](const auto& p) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un direccion{};
         direccion.sun_family = AF_UNIX;
         ASSERT_LT(p.native().size(), sizeof direccion.sun_path);
         p.native().copy(direccion.sun_path, p.native().size());
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion), 0);
         close(s);
       },
       21},  // ERROR_NOT_READY: open() says ENXIO
  };
  const long antes = AbiertosAhora();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    prueba::TCarpetaTemporal carpeta;
    caso.crear(carpeta.Catalogo());
    EsperarQueNoSeAbre(carpeta.Carpeta(), caso.codigo);
  }
  EXPECT_EQ(AbiertosAhora(), antes);
}
#endif

// Serves the real file up to `limite` bytes, then fails as a damaged disc does.
class TArchivoQueFalla final : public UnidadCatalogo::TArchivo {
 public:
  static inline std::size_t limite = 0;

  static std::unique_ptr<TArchivo> Abrir(const UnidadCatalogo::TRuta& ruta, int& error) {
    auto real = UnidadCatalogo::AbrirArchivo(ruta, error);
    if (!real) return nullptr;
    return std::make_unique<TArchivoQueFalla>(std::move(real));
  }

  explicit TArchivoQueFalla(std::unique_ptr<TArchivo> real) : real_(std::move(real)) {}

  std::size_t Leer(char* destino, std::size_t tam, int& error) override {
    if (servidos_ >= limite) {
      error = UnidadCatalogo::codigo::kFalloLectura;
      return 0;
    }
    const std::size_t leidos = real_->Leer(destino, std::min(tam, limite - servidos_), error);
    servidos_ += leidos;
    return leidos;
  }

 private:
  std::unique_ptr<TArchivo> real_;
  std::size_t servidos_ = 0;
};

class CatalogoLecturaQueFallaTest : public testing::Test {
 protected:
  void SetUp() override { UnidadCatalogo::abrirCatalogo = TArchivoQueFalla::Abrir; }
  void TearDown() override { UnidadCatalogo::abrirCatalogo = UnidadCatalogo::AbrirArchivo; }
  prueba::TCarpetaTemporal carpeta_;
};

TEST_F(CatalogoLecturaQueFallaTest, ScansStopWithTheErrorAndCloseTheFile) {
  const std::string catalogo = "Disco\r\nA\r\na.exe\r\nd\r\n-\r\nB\r\nb.exe\r\nd\r\n-\r\n";
  const std::string ultimo = "Cortado\r\nc.exe\r\nd\r\nFIN\r\n";
  carpeta_.Escribir(catalogo + ultimo);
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
    TArchivoQueFalla::limite = c.limite;
    const long antes = AbiertosAhora();
    std::vector<std::string> entregado;
    const auto lista = UnidadCatalogo::LeerLista(
        carpeta_.Carpeta(), {.Titulo = [&](const std::string& t) { entregado.push_back(t); },
                             .Nombre = [&](const std::string& n) { entregado.push_back(n); }});
    ASSERT_TRUE(lista.error);
    EXPECT_EQ(lista.error->Code(), UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(lista.error->Message(), "Error E/S 30");
    EXPECT_EQ(entregado, c.entregado);
    EXPECT_EQ(Codigo(UnidadCatalogo::BuscarInstalador(carpeta_.Carpeta(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(Codigo(UnidadCatalogo::BuscarInformacion(carpeta_.Carpeta(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(AbiertosAhora(), antes);
  }
  // A search that finds its record before the failing byte never meets the failure.
  TArchivoQueFalla::limite = catalogo.size() + 3;
  const auto hallado = UnidadCatalogo::BuscarInstalador(carpeta_.Carpeta(), "b");
  EXPECT_FALSE(hallado.error);
  EXPECT_EQ(hallado.valor, "b.exe");
}

TEST(CatalogoErrorTest, ReceiverThatThrowsLeavesNothingOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build's catalogue reader has no exceptions to pass through";
#endif
  prueba::TCarpetaTemporal carpeta;
  carpeta.Escribir("T\nA\na.exe\nd\nFIN\n");
  const long antes = AbiertosAhora();
  EXPECT_THROW(UnidadCatalogo::LeerLista(carpeta.Carpeta(),
                                         {.Titulo = [](auto&) {},
                                          .Nombre = [](auto&) { throw std::runtime_error("x"); }}),
               std::runtime_error);
  EXPECT_EQ(AbiertosAhora(), antes);
}

}  // namespace
