// The benchmark of description.sh: the time the Windows program under Wine takes to show a long
// description (harness.h starts and drives it).
//
//   description <any name> <autorun.exe> <recorder.exe>
#include <cstdio>
#include <string>

#include "harness.h"

using namespace e2e;

namespace {

std::size_t BenchmarkBytes() {
  return static_cast<std::size_t>(EnvironmentNumber(L"AUTORUN_DESCRIPTION", 65536));
}

// What the memo shows of a description of `bytes` ASCII bytes, in characters.
std::size_t ShownLength(std::size_t bytes) {
  return bytes <= kLongestShown ? bytes : kLongestShown + 1;
}

// The catalogue's one program has a description of AUTORUN_DESCRIPTION bytes, one line of words;
// prints the milliseconds from
// Alt+N until the program answers again with the window shown ("open"), from Ctrl+End in the
// description right after until it answers again ("end"), from Alt+N until the memo holds the
// whole text ("whole"), or "busy" past AUTORUN_BUSY_SECONDS (60 unless set), and, opened again,
// from Alt+C as soon as it answers until the window is gone ("close").
void DescriptionTimes(Program& p) {
  const DWORD busy = 1000 * static_cast<DWORD>(EnvironmentNumber(L"AUTORUN_BUSY_SECONDS", 60));
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  const auto ms = [&](const LARGE_INTEGER& from) {
    QueryPerformanceCounter(&t1);
    return 1000.0 * static_cast<double>(t1.QuadPart - from.QuadPart) /
           static_cast<double>(f.QuadPart);
  };
  Foreground(p.main);
  QueryPerformanceCounter(&t0);
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...", busy);
  if (info == nullptr || !Answers(info, busy)) {
    std::printf("open busy\n");
    return;
  }
  std::printf("open %.0f\n", ms(t0));
  std::fflush(stdout);
  Foreground(info);
  LARGE_INTEGER t2;
  QueryPerformanceCounter(&t2);
  Keys({VK_CONTROL, VK_END});
  if (!Answers(info, busy)) {
    std::printf("end busy\n");
    return;
  }
  std::printf("end %.0f\n", ms(t2));
  std::fflush(stdout);
  HWND memo = Child(info, L"Edit", L"*");
  if (!WaitFor([&] { return Holds(memo, ShownLength(BenchmarkBytes())); }, busy)) {
    std::printf("whole busy\n");
    return;
  }
  std::printf("whole %.0f\n", ms(t0));
  std::fflush(stdout);
  Keys({VK_MENU, 'C'});
  WaitFor([&] { return IsWindowEnabled(p.main); }, busy);
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  info = p.Window(L"AutoRunForm", L"Información...", busy);
  if (info == nullptr || !Answers(info, busy)) return;
  Foreground(info);
  QueryPerformanceCounter(&t2);
  Keys({VK_MENU, 'C'});
  if (WaitFor([&] { return !IsWindowVisible(info); }, busy)) std::printf("close %.0f\n", ms(t2));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: description <name> <autorun.exe> <recorder.exe>\n");
    return 2;
  }
  Program p = MakeDisc(L"description", argv[2], argv[3], LongCatalogue(BenchmarkBytes()));
  MoveTo({0, 0});
  if (!p.Start() || !p.WaitMain()) {
    std::fprintf(stderr, "the main window does not show\n");
    return 1;
  }
  DescriptionTimes(p);
  if (WaitForSingleObject(p.pi.hProcess, 0) != 0) TerminateProcess(p.pi.hProcess, 1);
  return 0;
}
