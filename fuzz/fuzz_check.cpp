// Fuzz target for autorun-disc's check: any catalogue, in a folder with a few files and folders
// for its installer lines to find or miss. Besides the sanitizers, it holds the check to what it
// promises: every finding well formed, with a UTF-8 message of one line; the counts it returns
// those of the findings it handed over; and the number of programs it says the menu lists the
// number the menu's own list scan hands over.
//
// Input: the catalogue's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "UnidadCatalogo.h"
#include "Utf8.h"
#include "check.h"

namespace fs = std::filesystem;

namespace {

// A disc folder made once: an installer at the top, one in a folder, a folder, a file whose name
// differs from a likely catalogue line only in letter case, and one with a non-ASCII name. It is
// removed when the program ends.
struct DiscFolder {
  fs::path path;

  DiscFolder() {
    char pattern[] = "/tmp/autorun-fuzz-check-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    fs::create_directories(path / "Docs");
    fs::create_directories(path / "Instalar");
    for (const char* name : {"setup.exe", "Docs/guia.html", "Setup.EXE", "Programa\xC3\xA9.exe"}) {
      std::ofstream(path / name, std::ios::binary) << "MZ";
    }
  }
  ~DiscFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& Folder() {
  static const DiscFolder folder;
  return folder.path;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "check: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  {
    std::ofstream out(folder / "info.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  std::int64_t errors = 0, warnings = 0;
  bool readAsList = true;  // the check read the catalogue as the list scan does
  disc::CheckResult result;
  try {
    result = disc::Check(folder, [&](const disc::Finding& f) {
      if (f.line < 0 || f.column < 0) Fail("a negative line or column");
      if (f.code == nullptr || *f.code == '\0') Fail("a finding without a code");
      if (f.message.empty()) Fail("a finding without a message");
      if (!encoding::IsValidUtf8(f.message)) Fail("a message that is not UTF-8");
      if (f.message.find_first_of("\r\n") != std::string_view::npos) {
        Fail("a message of more than one line");
      }
      ++(f.severity == disc::Severity::Error ? errors : warnings);
      // A catalogue in UTF-16 is not read line by line at all.
      if (std::strcmp(f.code, "utf16") == 0) readAsList = false;
    });
  } catch (const disc::CheckFailure&) {
    Fail("a readable catalogue reported as unreadable");
  }
  if (result.errors != errors || result.warnings != warnings) {
    Fail("counts that are not those of the findings");
  }

  std::int64_t names = 0;
  const auto list = UnidadCatalogo::LeerLista(
      folder.native() + '/',
      {.Titulo = [](const std::string&) {}, .Nombre = [&](const std::string&) { ++names; }});
  if (readAsList && list.valor == UnidadCatalogo::TResultadoLista::Cargado &&
      result.programs != names) {
    Fail("a number of programs other than the menu lists");
  }
  return 0;
}
