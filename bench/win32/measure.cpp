// Times a program from its process start until its window is shown, and for the menu until its
// list is loaded too, in milliseconds; and until it is painted too: nothing of the window or of
// its controls is left to paint.
//   measure <program.exe> <window class> <runs>
//     prints the median and the fastest of the runs until shown;
//   measure <first.exe> <window class> <second.exe> <window class> <runs>
//     starts the two in turn, each first in every other pair, so that both meet the same state
//     of the machine, and prints, until shown and then until painted, the median of each and the
//     median of the ratios second / first of each pair.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Query {
  DWORD pid;
  const wchar_t* cls;
  bool ready;    // shown, with the list loaded
  bool painted;  // and nothing left to paint
};

// Stops at a visible child window that still has something to paint.
BOOL CALLBACK OnUnpainted(HWND h, LPARAM lp) {
  if (!IsWindowVisible(h) || !GetUpdateRect(h, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(lp) = true;
  return FALSE;
}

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
  q->ready = q->ready || list == nullptr || SendMessageW(list, LB_GETCOUNT, 0, 0) > 0;
  if (q->ready) {
    bool unpainted = GetUpdateRect(h, nullptr, FALSE) != FALSE;
    if (!unpainted) EnumChildWindows(h, OnUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    q->painted = !unpainted;
  }
  return FALSE;
}

struct Times {
  double shown = -1;  // negative: the window did not show
  double painted = -1;
};

// Starts `exe` once and returns the milliseconds until its window of class `cls` is ready, and
// until it is painted.
Times StartOnce(const std::wstring& exe, const wchar_t* cls) {
  const std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER t0, t1;
  Times times;
  const auto since = [&] {
    QueryPerformanceCounter(&t1);
    return 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
           static_cast<double>(freq.QuadPart);
  };
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                      &si, &pi)) {
    std::fprintf(stderr, "cannot start the program\n");
    return times;
  }
  Query q{pi.dwProcessId, cls, false, false};
  const DWORD deadline = GetTickCount() + 30000;
  while (!q.painted && GetTickCount() < deadline) {
    EnumWindows(OnWindow, reinterpret_cast<LPARAM>(&q));
    if (q.ready && times.shown < 0) times.shown = since();
    if (q.painted) times.painted = since();
    if (!q.painted) Sleep(1);
  }
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (!q.painted) std::fprintf(stderr, "the window did not show, or was never painted\n");
  return times;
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
  // Until shown and until painted: the times of the first program, of the second, and the
  // ratios of each pair.
  std::vector<double> first[2], second[2], ratios[2];
  for (int i = 0; i < runs; ++i) {
    if (!paired) {
      const Times a = StartOnce(argv[1], argv[2]);
      if (a.painted < 0) return 1;
      first[0].push_back(a.shown);
      continue;
    }
    // Each goes first in every other pair, so that neither always meets what the other left.
    const bool swap = i % 2 == 1;
    const Times x = StartOnce(argv[swap ? 3 : 1], argv[swap ? 4 : 2]);
    const Times y = StartOnce(argv[swap ? 1 : 3], argv[swap ? 2 : 4]);
    if (x.painted < 0 || y.painted < 0) return 1;
    const Times a = swap ? y : x, b = swap ? x : y;
    for (int k = 0; k < 2; ++k) {
      const double ta = k == 0 ? a.shown : a.painted, tb = k == 0 ? b.shown : b.painted;
      first[k].push_back(ta);
      second[k].push_back(tb);
      ratios[k].push_back(tb / ta);
    }
  }
  if (paired) {
    for (int k = 0; k < 2; ++k) {
      std::printf("%s%.1f %.1f %.3f", k ? " " : "", Median(first[k]), Median(second[k]),
                  Median(ratios[k]));
    }
    std::printf("\n");
  } else {
    std::printf("%.1f %.1f\n", Median(first[0]),
                *std::min_element(first[0].begin(), first[0].end()));
  }
  return 0;
}
