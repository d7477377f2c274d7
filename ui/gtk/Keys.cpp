// The keyboard: GDK key values as the seam's Windows virtual-key codes.
#include "Native.h"

namespace ui::gtk {

namespace {
// The virtual-key codes below the seam's table that the keyboard produces here, with Windows'
// values.
namespace key {
constexpr int Back = 0x08;
constexpr int PageUp = 0x21;
constexpr int PageDown = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Apps = 0x5D;  // the context-menu key
constexpr int F1 = 0x70;
constexpr int F10 = 0x79;
}  // namespace key
}  // namespace

int VirtualKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return vk::Tab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return vk::Return;
    case GDK_KEY_Escape:
      return vk::Escape;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return vk::Space;
    case GDK_KEY_BackSpace:
      return key::Back;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return key::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return key::PageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return key::End;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return key::Home;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return key::Left;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return key::Up;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return key::Right;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return key::Down;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return key::Insert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return key::Delete;
    case GDK_KEY_Menu:
      return key::Apps;
    default:
      break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return key::F1 + int(keyval - GDK_KEY_F1);
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= 'A' && upper <= 'Z') return int(upper);
  if (keyval >= '0' && keyval <= '9') return int(keyval);
  return 0;
}

}  // namespace ui::gtk
