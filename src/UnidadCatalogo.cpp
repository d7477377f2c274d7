// The catalogue reader: the program folder and catalogue path, the split of the file's bytes into
// lines, the comparison of names and the three scans. The file itself is read through TArchivo,
// one implementation per operating system.
#include "UnidadCatalogo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "Archivo.h"
#include "Lector.h"

namespace UnidadCatalogo {

TAbrirArchivo abrirCatalogo = AbrirArchivo;

std::string TextoErrorArchivo(int numero) {
  switch (numero) {
    case codigo::kArchivoNoEncontrado:
      return "Archivo no encontrado";
    case codigo::kRutaNoEncontrada:
      return "Nombre de archivo no válido";
    case codigo::kDemasiadosAbiertos:
      return "Demasiados archivos abiertos";
    case codigo::kAccesoDenegado:
      return "Acceso al archivo denegado";
    case codigo::kLecturaTrasElFinal:
      return "Lectura más allá del final del archivo";
    case codigo::kDiscoLleno:
      return "Disco lleno";
    case codigo::kNumeroNoValido:
      return "Entrada numérica no válida";
  }
  // std::to_string rather than snprintf: the formatted-printing code would be much of the
  // program's size (scripts/bench windows prints it).
  return "Error E/S " + std::to_string(numero);
}

NativeString CarpetaPrograma(const NativeString& rutaEjecutable) {
  std::size_t corte = rutaEjecutable.size();
  while (corte > 0 && !EsSeparadorCarpeta(rutaEjecutable[corte - 1])) --corte;
  return rutaEjecutable.substr(0, corte);
}

NativeString RutaCatalogo(const NativeString& carpeta) {
  constexpr std::string_view kNombre = "info.txt";
  return carpeta + NativeString(kNombre.begin(), kNombre.end());
}

TLector::TLector(std::unique_ptr<TArchivo> archivo)
    : archivo_(std::move(archivo)), bloque_(new char[kBloque]) {}

TLector::~TLector() = default;

bool TLector::Leer(std::string& linea, TDetalleLinea* detalle) {
  linea.clear();
  if (detalle) *detalle = TDetalleLinea{};
  return Avanzar(&linea, detalle);
}

bool TLector::Leer(std::string_view& linea, std::string& copia, TDetalleLinea* detalle) {
  if (pos_ < lleno_) {
    const char* inicio = bloque_.get() + pos_;
    const char* fin = bloque_.get() + lleno_;
    const char* lf = static_cast<const char*>(std::memchr(inicio, '\n', fin - inicio));
    const char* cr =
        lf ? static_cast<const char*>(std::memchr(inicio, '\r', lf - inicio)) : nullptr;
    if (lf && (!cr || cr + 1 == lf)) {
      linea = std::string_view(inicio, (cr ? cr : lf) - inicio);
      pos_ = static_cast<std::size_t>(lf + 1 - bloque_.get());
      if (detalle) *detalle = TDetalleLinea{.terminada = true};
      return true;
    }
  }
  const bool leida = Leer(copia, detalle);
  linea = copia;
  return leida;
}

bool TLector::Saltar() {
  return Avanzar(nullptr, nullptr);
}

namespace {

// A CR before LF belongs to the terminator and a lone CR is dropped: either way no CR stays.
// With `detalle`, the CRs are counted; `crAlFinal` tells whether the last byte seen was one.
void AnadirSinCR(std::string& linea, const char* p, const char* fin, TDetalleLinea* detalle,
                 bool& crAlFinal) {
  while (p != fin) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', fin - p));
    if (!cr) {
      linea.append(p, fin);
      crAlFinal = false;
      return;
    }
    linea.append(p, cr);
    if (detalle && detalle->crSueltos++ == 0) detalle->primerCRSuelto = linea.size();
    crAlFinal = true;
    p = cr + 1;
  }
}

}  // namespace

bool TLector::Avanzar(std::string* linea, TDetalleLinea* detalle) {
  bool hayLinea = false;
  bool crAlFinal = false;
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
    if (linea) AnadirSinCR(*linea, inicio, corte, detalle, crAlFinal);
    pos_ = static_cast<std::size_t>(corte - bloque_.get());
    if (lf) {
      ++pos_;
      // The CR right before the LF is the terminator's, not a lone one.
      if (detalle) {
        detalle->terminada = true;
        if (crAlFinal) --detalle->crSueltos;
      }
      return true;
    }
  }
}

