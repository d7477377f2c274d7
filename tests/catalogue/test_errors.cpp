// File errors: their numbers and texts, a catalogue that cannot be opened, and a read that fails
// part-way (through a reader put between the scans and the real file).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Archivo.h"
#include "Fixtures.h"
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
long OpenNow() {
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
// Runs the current test of this program again as the user nobody, through util-linux's setpriv,
// and expects it to pass there.
void AsUnprivilegedUser() {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  // The build tree may lie where that user cannot reach (under /root): a copy of this program in
  // a folder of its own, open to everyone, runs instead.
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "autorun-nobody-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  struct Remove {
    std::string folder;
    ~Remove() { fs::remove_all(folder); }
  } remove{folder};
  const std::string program = folder + "/catalogue_tests";
  fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
  const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(folder, open);
  fs::permissions(program, open);
  const std::string filter =
      std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
  const char* arguments[] = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                             "--",      program.c_str(), filter.c_str(),  nullptr};
  pid_t child;
  ASSERT_EQ(
      posix_spawnp(&child, "setpriv", nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << filter << " as an unprivileged user ended with status " << status;
}
#endif

TEST(CatalogueErrorTest, TextForEachNumber) {
  const std::pair<int, const char*> cases[] = {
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
  for (const auto& [codigo, text] : cases) {
    EXPECT_EQ(UnidadCatalogo::TextoErrorArchivo(codigo), text);
    const EErrorArchivo error(codigo);
    EXPECT_EQ(error.Code(), codigo);
    EXPECT_EQ(error.Message(), text);
  }
}

// The error number a scan ended with; 0 for none.
template <class T>
int ErrorCode(const UnidadCatalogo::TResultado<T>& result) {
  return result.error ? result.error->Code() : 0;
}

// Every search yields the error; the list scan reports the catalogue as missing.
void ExpectCannotOpen(const UnidadCatalogo::NativeString& folder, int codigo) {
  bool called = false;
  const auto lista = UnidadCatalogo::LeerLista(
      folder, {.Titulo = [&](auto&) { called = true; }, .Nombre = [&](auto&) { called = true; }});
  EXPECT_EQ(lista.valor, TResultadoLista::Falta);
  EXPECT_FALSE(lista.error);
  EXPECT_FALSE(called);
  const auto instalador = UnidadCatalogo::BuscarInstalador(folder, "A");
  EXPECT_EQ(ErrorCode(instalador), codigo);
  EXPECT_FALSE(instalador.valor);
  const auto informacion = UnidadCatalogo::BuscarInformacion(folder, "A");
  EXPECT_EQ(ErrorCode(informacion), codigo);
  EXPECT_FALSE(informacion.valor);
}

TEST(CatalogueErrorTest, CatalogueThatCannotBeOpened) {
  fixture::TempFolder folder;
  const long before = OpenNow();
  {
    SCOPED_TRACE("no info.txt");
    ExpectCannotOpen(folder.Folder(), UnidadCatalogo::codigo::kArchivoNoEncontrado);
  }
  {
    SCOPED_TRACE("missing folder");
    const auto missing = (folder.Path() / "no-existe" / "").native();
    ExpectCannotOpen(missing, UnidadCatalogo::codigo::kRutaNoEncontrada);
  }
  {
    SCOPED_TRACE("a folder named info.txt");
    std::filesystem::create_directory(folder.Catalogue());
    ExpectCannotOpen(folder.Folder(), UnidadCatalogo::codigo::kAccesoDenegado);
  }
  EXPECT_EQ(OpenNow(), before);
}

TEST(CatalogueErrorTest, UnreadableCatalogue) {
  fixture::TempFolder folder;
  folder.Write("T\nA\na.exe\nd\nFIN\n");
#ifdef _WIN32
  // Another program holds the file open and shares it with nobody.
  const HANDLE other = CreateFileW(folder.Catalogue().c_str(), GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  ExpectCannotOpen(folder.Folder(), ERROR_SHARING_VIOLATION);
  CloseHandle(other);
#else
  if (geteuid() == 0) {
    // Root reads any file: run this test again in a process of an unprivileged user.
    AsUnprivilegedUser();
    return;
  }
  std::filesystem::permissions(folder.Catalogue(), std::filesystem::perms::none);
  ExpectCannotOpen(folder.Folder(), UnidadCatalogo::codigo::kAccesoDenegado);
#endif
}

#ifndef _WIN32
// Anything but a regular file under the catalogue's name is refused at once: reading a FIFO
// would wait for a writer for ever, and a device would never end.
TEST(CatalogueErrorTest, SpecialFilesCannotBeOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    int code;
  };
  const Case cases[] = {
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
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(p.native().size(), sizeof address.sun_path);
         p.native().copy(address.sun_path, p.native().size());
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       21},  // ERROR_NOT_READY: open() says ENXIO
  };
  const long before = OpenNow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::TempFolder folder;
    c.make(folder.Catalogue());
    ExpectCannotOpen(folder.Folder(), c.code);
  }
  EXPECT_EQ(OpenNow(), before);
}
#endif

