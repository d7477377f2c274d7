// Times a program from its process start until its window is shown, and for the menu until its
// list is loaded too. Prints the median and the fastest of the runs, in milliseconds.
//   measure <program.exe> <window class> <runs>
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::wstring exe = argv[1];
  const std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  const int runs = _wtoi(argv[3]);
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &si, &pi)) {
      std::fprintf(stderr, "cannot start the program\n");
      return 1;
    }
    Query q{pi.dwProcessId, argv[2], false};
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
      return 1;
    }
    ms.push_back(1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
                 static_cast<double>(freq.QuadPart));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.1f %.1f\n", ms[ms.size() / 2], ms.front());
  return 0;
}
