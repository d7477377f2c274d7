// The keyboard: GDK key values as the seam's Windows virtual-key codes.
#include "Native.h"

namespace ui::gtk {

// Maps keys in three steps: named keys through the switch, then function keys by offset, then
// Latin letters and digits, whose GDK values equal their ASCII codes. Anything else gives 0, which
// OnKeyPress still delivers to the sink.
int VirtualKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    // X reports Shift+Tab as this keyval, so without it the backward Tab would be lost; the shift
    // state travels separately in KeyEvent.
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
      return vk::Back;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return vk::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return vk::PageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return vk::End;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return vk::Home;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return vk::Left;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return vk::Up;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return vk::Right;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return vk::Down;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return vk::Insert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return vk::Delete;
    case GDK_KEY_Menu:
      return vk::Apps;
    default:
      break;
  }
  // F5 lies 4 above F1, so it gives vk::F1 + 4.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return vk::F1 + int(keyval - GDK_KEY_F1);
  // Shift and Caps Lock change the keyval, so 'a' and 'A' both become 65.
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= 'A' && upper <= 'Z') return int(upper);
  // Keypad digits have keyvals of their own and fall through to 0.
  if (keyval >= '0' && keyval <= '9') return int(keyval);
  return 0;
}

}  // namespace ui::gtk
