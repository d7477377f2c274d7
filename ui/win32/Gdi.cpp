// GDI objects: colours, and the brushes, fonts and icons the program makes, cached for its life.
#include <cmath>
#include <map>
#include <tuple>

#include "Native.h"

namespace ui::win32 {

COLORREF ColorRef(TColor c) {
  constexpr TColor kSystemIndex = 0xFF, kRgb = 0xFFFFFF;
  if (IsSystemColor(c)) return GetSysColor(static_cast<int>(c & kSystemIndex));
  return static_cast<COLORREF>(c & kRgb);
}

HBRUSH SolidBrush(COLORREF c) {
  static std::map<COLORREF, HBRUSH> brushes;
  HBRUSH& b = brushes[c];
  if (b == nullptr) b = CreateSolidBrush(c);
  return b;
}

HFONT Font(const FontDesc& desc) {
  static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
  const int height = static_cast<int>(std::lround(desc.height * platform::DesignScale()));
  HFONT& f = fonts[{desc.name, height, desc.bold}];
  if (f == nullptr) {
    f = CreateFontW(-height, 0, 0, 0, desc.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, Wide(desc.name).c_str());
  }
  return f;
}

namespace {

// Every Information window would otherwise take two new icons that nothing frees.
HICON Icon(int id, int cx, int cy) {
  static std::map<std::tuple<int, int, int>, HICON> icons;
  HICON& icon = icons[{id, cx, cy}];
  if (icon == nullptr) {
    icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
  }
  return icon;
}

HICON BigIcon(int id) {
  return Icon(id, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

HICON SmallIcon(int id) {
  return Icon(id, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
}

}  // namespace

void SetIcons(WNDCLASSEXW& wc, int id) {
  wc.hIcon = BigIcon(id);
  wc.hIconSm = SmallIcon(id);
}

void SetIcons(HWND h, int id) {
  if (HICON big = BigIcon(id)) {
    SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  }
  if (HICON small = SmallIcon(id)) {
    SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
}

}  // namespace ui::win32
