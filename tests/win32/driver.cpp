// End-to-end tests of the Windows program: starts the real autorun.exe in a folder of its own
// with a real catalogue and drives it from outside as a person would, with real key presses and
// mouse clicks, reading what it shows through its windows' texts.
//
//   driver <scenario> <autorun.exe> <recorder.exe>
//
// The disc folder's name holds a letter outside the ANSI code page, so every scenario also checks
// that the program finds its catalogue and launches installers through wide paths. An installer
// is the recorder program, which logs the path it was started from.
#include <windows.h>
// after windows.h
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "version.h"

namespace {

using Clock = DWORD;
int failures = 0;

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  std::string s(w.size() * 4, '\0');
  s.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), s.data(),
                          static_cast<int>(s.size()), nullptr, nullptr)));
  return s;
}

std::wstring Wide(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  w.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()))));
  return w;
}

// Shows \r as "\r" so that a failing comparison of message texts is readable.
std::string Shown(const std::wstring& w) {
  std::string s;
  for (char c : Utf8(w)) s += c == '\r' ? std::string("\\r") : std::string(1, c);
  return s;
}

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

void CheckEq(const std::wstring& got, const std::wstring& want, const std::string& what) {
  Check(got == want, what + ": \"" + Shown(got) + "\"" +
                         (got == want ? "" : " (expected \"" + Shown(want) + "\")"));
}

// Polls until pred() holds; false when the deadline passes first.
bool WaitFor(const std::function<bool()>& pred, DWORD ms = 10000) {
  const Clock start = GetTickCount();
  while (!pred()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(20);
  }
  return true;
}

std::wstring Text(HWND h) {
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &n)) return {};
  std::wstring w(n + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(w.data()), SMTO_ABORTIFHUNG,
                      2000, &got);
  w.resize(got);
  return w;
}

std::wstring Class(HWND h) {
  wchar_t c[128] = {};
  GetClassNameW(h, c, 128);
  return c;
}

struct TopQuery {
  DWORD pid;
  std::wstring cls;
  std::vector<HWND> found;
};

BOOL CALLBACK OnTop(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<TopQuery*>(lp);
  DWORD p = 0;
  GetWindowThreadProcessId(h, &p);
  if (p == q->pid && IsWindowVisible(h) && Class(h) == q->cls) q->found.push_back(h);
  return TRUE;
}

// The visible top-level windows of a process with the given class.
std::vector<HWND> TopWindows(DWORD pid, const std::wstring& cls) {
  TopQuery q{pid, cls, {}};
  EnumWindows(OnTop, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

BOOL CALLBACK OnButtonWindow(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<TopQuery*>(lp);
  DWORD p = 0;
  GetWindowThreadProcessId(h, &p);
  const LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
  // The rule the task bar follows: a visible window that asks for a button, or an unowned one
  // that is no tool window.
  if (p == q->pid && IsWindowVisible(h) &&
      ((ex & WS_EX_APPWINDOW) != 0 ||
       (GetWindow(h, GW_OWNER) == nullptr && (ex & WS_EX_TOOLWINDOW) == 0))) {
    q->found.push_back(h);
  }
  return TRUE;
}

// The windows of a process that have a task-bar button.
std::vector<HWND> TaskBarWindows(DWORD pid) {
  TopQuery q{pid, L"", {}};
  EnumWindows(OnButtonWindow, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

struct ChildQuery {
  std::wstring cls, text;
  HWND found;
};

BOOL CALLBACK OnChild(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<ChildQuery*>(lp);
  if (Class(h) == q->cls && (q->text == L"*" || Text(h) == q->text)) {
    q->found = h;
    return FALSE;
  }
  return TRUE;
}

// A descendant with the given class and text ("*": any text).
HWND Child(HWND parent, const std::wstring& cls, const std::wstring& text) {
  ChildQuery q{cls, text, nullptr};
  EnumChildWindows(parent, OnChild, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const auto n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    std::wstring w(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    w.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(w.data()))));
    items.push_back(w);
  }
  return items;
}

int ListSelected(HWND list) {
  return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
}

HWND Focus(HWND top) {
  GUITHREADINFO gti{};
  gti.cbSize = sizeof gti;
  GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &gti);
  return gti.hwndFocus;
}

// Input as a person gives it: to the foreground window, through the system's input queue.
void Foreground(HWND h) {
  SetForegroundWindow(h);
  WaitFor([&] { return GetForegroundWindow() == h; }, 2000);
}

void Keys(std::initializer_list<WORD> down) {
  std::vector<INPUT> in;
  for (WORD k : down) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    in.push_back(i);
  }
  for (auto it = down.end(); it != down.begin();) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void Mouse(DWORD flags) {
  INPUT i{};
  i.type = INPUT_MOUSE;
  i.mi.dwFlags = flags;
  SendInput(1, &i, sizeof i);
}

RECT ScreenRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

POINT Centre(HWND h) {
  const RECT r = ScreenRect(h);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LONG Width(HWND h) {
  const RECT r = ScreenRect(h);
  return r.right - r.left;
}

// Moves the pointer as a mouse does, and waits until the system has it there.
void MoveTo(POINT p) {
  INPUT i{};
  i.type = INPUT_MOUSE;
  i.mi.dx = MulDiv(p.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
  i.mi.dy = MulDiv(p.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
  i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &i, sizeof i);
  WaitFor(
      [&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == p.x && at.y == p.y;
      },
      2000);
}

void Click(POINT p, bool right = false, int times = 1) {
  MoveTo(p);
  for (int i = 0; i < times; ++i) {
    Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  }
}

POINT ListItemCentre(HWND list, int index) {
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

// The message box icon, told by its colours on the screen: the error sign is red, the warning
// sign yellow.
std::wstring IconKind(HWND box) {
  HWND icon = nullptr;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (Class(c) == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = c;
  }
  if (icon == nullptr) return L"none";
  RECT r;
  GetWindowRect(icon, &r);
  HDC screen = GetDC(nullptr);
  int red = 0, yellow = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      const int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
      if (R > 180 && G < 90 && B < 90) ++red;
      if (R > 200 && G > 170 && B < 90) ++yellow;
    }
  }
  ReleaseDC(nullptr, screen);
  return red > 40 && red > yellow ? L"error" : yellow > 40 ? L"warning" : L"none";
}

// The columns that a text's ink covers: its first and one past its last, in a bitmap of the
// given size read through get(x, y). The background is the colour most pixels have.
std::pair<int, int> InkColumns(int width, int height,
                               const std::function<COLORREF(int, int)>& get) {
  std::map<COLORREF, int> colours;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) ++colours[get(x, y)];
  }
  COLORREF back = 0;
  int most = 0;
  for (const auto& [c, n] : colours) {
    if (n > most) most = n, back = c;
  }
  int first = width, last = -1;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (get(x, y) != back) {
        first = std::min(first, x);
        last = std::max(last, x);
        break;
      }
    }
  }
  return {first, last + 1};
}

