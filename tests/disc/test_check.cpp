// The menu's line reader as the checker sees lines, and the check on a catalogue and a folder large
// enough to make its tables grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Archivo.h"
#include "Fixtures.h"
#include "Lector.h"
#include "UnidadCatalogo.h"
#include "check.h"
#include "survey.h"

namespace {

// A file read back a few bytes at a time, so that lines and CR LF pairs cross block edges.
class Trozos final : public UnidadCatalogo::TArchivo {
 public:
  Trozos(std::string bytes, std::size_t trozo) : bytes_(std::move(bytes)), trozo_(trozo) {}
  std::size_t Leer(char* destino, std::size_t tam, int& /*error*/) override {
    const std::size_t n = std::min({tam, trozo_, bytes_.size() - pos_});
    std::memcpy(destino, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t trozo_;
  std::size_t pos_ = 0;
};

TEST(Lector, ReportsLoneCarriageReturnsAndUnterminatedLines) {
  struct Linea {
    std::string texto;
    std::size_t sueltos, primero;
    bool terminada;
    bool operator==(const Linea&) const = default;
  };
  const std::string bytes = "ab\r\nc\rd\r\n\r\r\ne\r\r\nf\r";
  const std::vector<Linea> esperadas = {{"ab", 0, 0, true},
                                        {"cd", 1, 1, true},
                                        {"", 1, 0, true},
                                        {"e", 1, 1, true},
                                        {"f", 1, 1, false}};
  for (std::size_t trozo : {1, 2, 3, 64}) {
    // Each line as a copy, as a view, and alternately, for a view must not disturb the next copy.
    for (const char* forma : {"copy", "view", "both"}) {
      UnidadCatalogo::TLector lector(std::make_unique<Trozos>(bytes, trozo));
      std::vector<Linea> leidas;
      std::string texto;
      std::string_view vista;
      UnidadCatalogo::TDetalleLinea detalle;
      for (;;) {
        const bool comoVista = forma[0] == 'v' || (forma[0] == 'b' && leidas.size() % 2 == 1);
        if (comoVista ? !lector.Leer(vista, texto, &detalle) : !lector.Leer(texto, &detalle)) break;
        leidas.push_back({std::string(comoVista ? vista : texto), detalle.crSueltos,
                          detalle.crSueltos ? detalle.primerCRSuelto : 0, detalle.terminada});
      }
      EXPECT_TRUE(leidas == esperadas) << "blocks of " << trozo << ", " << forma;
    }
  }
}

// Thousands of names and of files, with the duplicates and the misspelt installer far apart: the
// findings must not depend on how the tables were laid out when each name came in.
TEST(Check, FindsNamesAndFilesAmongThousands) {
  namespace fs = std::filesystem;
  constexpr int kRecords = 5000;
  const auto numbered = [](std::string text, int i, const char* end) {
    text += std::to_string(i);
    text += end;
    return text;
  };
  const fixture::TempFolder temp;
  const fs::path& folder = temp.Path();
  std::ofstream catalogue(folder / "info.txt", std::ios::binary);
  catalogue << "T\r\n";
  const auto record = [&](const std::string& name, const std::string& installer, const char* end) {
    catalogue << name << "\r\n" << installer << "\r\nd\r\n" << end << "\r\n";
  };
  for (int i = 0; i < kRecords; ++i) {
    std::ofstream(folder / numbered("p", i, ".exe")) << "MZ";
    record(numbered("Programa ", i, ""), numbered("p", i, ".exe"), "-");
  }
  record("PROGRAMA 7", "P4321.EXE", "-");       // line 2 + 4 * 5000
  record("programa 4999", "p1.exe", "-");       // line 2 + 4 * 5001
  record("Programa 5000", "p5000.exe", "FIN");  // a missing installer
  catalogue.close();

  std::vector<std::string> findings;
  const disc::CheckResult result = disc::Check(folder, [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code);
  });
  EXPECT_EQ(result.programs, kRecords + 3);
  const std::vector<std::string> expected = {"20002 unreachable-name", "20003 installer-case",
                                             "20006 unreachable-name", "20011 installer-missing"};
  EXPECT_EQ(findings, expected);
}

// A disc folder with one installer, x.exe, and the text of its catalogue, written by Write.
struct DiscWithX {
  fixture::TempFolder temp;
  std::string text = "T\r\n";

