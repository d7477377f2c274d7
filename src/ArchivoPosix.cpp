// File reading on POSIX systems. errno is turned into the Windows error number of the same
// meaning, so that the menu reports a failure in the same words on every system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Archivo.h"

namespace UnidadCatalogo {
namespace {

constexpr int kErrorGeneral = 31;  // ERROR_GEN_FAILURE

int CodigoWindows(int error) {
  switch (error) {
    case ENOENT:
      return codigo::kArchivoNoEncontrado;
    case ENOTDIR:
      return codigo::kRutaNoEncontrada;
    case EMFILE:
    case ENFILE:
      return codigo::kDemasiadosAbiertos;
    case EACCES:
    case EPERM:
    case EISDIR:
      return codigo::kAccesoDenegado;
    case EBADF:
      return 6;  // ERROR_INVALID_HANDLE
    case ENOMEM:
      return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case EROFS:
      return 19;  // ERROR_WRITE_PROTECT
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 21;  // ERROR_NOT_READY: no disc in the drive
    case EIO:
      return codigo::kFalloLectura;
    case ETXTBSY:
      return 32;  // ERROR_SHARING_VIOLATION
    case EINVAL:
      return 87;  // ERROR_INVALID_PARAMETER
    case ENOSPC:
      return 112;  // ERROR_DISK_FULL
    case ETIMEDOUT:
      return 121;  // ERROR_SEM_TIMEOUT
    case EBUSY:
      return 170;  // ERROR_BUSY
    case ENAMETOOLONG:
      return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EFBIG:
    case EOVERFLOW:
      return 223;  // ERROR_FILE_TOO_LARGE
    case ELOOP:
      return 1921;  // ERROR_CANT_RESOLVE_FILENAME
    default:
      return kErrorGeneral;
  }
}

// open() says ENOENT both for a missing file and for a missing folder on its path; Windows tells
// them apart (2 and 3), and so does the menu.
int CodigoNoEncontrado(const std::string& ruta) {
  const auto barra = ruta.find_last_of('/');
  if (barra == std::string::npos) return codigo::kArchivoNoEncontrado;
  const std::string carpeta = barra == 0 ? "/" : ruta.substr(0, barra);
  struct stat datos;
  if (::stat(carpeta.c_str(), &datos) == 0 && S_ISDIR(datos.st_mode)) {
    return codigo::kArchivoNoEncontrado;
  }
  return codigo::kRutaNoEncontrada;
}

class TArchivoPosix final : public TArchivo {
 public:
  explicit TArchivoPosix(int fd) : fd_(fd) {}
  TArchivoPosix(const TArchivoPosix&) = delete;
  TArchivoPosix& operator=(const TArchivoPosix&) = delete;
  ~TArchivoPosix() override { ::close(fd_); }

  std::size_t Leer(char* destino, std::size_t tam, int& error) override {
    for (;;) {
      const ssize_t leidos = ::read(fd_, destino, tam);
      if (leidos >= 0) return static_cast<std::size_t>(leidos);
      if (errno != EINTR) {
        error = CodigoWindows(errno);
        return 0;
      }
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<TArchivo> AbrirArchivo(const NativeString& ruta, int& error) {
  if (ruta.find('\0') != NativeString::npos) {
    error = 123;  // ERROR_INVALID_NAME
    return nullptr;
  }
  // A FIFO would block the open until a writer came, and a device or a link to one (/dev/zero)
  // would never end: open without waiting, look at what was opened and read regular files only,
  // as Windows, which opens no folder, would refuse a folder.
  int fd;
  do {
    fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno == ENOENT ? CodigoNoEncontrado(ruta) : CodigoWindows(errno);
    return nullptr;
  }
  auto archivo = std::make_unique<TArchivoPosix>(fd);
  struct stat datos;
  if (::fstat(fd, &datos) != 0) {
    error = CodigoWindows(errno);
    return nullptr;
  }
  if (!S_ISREG(datos.st_mode)) {
    error = codigo::kAccesoDenegado;
    return nullptr;
  }
  return archivo;
}

bool EsSeparadorCarpeta(NativeString::value_type c) {
  return c == '\\' || c == ':' || c == '/';
}

}  // namespace UnidadCatalogo
