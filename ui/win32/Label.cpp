// Labels: the native STATIC, one line of text; a click is reported. MeasureText (Text.cpp) gives
// the width a label sized to its text needs. A label that is a link is one to assistive tools.
#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeLabel : NativeControl {
  void OnCommand(WORD code) override {
    if (code == STN_CLICKED) sink->OnNativeClick();
  }
};

constexpr UINT_PTR kLinkSubclass = 3;

// A link answers assistive tools with an object of its own (Accessible.cpp).
LRESULT CALLBACK LinkProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  if (msg == WM_GETOBJECT) {
    bool handled = false;
    const LRESULT result = AnswerGetObject(ControlOf(h), wp, lp, handled);
    if (handled) return result;
  } else if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(h, LinkProc, id);
  }
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

NativeControl* CreateLabel(HWND parent, const ControlDesc& desc) {
  // A label is one line. The static control's centred and right-aligned styles break lines
  // at words, so that a text a pixel wider than the label would lose its last word to a
  // second line that is never seen; with SS_CENTERIMAGE they draw a single line. A label
  // sized to its text is drawn from its left edge: the layer has placed it, and its width
  // holds the glyphs' overhang too (see MeasureText).
  // A label has no Alt letter: an "&" (in a web address's query, say) is shown as it is.
  const DWORD style =
      SS_NOTIFY | SS_NOPREFIX | (desc.tabStop ? WS_TABSTOP : 0) |
      (desc.autoSize                                       ? SS_LEFTNOWORDWRAP
       : desc.look.alignment == TAlignment::taCenter       ? SS_CENTER | SS_CENTERIMAGE
       : desc.look.alignment == TAlignment::taRightJustify ? SS_RIGHT | SS_CENTERIMAGE
                                                           : SS_LEFTNOWORDWRAP);
  HWND h = CreateChild(L"STATIC", Wide(desc.caption), style, 0, parent, desc.bounds, true);
  // Only a link is subclassed: under Wine every message to a subclassed control costs more.
  if (h != nullptr && desc.link) SetWindowSubclass(h, LinkProc, kLinkSubclass, 0);
  return NewControl<NativeLabel>(h);
}

}  // namespace ui::win32
