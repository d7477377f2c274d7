// The catalogue of the disc: the text file "info.txt" in the program folder.
//
// Line 1 is the disc's title; then come records of four lines each (name, installer,
// description, separator), the last one being the record whose separator reads "FIN" in any
// letter case. Every scan opens the file, reads it forward once and closes it on every way out;
// nothing of the file is kept between scans, so a catalogue edited while the menu runs is seen as
// it is at the moment of each request.
//
// Lines are bytes in the system's ANSI code page and are never converted here. A line ends at LF
// or CR LF; a CR not followed by LF is dropped from the text; lines have no length limit; the last
// line needs no terminator; reading past the end yields empty lines.
//
// Files cut short (no "FIN" separator): every scan stops at the end of the file.
// - The list scan hands over the names of all records whose name line was read from the file,
//   a last record cut short included, and none made up from reading past the end. So a catalogue
//   whose last line is a name still lists it, and one that ends right after a separator lists no
//   phantom empty name.
// - The searches look only at name lines read from the file; a match there is found (with empty
//   installer or description when those lines are missing), otherwise the result is not found.
// A byte 26 (Ctrl-Z) has no meaning here: it stays in the text like any other byte.
// Only a file on a disk can be opened: a folder named "info.txt", a FIFO, a device, a socket or a
// link to one of them cannot, on every system (5, access denied), so that no scan waits for a
// writer or reads a device without end.
//
// File errors carry the system's error number in Windows terms (on other systems errno is mapped
// to the Windows number of the same meaning) and the Spanish text the menu shows for it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "NativeString.h"

namespace UnidadCatalogo {

using encoding::NativeString;

// The Spanish text for a file error number (UTF-8): "Archivo no encontrado" for 2, ...,
// "Error E/S %d" for numbers without a text of their own.
std::string TextoErrorArchivo(int codigo);

// A failed file operation. Code() is a Windows system error number.
class EErrorArchivo {
 public:
  explicit EErrorArchivo(int codigo) : codigo_(codigo) {}
  int Code() const { return codigo_; }
  // What the general error report shows.
  std::string Message() const { return TextoErrorArchivo(codigo_); }

 private:
  int codigo_;
};

// What a scan yields, or the file error that stopped it part-way (then `valor` means nothing).
template <class T>
struct TResultado {
  T valor{};
  std::optional<EErrorArchivo> error;
};

// File error numbers: the Windows error numbers that the reader produces on every system, and
// those that a reader may meet on Windows.
namespace codigo {
inline constexpr int kArchivoNoEncontrado = 2;  // ERROR_FILE_NOT_FOUND
inline constexpr int kRutaNoEncontrada = 3;     // ERROR_PATH_NOT_FOUND
inline constexpr int kDemasiadosAbiertos = 4;   // ERROR_TOO_MANY_OPEN_FILES
inline constexpr int kAccesoDenegado = 5;       // ERROR_ACCESS_DENIED
inline constexpr int kSinMemoria = 8;           // ERROR_NOT_ENOUGH_MEMORY
inline constexpr int kUnidadNoPreparada = 21;   // ERROR_NOT_READY
inline constexpr int kFalloLectura = 30;        // ERROR_READ_FAULT
inline constexpr int kArchivoCompartido = 32;   // ERROR_SHARING_VIOLATION
// The numbers the classic runtime gives a read past the end, a full disc and a bad number. No
// reader here produces them (the readers stop at the end, write nothing and parse no numbers);
// they keep the texts those numbers have always had.
inline constexpr int kLecturaTrasElFinal = 100;
inline constexpr int kDiscoLleno = 101;
inline constexpr int kNumeroNoValido = 106;
}  // namespace codigo

// The program folder: the executable's full path cut after its last separator ('\\' or ':' and,
// outside Windows, '/'), so that it ends with the separator.
NativeString CarpetaPrograma(const NativeString& rutaEjecutable);

// The program folder followed directly by "info.txt".
NativeString RutaCatalogo(const NativeString& carpeta);

// Names match when equal byte for byte after upper-casing a..z only.
bool MismoNombre(std::string_view a, std::string_view b);

enum class TResultadoLista { Falta, Vacio, Cargado };

// Receives the title once, then every name in file order, as they are read.
struct TReceptorLista {
  std::function<void(const std::string&)> Titulo;
  std::function<void(const std::string&)> Nombre;
};

// The list scan. Falta: the catalogue cannot be opened; Vacio: its title line is empty (nothing
// handed over); Cargado: every record up to "FIN" handed over. The error when a read fails
// part-way, after whatever it handed over already.
TResultado<TResultadoLista> LeerLista(const NativeString& carpeta, const TReceptorLista& receptor);

// The installer line of the first record whose name matches, or nothing.
// The error when the catalogue cannot be opened or read.
TResultado<std::optional<std::string>> BuscarInstalador(const NativeString& carpeta,
                                                        std::string_view nombre);

struct TInformacion {
  std::string Titulo;
  std::string Nombre;  // as written in the catalogue
  std::string Descripcion;
};

// The title, the name as written and the description of the first record whose name matches,
// or nothing. The error when the catalogue cannot be opened or read.
TResultado<std::optional<TInformacion>> BuscarInformacion(const NativeString& carpeta,
                                                          std::string_view nombre);

}  // namespace UnidadCatalogo
