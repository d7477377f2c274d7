// Fuzz target for the catalogue reader: the line reader and the three scans, checked against a
// plain model of the catalogue built from the whole input at once, and the conversion of
// catalogue text for display, checked against plain references. The model and the references
// share no code with what they check.
//
// Input: byte 0 chooses how the file hands out its bytes (small pieces, whole blocks or a real
// file on disk), byte 1 whether and where a read fails; the rest is the catalogue.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Archivo.h"
#include "Lector.h"
#include "UnidadCatalogo.h"
#include "Utf8.h"

using namespace UnidadCatalogo;

namespace {

constexpr int kFallo = codigo::kFalloLectura;

// The input file, served from memory in pieces of `trozo` bytes; with `falla`, every read after
// the first `limite` bytes fails.
struct TEntrada {
  std::string_view bytes;
  std::size_t trozo = 1;
  bool falla = false;
  std::size_t limite = 0;
  bool enDisco = false;
};
TEntrada entrada;

class TArchivoMemoria final : public TArchivo {
 public:
  std::size_t Leer(char* destino, std::size_t tam, int& error) override {
    const std::size_t fin = entrada.falla ? entrada.limite : entrada.bytes.size();
    if (entrada.falla && pos_ >= fin) {
      error = kFallo;
      return 0;
    }
    std::size_t n = std::min({tam, entrada.trozo, fin - pos_});
    entrada.bytes.copy(destino, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::size_t pos_ = 0;
};

std::unique_ptr<TArchivo> AbrirMemoria(const TRuta&, int&) {
  return std::make_unique<TArchivoMemoria>();
}

// The model: the input's lines as the reader must see them, and whether asking past them fails.
struct TModelo {
  std::vector<std::string> lineas;
  bool falla = false;

  explicit TModelo(const TEntrada& e) : falla(e.falla) {
    const std::size_t fin = e.falla ? e.limite : e.bytes.size();
    std::string linea;
    bool abierta = false;
    for (std::size_t i = 0; i < fin; ++i) {
      const char c = e.bytes[i];
      if (c == '\n') {
        lineas.push_back(linea);
        linea.clear();
        abierta = false;
      } else {
        abierta = true;
        if (c != '\r') linea += c;
      }
    }
    // A last line without terminator counts only once the end of the file has been seen.
    if (abierta && !e.falla) lineas.push_back(linea);
  }
};

// Reads the model's lines in order; past them: an empty line and false, or the read failure.
struct TLectorModelo {
  const TModelo& m;
  std::size_t i = 0;
  bool Leer(std::string& linea) {
    if (i < m.lineas.size()) {
      linea = m.lineas[i++];
      return true;
    }
    if (m.falla) throw EErrorArchivo(kFallo);
    linea.clear();
    return false;
  }
};

// Names match when they are equal once both are upper-cased in a..z only.
std::string MayusculasModelo(std::string_view s) {
  std::string out;
  for (char c : s) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

bool MismoNombreModelo(std::string_view a, std::string_view b) {
  return MayusculasModelo(a) == MayusculasModelo(b);
}

bool Siguiente(TLectorModelo& l, std::string& s) {
  l.Leer(s);
  l.Leer(s);
  return l.Leer(s) && !MismoNombreModelo(s, "FIN");
}

struct TLista {
  TResultadoLista resultado = TResultadoLista::Falta;
  std::vector<std::string> entregado;
  int error = 0;
  bool operator==(const TLista&) const = default;
};

TLista ListaModelo(const TModelo& m) {
  TLista r;
  TLectorModelo l{m};
  std::string s;
  try {
    l.Leer(s);
    if (s.empty()) {
      r.resultado = TResultadoLista::Vacio;
      return r;
    }
    r.entregado.push_back(s);
    do {
      if (!l.Leer(s)) break;
      r.entregado.push_back(s);
    } while (Siguiente(l, s));
    r.resultado = TResultadoLista::Cargado;
  } catch (const EErrorArchivo& e) {
    r.error = e.Code();
  }
  return r;
}

// What a search yields: the error number, or found (installer / information) or not.
struct TBusqueda {
  int error = 0;
  std::optional<std::string> instalador;
  std::optional<TInformacion> info;
  bool operator==(const TBusqueda& o) const {
    auto igual = [](const std::optional<TInformacion>& a, const std::optional<TInformacion>& b) {
      if (a.has_value() != b.has_value()) return false;
      return !a ||
             (a->Titulo == b->Titulo && a->Nombre == b->Nombre && a->Descripcion == b->Descripcion);
    };
    return error == o.error && instalador == o.instalador && igual(info, o.info);
  }
};

TBusqueda BusquedaModelo(const TModelo& m, std::string_view nombre) {
  TBusqueda r;
  try {
    TLectorModelo l{m};
    std::string titulo, s;
    l.Leer(titulo);
    do {
      if (!l.Leer(s)) break;
      if (MismoNombreModelo(s, nombre)) {
        std::string instalador, descripcion;
        l.Leer(instalador);
        r.instalador = instalador;
        try {
          l.Leer(descripcion);  // the installer scan never gets here
          r.info = TInformacion{titulo, s, descripcion};
        } catch (const EErrorArchivo& e) {
          r.error = e.Code();
        }
        return r;
      }
    } while (Siguiente(l, s));
  } catch (const EErrorArchivo& e) {
    r.error = e.Code();
  }
  return r;
}

TRuta carpeta;

TLista ListaReal() {
  TLista r;
  const auto lista = LeerLista(carpeta, {.Titulo = [&](auto& t) { r.entregado.push_back(t); },
                                         .Nombre = [&](auto& n) { r.entregado.push_back(n); }});
  if (lista.error)
    r.error = lista.error->Code();
  else
    r.resultado = lista.valor;
  return r;
}

void Comparar(bool iguales, const char* que) {
  if (!iguales) {
    std::fprintf(stderr, "the reader and the model disagree: %s\n", que);
    std::abort();
  }
}

// The reader's lines, handed over as copies and as views in an order the input chooses.
void CompararLineas(const TModelo& m) {
  int error = 0;
  TLector lector(abrirCatalogo(RutaCatalogo(carpeta), error));
  std::string copia;
  std::string_view vista;
  std::size_t i = 0;
  for (;; ++i) {
    const bool comoVista = entrada.bytes.empty() || (entrada.bytes[i % entrada.bytes.size()] & 1);
    if (comoVista ? !lector.Leer(vista, copia) : !lector.Leer(copia)) break;
    Comparar(i < m.lineas.size() && (comoVista ? vista : std::string_view(copia)) == m.lineas[i],
             "TLector::Leer");
  }
  Comparar(i == m.lineas.size() && lector.Error().has_value() == m.falla,
           "TLector::Leer at the end");
}

void CompararBusqueda(const TModelo& m, std::string_view nombre) {
  const TBusqueda esperado = BusquedaModelo(m, nombre);
  // The two searches fail separately: the installer scan stops one line sooner.
  TBusqueda instalador, informacion;
  const auto buscado = BuscarInstalador(carpeta, nombre);
  instalador.instalador = buscado.valor;
  if (buscado.error) instalador.error = buscado.error->Code();
  const auto informado = BuscarInformacion(carpeta, nombre);
  informacion.info = informado.valor;
  if (informado.error) informacion.error = informado.error->Code();
  const bool hallado = esperado.instalador.has_value();
  Comparar(instalador.instalador == esperado.instalador &&
               instalador.error == (hallado ? 0 : esperado.error),
           "BuscarInstalador");
  informacion.instalador = esperado.instalador;
  Comparar(informacion == esperado, "BuscarInformacion");
}

std::string CambiarCaso(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return s;
}

std::string carpetaEnDisco;

// Well-formed UTF-8 as the Unicode standard tabulates it: the ranges each byte of a sequence may
// take, by its first byte.
bool Utf8Referencia(std::string_view s) {
  struct Forma {
    unsigned char primeroDesde, primeroHasta, segundoDesde, segundoHasta;
    int largo;
  };
  static constexpr Forma kFormas[] = {
      {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
      {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
      {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const Forma* forma = nullptr;
    for (const Forma& f : kFormas)
      if (b(0) >= f.primeroDesde && b(0) <= f.primeroHasta) forma = &f;
    if (!forma || s.size() - i < static_cast<std::size_t>(forma->largo)) return false;
    if (forma->largo > 1 && (b(1) < forma->segundoDesde || b(1) > forma->segundoHasta))
      return false;
    for (int k = 2; k < forma->largo; ++k)
      if (b(k) < 0x80 || b(k) > 0xBF) return false;
    i += forma->largo;
  }
  return true;
}

// Windows-1252's printable characters at 0x80..0x9F; the five it leaves out stand for
// themselves, as every other byte does.
char16_t Cp1252Referencia(unsigned char b) {
  static constexpr std::pair<unsigned char, char16_t> kDistintos[] = {
      {0x80, u'€'}, {0x82, u'‚'}, {0x83, u'ƒ'}, {0x84, u'„'}, {0x85, u'…'}, {0x86, u'†'},
      {0x87, u'‡'}, {0x88, u'ˆ'}, {0x89, u'‰'}, {0x8A, u'Š'}, {0x8B, u'‹'}, {0x8C, u'Œ'},
      {0x8E, u'Ž'}, {0x91, u'‘'}, {0x92, u'’'}, {0x93, u'“'}, {0x94, u'”'}, {0x95, u'•'},
      {0x96, u'–'}, {0x97, u'—'}, {0x98, u'˜'}, {0x99, u'™'}, {0x9A, u'š'}, {0x9B, u'›'},
      {0x9C, u'œ'}, {0x9E, u'ž'}, {0x9F, u'Ÿ'},
  };
  for (const auto& [byte, caracter] : kDistintos)
    if (byte == b) return caracter;
  return b;
}

std::string CatalogoAUtf8Referencia(std::string_view s) {
  if (Utf8Referencia(s)) return std::string(s);
  std::string out;
  for (char c : s) {
    const char16_t u = Cp1252Referencia(static_cast<unsigned char>(c));
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 + u / 64);
      out += static_cast<char>(0x80 + u % 64);
    } else {
      out += static_cast<char>(0xE0 + u / 4096);
      out += static_cast<char>(0x80 + u / 64 % 64);
      out += static_cast<char>(0x80 + u % 64);
    }
  }
  return out;
}

void CompararTexto(std::string_view bytes) {
  Comparar(encoding::IsValidUtf8(bytes) == Utf8Referencia(bytes), "IsValidUtf8");
  const std::string mostrado = encoding::Utf8FromCatalogue(bytes);
  Comparar(mostrado == CatalogoAUtf8Referencia(bytes), "Utf8FromCatalogue");
  Comparar(Utf8Referencia(mostrado), "Utf8FromCatalogue gives UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  if (tam < 2) return 0;
  const std::uint8_t modo = datos[0], fallo = datos[1];
  entrada.bytes = std::string_view(reinterpret_cast<const char*>(datos) + 2, tam - 2);
  entrada.trozo = modo < 0xF0 ? modo % 67 + 1 : 64 * 1024;
  entrada.enDisco = modo == 0xFF;
  entrada.falla = (fallo & 1) != 0 && !entrada.enDisco;
  entrada.limite = entrada.bytes.empty() ? 0 : (fallo >> 1) * 131u % (entrada.bytes.size() + 1);

  if (entrada.enDisco) {
    if (carpetaEnDisco.empty()) {
      char plantilla[] = "/tmp/autorun-fuzz-XXXXXX";
      if (!mkdtemp(plantilla)) std::abort();
      carpetaEnDisco = std::string(plantilla) + "/";
      std::atexit([] {
        std::remove(RutaCatalogo(carpetaEnDisco).c_str());
        rmdir(carpetaEnDisco.c_str());
      });
    }
    FILE* f = std::fopen(RutaCatalogo(carpetaEnDisco).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(entrada.bytes.data(), 1, entrada.bytes.size(), f);
    std::fclose(f);
    abrirCatalogo = AbrirArchivo;
    carpeta = carpetaEnDisco;
  } else {
    abrirCatalogo = AbrirMemoria;
    carpeta = "/nowhere/";
  }

  const TModelo modelo(entrada);
  CompararLineas(modelo);
  const TLista lista = ListaReal();
  Comparar(lista == ListaModelo(modelo), "LeerLista");

  std::vector<std::string> buscados = {"", "FIN"};
  if (lista.entregado.size() > 1) {
    buscados.push_back(lista.entregado[1]);
    buscados.push_back(CambiarCaso(lista.entregado.back()));
  }
  for (const auto& nombre : buscados) CompararBusqueda(modelo, nombre);
  CompararTexto(entrada.bytes);
  for (const auto& linea : modelo.lineas) CompararTexto(linea);
  return 0;
}