// How wide the ink of a window is on the screen.
int InkWidthOnScreen(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  HDC screen = GetDC(nullptr);
  const auto [first, end] = InkColumns(r.right - r.left, r.bottom - r.top, [&](int x, int y) {
    return GetPixel(screen, r.left + x, r.top + y);
  });
  ReleaseDC(nullptr, screen);
  return end - first;
}

// How wide the ink of a whole text is when a static control of the driver's own draws it on one
// line in the given font, on the same screen.
int DrawnWidth(const std::wstring& text, const wchar_t* face, int height) {
  HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face);
  HWND label = CreateWindowExW(
      WS_EX_TOPMOST, L"STATIC", text.c_str(), WS_POPUP | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
      GetSystemMetrics(SM_CYSCREEN) - 4 * height, GetSystemMetrics(SM_CXSCREEN), 3 * height,
      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(label, SW_SHOWNOACTIVATE);
  UpdateWindow(label);
  int width = 0;
  WaitFor([&] { return (width = InkWidthOnScreen(label)) > 0; }, 3000);
  DestroyWindow(label);
  DeleteObject(font);
  return width;
}

// Saves what the screen shows of a window as a 24-bit BMP file.
bool Capture(HWND h, const std::wstring& path) {
  // Painted now, frame and children included; the program has answered before this returns.
  RedrawWindow(h, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &unused);
  RECT r;
  GetWindowRect(h, &r);
  const int w = r.right - r.left, ht = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, ht, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD size = static_cast<DWORD>(((w * 3 + 3) & ~3) * ht);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                      static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  const bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, &fh, sizeof fh, &n, nullptr) &&
                  WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr) &&
                  WriteFile(f, bits, size, &n, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

// The program under test, started in a disc folder of its own.
struct Program {
  std::wstring dir;  // ends with a backslash
  std::wstring log;  // what the recorder writes
  PROCESS_INFORMATION pi{};
  HWND main = nullptr;
  HWND list = nullptr;

  bool Start() {
    const std::wstring cmd = L"\"" + dir + L"autorun.exe\"";
    std::wstring line = cmd;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW((dir + L"autorun.exe").c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, dir.c_str(), &si, &pi)) {
      return false;
    }
    return true;
  }
  bool Exited(DWORD ms = 10000) const { return WaitForSingleObject(pi.hProcess, ms) == 0; }
  bool WaitMain() {
    WaitFor([&] { return !TopWindows(pi.dwProcessId, L"AutoRunForm").empty(); });
    const auto w = TopWindows(pi.dwProcessId, L"AutoRunForm");
    main = w.empty() ? nullptr : w.front();
    list = main != nullptr ? Child(main, L"ListBox", L"*") : nullptr;
    // Loaded and shown: the first entry selected, the list focused.
    return list != nullptr &&
           WaitFor([&] { return ListSelected(list) >= 0 && Focus(main) == list; });
  }
  HWND Window(const std::wstring& cls, const std::wstring& caption, DWORD ms = 10000) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND h : TopWindows(pi.dwProcessId, cls)) {
            if (caption == L"*" || Text(h) == caption) found = h;
          }
          return found != nullptr;
        },
        ms);
    return found;
  }
  // What the recorder logged, one line a launch: the path it ran from, "|", its command line.
  std::vector<std::wstring> LaunchLines() const {
    std::vector<std::wstring> lines;
    HANDLE f = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return lines;
    std::string bytes(65536, '\0');
    DWORD n = 0;
    ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(f);
    bytes.resize(n);
    std::size_t start = 0;
    for (std::size_t i; (i = bytes.find('\n', start)) != std::string::npos; start = i + 1) {
      lines.push_back(Wide(bytes.substr(start, i - start)));
    }
    return lines;
  }
  std::vector<std::wstring> Launches() const {
    std::vector<std::wstring> paths;
    for (const std::wstring& line : LaunchLines()) paths.push_back(line.substr(0, line.find(L'|')));
    return paths;
  }
  // Waits for the n-th launch and checks that it ran the expected installer.
  void CheckLaunch(std::size_t n, const std::wstring& installer, const std::string& how) {
    WaitFor([&] { return Launches().size() >= n; });
    const auto l = Launches();
    CheckEq(l.size() >= n ? l[n - 1] : L"(none)", dir + installer, how + " launches");
  }
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(f);
}

// A catalogue in the ANSI code page (1252): "Ñandú" is written with its single-byte letters.
const std::string kCatalogue =
    "Utilidades 2004\r\n"
    "Zeta\r\nZeta\\instalar.exe\r\nLa \xfaltima letra, con una descripci\xf3n m\xe1s larga que el "
    "ancho de la ventana, que se parte en varias l\xedneas.\r\n----------\r\n"
    "Visor de fotos\r\nVisor\\setup.exe\r\nMuestra fotos y dibujos en los formatos comunes.\r\n\r\n"
    "Alfa\r\nAlfa\\setup.exe\r\nLa primera.\r\n-\r\n"
    "\xd1"
    "and\xfa\r\nNandu\\setup.exe\r\nUn ave.\r\n-\r\n"
    "Visor de fotos\r\nOtro\\setup.exe\r\nRepetido.\r\nFIN\r\n"
    "Despu\xe9s\r\nno\r\nse lee\r\n";

struct DumpQuery {
  DWORD pid;
};

BOOL CALLBACK OnDump(HWND h, LPARAM lp) {
  DWORD p = 0;
  GetWindowThreadProcessId(h, &p);
  if (p == reinterpret_cast<DumpQuery*>(lp)->pid) {
    std::printf("     window [%s] \"%s\" visible=%d enabled=%d foreground=%d\n",
                Utf8(Class(h)).c_str(), Shown(Text(h)).c_str(), IsWindowVisible(h),
                IsWindowEnabled(h), GetForegroundWindow() == h);
  }
  return TRUE;
}

// What the program shows, to explain a failure.
void DumpWindows(DWORD pid) {
  DumpQuery q{pid};
  EnumWindows(OnDump, reinterpret_cast<LPARAM>(&q));
}

// Answers the message box of the program that is showing, then checks what it said.
void CheckMessage(Program& p, const std::wstring& caption, const std::wstring& text,
                  const std::wstring& icon, const std::string& what) {
  HWND box = p.Window(L"#32770", L"*");
  Check(box != nullptr, what + ": a message box opens");
  if (box == nullptr) {
    DWORD code = 0;
    if (p.Exited(0) && GetExitCodeProcess(p.pi.hProcess, &code)) {
      std::printf("     the program has ended with exit code %lu\n", code);
    }
    DumpWindows(p.pi.dwProcessId);
    return;
  }
  CheckEq(Text(box), caption, what + ": caption");
  CheckEq(Text(GetDlgItem(box, 0xFFFF)), text, what + ": text");
  std::wstring kind;
  WaitFor([&] { return (kind = IconKind(box)) != L"none"; }, 3000);
  CheckEq(kind, icon, what + ": icon");
  Foreground(box);
  Keys({VK_RETURN});
  Check(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }), what + ": OK closes it");
}

