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

constexpr int kRecords = 120'000;
const std::string kLast = "\xDAltimo programa";  // "Último programa" in Windows-1252

std::filesystem::path folder, installedFolder;
std::int64_t catalogueSize = 0;

std::string ScanFolder() {
  return folder.native() + '/';
}

// The catalogue in `dest`, with each record's installer named by `installer`.
void WriteCatalogue(const std::filesystem::path& dest,
                    const std::function<std::string(int)>& installer) {
  std::filesystem::create_directories(dest);
  std::ofstream f(dest / "info.txt", std::ios::binary);
  std::mt19937 rng(2004);
  std::string text;
  for (int i = 0; i < 400'000; ++i)
    text += "abcdefghijklmnopqrstuvwxyz \xE1\xE9\xED\xF3\xFA\xF1"[rng() % 33];
  f << "Cat\xE1logo de prueba\r\n";
  for (int i = 0; i < kRecords; ++i) {
    const bool last = i == kRecords - 1;
    const std::size_t length = i % 2000 == 1000 ? 300'000 : 200 + rng() % 400;
    f << (last ? kLast : "Programa " + std::to_string(i)) << "\r\n" << installer(i) << "\r\n";
    f.write(text.data() + rng() % 100'000, static_cast<std::streamsize>(length));
    f << "\r\n" << (last ? "FIN" : "----------") << "\r\n";
  }
}

void MakeCatalogues() {
  folder = std::filesystem::temp_directory_path() / ("autorun-bench-" + std::to_string(::getpid()));
  WriteCatalogue(folder, [](int i) { return "Programa" + std::to_string(i) + "\\setup.exe"; });
  catalogueSize = static_cast<std::int64_t>(std::filesystem::file_size(folder / "info.txt"));
  // The same records with one installer that is on the disc.
  installedFolder = folder / "installed";
  WriteCatalogue(installedFolder, [](int) { return "setup.exe"; });
  std::ofstream(installedFolder / "setup.exe", std::ios::binary) << "MZ";
}

void Floor(benchmark::State& state) {
  const std::string path = (folder / "info.txt").native();
  std::string block(64 * 1024, '\0');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t lines = 0;
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) > 0) {
      const char* p = block.data();
      const char* end = p + n;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
        ++lines;
        ++p;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * catalogueSize);
}

void LeerLista(benchmark::State& state) {
  const std::string c = ScanFolder();
  std::size_t names = 0;
  const UnidadCatalogo::TReceptorLista receiver{.Titulo = [](const std::string&) {},
                                                .Nombre = [&](const std::string&) { ++names; }};
  for (auto _ : state) {
    names = 0;
    if (UnidadCatalogo::LeerLista(c, receiver).valor != UnidadCatalogo::TResultadoLista::Cargado ||
        names != kRecords) {
      state.SkipWithError("the list scan did not hand over every name");
    }
  }
  state.SetBytesProcessed(state.iterations() * catalogueSize);
}

