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

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

POINT Centre(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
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
  HWND Window(const std::wstring& cls, const std::wstring& caption) const {
    HWND found = nullptr;
    WaitFor([&] {
      for (HWND h : TopWindows(pi.dwProcessId, cls)) {
        if (caption == L"*" || Text(h) == caption) found = h;
      }
      return found != nullptr;
    });
    return found;
  }
  std::vector<std::wstring> Launches() const {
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
      const std::wstring line = Wide(bytes.substr(start, i - start));
      lines.push_back(line.substr(0, line.find(L'|')));  // the path it ran from
    }
    return lines;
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
  const char* catalogue;  // nullptr: none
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
  for (const wchar_t* t : {L"Contenido del CD/DVD", L"Mirvane AutoRun v. 1.1.2.20", L"&Instalar",
                           L"I&nformación", L"&Cerrar"}) {
    HWND c = Child(p.main, Class(Child(p.main, L"Button", t)) == L"Button" ? L"Button" : L"*", t);
    if (c == nullptr) c = Child(p.main, L"AutoRunPanel", t);
    if (c == nullptr) c = Child(p.main, L"Static", t);
    Check(c != nullptr && IsWindowVisible(c), "shows \"" + Utf8(t) + "\"");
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
  // Dragging the splitter 40 pixels to the left widens the button panel by as much.
  HWND splitter = Child(p.main, L"AutoRunSplitter", L"*");
  HWND buttons = GetParent(Child(p.main, L"Button", L"&Instalar"));
  RECT before{}, after{};
  GetWindowRect(buttons, &before);
  Foreground(p.main);
  POINT s = Centre(splitter);
  MoveTo(s);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  MoveTo({s.x - 20, s.y});
  MoveTo({s.x - 40, s.y});
  Mouse(MOUSEEVENTF_LEFTUP);
  WaitFor(
      [&] {
        GetWindowRect(buttons, &after);
        return after.right - after.left == before.right - before.left + 40;
      },
      3000);
  Check(after.right - after.left == before.right - before.left + 40,
        "the splitter drag widens the button panel by 40 pixels");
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
  CheckEq(Text(memo),
          L"La última letra, con una descripción más larga que el ancho de la ventana, que se "
          L"parte en varias líneas.",
          "description");
  Check(SendMessageW(memo, EM_GETLINECOUNT, 0, 0) > 1, "a long description wraps");
  Check((GetWindowLongW(memo, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0, "without scroll bars");
  Check(Focus(info) == memo, "the description has the focus");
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

const Scenario kScenarios[] = {
    {"list", kCatalogue.c_str(), List},
    {"install", kCatalogue.c_str(), Install},
    {"information", kCatalogue.c_str(), Information},
    {"messages", kCatalogue.c_str(), Messages},
    {"no-catalogue", nullptr, NoCatalogue},
    {"screenshots", kCatalogue.c_str(), Screenshots},
    {"empty-catalogue", "\r\nAlfa\r\nAlfa\\setup.exe\r\nLa primera.\r\nFIN\r\n", EmptyCatalogue},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: driver <scenario> <autorun.exe> <recorder.exe>\n");
    return 2;
  }
  const std::string name = Utf8(argv[1]);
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
  if (s->catalogue != nullptr) WriteFileBytes(p.dir + L"info.txt", s->catalogue);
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