struct Scenario {
  const char* name;
  std::string (*catalogue)();  // its info.txt; nullptr: none
  void (*run)(Program&);
};

void List(Program& p) {
  CheckEq(Text(p.main), L"CD/DVD: Utilidades 2004", "caption");
  const std::vector<std::wstring> want = {L"Alfa", L"Ñandú", L"Visor de fotos", L"Visor de fotos",
                                          L"Zeta"};
  const auto items = ListItems(p.list);
  std::wstring joined;
  for (const auto& i : items) joined += i + L";";
  Check(items == want, "list sorted, duplicates kept: " + Utf8(joined));
  Check(ListSelected(p.list) == 0, "first entry selected");
  Check(Focus(p.main) == p.list, "the list has the focus");
  for (const wchar_t* t : {L"Contenido del CD/DVD", L"Mirvane AutoRun v. " AUTORUN_VERSION,
                           L"&Instalar", L"I&nformación", L"&Cerrar"}) {
    HWND c = Child(p.main, Class(Child(p.main, L"Button", t)) == L"Button" ? L"Button" : L"*", t);
    if (c == nullptr) c = Child(p.main, L"AutoRunPanel", t);
    if (c == nullptr) c = Child(p.main, L"Static", t);
    Check(c != nullptr && IsWindowVisible(c), "shows \"" + Utf8(t) + "\"");
  }
  // The task bar shows the application, with its title and icon, not the main window.
  const auto withButton = TaskBarWindows(p.pi.dwProcessId);
  Check(withButton.size() == 1,
        "one window has a task-bar button: " + std::to_string(withButton.size()));
  if (withButton.size() == 1) {
    HWND app = withButton.front();
    CheckEq(Text(app), L"Mirvane AutoRun", "the task-bar button's text");
    Check(GetWindow(p.main, GW_OWNER) == app, "the application window owns the main window");
    // Minimising the main window minimises the application; restoring it from the task bar
    // brings the main window back.
    PostMessageW(p.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Check(WaitFor([&] { return IsIconic(app) && !IsWindowVisible(p.main); }),
          "minimising the main window minimises the application");
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    Check(WaitFor([&] { return !IsIconic(app) && IsWindowVisible(p.main); }),
          "restoring the application shows the main window again");
  }
  // The web address is drawn whole, on one line: its ink is as wide as the full text's.
  HWND web = Child(p.main, L"Static", L"https://www.mirvane.example/");
  Check(web != nullptr, "shows the web address");
  if (web != nullptr) {
    Foreground(p.main);
    RedrawWindow(p.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const int want = DrawnWidth(Text(web), L"MS Sans Serif", 11);
    int got = 0;
    WaitFor([&] { return (got = InkWidthOnScreen(web)) >= want - 1; }, 3000);
    Check(got >= want - 1 && got <= want + 1,
          "the web address is drawn whole: " + std::to_string(got) + " pixels of ink, " +
              std::to_string(want) + " for the full text");
  }
  // Resting the pointer on a button shows its hint as a tool tip. (Which cursor it shows cannot
  // be told from another process under Wine: cursor handles are the process's own.)
  // The pointer moves again within the button until the tip shows: on a loaded machine the first
  // move can come before the tool tip watches the button, and a tip shown too late can be gone.
  Foreground(p.main);
  const POINT over = Centre(Child(p.main, L"Button", L"&Instalar"));
  bool tip = false;
  for (int round = 0; round < 6 && !tip; ++round) {
    MoveTo({over.x + (round % 3) * 3 - 3, over.y});
    tip = WaitFor(
        [&] {
          for (HWND h : TopWindows(p.pi.dwProcessId, L"tooltips_class32")) {
            if (IsWindowVisible(h) && Text(h) == L"Instala la aplicación elegida") return true;
          }
          return false;
        },
        3000);
  }
  Check(tip, "the Instalar button shows its hint as a tool tip");
  // Dragging the splitter 40 pixels to the left widens the button panel by as much: the panel
  // keeps its right edge at the window's, and its buttons keep their place at its left edge. The
  // splitter, a bar of 5 pixels, lies along the list's right edge.
  HWND button = Child(p.main, L"Button", L"&Instalar");
  const LONG buttonBefore = ScreenRect(button).left, listWidthBefore = Width(p.list);
  Foreground(p.main);
  const POINT s{ScreenRect(p.list).right + 2, Centre(p.list).y};
  MoveTo(s);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  MoveTo({s.x - 20, s.y});
  MoveTo({s.x - 40, s.y});
  Mouse(MOUSEEVENTF_LEFTUP);
  const auto dragged = [&] {
    return ScreenRect(button).left == buttonBefore - 40 && Width(p.list) == listWidthBefore - 40;
  };
  WaitFor(dragged, 3000);
  Check(dragged(), "the splitter drag widens the button panel by 40 pixels, the list narrower");
  // Esc presses Cerrar: the program ends.
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "Esc closes the window and ends the program");
}

void Install(Program& p) {
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  p.CheckLaunch(1, L"Alfa\\setup.exe", "a click on Instalar");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 2), false, 2);
  p.CheckLaunch(2, L"Visor\\setup.exe", "a double click on the first Visor de fotos");
  Click(ListItemCentre(p.list, 3), false, 2);
  p.CheckLaunch(3, L"Visor\\setup.exe", "a double click on the second Visor de fotos");
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_RETURN});
  p.CheckLaunch(4, L"Zeta\\instalar.exe", "Enter in the list");
  Keys({VK_MENU, 'I'});
  p.CheckLaunch(5, L"Zeta\\instalar.exe", "Alt+I");
  // The popup menu, from a right click on the list: Instalar is its first item.
  Click(ListItemCentre(p.list, 1));
  Click(ListItemCentre(p.list, 1), true);
  HWND menu = p.Window(L"#32768", L"*");
  Check(menu != nullptr, "a right click on the list opens the popup menu");
  Keys({VK_DOWN});
  Keys({VK_RETURN});
  p.CheckLaunch(6, L"Nandu\\setup.exe", "the popup item Instalar");
  // Cerrar is the popup's last item.
  Foreground(p.main);
  Click(Centre(Child(p.main, L"AutoRunPanel", L"Contenido del CD/DVD")), true);
  menu = p.Window(L"#32768", L"*");
  Keys({VK_UP});
  Keys({VK_RETURN});
  Check(p.Exited(), "the popup item Cerrar ends the program");
  Check(p.Launches().size() == 6, "nothing else was launched");
}

struct Selection {
  DWORD start = 0, end = 0;
};

