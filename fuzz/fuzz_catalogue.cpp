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

constexpr int kReadFailure = codigo::kFalloLectura;

// The input file, served from memory in pieces of `piece` bytes; with `fails`, every read after
// the first `limit` bytes fails.
struct Input {
  std::string_view bytes;
  std::size_t piece = 1;
  bool fails = false;
  std::size_t limit = 0;
  bool onDisk = false;
};
Input input;

class MemoryFile final : public TArchivo {
 public:
  std::size_t Leer(char* dest, std::size_t size, int& error) override {
    const std::size_t end = input.fails ? input.limit : input.bytes.size();
    if (input.fails && pos_ >= end) {
      error = kReadFailure;
      return 0;
    }
    std::size_t n = std::min({size, input.piece, end - pos_});
    input.bytes.copy(dest, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::size_t pos_ = 0;
};

std::unique_ptr<TArchivo> OpenInMemory(const NativeString&, int&) {
  return std::make_unique<MemoryFile>();
}

// The model: the input's lines as the reader must see them, and whether asking past them fails.
struct Model {
  std::vector<std::string> lines;
  bool fails = false;

  explicit Model(const Input& e) : fails(e.fails) {
    const std::size_t end = e.fails ? e.limit : e.bytes.size();
    std::string line;
    bool inLine = false;
    for (std::size_t i = 0; i < end; ++i) {
      const char c = e.bytes[i];
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
        inLine = false;
      } else {
        inLine = true;
        if (c != '\r') line += c;
      }
    }
    // A last line without terminator counts only once the end of the file has been seen.
    if (inLine && !e.fails) lines.push_back(line);
  }
};

// Reads the model's lines in order; past them: an empty line and false, or the read failure.
struct ModelReader {
  const Model& m;
  std::size_t i = 0;
  bool Leer(std::string& line) {
    if (i < m.lines.size()) {
      line = m.lines[i++];
      return true;
    }
    if (m.fails) throw EErrorArchivo(kReadFailure);
    line.clear();
    return false;
  }
};

// Names match when they are equal once both are upper-cased in a..z only.
std::string ModelUpper(std::string_view s) {
  std::string out;
  for (char c : s) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

bool ModelSameName(std::string_view a, std::string_view b) {
  return ModelUpper(a) == ModelUpper(b);
}

bool NextRecord(ModelReader& l, std::string& s) {
  l.Leer(s);
  l.Leer(s);
  return l.Leer(s) && !ModelSameName(s, "FIN");
}

struct ListResult {
  TResultadoLista result = TResultadoLista::Falta;
  std::vector<std::string> delivered;
  int error = 0;
  bool operator==(const ListResult&) const = default;
};

ListResult ModelList(const Model& m) {
  ListResult r;
  ModelReader l{m};
  std::string s;
  try {
    l.Leer(s);
    if (s.empty()) {
      r.result = TResultadoLista::Vacio;
      return r;
    }
    r.delivered.push_back(s);
    do {
      if (!l.Leer(s)) break;
      r.delivered.push_back(s);
    } while (NextRecord(l, s));
    r.result = TResultadoLista::Cargado;
  } catch (const EErrorArchivo& e) {
    r.error = e.Code();
  }
  return r;
}

// What a search yields: the error number, or found (installer / information) or not.
struct SearchResult {
  int error = 0;
  std::optional<std::string> installer;
  std::optional<TInformacion> info;
  bool operator==(const SearchResult& o) const {
    auto same = [](const std::optional<TInformacion>& a, const std::optional<TInformacion>& b) {
      if (a.has_value() != b.has_value()) return false;
      return !a ||
             (a->Titulo == b->Titulo && a->Nombre == b->Nombre && a->Descripcion == b->Descripcion);
    };
    return error == o.error && installer == o.installer && same(info, o.info);
  }
};

SearchResult ModelSearch(const Model& m, std::string_view name) {
  SearchResult r;
  try {
    ModelReader l{m};
    std::string title, s;
    l.Leer(title);
    do {
      if (!l.Leer(s)) break;
      if (ModelSameName(s, name)) {
        std::string installer, description;
        l.Leer(installer);
        r.installer = installer;
        try {
          l.Leer(description);  // the installer scan never gets here
          r.info = TInformacion{title, s, description};
        } catch (const EErrorArchivo& e) {
          r.error = e.Code();
        }
        return r;
      }
    } while (NextRecord(l, s));
  } catch (const EErrorArchivo& e) {
    r.error = e.Code();
  }
  return r;
}

NativeString folder;

ListResult ReaderList() {
  ListResult r;
  const auto list = LeerLista(folder, {.Titulo = [&](auto& t) { r.delivered.push_back(t); },
                                       .Nombre = [&](auto& n) { r.delivered.push_back(n); }});
  if (list.error)
    r.error = list.error->Code();
  else
    r.result = list.valor;
  return r;
}

void Expect(bool agree, const char* what) {
  if (!agree) {
    std::fprintf(stderr, "the reader and the model disagree: %s\n", what);
    std::abort();
  }
}

// The reader's lines, handed over as copies and as views in an order the input chooses.
void CompareLines(const Model& m) {
  int error = 0;
  TLector reader(abrirCatalogo(RutaCatalogo(folder), error));
  std::string copy;
  std::string_view view;
  std::size_t i = 0;
  for (;; ++i) {
    const bool asView = input.bytes.empty() || (input.bytes[i % input.bytes.size()] & 1);
    if (asView ? !reader.Leer(view, copy) : !reader.Leer(copy)) break;
    Expect(i < m.lines.size() && (asView ? view : std::string_view(copy)) == m.lines[i],
           "TLector::Leer");
  }
  Expect(i == m.lines.size() && reader.Error().has_value() == m.fails, "TLector::Leer at the end");
}

void CompareSearch(const Model& m, std::string_view name) {
  const SearchResult expected = ModelSearch(m, name);
  // The two searches fail separately: the installer scan stops one line sooner.
  SearchResult installer, information;
  const auto foundInstaller = BuscarInstalador(folder, name);
  installer.installer = foundInstaller.valor;
  if (foundInstaller.error) installer.error = foundInstaller.error->Code();
  const auto foundInformation = BuscarInformacion(folder, name);
  information.info = foundInformation.valor;
  if (foundInformation.error) information.error = foundInformation.error->Code();
  const bool found = expected.installer.has_value();
  Expect(
      installer.installer == expected.installer && installer.error == (found ? 0 : expected.error),
      "BuscarInstalador");
  information.installer = expected.installer;
  Expect(information == expected, "BuscarInformacion");
}

std::string SwapCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return s;
}

std::string diskFolder;

// Well-formed UTF-8 as the Unicode standard tabulates it: the ranges each byte of a sequence may
// take, by its first byte.
bool ReferenceUtf8(std::string_view s) {
  struct Shape {
    unsigned char firstFrom, firstTo, secondFrom, secondTo;
    int length;
  };
  static constexpr Shape kShapes[] = {
      {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
      {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
      {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const Shape* shape = nullptr;
    for (const Shape& f : kShapes)
      if (b(0) >= f.firstFrom && b(0) <= f.firstTo) shape = &f;
    if (!shape || s.size() - i < static_cast<std::size_t>(shape->length)) return false;
    if (shape->length > 1 && (b(1) < shape->secondFrom || b(1) > shape->secondTo)) return false;
    for (int k = 2; k < shape->length; ++k)
      if (b(k) < 0x80 || b(k) > 0xBF) return false;
    i += shape->length;
  }
  return true;
}

// Windows-1252's printable characters at 0x80..0x9F; the five it leaves out stand for
// themselves, as every other byte does.
char16_t ReferenceCp1252(unsigned char b) {
  static constexpr std::pair<unsigned char, char16_t> kDiffering[] = {
      {0x80, u'€'}, {0x82, u'‚'}, {0x83, u'ƒ'}, {0x84, u'„'}, {0x85, u'…'}, {0x86, u'†'},
      {0x87, u'‡'}, {0x88, u'ˆ'}, {0x89, u'‰'}, {0x8A, u'Š'}, {0x8B, u'‹'}, {0x8C, u'Œ'},
      {0x8E, u'Ž'}, {0x91, u'‘'}, {0x92, u'’'}, {0x93, u'“'}, {0x94, u'”'}, {0x95, u'•'},
      {0x96, u'–'}, {0x97, u'—'}, {0x98, u'˜'}, {0x99, u'™'}, {0x9A, u'š'}, {0x9B, u'›'},
      {0x9C, u'œ'}, {0x9E, u'ž'}, {0x9F, u'Ÿ'},
  };
  for (const auto& [byte, character] : kDiffering)
    if (byte == b) return character;
  return b;
}

std::string ReferenceCatalogueToUtf8(std::string_view s) {
  if (ReferenceUtf8(s)) return std::string(s);
  std::string out;
  for (char c : s) {
    const char16_t u = ReferenceCp1252(static_cast<unsigned char>(c));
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

void CompareText(std::string_view bytes) {
  Expect(encoding::IsValidUtf8(bytes) == ReferenceUtf8(bytes), "IsValidUtf8");
  const std::string shown = encoding::Utf8FromCatalogue(bytes);
  Expect(shown == ReferenceCatalogueToUtf8(bytes), "Utf8FromCatalogue");
  Expect(ReferenceUtf8(shown), "Utf8FromCatalogue gives UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0], failure = data[1];
  input.bytes = std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2);
  input.piece = mode < 0xF0 ? mode % 67 + 1 : 64 * 1024;
  input.onDisk = mode == 0xFF;
  input.fails = (failure & 1) != 0 && !input.onDisk;
  input.limit = input.bytes.empty() ? 0 : (failure >> 1) * 131u % (input.bytes.size() + 1);

  if (input.onDisk) {
    if (diskFolder.empty()) {
      char pattern[] = "/tmp/autorun-fuzz-XXXXXX";
      if (!mkdtemp(pattern)) std::abort();
      diskFolder = std::string(pattern) + "/";
      std::atexit([] {
        std::remove(RutaCatalogo(diskFolder).c_str());
        rmdir(diskFolder.c_str());
      });
    }
    FILE* f = std::fopen(RutaCatalogo(diskFolder).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(input.bytes.data(), 1, input.bytes.size(), f);
    std::fclose(f);
    abrirCatalogo = AbrirArchivo;
    folder = diskFolder;
  } else {
    abrirCatalogo = OpenInMemory;
    folder = "/nowhere/";
  }

  const Model model(input);
  CompareLines(model);
  const ListResult list = ReaderList();
  Expect(list == ModelList(model), "LeerLista");

  std::vector<std::string> searched = {"", "FIN"};
  if (list.delivered.size() > 1) {
    searched.push_back(list.delivered[1]);
    searched.push_back(SwapCase(list.delivered.back()));
  }
  for (const auto& name : searched) CompareSearch(model, name);
  CompareText(input.bytes);
  for (const auto& line : model.lines) CompareText(line);
  return 0;
}
