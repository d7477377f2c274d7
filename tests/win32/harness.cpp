#include "harness.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <map>

#include "Wide.h"

namespace e2e {

std::string Shown(const std::wstring& w) {
  std::string s;
  for (char c : encoding::Utf8(w)) s += c == '\r' ? std::string("\\r") : std::string(1, c);
  return s;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t value[2048] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 2048);
  return n > 0 && n < 2048 ? value : L"";
}

int EnvironmentNumber(const wchar_t* name, int otherwise) {
  const std::wstring value = Environment(name);
  return value.empty() ? otherwise : _wtoi(value.c_str());
}

bool WaitFor(const std::function<bool()>& pred, DWORD ms) {
  const DWORD start = GetTickCount();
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

namespace {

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

BOOL CALLBACK OnClass(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<TopQuery*>(lp);
  if (Class(h) == q->cls) q->found.push_back(h);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopWindows(DWORD pid, const std::wstring& cls) {
  TopQuery q{pid, cls, {}};
  EnumWindows(OnTop, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

std::vector<HWND> TaskBarWindows(DWORD pid) {
  TopQuery q{pid, L"", {}};
  EnumWindows(OnButtonWindow, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

std::vector<HWND> Children(HWND parent, const std::wstring& cls) {
  TopQuery q{0, cls, {}};
  EnumChildWindows(parent, OnClass, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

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

void Click(POINT p, bool right, int times) {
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

namespace {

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

}  // namespace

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

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(f);
}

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

namespace {

struct DumpQuery {
  DWORD pid;
};

BOOL CALLBACK OnDump(HWND h, LPARAM lp) {
  DWORD p = 0;
  GetWindowThreadProcessId(h, &p);
  if (p == reinterpret_cast<DumpQuery*>(lp)->pid) {
    std::printf("     window [%s] \"%s\" visible=%d enabled=%d foreground=%d\n",
                encoding::Utf8(Class(h)).c_str(), Shown(Text(h)).c_str(), IsWindowVisible(h),
                IsWindowEnabled(h), GetForegroundWindow() == h);
  }
  return TRUE;
}

}  // namespace

void DumpWindows(DWORD pid) {
  DumpQuery q{pid};
  EnumWindows(OnDump, reinterpret_cast<LPARAM>(&q));
}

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

bool Above(HWND a, HWND b) {
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == a) return true;
    if (h == b) return false;
  }
  return false;
}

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

bool Answers(HWND h, DWORD ms) {
  DWORD_PTR unused = 0;
  return SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, ms, &unused) != 0;
}

bool Holds(HWND memo, std::size_t length) {
  return static_cast<std::size_t>(SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) >= length;
}

AccessibleOf::AccessibleOf(HWND h) {
  AccessibleObjectFromWindow(h, OBJID_CLIENT, __uuidof(IAccessible),
                             reinterpret_cast<void**>(&object));
}

AccessibleOf::~AccessibleOf() {
  if (object != nullptr) object->Release();
}

VARIANT AccessibleOf::Self() {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

std::wstring AccessibleOf::Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT,
                                                                              BSTR*)) const {
  BSTR b = nullptr;
  if (object == nullptr || FAILED((object->*get)(Self(), &b)) || b == nullptr) return L"(none)";
  std::wstring w(b, SysStringLen(b));
  SysFreeString(b);
  return w;
}

long AccessibleOf::Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
  VARIANT v{};
  if (object == nullptr || FAILED((object->*get)(Self(), &v)) || v.vt != VT_I4) return -1;
  return v.lVal;
}

WebRecorder::WebRecorder(const std::wstring& recorder) {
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

WebRecorder::~WebRecorder() {
  if (key == nullptr) return;
  if (had) {
    Set(before);
  } else {
    RegDeleteValueW(key, nullptr);
  }
  RegCloseKey(key);
}

void WebRecorder::Set(const std::wstring& command) {
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

bool Program::Start() {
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

bool Program::Exited(DWORD ms) const {
  return WaitForSingleObject(pi.hProcess, ms) == 0;
}

bool Program::WaitMain() {
  WaitFor([&] { return !TopWindows(pi.dwProcessId, L"AutoRunForm").empty(); });
  const auto w = TopWindows(pi.dwProcessId, L"AutoRunForm");
  main = w.empty() ? nullptr : w.front();
  list = main != nullptr ? Child(main, L"ListBox", L"*") : nullptr;
  return list != nullptr && WaitFor([&] { return ListSelected(list) >= 0 && Focus(main) == list; });
}

HWND Program::Window(const std::wstring& cls, const std::wstring& caption, DWORD ms) const {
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

std::vector<std::wstring> Program::LaunchLines() const {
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
    lines.push_back(encoding::Wide(bytes.substr(start, i - start)));
  }
  return lines;
}

std::vector<std::wstring> Program::Launches() const {
  std::vector<std::wstring> paths;
  for (const std::wstring& line : LaunchLines()) paths.push_back(line.substr(0, line.find(L'|')));
  return paths;
}

Program MakeDisc(const std::wstring& scenario, const std::wstring& autorun,
                 const std::wstring& recorder, const std::optional<std::string>& catalogue) {
  Program p;
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  // Ω lies outside the ANSI code page.
  p.dir = std::wstring(tmp) + L"disc Ω " + scenario + L"\\";
  p.log = std::wstring(tmp) + L"launches " + scenario + L".txt";
  CreateDirectoryW(p.dir.c_str(), nullptr);
  DeleteFileW(p.log.c_str());
  DeleteFileW((p.dir + L"info.txt").c_str());
  CopyFileW(autorun.c_str(), (p.dir + L"autorun.exe").c_str(), FALSE);
  for (const wchar_t* installer :
       {L"Alfa\\setup.exe", L"Visor\\setup.exe", L"Zeta\\instalar.exe", L"Nandu\\setup.exe"}) {
    const std::wstring path = p.dir + installer;
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    CopyFileW(recorder.c_str(), path.c_str(), FALSE);
  }
  if (catalogue) WriteFileBytes(p.dir + L"info.txt", *catalogue);
  SetEnvironmentVariableW(L"AUTORUN_E2E_LOG", p.log.c_str());
  return p;
}

}  // namespace e2e
