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

}  // namespace UnidadCatalogo
