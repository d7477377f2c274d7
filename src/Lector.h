// The line reader behind every scan of the catalogue, open to tools that check a catalogue and
// must see its lines exactly as the menu does. It applies the line reading rules of
// UnidadCatalogo.h and nothing else.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Archivo.h"
#include "UnidadCatalogo.h"

namespace UnidadCatalogo {

// What the reader saw of a line besides its text.
struct TDetalleLinea {
  // Carriage returns not followed by a line feed, which the text leaves out.
  std::size_t crSueltos = 0;
  // Where the first of them stood: the number of the line's text bytes before it.
  std::size_t primerCRSuelto = 0;
  // The line ended at a line feed rather than at the end of the file.
  bool terminada = false;
};

// Splits an open file into lines, a block at a time. Memory grows with the longest line read into
// a string; skipped lines cost nothing but the block.
class TLector {
 public:
  explicit TLector(std::unique_ptr<TArchivo> archivo);
  TLector(const TLector&) = delete;
  TLector& operator=(const TLector&) = delete;
  ~TLector();

  // The next line, without its terminator and without any CR. False (and `linea` empty) when the
  // file was already exhausted, so that nothing past the end is mistaken for a line of the file;
  // false too when a read fails, and with every later call.
  bool Leer(std::string& linea, TDetalleLinea* detalle = nullptr);

  // As Leer, without copying the line where it can: `linea` views the reader's own block when the
  // line lies whole in it with no lone CR, and `copia` (where the line is put otherwise) when not.
  // The view holds until the next call.
  bool Leer(std::string_view& linea, std::string& copia, TDetalleLinea* detalle = nullptr);

  // Goes past the next line without keeping it; false as Leer.
  bool Saltar();

  // The failed read that ended the file early, if one did.
  const std::optional<EErrorArchivo>& Error() const { return error_; }

 private:
  static constexpr std::size_t kBloque = 64 * 1024;

  bool Avanzar(std::string* linea, TDetalleLinea* detalle);

  std::unique_ptr<TArchivo> archivo_;
  std::unique_ptr<char[]> bloque_;
  std::size_t pos_ = 0;
  std::size_t lleno_ = 0;
  bool agotado_ = false;
  std::optional<EErrorArchivo> error_;
};

// The catalogue's structure, walked a line at a time: the title, then records of four lines (name,
// installer, description, separator) until a separator that reads FIN in any letter case. The
// three scans and the checker all walk the file through this, so the format is said here alone.
// The fields in the order of their lines.
enum class TCampo { Titulo, Nombre, Instalador, Descripcion, Separador, TrasFin };

class TRecorrido {
 public:
  explicit TRecorrido(TLector& lector) : lector_(lector) {}

  // What the next line of the file is. TrasFin once a FIN separator has been read: the lines
  // after it belong to no record.
  TCampo Campo() const { return campo_; }

  // Reads the next line as Campo() and moves on to the field after it; false, with nothing read,
  // at the end of the file or when a read fails (TLector::Error tells which).
  bool Leer(std::string& linea);
  bool Leer(std::string_view& linea, std::string& copia, TDetalleLinea* detalle = nullptr);
  // Goes past the next line without handing it over.
  bool Saltar();

 private:
  void Avanzar(std::string_view linea);

  TLector& lector_;
  TCampo campo_ = TCampo::Titulo;
  std::string copia_;  // a separator that a skip had to read
};

}  // namespace UnidadCatalogo