class FailingReadTest : public testing::Test {
 protected:
  fixture::FailingCatalogue failing_{0};
  fixture::TempFolder folder_;
};

TEST_F(FailingReadTest, ScansStopWithTheErrorAndCloseTheFile) {
  const std::string catalogue = "Disco\r\nA\r\na.exe\r\nd\r\n-\r\nB\r\nb.exe\r\nd\r\n-\r\n";
  const std::string last = "Cortado\r\nc.exe\r\nd\r\nFIN\r\n";
  folder_.Write(catalogue + last);
  struct {
    std::size_t limit;
    std::vector<std::string> delivered;
  } const cases[] = {
      {0, {}},                                      // the first read fails: not a missing catalogue
      {3, {}},                                      // the title is not complete yet
      {7, {"Disco"}},                               // title and part of the first name
      {catalogue.size() + 3, {"Disco", "A", "B"}},  // in the middle of the last name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    fixture::FailingFile::limit = c.limit;
    const long before = OpenNow();
    std::vector<std::string> delivered;
    const auto lista = UnidadCatalogo::LeerLista(
        folder_.Folder(), {.Titulo = [&](const std::string& t) { delivered.push_back(t); },
                           .Nombre = [&](const std::string& n) { delivered.push_back(n); }});
    ASSERT_TRUE(lista.error);
    EXPECT_EQ(lista.error->Code(), UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(lista.error->Message(), "Error E/S 30");
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(ErrorCode(UnidadCatalogo::BuscarInstalador(folder_.Folder(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(ErrorCode(UnidadCatalogo::BuscarInformacion(folder_.Folder(), "Cortado")),
              UnidadCatalogo::codigo::kFalloLectura);
    EXPECT_EQ(OpenNow(), before);
  }
  // A search that finds its record before the failing byte never meets the failure.
  fixture::FailingFile::limit = catalogue.size() + 3;
  const auto found = UnidadCatalogo::BuscarInstalador(folder_.Folder(), "b");
  EXPECT_FALSE(found.error);
  EXPECT_EQ(found.valor, "b.exe");
}

TEST(CatalogueErrorTest, ReceiverThatThrowsLeavesNothingOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build's catalogue reader has no exceptions to pass through";
#endif
  fixture::TempFolder folder;
  folder.Write("T\nA\na.exe\nd\nFIN\n");
  const long before = OpenNow();
  EXPECT_THROW(UnidadCatalogo::LeerLista(folder.Folder(),
                                         {.Titulo = [](auto&) {},
                                          .Nombre = [](auto&) { throw std::runtime_error("x"); }}),
               std::runtime_error);
  EXPECT_EQ(OpenNow(), before);
}

}  // namespace
