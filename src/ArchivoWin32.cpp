// File reading on Windows, through the wide API; failures carry GetLastError's number.
#include <windows.h>

#include "Archivo.h"

namespace UnidadCatalogo {
namespace {

class TArchivoWin32 final : public TArchivo {
 public:
  explicit TArchivoWin32(HANDLE archivo) : archivo_(archivo) {}
  TArchivoWin32(const TArchivoWin32&) = delete;
  TArchivoWin32& operator=(const TArchivoWin32&) = delete;
  ~TArchivoWin32() override { ::CloseHandle(archivo_); }

  std::size_t Leer(char* destino, std::size_t tam, int& error) override {
    const DWORD pedidos = tam > 0x40000000 ? 0x40000000 : static_cast<DWORD>(tam);
    DWORD leidos = 0;
    if (!::ReadFile(archivo_, destino, pedidos, &leidos, nullptr)) {
      const DWORD codigo = ::GetLastError();
      if (codigo != ERROR_HANDLE_EOF && codigo != ERROR_BROKEN_PIPE)
        error = static_cast<int>(codigo);
      return 0;
    }
    return leidos;
  }

 private:
  HANDLE archivo_;
};

}  // namespace

std::unique_ptr<TArchivo> AbrirArchivo(const NativeString& ruta, int& error) {
  // CreateFileW would stop at an embedded NUL and open another file.
  if (ruta.find(L'\0') != NativeString::npos) {
    error = ERROR_INVALID_NAME;
    return nullptr;
  }
  // Others may keep the catalogue open, even for writing: it is read as it is at this moment.
  const HANDLE archivo = ::CreateFileW(
      ruta.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (archivo == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(::GetLastError());
    return nullptr;
  }
  auto abierto = std::make_unique<TArchivoWin32>(archivo);
  // Only a file on a disk: a device would be read without end (under Wine, a link to /dev/zero
  // opens), and a pipe holds nothing to read until a writer comes.
  if (::GetFileType(archivo) != FILE_TYPE_DISK) {
    error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  return abierto;
}

bool EsSeparadorCarpeta(NativeString::value_type c) {
  return c == L'\\' || c == L':';
}

}  // namespace UnidadCatalogo
