// How fast the three scans go through a large catalogue, against a floor that only reads the
// same file in blocks and counts its line ends. Prints each scan's time as a multiple of the floor.
// Beside them, autorun-disc's check of the same catalogue against the list scan, and the check's
// peak memory on it against that on a one-record catalogue; and the check of a copy of the
// catalogue whose installers are all on the disc, which has no finding to make.
//
// The catalogue: 120,000 records of CRLF lines, descriptions of a few hundred bytes and one in
// every 2,000 of 300 KB, about 72 MB in all; the searches look for the last record. Its
// installers are missing: the check makes a finding for each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "UnidadCatalogo.h"
#include "check.h"

namespace {

constexpr int kRegistros = 120'000;
const std::string kUltimo = "\xDAltimo programa";  // "Último programa" in Windows-1252

std::filesystem::path carpeta, carpetaInstalada;
std::int64_t tamano = 0;

std::string CarpetaScan() {
  return carpeta.native() + '/';
}

// The catalogue in `destino`, with each record's installer named by `instalador`.
void EscribirCatalogo(const std::filesystem::path& destino,
                      const std::function<std::string(int)>& instalador) {
  std::filesystem::create_directories(destino);
  std::ofstream f(destino / "info.txt", std::ios::binary);
  std::mt19937 azar(2004);
  std::string texto;
  for (int i = 0; i < 400'000; ++i)
    texto += "abcdefghijklmnopqrstuvwxyz \xE1\xE9\xED\xF3\xFA\xF1"[azar() % 33];
  f << "Cat\xE1logo de prueba\r\n";
  for (int i = 0; i < kRegistros; ++i) {
    const bool ultimo = i == kRegistros - 1;
    const std::size_t largo = i % 2000 == 1000 ? 300'000 : 200 + azar() % 400;
    f << (ultimo ? kUltimo : "Programa " + std::to_string(i)) << "\r\n" << instalador(i) << "\r\n";
    f.write(texto.data() + azar() % 100'000, static_cast<std::streamsize>(largo));
    f << "\r\n" << (ultimo ? "FIN" : "----------") << "\r\n";
  }
}

void GenerarCatalogo() {
  carpeta =
      std::filesystem::temp_directory_path() / ("autorun-bench-" + std::to_string(::getpid()));
  EscribirCatalogo(carpeta, [](int i) { return "Programa" + std::to_string(i) + "\\setup.exe"; });
  tamano = static_cast<std::int64_t>(std::filesystem::file_size(carpeta / "info.txt"));
  // The same records with one installer that is on the disc.
  carpetaInstalada = carpeta / "instalada";
  EscribirCatalogo(carpetaInstalada, [](int) { return "setup.exe"; });
  std::ofstream(carpetaInstalada / "setup.exe", std::ios::binary) << "MZ";
}

void Suelo(benchmark::State& state) {
  const std::string ruta = (carpeta / "info.txt").native();
  std::string bloque(64 * 1024, '\0');
  for (auto _ : state) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t lineas = 0;
    ssize_t n;
    while ((n = ::read(fd, bloque.data(), bloque.size())) > 0) {
      const char* p = bloque.data();
      const char* fin = p + n;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', fin - p))) != nullptr) {
        ++lineas;
        ++p;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(lineas);
  }
  state.SetBytesProcessed(state.iterations() * tamano);
}

void LeerLista(benchmark::State& state) {
  const std::string c = CarpetaScan();
  std::size_t nombres = 0;
  const UnidadCatalogo::TReceptorLista receptor{.Titulo = [](const std::string&) {},
                                                .Nombre = [&](const std::string&) { ++nombres; }};
  for (auto _ : state) {
    nombres = 0;
    if (UnidadCatalogo::LeerLista(c, receptor).valor != UnidadCatalogo::TResultadoLista::Cargado ||
        nombres != kRegistros) {
      state.SkipWithError("the list scan did not hand over every name");
    }
  }
  state.SetBytesProcessed(state.iterations() * tamano);
}

void BuscarInstalador(benchmark::State& state) {
  const std::string c = CarpetaScan();
  for (auto _ : state) {
    if (!UnidadCatalogo::BuscarInstalador(c, kUltimo).valor) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(state.iterations() * tamano);
}

void BuscarInformacion(benchmark::State& state) {
  const std::string c = CarpetaScan();
  for (auto _ : state) {
    if (!UnidadCatalogo::BuscarInformacion(c, kUltimo).valor) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(state.iterations() * tamano);
}

// The check of every line against the folder `carpeta` (where no installer is: one finding per
// record) or `carpetaInstalada` (no finding).
void Comprobar(benchmark::State& state, const std::filesystem::path* disco) {
  std::int64_t findings = 0;
  for (auto _ : state) {
    findings = 0;
    const disc::CheckResult r = disc::Check(*disco, [&](const disc::Finding&) { ++findings; });
    if (r.programs != kRegistros) state.SkipWithError("the check did not read every record");
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.SetBytesProcessed(state.iterations() * tamano);
}

// Peak resident memory, in MB, of `autorun-disc check` on a folder, as a process of its own.
double MemoriaComprobar(const std::filesystem::path& disco) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nulo = ::open("/dev/null", O_WRONLY);
    ::dup2(nulo, STDOUT_FILENO);
    ::execl(AUTORUN_DISC, AUTORUN_DISC, "check", disco.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int estado;
  struct rusage uso;
  if (pid < 0 || ::wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) ||
      WEXITSTATUS(estado) > 2) {
    return 0;
  }
  return uso.ru_maxrss / 1024.0;
}

// The console report, keeping each benchmark's times (one per repetition) for the ratios.
class TInforme : public benchmark::ConsoleReporter {
 public:
  TInforme() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  // Median real and CPU time of a benchmark over its repetitions (Google Benchmark's own when it
  // reports aggregates only); zero when it did not run.
  std::pair<double, double> Mediana(const std::string& nombre) const {
    if (const auto m = medianas_.find(nombre); m != medianas_.end()) return m->second;
    const auto t = tiempos_.find(nombre);
    if (t == tiempos_.end()) return {0, 0};
    auto real = t->second.first, cpu = t->second.second;
    std::sort(real.begin(), real.end());
    std::sort(cpu.begin(), cpu.end());
    return {real[real.size() / 2], cpu[cpu.size() / 2]};
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        medianas_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      }
      if (r.run_type != Run::RT_Iteration) continue;
      auto& [real, cpu] = tiempos_[r.run_name.function_name];
      real.push_back(r.GetAdjustedRealTime());
      cpu.push_back(r.GetAdjustedCPUTime());
    }
  }

 private:
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> tiempos_;
  std::map<std::string, std::pair<double, double>> medianas_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  GenerarCatalogo();
  std::printf("catalogue: %d records, %.1f MB in %s\n", kRegistros, tamano / 1e6, carpeta.c_str());
  const char* const nombres[] = {
      "Suelo",     "LeerLista",         "BuscarInstalador", "BuscarInformacion",
      "Comprobar", "ComprobarInstalada"};
  benchmark::RegisterBenchmark(nombres[0], Suelo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(nombres[1], LeerLista)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(nombres[2], BuscarInstalador)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(nombres[3], BuscarInformacion)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(nombres[4], Comprobar, &carpeta)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(nombres[5], Comprobar, &carpetaInstalada)
      ->Unit(benchmark::kMillisecond);
  TInforme informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  const double memoriaGrande = MemoriaComprobar(carpeta);
  const std::filesystem::path pequeno = carpeta / "pequeno";
  std::filesystem::create_directories(pequeno);
  std::ofstream(pequeno / "info.txt", std::ios::binary)
      << "T\r\nPrograma\r\nPrograma\\setup.exe\r\nUna descripci\xF3n.\r\nFIN\r\n";
  const double memoriaPequena = MemoriaComprobar(pequeno);
  // The usual layout: each installer in a folder of its own, every folder listed by the check.
  const std::filesystem::path carpetas = carpeta / "carpetas";
  {
    std::filesystem::create_directories(carpetas);
    std::ofstream f(carpetas / "info.txt", std::ios::binary);
    f << "T\r\n";
    for (int i = 0; i < 5000; ++i) {
      const std::string programa = "Programa" + std::to_string(i);
      std::filesystem::create_directories(carpetas / programa);
      std::ofstream(carpetas / programa / "setup.exe", std::ios::binary) << "MZ";
      f << programa << "\r\n"
        << programa << "\\setup.exe\r\nd\r\n"
        << (i < 4999 ? "-" : "FIN") << "\r\n";
    }
  }
  const double memoriaCarpetas = MemoriaComprobar(carpetas);
  std::filesystem::remove_all(carpeta);
  const auto suelo = informe.Mediana(nombres[0]);
  if (suelo.first <= 0 || suelo.second <= 0) return 0;
  std::printf("\ntime against the floor, median (goal: at most 2.00)   real   CPU\n");
  for (const char* n : {nombres[1], nombres[2], nombres[3]}) {
    const auto t = informe.Mediana(n);
    if (t.first > 0) {
      std::printf("  %-51s %5.2f %5.2f\n", n, t.first / suelo.first, t.second / suelo.second);
    }
  }
  const auto lista = informe.Mediana(nombres[1]);
  const auto comprobar = informe.Mediana(nombres[4]);
  const auto instalada = informe.Mediana(nombres[5]);
  if (lista.first > 0 && comprobar.first > 0) {
    std::printf(
        "\ncheck against the list scan, median (a real disc: tens of records) %5.2f %5.2f\n",
        comprobar.first / lista.first, comprobar.second / lista.second);
  }
  if (lista.first > 0 && instalada.first > 0) {
    std::printf("  the same, every installer on the disc (no findings)               %5.2f %5.2f\n",
                instalada.first / lista.first, instalada.second / lista.second);
  }
  if (memoriaGrande > 0 && memoriaPequena > 0) {
    std::printf(
        "check's peak memory: %.1f MB on this catalogue, %.1f MB on one record "
        "(longest line 0.3 MB)\n",
        memoriaGrande, memoriaPequena);
  }
  if (memoriaCarpetas > 0) {
    std::printf("  and %.1f MB on 5,000 installers, each in a folder of its own\n",
                memoriaCarpetas);
  }
  return 0;
}
