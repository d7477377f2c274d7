// Labels: the native STATIC, one line of text; a click is reported. MeasureText (Text.cpp) gives
// the width a label sized to its text needs.
#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeLabel : NativeControl {
  void OnCommand(WORD code) override {
    if (code == STN_CLICKED) sink->OnNativeClick();
  }
};

}  // namespace

NativeControl* CreateLabel(HWND parent, const ControlDesc& desc) {
  // A label is one line. The static control's centred and right-aligned styles break lines
  // at words, so that a text a pixel wider than the label would lose its last word to a
  // second line that is never seen; with SS_CENTERIMAGE they draw a single line. A label
  // sized to its text is drawn from its left edge: the layer has placed it, and its width
  // holds the glyphs' overhang too (see MeasureText).
  // A label has no Alt letter: an "&" (in a web address's query, say) is shown as it is.
  const DWORD style = SS_NOTIFY | SS_NOPREFIX | (desc.tabStop ? WS_TABSTOP : 0) |
                      (desc.autoSize                                  ? SS_LEFTNOWORDWRAP
                       : desc.alignment == TAlignment::taCenter       ? SS_CENTER | SS_CENTERIMAGE
                       : desc.alignment == TAlignment::taRightJustify ? SS_RIGHT | SS_CENTERIMAGE
                                                                      : SS_LEFTNOWORDWRAP);
  return NewRecord<NativeLabel>(
      CreateChild(L"STATIC", Wide(desc.caption), style, 0, parent, desc.bounds, true));
}

}  // namespace ui::win32