Selection GetSelection(HWND edit) {
  Selection s;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start),
               reinterpret_cast<LPARAM>(&s.end));
  return s;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  if (HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(g)));
    GlobalUnlock(g);
    if (SetClipboardData(CF_UNICODETEXT, g) == nullptr) GlobalFree(g);
  }
  CloseClipboard();
}

// Selects in the focused memo of `window` with the keys given (after Ctrl+Home), copies with
// Ctrl+C and checks that the clipboard holds the selected part of `text`, which the memo holds,
// exactly. The selection is to cross a line that the memo wrapped.
void CheckCopy(HWND window, HWND memo, const std::wstring& text, std::initializer_list<WORD> select,
               const std::string& what) {
  const std::wstring before = L"nothing copied yet";
  SetClipboardText(before);
  Foreground(window);
  Keys({VK_CONTROL, VK_HOME});
  WaitFor([&] {
    const Selection s = GetSelection(memo);
    return s.start == 0 && s.end == 0;
  });
  Keys(select);
  Selection s;
  WaitFor([&] {
    s = GetSelection(memo);
    return s.end > s.start;
  });
  Keys({VK_CONTROL, 'C'});
  const bool copied = WaitFor([&] { return ClipboardText() != before; });
  const bool crossed = SendMessageW(memo, EM_LINEFROMCHAR, s.start, 0) !=
                       SendMessageW(memo, EM_LINEFROMCHAR, s.end, 0);
  const std::wstring got = ClipboardText();
  Check(copied && crossed && s.end <= text.size() && got == text.substr(s.start, s.end - s.start),
        what + ": " + std::to_string(got.size()) + " characters copied of " +
            std::to_string(s.start) + "-" + std::to_string(s.end) +
            (crossed ? ", across a wrapped line" : ", within one line"));
}

void Information(Program& p) {
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr, "Alt+N opens the information window");
  if (info == nullptr) return;
  Check(!IsWindowEnabled(p.main), "the main window takes no input meanwhile");
  CheckEq(Text(Child(info, L"AutoRunPanel", L"CD: Utilidades 2004 -> Programa: Zeta")),
          L"CD: Utilidades 2004 -> Programa: Zeta", "header");
  HWND memo = Child(info, L"Edit", L"*");
  const std::wstring zeta =
      L"La última letra, con una descripción más larga que el ancho de la ventana, que se "
      L"parte en varias líneas.";
  CheckEq(Text(memo), zeta, "description, exactly as the catalogue has it");
  Check(SendMessageW(memo, EM_GETLINECOUNT, 0, 0) > 1, "a long description wraps");
  Check((GetWindowLongW(memo, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0, "without scroll bars");
  Check(Focus(info) == memo, "the description has the focus");
  CheckCopy(info, memo, zeta, {VK_SHIFT, VK_CONTROL, VK_END}, "Ctrl+C of the whole description");
  CheckCopy(info, memo, zeta, {VK_SHIFT, VK_DOWN}, "Ctrl+C of a line's worth");
  // Esc in the description does not close the window: the typed x after it arrives while it is
  // still open.
  Foreground(info);
  Keys({VK_ESCAPE});
  Keys({'X'});
  Check(
      WaitFor([&] { return Text(memo).find(L'x') != std::wstring::npos; }) && IsWindowVisible(info),
      "Esc in the description leaves the window open and typing works");
  Keys({VK_TAB});
  Check(WaitFor([&] { return Focus(info) == Child(info, L"Button", L"&Cerrar"); }),
        "Tab moves the focus to Cerrar");
  Keys({VK_ESCAPE});
  Check(WaitFor([&] { return !IsWindowVisible(info) || !IsWindow(info); }),
        "then Esc closes the window");
  Check(WaitFor([&] { return IsWindowEnabled(p.main); }), "and the main window responds again");
  // Again from the popup menu (its second item): a fresh window, the typing gone.
  Foreground(p.main);
  Click(ListItemCentre(p.list, 2));
  Click(ListItemCentre(p.list, 2), true);
  p.Window(L"#32768", L"*");
  Keys({VK_DOWN});
  Keys({VK_DOWN});
  Keys({VK_RETURN});
  info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr, "the popup item Información opens it");
  if (info == nullptr) return;
  CheckEq(Text(Child(info, L"Edit", L"*")), L"Muestra fotos y dibujos en los formatos comunes.",
          "description of Visor de fotos");
  Check(Child(info, L"AutoRunPanel", L"CD: Utilidades 2004 -> Programa: Visor de fotos") != nullptr,
        "header of Visor de fotos");
  Foreground(info);
  Click(Centre(Child(info, L"Button", L"&Cerrar")));
  Check(WaitFor([&] { return !IsWindowVisible(info) || !IsWindow(info); }),
        "a click on Cerrar closes it");
  // Information by the button, and the close box (Alt+F4) of the main window.
  WaitFor([&] { return IsWindowEnabled(p.main); });
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr, "a click on Información opens it");
  if (info != nullptr) PostMessageW(info, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return IsWindowEnabled(p.main); }), "its close box closes it");
  Foreground(p.main);
  Keys({VK_MENU, VK_F4});
  Check(p.Exited(), "Alt+F4 on the main window ends the program");
}

void Messages(Program& p) {
  Foreground(p.main);
  SendMessageW(p.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  CheckMessage(p, L"Selección...", L"Debe seleccionar un programa a instalar.", L"warning",
               "Install without a selection");
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  CheckMessage(p, L"Información...", L"Debe seleccionar un programa para mostrar información.",
               L"warning", "Information without a selection");
  // The catalogue changes under the running program: Alfa is gone.
  WriteFileBytes(p.dir + L"info.txt", "Otro disco\r\nZeta\r\nz.exe\r\nz\r\nFIN\r\n");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 0));
  Keys({VK_RETURN});
  CheckMessage(p, L"No se puede instalar...",
               L"No se ha encontrado en el fichero de instalación de la aplicación seleccionada.",
               L"warning", "Install of a name the catalogue lost");
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  CheckMessage(p, L"No se puede informar...",
               L"No se ha encontrado en el fichero de información de la aplicación seleccionada.",
               L"warning", "Information on a name the catalogue lost");
  // The catalogue deleted: the general error report, and the program goes on serving.
  DeleteFileW((p.dir + L"info.txt").c_str());
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Instalar")));
  CheckMessage(p, L"Mirvane AutoRun", L"Archivo no encontrado.", L"error",
               "Install with the catalogue deleted");
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  CheckMessage(p, L"Mirvane AutoRun", L"Archivo no encontrado.", L"error",
               "Information with the catalogue deleted");
  Check(WaitFor([&] { return IsWindowEnabled(p.main) && IsWindowVisible(p.main); }),
        "the program still serves");
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"&Cerrar")));
  Check(p.Exited(), "a click on Cerrar ends the program");
}

void NoCatalogue(Program& p) {
  CheckMessage(p, L"Fichero no encontrado...",
               L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
               "a missing catalogue");
  Check(p.Exited(), "then the program ends");
}

