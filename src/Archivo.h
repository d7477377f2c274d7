// Reading a file in blocks, the one place where the catalogue reader meets the operating system.
// Each system has its own implementation (ArchivoPosix.cpp, ArchivoWin32.cpp); errors leave it as
// a Windows error number on every system.
#pragma once

#include <cstddef>
#include <memory>

#include "UnidadCatalogo.h"

namespace UnidadCatalogo {

// A file open for reading. Closed by its destructor.
class TArchivo {
 public:
  virtual ~TArchivo() = default;
  // Reads up to `tam` bytes into `destino`; 0 at the end of the file, and when the read fails,
  // which sets `error`.
  virtual std::size_t Leer(char* destino, std::size_t tam, int& error) = 0;
};

// Opens a file for reading. Nothing, with `error` set, when it cannot be opened, or when it is not
// a regular file (a folder, a FIFO, a device).
std::unique_ptr<TArchivo> AbrirArchivo(const NativeString& ruta, int& error);

// Whether a character ends the folder part of an executable's path on this system.
bool EsSeparadorCarpeta(NativeString::value_type c);

// How the scans open the catalogue: AbrirArchivo, unless a test or the fuzzer puts a reader of its
// own in between (to make reads fail part-way, or to read from memory).
using TAbrirArchivo = std::unique_ptr<TArchivo> (*)(const NativeString& ruta, int& error);
extern TAbrirArchivo abrirCatalogo;

}  // namespace UnidadCatalogo
