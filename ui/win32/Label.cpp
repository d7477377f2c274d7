// Labels: the native STATIC, one line of text; a click is reported. MeasureText gives the width
// a label sized to its text needs.
#include <algorithm>
#include <cstdint>

#include "Win32.h"

namespace ui::win32 {
namespace {

struct NativeLabel : NativeControl {
  void OnCommand(WORD code) override {
    if (code == STN_CLICKED) sink->OnNativeClick();
  }
};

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

NativeControl* CreateLabel(HWND parent, const ControlDesc& desc) {
  // A label is one line. The static control's centred and right-aligned styles break lines
  // at words, so that a text a pixel wider than the label would lose its last word to a
  // second line that is never seen; with SS_CENTERIMAGE they draw a single line. A label
  // sized to its text is drawn from its left edge: the layer has placed it, and its width
  // holds the glyphs' overhang too (see MeasureText).
  const DWORD style = SS_NOTIFY | (desc.tabStop ? WS_TABSTOP : 0) |
                      (desc.autoSize                                  ? SS_LEFTNOWORDWRAP
                       : desc.alignment == TAlignment::taCenter       ? SS_CENTER | SS_CENTERIMAGE
                       : desc.alignment == TAlignment::taRightJustify ? SS_RIGHT | SS_CENTERIMAGE
                                                                      : SS_LEFTNOWORDWRAP);
  return NewRecord<NativeLabel>(
      CreateChild(L"STATIC", Wide(desc.caption), style, 0, parent, desc.bounds, true));
}

}  // namespace ui::win32

namespace ui::platform {

Size MeasureText(Handle h, const std::string& text) {
  if (!win32::HasWindow(h)) return {};
  const std::wstring w = win32::Wide(text);
  HDC dc = GetDC(h->hwnd);
  HGDIOBJ old = SelectObject(dc, h->font);
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  // Wine draws some fonts a few pixels wider than their advances add up to (the web address
  // in its stand-in for MS Sans Serif: 149 pixels of ink for an extent of 146), and a label
  // cut to the extent loses its tail. The width is what drawing the text really covers.
  if (!w.empty() && s.cx > 0 && s.cy > 0) {
    s.cx = std::max<LONG>(s.cx, win32::DrawnWidth(dc, w, s));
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