void EmptyCatalogue(Program& p) {
  CheckMessage(p, L"Fichero vacío...",
               L"El fichero de información está vacío: \r\r" + p.dir + L"info.txt", L"error",
               "an empty title line");
  Check(p.Exited(), "then the program ends");
}

// A catalogue that is no file on a disk is one that cannot be opened, as on Linux: info.txt as a
// link to /dev/zero or /dev/urandom (which would be read without end), or as a FIFO. Wine opens
// all three; e2e.sh makes them, each in a folder of its own under AUTORUN_E2E_SPECIAL, since a
// Windows program cannot.
void SpecialCatalogue(Program& p) {
  CheckMessage(p, L"Fichero no encontrado...",
               L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
               "no info.txt");
  Check(p.Exited(), "then the program ends");
  wchar_t special[MAX_PATH] = {};
  GetEnvironmentVariableW(L"AUTORUN_E2E_SPECIAL", special, MAX_PATH);
  const std::wstring program = p.dir + L"autorun.exe";
  for (const wchar_t* name : {L"zero", L"urandom", L"fifo"}) {
    const std::string what = "info.txt as " + Utf8(name);
    p.dir = std::wstring(special) + L"\\" + name + L"\\";
    Check(CopyFileW(program.c_str(), (p.dir + L"autorun.exe").c_str(), FALSE) && p.Start(),
          what + ": autorun.exe starts");
    CheckMessage(p, L"Fichero no encontrado...",
                 L"No existe el fichero de información: \r\r" + p.dir + L"info.txt", L"error",
                 what);
    Check(p.Exited(), what + ": then the program ends");
    if (!p.Exited(0)) TerminateProcess(p.pi.hProcess, 1);
  }
}

// Whether `a` lies above `b` among the top-level windows.
bool Above(HWND a, HWND b) {
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == a) return true;
    if (h == b) return false;
  }
  return false;
}

// Another program (a task switcher) activates the main window while the Information window is
// open: the Information window comes back above it with the activation, and takes what is typed.
void ModalActivation(Program& p) {
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr, "Alt+N opens the information window");
  if (info == nullptr) return;
  HWND memo = Child(info, L"Edit", L"*");
  WaitFor([&] { return Focus(info) == memo; });
  SetForegroundWindow(p.main);
  // The activation reaches the program as a message sent before this one.
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(p.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &unused);
  Check(WaitFor([&] { return GetForegroundWindow() == info && Above(info, p.main); }),
        "the main window activated from outside hands the activation to the information window, "
        "which stays above it");
  Keys({'X'});
  Check(WaitFor([&] { return Text(memo).find(L'x') != std::wstring::npos; }),
        "typing reaches the information window");
  PostMessageW(info, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return IsWindowEnabled(p.main); }), "it closes");
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "then Esc ends the program");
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
void HugeLines(Program& p) {
  const auto cutShort = [](const std::wstring& shown, const std::wstring& start) {
    return shown.rfind(start, 0) == 0 && shown.size() < 100000 && shown.back() == L'\u2026';
  };
  const std::wstring caption = Text(p.main);
  Check(cutShort(caption, L"CD/DVD: palabra palabra"),
        "the caption is the title cut short: " + std::to_string(caption.size()) + " characters");
  const auto items = ListItems(p.list);
  Check(items.size() == 2 && items[0] == L"Otro" && cutShort(items[1], L"palabra palabra"),
        "the long name is listed cut short");
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 1; });
  Keys({VK_MENU, 'I'});
  p.CheckLaunch(1, L"Alfa\\setup.exe", "Install on the long name");
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(p.pi.hProcess, &pmc, sizeof pmc);
  const auto peakMiB = static_cast<int>(pmc.PeakWorkingSetSize >> 20);
  std::printf("     peak working set: %d MiB for a catalogue of %d MiB\n", peakMiB,
              static_cast<int>(2 * kHugeLine >> 20));
  Check(peakMiB > 0 && peakMiB < static_cast<int>(4 * 2 * kHugeLine >> 20),
        "memory stays under four times the catalogue's size: " + std::to_string(peakMiB) + " MiB");
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "then Esc ends the program");
}

// What one opening of the Information window costs the program and what it leaves behind.
struct Opening {
  double ms;      // from the request until the window is shown
  SIZE_T memory;  // the process's private memory once it is closed again
};

SIZE_T PrivateMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                            sizeof pmc)) {
    return 0;
  }
  return pmc.PrivateUsage != 0 ? pmc.PrivateUsage : pmc.WorkingSetSize;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Opens and closes the Information window many times (AUTORUN_SOAK times, 300 unless set) and
// checks that the program's memory stays flat within generous noise from the first tenth to the
// last. Wine counts no GDI or USER objects (GetGuiResources answers 0) and does not answer
// WM_GETICON across processes, so a leak of native objects shows here as memory. The time of one
// opening is printed, never checked.
void Soak(Program& p) {
  wchar_t env[32] = {};
  const int count = GetEnvironmentVariableW(L"AUTORUN_SOAK", env, 32) ? _wtoi(env) : 300;
  HWND button = Child(p.main, L"Button", L"I&nformación");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 0));
  std::vector<Opening> runs;
  for (int i = 0; i < count; ++i) {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND info = p.Window(L"AutoRunForm", L"Información...");
    QueryPerformanceCounter(&t1);
    if (info == nullptr) {
      Check(false, "opening " + std::to_string(i + 1) + " shows the information window");
      DumpWindows(p.pi.dwProcessId);
      return;
    }
    Opening o{};
    o.ms =
        1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
    PostMessageW(info, WM_CLOSE, 0, 0);
    if (!WaitFor([&] { return IsWindowEnabled(p.main) && !IsWindow(info); })) {
      Check(false, "opening " + std::to_string(i + 1) + ": the window closes again");
      return;
    }
    o.memory = PrivateMemory(p.pi.hProcess);
    runs.push_back(o);
  }
  // The first tenth settles caches; it is compared with the last tenth.
  const std::size_t tenth = std::max<std::size_t>(runs.size() / 10, 1);
  const auto span = [&](std::size_t from) {
    std::vector<double> ms, mem;
    for (std::size_t i = from; i < from + tenth && i < runs.size(); ++i) {
      ms.push_back(runs[i].ms);
      mem.push_back(static_cast<double>(runs[i].memory) / 1024.0);
    }
    return std::pair{Median(ms), Median(mem)};
  };
  const auto [msFirst, memFirst] = span(tenth);
  const auto [msMiddle, memMiddle] = span(runs.size() / 2);
  const auto [msLast, memLast] = span(runs.size() - tenth);
  std::printf("     %d openings; medians of the second tenth, the middle one and the last one:\n",
              count);
  std::printf("     one opening %.1f ms -> %.1f ms -> %.1f ms\n", msFirst, msMiddle, msLast);
  std::printf("     private memory %.0f KiB -> %.0f KiB -> %.0f KiB\n", memFirst, memMiddle,
              memLast);
  Check(memFirst > 0, "the program's memory can be read");
  // A leak (each window's two icons once leaked) grows memory in both halves of the run, by some
  // KiB an opening. The heap may also grow once by a step of its own, which shows in one half
  // only. A quarter of a mebibyte and a kibibyte per opening in the half that grew less is noise;
  // the figures printed above show what each run measured.
  const double apart = static_cast<double>(runs.size() - tenth);
  const double grown = std::min(memMiddle - memFirst, memLast - memMiddle);
  Check(grown < 256 + apart / 2,
        "memory stays flat within noise: " + std::to_string(static_cast<int>(memLast - memFirst)) +
            " KiB more after " + std::to_string(static_cast<int>(apart)) + " openings, at least " +
            std::to_string(static_cast<int>(grown)) + " KiB in each half");
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "then Esc ends the program");
}

