// The Windows program's message boxes end to end, and catalogues that are missing, empty, no file
// on a disk, or of huge lines.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario.h"

namespace e2e {
namespace {

TEST_F(Scenario, messages) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  Foreground(p.main);
  SendMessageW(p.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  ExpectMessage(p, L"Selección...", L"Debe seleccionar un programa a instalar.", L"warning",
                "Install without a selection");
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  ExpectMessage(p, L"Información...", L"Debe seleccionar un programa para mostrar información.",
                L"warning", "Information without a selection");
  // The catalogue changes under the running program: Alfa is gone.
  WriteFileBytes(p.dir + L"info.txt", "Otro disco\r\nZeta\r\nz.exe\r\nz\r\nFIN\r\n");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 0));
  Keys({VK_RETURN});
  ExpectMessage(p, L"No se puede instalar...",
                L"No se ha encontrado en el fichero de instalación de la aplicación seleccionada.",
                L"warning", "Install of a name the catalogue lost");
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  ExpectMessage(p, L"No se puede informar...",
                L"No se ha encontrado en el fichero de información de la aplicación seleccionada.",
                L"warning", "Information on a name the catalogue lost");
  // The catalogue deleted: the general error report, and the program goes on serving.
  DeleteFileW((p.dir + L"info.txt").c_str());
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  ExpectMessage(p, L"Mirvane AutoRun", L"Archivo no encontrado.", L"error",
                "Install with the catalogue deleted");
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  ExpectMessage(p, L"Mirvane AutoRun", L"Archivo no encontrado.", L"error",
                "Information with the catalogue deleted");
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main) && IsWindowVisible(p.main); }))
      << "the program still serves";
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Cerrar")));
  EXPECT_TRUE(p.Exited()) << "a click on Cerrar ends the program";
}

TEST_F(Scenario, missing_catalogue) {
  ASSERT_NO_FATAL_FAILURE(Start(std::nullopt, false));
  ExpectMessage(p, L"Fichero no encontrado...",
                L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
                "a missing catalogue");
  EXPECT_TRUE(p.Exited()) << "then the program ends";
}

TEST_F(Scenario, empty_catalogue) {
  ASSERT_NO_FATAL_FAILURE(
      Start(std::string("\r\nAlfa\r\nAlfa\\setup.exe\r\nLa primera.\r\nFIN\r\n"), false));
  ExpectMessage(p, L"Fichero vacío...",
                L"El fichero de información está vacío: \r\r" + p.dir + L"info.txt", L"error",
                "an empty title line");
  EXPECT_TRUE(p.Exited()) << "then the program ends";
}

// A catalogue that is no file on a disk is one that cannot be opened, as on Linux: info.txt as a
// link to /dev/zero or /dev/urandom (which would be read without end), or as a FIFO. Wine opens
// all three; e2e.sh makes them, each in a folder of its own under AUTORUN_E2E_SPECIAL, since a
// Windows program cannot.
TEST_F(Scenario, special_catalogue) {
  ASSERT_NO_FATAL_FAILURE(Start(std::nullopt, false));
  ExpectMessage(p, L"Fichero no encontrado...",
                L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
                "no info.txt");
  EXPECT_TRUE(p.Exited()) << "then the program ends";
  wchar_t special[MAX_PATH] = {};
  GetEnvironmentVariableW(L"AUTORUN_E2E_SPECIAL", special, MAX_PATH);
  const std::wstring program = p.dir + L"autorun.exe";
  for (const wchar_t* name : {L"zero", L"urandom", L"fifo"}) {
    const std::string what = "info.txt as " + Utf8(name);
    p.dir = std::wstring(special) + L"\\" + name + L"\\";
    EXPECT_TRUE(CopyFileW(program.c_str(), (p.dir + L"autorun.exe").c_str(), FALSE) && p.Start())
        << what + ": autorun.exe starts";
    ExpectMessage(p, L"Fichero no encontrado...",
                  L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
                  what);
    EXPECT_TRUE(p.Exited()) << what + ": then the program ends";
    if (!p.Exited(0)) TerminateProcess(p.pi.hProcess, 1);
  }
}

// A title and a name of 17 MB each, one line of words: more than X takes as a window's name.
constexpr std::size_t kHugeLine = 17 << 20;

std::string HugeCatalogue() {
  std::string words;
  words.reserve(kHugeLine + 8);
  while (words.size() < kHugeLine) words += "palabra ";
  words.resize(kHugeLine);
  return words + "\r\n" + words +
         "\r\nAlfa\\setup.exe\r\nd\r\n-\r\nOtro\r\nVisor\\setup.exe\r\ne\r\nFIN\r\n";
}

// The window opens with the title cut short, the long name is listed cut short and installs
// what the catalogue gives it; memory stays a small multiple of the catalogue's size.
TEST_F(Scenario, huge_lines) {
  ASSERT_NO_FATAL_FAILURE(Start(HugeCatalogue()));
  const auto cutShort = [](const std::wstring& shown, const std::wstring& start) {
    return shown.rfind(start, 0) == 0 && shown.size() < 100000 && shown.back() == L'\u2026';
  };
  const std::wstring caption = Text(p.main);
  EXPECT_TRUE(cutShort(caption, L"CD/DVD: palabra palabra"))
      << "the caption is the title cut short: " + std::to_string(caption.size()) + " characters";
  const auto items = ListItems(p.list);
  EXPECT_TRUE(items.size() == 2 && items[0] == L"Otro" && cutShort(items[1], L"palabra palabra"))
      << "the long name is listed cut short";
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 1; });
  Keys({VK_MENU, 'I'});
  ExpectLaunch(p, 1, L"Alfa\\setup.exe", "Install on the long name");
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(p.pi.hProcess, &pmc, sizeof pmc);
  const auto peakMiB = static_cast<int>(pmc.PeakWorkingSetSize >> 20);
  std::printf("     peak working set: %d MiB for a catalogue of %d MiB\n", peakMiB,
              static_cast<int>(2 * kHugeLine >> 20));
  EXPECT_TRUE(peakMiB > 0 && peakMiB < static_cast<int>(4 * 2 * kHugeLine >> 20))
      << "memory stays under four times the catalogue's size: " + std::to_string(peakMiB) + " MiB";
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "then Esc ends the program";
}

}  // namespace
}  // namespace e2e
