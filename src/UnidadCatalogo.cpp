// The catalogue reader: the program folder and catalogue path, the split of the file's bytes into
// lines, the comparison of names and the three scans. The file itself is read through TArchivo,
// one implementation per operating system.
#include "UnidadCatalogo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "Archivo.h"

namespace UnidadCatalogo {

TAbrirArchivo abrirCatalogo = AbrirArchivo;

std::string TextoErrorArchivo(int codigo) {
  switch (codigo) {
    case 2:
      return "Archivo no encontrado";
    case 3:
      return "Nombre de archivo no válido";
    case 4:
      return "Demasiados archivos abiertos";
    case 5:
      return "Acceso al archivo denegado";
    case 100:
      return "Lectura más allá del final del archivo";
    case 101:
      return "Disco lleno";
    case 106:
      return "Entrada numérica no válida";
  }
  // std::to_string rather than snprintf: the formatted-printing code is 25 KB of the program.
  return "Error E/S " + std::to_string(codigo);
}

TRuta CarpetaPrograma(const TRuta& rutaEjecutable) {
  std::size_t corte = rutaEjecutable.size();
  while (corte > 0 && !EsSeparadorCarpeta(rutaEjecutable[corte - 1])) --corte;
  return rutaEjecutable.substr(0, corte);
}

TRuta RutaCatalogo(const TRuta& carpeta) {
  constexpr std::string_view kNombre = "info.txt";
  return carpeta + TRuta(kNombre.begin(), kNombre.end());
}

namespace {

constexpr char Mayuscula(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool EsFin(std::string_view linea) {
  return MismoNombre(linea, "FIN");
}

// Splits an open file into lines, a block at a time. Memory grows with the longest line read into
// a string; skipped lines cost nothing but the block.
class TLector {
 public:
  explicit TLector(std::unique_ptr<TArchivo> archivo)
      : archivo_(std::move(archivo)), bloque_(new char[kBloque]) {}

  // The next line, without its terminator and without any CR. False (and `linea` empty) when the
  // file was already exhausted, so that nothing past the end is mistaken for a line of the file;
  // false too when a read fails, and every later call with it.
  bool Leer(std::string& linea) {
    linea.clear();
    return Avanzar(&linea);
  }

  // Goes past the next line without keeping it; false as Leer.
  bool Saltar() { return Avanzar(nullptr); }

  // The failed read that ended the file early, if one did.
  const std::optional<EErrorArchivo>& Error() const { return error_; }

 private:
  static constexpr std::size_t kBloque = 64 * 1024;

  bool Avanzar(std::string* linea) {
    bool hayLinea = false;
    for (;;) {
      if (pos_ == lleno_) {
        if (agotado_) return hayLinea && !error_;
        int error = 0;
        lleno_ = archivo_->Leer(bloque_.get(), kBloque, error);
        pos_ = 0;
        if (error != 0) {
          error_ = EErrorArchivo(error);
          lleno_ = 0;
          agotado_ = true;
          return false;
        }
        if (lleno_ == 0) {
          agotado_ = true;
          return hayLinea;
        }
      }
      hayLinea = true;
      const char* inicio = bloque_.get() + pos_;
      const char* fin = bloque_.get() + lleno_;
      const char* lf = static_cast<const char*>(std::memchr(inicio, '\n', fin - inicio));
      const char* corte = lf ? lf : fin;
      if (linea) AnadirSinCR(*linea, inicio, corte);
      pos_ = static_cast<std::size_t>(corte - bloque_.get());
      if (lf) {
        ++pos_;
        return true;
      }
    }
  }

  // A CR before LF belongs to the terminator and a lone CR is dropped: either way no CR stays.
  static void AnadirSinCR(std::string& linea, const char* p, const char* fin) {
    while (p != fin) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', fin - p));
      if (!cr) {
        linea.append(p, fin);
        return;
      }
      linea.append(p, cr);
      p = cr + 1;
    }
  }

  std::unique_ptr<TArchivo> archivo_;
  std::unique_ptr<char[]> bloque_;
  std::size_t pos_ = 0;
  std::size_t lleno_ = 0;
  bool agotado_ = false;
  std::optional<EErrorArchivo> error_;
};

// Goes past the installer and description of a record that did not match and reads its
// separator. True when another record follows.
bool SiguienteRegistro(TLector& lector, std::string& separador) {
  lector.Saltar();
  lector.Saltar();
  return lector.Leer(separador) && !EsFin(separador);
}

}  // namespace

bool MismoNombre(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
  }
  return true;
}

TResultado<TResultadoLista> LeerLista(const TRuta& carpeta, const TReceptorLista& receptor) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {TResultadoLista::Falta, std::nullopt};
  TLector lector(std::move(archivo));
  std::string linea;
  lector.Leer(linea);
  if (lector.Error()) return {TResultadoLista::Falta, lector.Error()};
  if (linea.empty()) return {TResultadoLista::Vacio, std::nullopt};
  if (receptor.Titulo) receptor.Titulo(linea);
  do {
    if (!lector.Leer(linea)) break;
    if (receptor.Nombre) receptor.Nombre(linea);
  } while (SiguienteRegistro(lector, linea));
  return {TResultadoLista::Cargado, lector.Error()};
}

TResultado<std::optional<std::string>> BuscarInstalador(const TRuta& carpeta,
                                                        std::string_view nombre) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {std::nullopt, EErrorArchivo(error)};
  TLector lector(std::move(archivo));
  lector.Saltar();
  std::string linea;
  do {
    if (!lector.Leer(linea)) break;
    if (MismoNombre(linea, nombre)) {
      lector.Leer(linea);
      if (lector.Error()) break;
      return {linea, std::nullopt};
    }
  } while (SiguienteRegistro(lector, linea));
  return {std::nullopt, lector.Error()};
}

TResultado<std::optional<TInformacion>> BuscarInformacion(const TRuta& carpeta,
                                                          std::string_view nombre) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {std::nullopt, EErrorArchivo(error)};
  TLector lector(std::move(archivo));
  TInformacion info;
  lector.Leer(info.Titulo);
  std::string separador;
  do {
    if (!lector.Leer(info.Nombre)) break;
    if (MismoNombre(info.Nombre, nombre)) {
      lector.Saltar();
      lector.Leer(info.Descripcion);
      if (lector.Error()) break;
      return {std::move(info), std::nullopt};
    }
  } while (SiguienteRegistro(lector, separador));
  return {std::nullopt, lector.Error()};
}

}  // namespace UnidadCatalogo