// One line of the given length that reads like prose: words of many lengths, capitals, commas and
// full stops, as the same pseudo-random sequence picks them.
std::string LongDescription(std::size_t bytes) {
  static const char* const kWords[] = {
      "el",      "programa", "muestra",    "fotos",    "y",      "dibujos",      "en",
      "los",     "formatos", "comunes",    "con",      "una",    "descripcion",  "mas",
      "larga",   "que",      "el",         "ancho",    "de",     "la",           "ventana",
      "instala", "todos",    "sus",        "ficheros", "a",      "herramientas", "del",
      "disco",   "para",     "configurar", "su",       "equipo", "sin",          "esfuerzo"};
  std::string text;
  unsigned x = 12345;
  const auto next = [&](unsigned n) {
    x = x * 1103515245 + 12345;
    return (x >> 16) % n;
  };
  bool capital = true;
  while (text.size() < bytes) {
    std::string word = kWords[next(std::size(kWords))];
    if (capital) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    text += word;
    const unsigned r = next(100);
    capital = r < 8;
    text += capital ? ". " : r < 15 ? ", " : " ";
  }
  text.resize(bytes);
  return text;
}

std::string LongCatalogue(std::size_t bytes) {
  return "Descripciones\r\nLarga\r\nLarga\\setup.exe\r\n" + LongDescription(bytes) + "\r\nFIN\r\n";
}

std::size_t BenchmarkBytes() {
  wchar_t env[32] = {};
  return GetEnvironmentVariableW(L"AUTORUN_DESCRIPTION", env, 32) ? _wtoi(env) : 65536;
}

// The longest text the menu hands a window, in bytes of UTF-8 (ui/Text.h): a longer description
// is shown cut there, with "…".
constexpr std::size_t kLongestShown = 64 * 1024;

// What the memo shows of a description of `bytes` ASCII bytes, in characters.
std::size_t ShownLength(std::size_t bytes) {
  return bytes <= kLongestShown ? bytes : kLongestShown + 1;
}

bool Answers(HWND h, DWORD ms) {
  DWORD_PTR unused = 0;
  return SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, ms, &unused) != 0;
}

// Whether a memo holds at least `length` characters.
bool Holds(HWND memo, std::size_t length) {
  return static_cast<std::size_t>(SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) >= length;
}

// Not a test: the benchmark of bench/win32/description.sh. The catalogue's one program has a
// description of AUTORUN_DESCRIPTION bytes, one line of words; prints the milliseconds from
// Alt+N until the program answers again with the window shown ("open"), from Ctrl+End in the
// description right after until it answers again ("end"), from Alt+N until the memo holds the
// whole text ("whole"), or "busy" past AUTORUN_BUSY_SECONDS (60 unless set), and, opened again,
// from Alt+C as soon as it answers until the window is gone ("close").
void DescriptionTimes(Program& p) {
  wchar_t env[32] = {};
  const DWORD busy =
      1000 * (GetEnvironmentVariableW(L"AUTORUN_BUSY_SECONDS", env, 32) ? _wtoi(env) : 60);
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

constexpr std::size_t kLongDescription = 1 << 20;

// A description of a mebibyte, one line of words: the window opens and the program answers again
// (within a deadline meant only to catch a hang), the memo holds the longest text a window is
// given of it, cut with "…", exactly, and wraps it, a copy of a part is exact, its end is
// reachable, and its lines are wrapped again when the window narrows.
void LongDescriptionShown(Program& p) {
  constexpr DWORD kHang = 60000;
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...", kHang);
  Check(info != nullptr && Answers(info, kHang),
        "a description of 1 MiB opens the window and the program answers again");
  if (info == nullptr) return;
  HWND memo = Child(info, L"Edit", L"*");
  const std::wstring description =
      Wide(LongDescription(kLongDescription).substr(0, kLongestShown)) + L"\u2026";
  Check(WaitFor([&] { return Holds(memo, description.size()); }, kHang) && Answers(info, kHang),
        "the description arrives");
  const std::wstring shown = Text(memo);
  Check(shown == description,
        "the memo holds the description's first 64 KiB exactly, then an ellipsis");
  const auto lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  Check(lines > 100, "it wraps: " + std::to_string(lines) + " lines");
  Check((GetWindowLongW(memo, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0, "without scroll bars");
  Check(Focus(info) == memo, "the description has the focus");
  CheckCopy(info, memo, description, {VK_SHIFT, VK_NEXT}, "Ctrl+C of a page of it");
  const auto end = static_cast<DWORD>(shown.size());
  const auto atEnd = [&] {
    const Selection s = GetSelection(memo);
    return s.start == end && s.end == end;
  };
  const auto lastLineShown = [&] {
    RECT rc{};
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
    const auto last = SendMessageW(memo, EM_GETLINECOUNT, 0, 0) - 1;
    const LRESULT pos =
        SendMessageW(memo, EM_POSFROMCHAR, SendMessageW(memo, EM_LINEINDEX, last, 0), 0);
    return pos != -1 && static_cast<short>(HIWORD(pos)) >= rc.top &&
           static_cast<short>(HIWORD(pos)) < rc.bottom;
  };
  Foreground(info);
  Keys({VK_CONTROL, VK_END});
  Check(WaitFor([&] { return atEnd() && lastLineShown(); }, kHang),
        "Ctrl+End moves the caret to the end and shows the last line");
  const auto top = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  Keys({VK_PRIOR});
  Check(WaitFor([&] { return SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0) < top; }, kHang),
        "Page Up scrolls back");
  Keys({VK_CONTROL, VK_END});
  Keys({'X'});
  Check(WaitFor(
            [&] {
              const std::wstring t = Text(memo);
              return !t.empty() && t.back() == L'x';
            },
            kHang) &&
            Answers(info, kHang),
        "typing at the end works");
  // Narrower by a third: the lines are wrapped again for the new width, the text stays whole
  // and exact, and the caret where it was.
  RECT wr{};
  GetWindowRect(info, &wr);
  SetWindowPos(info, nullptr, 0, 0, (wr.right - wr.left) * 2 / 3, wr.bottom - wr.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const bool rewrapped = WaitFor(
                             [&] {
                               return Holds(memo, description.size() + 1) &&
                                      SendMessageW(memo, EM_GETLINECOUNT, 0, 0) > lines * 5 / 4;
                             },
                             kHang) &&
                         Answers(info, kHang);
  Check(rewrapped, "narrower, it wraps again: " +
                       std::to_string(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)) + " lines");
  const std::wstring after = Text(memo);
  Check(after == description + L"x", "the text is whole and exact after wrapping again");
  const Selection s = GetSelection(memo);
  Check(s.start == after.size() && s.end == after.size() && lastLineShown(),
        "the caret stays at the end, in view: " + std::to_string(s.start) + "-" +
            std::to_string(s.end) + " of " + std::to_string(after.size()));
  PostMessageW(info, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return IsWindowEnabled(p.main); }, kHang), "the window closes");
}