  DiscWithX() { std::ofstream(Folder() / "x.exe") << "MZ"; }
  const std::filesystem::path& Folder() const { return temp.Path(); }
  // Adds `count` records named N0, N1, ... that install `installer`.
  void AddNumbered(int count, const std::string& installer = "x.exe") {
    for (int i = 0; i < count; ++i) {
      text.append("N").append(std::to_string(i)).append("\r\n").append(installer);
      text.append("\r\nd\r\n-\r\n");
    }
  }
  void Write() const { std::ofstream(Folder() / "info.txt", std::ios::binary) << text; }
};

// Many names, and names that repeat the first and the last of them at the end.
TEST(Check, FindsRepeatedNamesInALargeTable) {
  constexpr int kRecords = 70'000;
  DiscWithX disc;
  disc.AddNumbered(kRecords);
  disc.text += "n0\r\nx.exe\r\nd\r\n-\r\n";
  disc.text += "n" + std::to_string(kRecords - 1) + "\r\nx.exe\r\nd\r\nFIN\r\n";
  disc.Write();

  std::vector<std::string> findings;
  const disc::CheckResult result = disc::Check(disc.Folder(), [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code + " " + std::string(f.message));
  });
  EXPECT_EQ(result.programs, kRecords + 2);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_TRUE(
      findings[0].starts_with("280002 unreachable-name the name \"n0\" matches \"N0\" on line 2 "))
      << findings[0];
  EXPECT_TRUE(findings[1].starts_with(
      "280006 unreachable-name the name \"n69999\" matches \"N69999\" on line 279998 "))
      << findings[1];
}

// Findings of every kind mixed over enough records that the check hands them over in many
// batches: they come in line order, and on one line in the order the menu meets the problems.
TEST(Check, KeepsLineOrderAcrossManyRecords) {
  constexpr int kRecords = 20'000;
  DiscWithX disc;
  std::string& text = disc.text;
  std::vector<std::string> expected;
  for (int i = 0; i < kRecords; ++i) {
    const long long line = 2 + 4LL * i;
    const auto expect = [&](long long at, const char* code) {
      expected.push_back(std::to_string(at) + " " + code);
    };
    const bool repeat = i > 0 && i % 11 == 0, loneCr = i % 13 == 0, missing = i % 5 == 0,
               empty = i % 7 == 0;
    text.append(repeat ? "n0" : "N").append(repeat ? "" : std::to_string(i)).append("\r\n");
    if (repeat) expect(line, "unreachable-name");
    text += loneCr ? "./\r" : "";
    text += missing ? "y.exe\r\n" : "x.exe\r\n";
    if (loneCr) expect(line + 1, "lone-cr");
    if (loneCr) expect(line + 1, "installer-path");
    if (missing) expect(line + 1, "installer-missing");
    text += empty ? "\r\n" : "d\r\n";
    if (empty) expect(line + 2, "empty-description");
    text += i + 1 < kRecords ? "-\r\n" : "FIN\r\n";
  }
  disc.Write();

  std::vector<std::string> findings;
  std::int64_t errors = 0, warnings = 0;
  const disc::CheckResult result = disc::Check(disc.Folder(), [&](const disc::Finding& f) {
    findings.push_back(std::to_string(f.line) + " " + f.code);
    ++(f.severity == disc::Severity::Error ? errors : warnings);
  });
  EXPECT_EQ(result.programs, kRecords);
  EXPECT_EQ(findings, expected);
  EXPECT_EQ(result.errors, errors);
  EXPECT_EQ(result.warnings, warnings);
}

// What the report throws, at any finding, ends the check with it.
TEST(Check, PassesOnWhatTheReportThrows) {
  DiscWithX disc;
  disc.AddNumbered(20'000, "y.exe");  // each one a finding
  disc.Write();
  for (const int at : {1, 5'000, 19'999}) {
    int handed = 0;
    EXPECT_THROW(disc::Check(disc.Folder(),
                             [&](const disc::Finding&) {
                               if (++handed == at) throw std::runtime_error("report failed");
                             }),
                 std::runtime_error)
        << at;
    EXPECT_EQ(handed, at);
  }
}

}  // namespace
