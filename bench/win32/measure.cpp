// Times a program from its process start until its window is shown, and for the menu until its
// list is loaded too, in milliseconds.
//   measure <program.exe> <window class> <runs>
//     prints the median and the fastest of the runs;
//   measure <first.exe> <window class> <second.exe> <window class> <runs>
//     starts the two in turn, each first in every other pair, so that both meet the same state
//     of the machine, and prints the median of each and the median of the ratios second / first
//     of each pair.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Query {
  DWORD pid;
  const wchar_t* cls;
  bool ready;
};

BOOL CALLBACK OnChild(HWND h, LPARAM lp) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (std::wstring(cls) != L"ListBox") return TRUE;
  *reinterpret_cast<HWND*>(lp) = h;
  return FALSE;
}

BOOL CALLBACK OnWindow(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<Query*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (pid != q->pid || !IsWindowVisible(h) || std::wstring(cls) != q->cls) return TRUE;
  // A window with a list is ready once the list has its entries.
  HWND list = nullptr;
  EnumChildWindows(h, OnChild, reinterpret_cast<LPARAM>(&list));
  q->ready = list == nullptr || SendMessageW(list, LB_GETCOUNT, 0, 0) > 0;
  return !q->ready;
}

// Starts `exe` once and returns the milliseconds until its window of class `cls` is ready, or a
// negative number when it did not show.
double StartOnce(const std::wstring& exe, const wchar_t* cls) {
  const std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                      &si, &pi)) {
    std::fprintf(stderr, "cannot start the program\n");
    return -1;
  }
  Query q{pi.dwProcessId, cls, false};
  const DWORD deadline = GetTickCount() + 30000;
  while (!q.ready && GetTickCount() < deadline) {
    EnumWindows(OnWindow, reinterpret_cast<LPARAM>(&q));
    if (!q.ready) Sleep(1);
  }
  QueryPerformanceCounter(&t1);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (!q.ready) {
    std::fprintf(stderr, "the window did not show\n");
    return -1;
  }
  return 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
         static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 6) return 2;
  const int runs = _wtoi(argv[argc - 1]);
  const bool paired = argc == 6;
  std::vector<double> first, second, ratios;
  for (int i = 0; i < runs; ++i) {
    if (!paired) {
      const double a = StartOnce(argv[1], argv[2]);
      if (a < 0) return 1;
      first.push_back(a);
      continue;
    }
    // Each goes first in every other pair, so that neither always meets what the other left.
    const bool swap = i % 2 == 1;
    const double x = StartOnce(argv[swap ? 3 : 1], argv[swap ? 4 : 2]);
    const double y = StartOnce(argv[swap ? 1 : 3], argv[swap ? 2 : 4]);
    if (x < 0 || y < 0) return 1;
    const double a = swap ? y : x, b = swap ? x : y;
    first.push_back(a);
    second.push_back(b);
    ratios.push_back(b / a);
  }
  if (paired) {
    std::printf("%.1f %.1f %.3f\n", Median(first), Median(second), Median(ratios));
  } else {
    std::printf("%.1f %.1f\n", Median(first), *std::min_element(first.begin(), first.end()));
  }
  return 0;
}