// What the program tells assistive tools of a window: its own object for the window's client area,
// asked for as a screen reader asks (WM_GETOBJECT). Wine has no objects of its own for standard
// controls beyond a plain client area, which names it by its window text.
struct AccessibleOf {
  IAccessible* object = nullptr;
  explicit AccessibleOf(HWND h) {
    AccessibleObjectFromWindow(h, OBJID_CLIENT, __uuidof(IAccessible),
                               reinterpret_cast<void**>(&object));
  }
  ~AccessibleOf() {
    if (object != nullptr) object->Release();
  }
  AccessibleOf(const AccessibleOf&) = delete;
  AccessibleOf& operator=(const AccessibleOf&) = delete;
  static VARIANT Self() {
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
  }
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
    BSTR b = nullptr;
    if (object == nullptr || FAILED((object->*get)(Self(), &b)) || b == nullptr) return L"(none)";
    std::wstring w(b, SysStringLen(b));
    SysFreeString(b);
    return w;
  }
  long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
    VARIANT v{};
    if (object == nullptr || FAILED((object->*get)(Self(), &v)) || v.vt != VT_I4) return -1;
    return v.lVal;
  }
};

// The shell's command for https addresses, the recorder's while the scenario runs.
struct WebRecorder {
  HKEY key = nullptr;
  bool had = false;
  std::wstring before;
  explicit WebRecorder(const std::wstring& recorder) {
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L"https\\shell\\open\\command", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      key = nullptr;
      return;
    }
    wchar_t old[2048] = {};
    DWORD size = sizeof old;
    had = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
          ERROR_SUCCESS;
    if (had) before = old;
    Set(L"\"" + recorder + L"\" \"%1\"");
  }
  ~WebRecorder() {
    if (key == nullptr) return;
    if (had) {
      Set(before);
    } else {
      RegDeleteValueW(key, nullptr);
    }
    RegCloseKey(key);
  }
  WebRecorder(const WebRecorder&) = delete;
  WebRecorder& operator=(const WebRecorder&) = delete;
  void Set(const std::wstring& command) {
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  }
};

// A screen reader's view: the description is named by the header above it, and the web address
// is a link (outside the focus order) whose default action opens it, run once the tool's call has
// returned.
void Accessibility(Program& p) {
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr, "Alt+N opens the information window");
  if (info == nullptr) return;
  {
    const AccessibleOf memo(Child(info, L"Edit", L"*"));
    Check(memo.object != nullptr, "the description has an accessible object");
    CheckEq(memo.Text(&IAccessible::get_accName), L"CD: Utilidades 2004 -> Programa: Zeta",
            "the description's accessible name is its header");
  }
  PostMessageW(info, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return IsWindowEnabled(p.main); }), "it closes");
  HWND web = Child(p.main, L"Static", L"https://www.mirvane.example/");
  Check(web != nullptr && (GetWindowLongW(web, GWL_STYLE) & WS_TABSTOP) == 0,
        "the web address is shown, outside the focus order");
  const WebRecorder recorder(p.dir + L"Alfa\\setup.exe");
  {
    const AccessibleOf link(web);
    Check(link.Number(&IAccessible::get_accRole) == ROLE_SYSTEM_LINK,
          "the web address's role is a link: " +
              std::to_string(link.Number(&IAccessible::get_accRole)));
    CheckEq(link.Text(&IAccessible::get_accName), L"https://www.mirvane.example/", "its name");
    CheckEq(link.Text(&IAccessible::get_accValue), L"https://www.mirvane.example/", "its value");
    CheckEq(link.Text(&IAccessible::get_accDefaultAction), L"Abrir", "its default action");
    Check(
        link.object != nullptr && SUCCEEDED(link.object->accDoDefaultAction(AccessibleOf::Self())),
        "its default action is done");
  }
  const bool opened = WaitFor([&] { return !p.LaunchLines().empty(); });
  const std::wstring line = opened ? p.LaunchLines()[0] : L"nothing";
  Check(opened && line.find(L"\"https://www.mirvane.example/\"") != std::wstring::npos,
        "the default action opens the address: " + Shown(line));
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "then Esc ends the program");
}

// Not a test: pictures of the windows for the documentation, written to AUTORUN_SHOTS.
void Screenshots(Program& p) {
  wchar_t dir[1024] = {};
  GetEnvironmentVariableW(L"AUTORUN_SHOTS", dir, 1024);
  const std::wstring out = dir;
  Foreground(p.main);
  Click(ListItemCentre(p.list, 4));
  Check(Capture(p.main, out + L"\\win32-principal.bmp"), "main window captured");
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  Check(info != nullptr && Capture(info, out + L"\\win32-informacion.bmp"),
        "information window captured");
  PostMessageW(info, WM_CLOSE, 0, 0);
  WaitFor([&] { return IsWindowEnabled(p.main); });
  DeleteFileW((p.dir + L"info.txt").c_str());
  Foreground(p.main);
  Keys({VK_RETURN});
  HWND box = p.Window(L"#32770", L"*");
  Check(box != nullptr && Capture(box, out + L"\\win32-error.bmp"), "error report captured");
  TerminateProcess(p.pi.hProcess, 0);
}

