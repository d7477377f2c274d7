// Popup menus: a native menu shown at a point, which returns the chosen item.
#include "Native.h"

namespace ui::platform {

int TrackPopupMenu(Handle form, const std::vector<MenuItemDesc>& items, Point screen) {
  if (!win32::HasWindow(form)) return -1;
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, i + 1,
                  win32::WithAmpersand(items[i].caption, items[i].mnemonic).c_str());
    }
  }
  // The menu closes on a click elsewhere only when its owner is the foreground window.
  SetForegroundWindow(form->hwnd);
  const int chosen = static_cast<int>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                       screen.x, screen.y, 0, form->hwnd, nullptr));
  PostMessageW(form->hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return chosen - 1;
}

}  // namespace ui::platform
