// Push buttons: the native BUTTON; a click (mouse or Space) is reported.
#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeButton : NativeControl {
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED) sink->OnNativeClick();
  }
};

}  // namespace

NativeControl* CreateButton(HWND parent, const ControlDesc& desc) {
  return NewControl<NativeButton>(CreateChild(L"BUTTON", WithAmpersand(desc.caption, desc.mnemonic),
                                              BS_PUSHBUTTON | (desc.tabStop ? WS_TABSTOP : 0), 0,
                                              parent, desc.bounds, true));
}

}  // namespace ui::win32