namespace {

constexpr char Mayuscula(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

bool MismoNombre(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
  }
  return true;
}

bool TRecorrido::Leer(std::string& linea) {
  if (!lector_.Leer(linea)) return false;
  Avanzar(linea);
  return true;
}

bool TRecorrido::Leer(std::string_view& linea, std::string& copia, TDetalleLinea* detalle) {
  if (!lector_.Leer(linea, copia, detalle)) return false;
  Avanzar(linea);
  return true;
}

bool TRecorrido::Saltar() {
  // A separator is read even when skipped: whether it is FIN decides what follows.
  if (campo_ == TCampo::Separador) {
    std::string_view separador;
    return Leer(separador, copia_);
  }
  if (!lector_.Saltar()) return false;
  Avanzar({});
  return true;
}

void TRecorrido::Avanzar(std::string_view linea) {
  if (campo_ == TCampo::Separador) {
    campo_ = MismoNombre(linea, "FIN") ? TCampo::TrasFin : TCampo::Nombre;
  } else if (campo_ != TCampo::TrasFin) {
    campo_ = static_cast<TCampo>(static_cast<int>(campo_) + 1);
  }
}

TResultado<TResultadoLista> LeerLista(const NativeString& carpeta, const TReceptorLista& receptor) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {TResultadoLista::Falta, std::nullopt};
  TLector lector(std::move(archivo));
  TRecorrido recorrido(lector);
  std::string linea;
  recorrido.Leer(linea);
  if (lector.Error()) return {TResultadoLista::Falta, lector.Error()};
  if (linea.empty()) return {TResultadoLista::Vacio, std::nullopt};
  if (receptor.Titulo) receptor.Titulo(linea);
  while (recorrido.Campo() != TCampo::TrasFin) {
    if (recorrido.Campo() != TCampo::Nombre) {
      if (!recorrido.Saltar()) break;
    } else {
      if (!recorrido.Leer(linea)) break;
      if (receptor.Nombre) receptor.Nombre(linea);
    }
  }
  return {TResultadoLista::Cargado, lector.Error()};
}

namespace {

// Reads up to the name line of the first record whose name matches; false when none does before
// the end of the catalogue.
bool BuscarNombre(TRecorrido& recorrido, std::string& linea, std::string_view nombre) {
  while (recorrido.Campo() != TCampo::TrasFin) {
    if (recorrido.Campo() != TCampo::Nombre) {
      if (!recorrido.Saltar()) return false;
    } else {
      if (!recorrido.Leer(linea)) return false;
      if (MismoNombre(linea, nombre)) return true;
    }
  }
  return false;
}

}  // namespace

TResultado<std::optional<std::string>> BuscarInstalador(const NativeString& carpeta,
                                                        std::string_view nombre) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {std::nullopt, EErrorArchivo(error)};
  TLector lector(std::move(archivo));
  TRecorrido recorrido(lector);
  recorrido.Saltar();
  std::string linea;
  if (BuscarNombre(recorrido, linea, nombre)) {
    recorrido.Leer(linea);
    if (!lector.Error()) return {linea, std::nullopt};
  }
  return {std::nullopt, lector.Error()};
}

TResultado<std::optional<TInformacion>> BuscarInformacion(const NativeString& carpeta,
                                                          std::string_view nombre) {
  int error = 0;
  std::unique_ptr<TArchivo> archivo = abrirCatalogo(RutaCatalogo(carpeta), error);
  if (!archivo) return {std::nullopt, EErrorArchivo(error)};
  TLector lector(std::move(archivo));
  TRecorrido recorrido(lector);
  TInformacion info;
  recorrido.Leer(info.Titulo);
  if (BuscarNombre(recorrido, info.Nombre, nombre)) {
    recorrido.Saltar();
    recorrido.Leer(info.Descripcion);
    if (!lector.Error()) return {std::move(info), std::nullopt};
  }
  return {std::nullopt, lector.Error()};
}

}  // namespace UnidadCatalogo
