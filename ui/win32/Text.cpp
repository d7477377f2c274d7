// Window text: the line breaks the multi-line edit needs, the "&" before a button's or menu
// item's Alt letter; setting a window's text, and measuring what a text needs.
#include <algorithm>
#include <cstdint>

#include "Native.h"

namespace ui::win32 {

namespace {

// How far to the right drawing a text on one line really reaches: it is drawn in black on white
// into a bitmap with room to spare, and the last column with ink found.
LONG DrawnWidth(HDC dc, const std::wstring& text, SIZE extent) {
  const int width = extent.cx * 2 + extent.cy, height = extent.cy;
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bmp == nullptr) return 0;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(dc, OBJ_FONT));
  RECT rc{0, 0, width, height};
  FillRect(mem, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(mem, RGB(0, 0, 0));
  SetBkMode(mem, TRANSPARENT);
  DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &rc,
            DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  LONG reach = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = width - 1; x >= reach; --x) {
      if ((px[y * width + x] & kWhite) != kWhite) {
        reach = x + 1;
        break;
      }
    }
  }
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteDC(mem);
  DeleteObject(bmp);
  return reach;
}

}  // namespace

std::wstring WithAmpersand(const std::string& text, int mnemonic) {
  std::string marked;
  marked.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<int>(i) == mnemonic) marked += '&';
    if (text[i] == '&') marked += '&';
    marked += text[i];
  }
  return Wide(marked);
}

std::wstring WithCrLf(const std::wstring& s) {
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\n' && (i == 0 || s[i - 1] != L'\r')) out += L'\r';
    out += s[i];
  }
  return out;
}

}  // namespace ui::win32

namespace ui::platform {

using namespace ui::win32;

void SetText(Handle h, const std::string& text, int mnemonic) {
  if (h->hwnd == nullptr) return;
  if (h->kind == ControlKind::Memo) {
    SetMemoText(h, Wide(text));
    return;
  }
  const bool button = h->kind == ControlKind::Button;
  SetWindowTextW(h->hwnd, (button ? WithAmpersand(text, mnemonic) : Wide(text)).c_str());
}

Size MeasureText(Handle h, const std::string& text) {
  if (!HasWindow(h)) return {};
  const std::wstring w = Wide(text);
  HDC dc = GetDC(h->hwnd);
  HGDIOBJ old = SelectObject(dc, h->font);
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  // Wine draws some fonts a few pixels wider than their advances add up to (the web address in
  // its stand-in for MS Sans Serif), and a label cut to the extent loses its tail. The width is
  // what drawing the text really covers.
  if (!w.empty() && s.cx > 0 && s.cy > 0) {
    s.cx = std::max<LONG>(s.cx, DrawnWidth(dc, w, s));
  }
  if (w.empty()) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    s.cy = tm.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(h->hwnd, dc);
  return {s.cx, s.cy};
}

}  // namespace ui::platform
