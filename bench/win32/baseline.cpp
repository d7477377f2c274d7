// The start-up benchmark's baseline: the menu's main window written directly against Win32, with
// no component layer in between. Same client size and title, the header, a sorted list box with
// the catalogue's names in the list's font and colours and the first one selected, the three
// buttons and the two footer labels, at the design's places and in the design's fonts, drawn by
// the same controls as the menu's (the common controls of the manifest the benchmark gives it),
// and the window's icon (resource 2, which the benchmark gives it too).
//
// It reads info.txt beside itself. The names go into the list box the fastest way Win32 offers:
// painting off, storage reserved for all of them at once, and each name that sorts after the last
// one appended without the list box's binary search.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kMaroon = RGB(0x80, 0, 0);
constexpr COLORREF kInfoBk = RGB(0xFF, 0xFF, 0xE1);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

HWND list = nullptr;
HWND web = nullptr;
HBRUSH infoBrush = nullptr;

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORLISTBOX:
      if (reinterpret_cast<HWND>(lp) == list) {
        SetTextColor(reinterpret_cast<HDC>(wp), kMaroon);
        SetBkColor(reinterpret_cast<HDC>(wp), kInfoBk);
        return reinterpret_cast<LRESULT>(infoBrush);
      }
      break;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      SetTextColor(reinterpret_cast<HDC>(wp),
                   reinterpret_cast<HWND>(lp) == web ? kBlue : GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// The catalogue's title and names, in the ANSI code page: line 1, then the first line of every
// four-line record up to the one whose separator reads FIN.
std::vector<std::wstring> ReadCatalogue(std::wstring& title) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file(path, n);
  file = file.substr(0, file.find_last_of(L'\\') + 1) + L"info.txt";
  std::vector<std::wstring> names;
  HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (f == INVALID_HANDLE_VALUE) return names;
  std::string bytes(GetFileSize(f, nullptr), '\0');
  DWORD got = 0;
  ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(f);
  bytes.resize(got);
  std::size_t at = 0;
  for (int line = 0; at < bytes.size(); ++line) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::size_t stop = end > at && bytes[end - 1] == '\r' ? end - 1 : end;
    const int len = static_cast<int>(stop - at);
    if (line == 0 || line % 4 == 1) {
      std::wstring w(static_cast<std::size_t>(len), L'\0');
      w.resize(static_cast<std::size_t>(
          MultiByteToWideChar(CP_ACP, 0, bytes.data() + at, len, w.data(), len)));
      (line == 0 ? title : names.emplace_back()) = std::move(w);
    } else if (line % 4 == 0 && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, bytes.data() + at,
                                               len, "FIN", 3) == CSTR_EQUAL) {
      break;
    }
    at = end + 1;
  }
  return names;
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
           int h, HFONT font, DWORD exStyle = 0) {
  HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return c;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  std::wstring title;
  const std::vector<std::wstring> names = ReadCatalogue(title);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(2), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(2), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BaselineWindow";
  RegisterClassExW(&wc);
  infoBrush = CreateSolidBrush(kInfoBk);
  HFONT dialog = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
  HFONT arial = CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                            DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");

  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT rc{0, 0, 539, 397};
  AdjustWindowRectEx(&rc, style, FALSE, 0);
  HWND h = CreateWindowW(L"BaselineWindow", (L"CD/DVD: " + title).c_str(), style, CW_USEDEFAULT,
                         CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                         instance, nullptr);
  Child(h, L"STATIC", L"Contenido del CD/DVD", SS_CENTER, 0, 0, 539, 19, dialog);
  list =
      Child(h, L"LISTBOX", nullptr,
            WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
            0, 19, 452, 355, arial);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_INITSTORAGE, names.size(), names.size() * 32);
  const LCID locale = static_cast<LCID>(SendMessageW(list, LB_GETLOCALE, 0, 0));
  const std::wstring* last = nullptr;
  for (const std::wstring& name : names) {
    const bool atEnd = last == nullptr || CompareStringW(locale, NORM_IGNORECASE, last->c_str(), -1,
                                                         name.c_str(), -1) == CSTR_LESS_THAN;
    SendMessageW(list, atEnd ? LB_INSERTSTRING : LB_ADDSTRING, atEnd ? static_cast<WPARAM>(-1) : 0,
                 reinterpret_cast<LPARAM>(name.c_str()));
    if (atEnd) last = &name;
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  Child(h, L"BUTTON", L"&Instalar", WS_TABSTOP | BS_PUSHBUTTON, 460, 23, 79, 26, dialog);
  Child(h, L"BUTTON", L"I&nformación", WS_TABSTOP | BS_PUSHBUTTON, 460, 48, 79, 26, dialog);
  Child(h, L"BUTTON", L"&Cerrar", WS_TABSTOP | BS_PUSHBUTTON, 460, 73, 79, 26, dialog);
  Child(h, L"STATIC", L"Mirvane AutoRun v. 1.1.2.20", SS_LEFT, 8, 379, 152, 15, dialog);
  web = Child(h, L"STATIC", L"https://www.mirvane.example/", SS_RIGHT | SS_NOTIFY, 184, 379, 118,
              13, dialog);
  ShowWindow(h, SW_SHOW);
  SetFocus(list);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(h, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