BOOL CALLBACK OnStatic(HWND h, LPARAM lp) {
  if (Class(h) == L"Static") reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

// The menu as autorun-disc puts it on a disc with --web, at 120 dpi (e2e.sh makes both): the web
// address beside the version, clear of it, cut with "…" where its panel ends and opened whole;
// in a wider window it shows whole.
void WebAddress(Program& p) {
  wchar_t buffer[2048] = {};
  GetEnvironmentVariableW(L"AUTORUN_E2E_WEB", buffer, 2048);
  const std::wstring address = buffer;
  Check(!address.empty(), "the address the disc was made with is known");
  HDC screen = GetDC(nullptr);
  const double scale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  ReleaseDC(nullptr, screen);
  Check(scale == 1.25, "the screen has 120 dpi");
  std::vector<HWND> statics;
  EnumChildWindows(p.main, OnStatic, reinterpret_cast<LPARAM>(&statics));
  HWND version = Child(p.main, L"Static", L"Mirvane AutoRun v. 1.1.2.20");
  HWND web = nullptr;
  for (HWND h : statics) {
    if (h != version && Text(h).starts_with(address.substr(0, 20))) web = h;
  }
  Check(version != nullptr && web != nullptr, "shows the version and the author's address");
  if (version == nullptr || web == nullptr) return;
  const int font = static_cast<int>(11 * scale + 0.5);
  auto checkPlace = [&](const std::string& what, bool cut) {
    Foreground(p.main);
    RedrawWindow(p.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::wstring shown = Text(web);
    if (cut) {
      Check(shown.size() > 20 && shown.back() == L'\u2026' &&
                address.starts_with(shown.substr(0, shown.size() - 1)),
            what + ": the address cut with an ellipsis: \"" + Utf8(shown) + "\"");
    } else {
      CheckEq(shown, address, what + ": the whole address");
    }
    const RECT v = ScreenRect(version), w = ScreenRect(web), panel = ScreenRect(GetParent(web));
    // The version is drawn whole: nothing paints over its ink.
    const int versionInk = DrawnWidth(Text(version), L"MS Sans Serif", font);
    int got = 0;
    WaitFor([&] { return (got = InkWidthOnScreen(version)) >= versionInk - 1; }, 3000);
    Check(got >= versionInk - 1, what + ": the version drawn whole: " + std::to_string(got) +
                                     " pixels of ink, " + std::to_string(versionInk) + " for it");
    Check(w.left >= v.right && w.left >= v.left + versionInk,
          what + ": the address begins at " + std::to_string(w.left) + ", right of the version (" +
              std::to_string(v.left) + " + " + std::to_string(versionInk) + " of ink, box to " +
              std::to_string(v.right) + ")");
    Check(w.right <= panel.right, what + ": the address ends inside its panel");
    const int webInk = DrawnWidth(shown, L"MS Sans Serif", font);
    WaitFor([&] { return (got = InkWidthOnScreen(web)) >= webInk - 1; }, 3000);
    Check(got >= webInk - 1 && got <= webInk + 1,
          what + ": the address drawn whole: " + std::to_string(got) + " pixels of ink, " +
              std::to_string(webInk) + " for its text");
  };
  checkPlace("at the design's size", true);
  // A screen reader hears the whole address, as the link's name and value.
  {
    const AccessibleOf link(web);
    CheckEq(link.Text(&IAccessible::get_accName), address, "the link's name");
    CheckEq(link.Text(&IAccessible::get_accValue), address, "the link's value");
  }
  // A click opens the whole address with the shell: the recorder stands in for the browser.
  {
    const WebRecorder recorder(p.dir + L"Alfa\\setup.exe");
    Foreground(p.main);
    Click(Centre(web));
    WaitFor([&] { return !p.LaunchLines().empty(); });
    const auto lines = p.LaunchLines();
    Check(lines.size() == 1 && lines[0].find(L"\"" + address + L"\"") != std::wstring::npos,
          "a click opens the whole address: " + (lines.empty() ? "nothing" : Utf8(lines[0])));
  }
  // A window wide enough for it shows the whole address.
  RECT r = ScreenRect(p.main);
  SetWindowPos(p.main, nullptr, 0, 0, 1200, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  WaitFor([&] { return Text(web) == address; }, 3000);
  checkPlace("in a wider window", false);
  Foreground(p.main);
  Keys({VK_ESCAPE});
  Check(p.Exited(), "Esc ends the program");
}

std::string Example() {
  return kCatalogue;
}

const Scenario kScenarios[] = {
    {"list", Example, List},
    {"install", Example, Install},
    {"information", Example, Information},
    {"messages", Example, Messages},
    {"no-catalogue", nullptr, NoCatalogue},
    {"screenshots", Example, Screenshots},
    {"soak", Example, Soak},
    {"description", [] { return LongCatalogue(BenchmarkBytes()); }, DescriptionTimes},
    {"long-description", [] { return LongCatalogue(kLongDescription); }, LongDescriptionShown},
    {"special-catalogue", nullptr, SpecialCatalogue},
    {"modal-activation", Example, ModalActivation},
    {"accessibility", Example, Accessibility},
    {"huge-lines", HugeCatalogue, HugeLines},
    {"web-address", Example, WebAddress},
    {"empty-catalogue",
     [] { return std::string("\r\nAlfa\r\nAlfa\\setup.exe\r\nLa primera.\r\nFIN\r\n"); },
     EmptyCatalogue},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: driver <scenario> <autorun.exe> <recorder.exe>\n");
    return 2;
  }
  const std::string name = Utf8(argv[1]);
  // For the objects a screen reader asks for (AccessibleOf).
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const Scenario* s = nullptr;
  for (const Scenario& c : kScenarios) {
    if (name == c.name) s = &c;
  }
  if (s == nullptr) {
    std::fprintf(stderr, "no scenario %s\n", name.c_str());
    return 2;
  }
  Program p;
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  // Ω lies outside the ANSI code page.
  p.dir = std::wstring(tmp) + L"disc Ω " + argv[1] + L"\\";
  p.log = std::wstring(tmp) + L"launches " + argv[1] + L".txt";
  CreateDirectoryW(p.dir.c_str(), nullptr);
  DeleteFileW(p.log.c_str());
  DeleteFileW((p.dir + L"info.txt").c_str());
  CopyFileW(argv[2], (p.dir + L"autorun.exe").c_str(), FALSE);
  for (const wchar_t* installer :
       {L"Alfa\\setup.exe", L"Visor\\setup.exe", L"Zeta\\instalar.exe", L"Nandu\\setup.exe"}) {
    const std::wstring path = p.dir + installer;
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    CopyFileW(argv[3], path.c_str(), FALSE);
  }
  if (s->catalogue != nullptr) WriteFileBytes(p.dir + L"info.txt", s->catalogue());
  SetEnvironmentVariableW(L"AUTORUN_E2E_LOG", p.log.c_str());

  // The pointer waits in a corner, away from where the windows open: a window that opens under
  // it would get the pointer's old place reported after the driver has moved it.
  MoveTo({0, 0});
  if (!p.Start()) {
    Check(false, "autorun.exe starts");
    return 1;
  }
  if (s->catalogue != nullptr && name != "empty-catalogue") {
    Check(p.WaitMain(), "the main window shows with its list loaded");
  }
  if (failures == 0) s->run(p);
  if (WaitForSingleObject(p.pi.hProcess, 0) != 0) TerminateProcess(p.pi.hProcess, 1);
  std::printf("%s: %s\n", name.c_str(), failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
