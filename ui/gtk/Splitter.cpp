// Splitters: a coloured bar that reports the left button's press, drag and release. While the
// button is held the bar holds a GTK grab, so a fast drag past its edge is still reported. The
// grab is all the bar keeps of a drag; the layer decides what the events do.
//
// A drag whose release will not come ends where the pointer is, with the Up the layer expects:
// when the pointer grab goes to another window (a popup menu, the window unmapped) or another
// widget's GTK grab shadows the bar's (a modal message box), which would otherwise take the
// release and then give the grab back to the bar with no button held.
#include "Native.h"

namespace ui::gtk {

namespace {
void Report(NativeControl* c, MouseAction action, Point p) {
  if (c->sink) c->sink->OnNativeMouse(action, p);
}

gboolean OnPress(GtkWidget* w, GdkEventButton* e, NativeControl* c) {
  if (e->button != GDK_BUTTON_PRIMARY || e->type != GDK_BUTTON_PRESS) return FALSE;
  gtk_grab_add(w);
  Report(c, MouseAction::Down, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

gboolean OnMotion(GtkWidget* w, GdkEventMotion* e, NativeControl* c) {
  if (!gtk_widget_has_grab(w)) return FALSE;
  Report(c, MouseAction::Move, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

gboolean OnRelease(GtkWidget* w, GdkEventButton* e, NativeControl* c) {
  if (e->button != GDK_BUTTON_PRIMARY || !gtk_widget_has_grab(w)) return FALSE;
  gtk_grab_remove(w);
  Report(c, MouseAction::Up, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

void EndInterruptedDrag(GtkWidget* w, NativeControl* c) {
  if (!gtk_widget_has_grab(w)) return;
  gtk_grab_remove(w);
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(w)));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  Report(c, MouseAction::Up, {x, y});
}

gboolean OnGrabBroken(GtkWidget* w, GdkEvent*, NativeControl* c) {
  EndInterruptedDrag(w, c);
  return FALSE;
}

void OnGrabNotify(GtkWidget* w, gboolean unshadowed, NativeControl* c) {
  if (!unshadowed) EndInterruptedDrag(w, c);
}
}  // namespace

NativeControl* CreateSplitter(const ControlDesc& desc) {
  auto* c = NewControl(desc);
  c->inner = c->outer;
  gtk_widget_add_events(c->outer,
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  Connect(c, c->outer, "button-press-event", G_CALLBACK(OnPress));
  Connect(c, c->outer, "motion-notify-event", G_CALLBACK(OnMotion));
  Connect(c, c->outer, "button-release-event", G_CALLBACK(OnRelease));
  Connect(c, c->outer, "grab-broken-event", G_CALLBACK(OnGrabBroken));
  Connect(c, c->outer, "grab-notify", G_CALLBACK(OnGrabNotify));
  return c;
}

}  // namespace ui::gtk