void BuscarInstalador(benchmark::State& state) {
  const std::string c = ScanFolder();
  for (auto _ : state) {
    if (!UnidadCatalogo::BuscarInstalador(c, kLast).valor) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(state.iterations() * catalogueSize);
}

void BuscarInformacion(benchmark::State& state) {
  const std::string c = ScanFolder();
  for (auto _ : state) {
    if (!UnidadCatalogo::BuscarInformacion(c, kLast).valor) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(state.iterations() * catalogueSize);
}

// The check of every line against `folder` (where no installer is: one finding per
// record) or `installedFolder` (no finding).
void Check(benchmark::State& state, const std::filesystem::path* discFolder) {
  std::int64_t findings = 0;
  for (auto _ : state) {
    findings = 0;
    const disc::CheckResult r = disc::Check(*discFolder, [&](const disc::Finding&) { ++findings; });
    if (r.programs != kRecords) state.SkipWithError("the check did not read every record");
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.SetBytesProcessed(state.iterations() * catalogueSize);
}

// Peak resident memory, in MB, of `autorun-disc check` on a folder, as a process of its own.
double CheckPeakMemory(const std::filesystem::path& discFolder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execl(AUTORUN_DISC, AUTORUN_DISC, "check", discFolder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status;
  struct rusage usage;
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) > 2) {
    return 0;
  }
  return usage.ru_maxrss / 1024.0;
}

// The console report, keeping each benchmark's times (one per repetition) for the ratios.
class Report : public benchmark::ConsoleReporter {
 public:
  Report() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  // Median real and CPU time of a benchmark over its repetitions (Google Benchmark's own when it
  // reports aggregates only); zero when it did not run.
  std::pair<double, double> Median(const std::string& name) const {
    if (const auto m = medians_.find(name); m != medians_.end()) return m->second;
    const auto t = times_.find(name);
    if (t == times_.end()) return {0, 0};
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
        medians_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
      }
      if (r.run_type != Run::RT_Iteration) continue;
      auto& [real, cpu] = times_[r.run_name.function_name];
      real.push_back(r.GetAdjustedRealTime());
      cpu.push_back(r.GetAdjustedCPUTime());
    }
  }

 private:
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> times_;
  std::map<std::string, std::pair<double, double>> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeCatalogues();
  std::printf("catalogue: %d records, %.1f MB in %s\n", kRecords, catalogueSize / 1e6,
              folder.c_str());
  const char* const names[] = {"Floor", "LeerLista",     "BuscarInstalador", "BuscarInformacion",
                               "Check", "CheckInstalled"};
  benchmark::RegisterBenchmark(names[0], Floor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names[1], LeerLista)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names[2], BuscarInstalador)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names[3], BuscarInformacion)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names[4], Check, &folder)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(names[5], Check, &installedFolder)->Unit(benchmark::kMillisecond);
  Report report;
  benchmark::RunSpecifiedBenchmarks(&report);
  const double largeMemory = CheckPeakMemory(folder);
  const std::filesystem::path small = folder / "small";
  std::filesystem::create_directories(small);
  std::ofstream(small / "info.txt", std::ios::binary)
      << "T\r\nPrograma\r\nPrograma\\setup.exe\r\nUna descripci\xF3n.\r\nFIN\r\n";
  const double smallMemory = CheckPeakMemory(small);
  // The usual layout: each installer in a folder of its own, every folder listed by the check.
  const std::filesystem::path folders = folder / "folders";
  {
    std::filesystem::create_directories(folders);
    std::ofstream f(folders / "info.txt", std::ios::binary);
    f << "T\r\n";
    for (int i = 0; i < 5000; ++i) {
      const std::string program = "Programa" + std::to_string(i);
      std::filesystem::create_directories(folders / program);
      std::ofstream(folders / program / "setup.exe", std::ios::binary) << "MZ";
      f << program << "\r\n"
        << program << "\\setup.exe\r\nd\r\n"
        << (i < 4999 ? "-" : "FIN") << "\r\n";
    }
  }
  const double foldersMemory = CheckPeakMemory(folders);
  std::filesystem::remove_all(folder);
  const auto floor = report.Median(names[0]);
  if (floor.first <= 0 || floor.second <= 0) return 0;
  std::printf("\ntime against the floor, median (goal: at most 2.00)   real   CPU\n");
  for (const char* n : {names[1], names[2], names[3]}) {
    const auto t = report.Median(n);
    if (t.first > 0) {
      std::printf("  %-51s %5.2f %5.2f\n", n, t.first / floor.first, t.second / floor.second);
    }
  }
  const auto list = report.Median(names[1]);
  const auto check = report.Median(names[4]);
  const auto installed = report.Median(names[5]);
  if (list.first > 0 && check.first > 0) {
    std::printf(
        "\ncheck against the list scan, median (a real disc: tens of records) %5.2f %5.2f\n",
        check.first / list.first, check.second / list.second);
  }
  if (list.first > 0 && installed.first > 0) {
    std::printf("  the same, every installer on the disc (no findings)               %5.2f %5.2f\n",
                installed.first / list.first, installed.second / list.second);
  }
  if (largeMemory > 0 && smallMemory > 0) {
    std::printf(
        "check's peak memory: %.1f MB on this catalogue, %.1f MB on one record "
        "(longest line 0.3 MB)\n",
        largeMemory, smallMemory);
  }
  if (foldersMemory > 0) {
    std::printf("  and %.1f MB on 5,000 installers, each in a folder of its own\n", foldersMemory);
  }
  return 0;
}
