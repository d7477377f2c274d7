// Splitters: a coloured bar that reports the left button's press, drag and release. While the
// button is held the bar keeps the pointer, so a fast drag past its edge is still reported.
#include "Native.h"

namespace ui::gtk {

namespace {
struct SplitterNative : NativeControl {
  bool dragging = false;  // the mouse is held
};

gboolean OnPress(GtkWidget* w, GdkEventButton* e, SplitterNative* c) {
  if (e->button != GDK_BUTTON_PRIMARY || e->type != GDK_BUTTON_PRESS) return FALSE;
  c->dragging = true;
  gtk_grab_add(w);
  if (c->sink) c->sink->OnNativeMouse(MouseAction::Down, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, SplitterNative* c) {
  if (!c->dragging) return FALSE;
  if (c->sink) c->sink->OnNativeMouse(MouseAction::Move, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

gboolean OnRelease(GtkWidget* w, GdkEventButton* e, SplitterNative* c) {
  if (e->button != GDK_BUTTON_PRIMARY || !c->dragging) return FALSE;
  c->dragging = false;
  gtk_grab_remove(w);
  if (c->sink) c->sink->OnNativeMouse(MouseAction::Up, {int(e->x_root), int(e->y_root)});
  return TRUE;
}

void OnGrabBroken(GtkWidget* w, GdkEvent*, SplitterNative* c) {
  if (!c->dragging) return;
  c->dragging = false;
  gtk_grab_remove(w);
}
}  // namespace

NativeControl* CreateSplitter(const ControlSpec& s) {
  auto* c = NewControl<SplitterNative>(s);
  c->inner = c->outer;
  gtk_widget_add_events(c->outer,
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  Connect(c, c->outer, "button-press-event", G_CALLBACK(OnPress));
  Connect(c, c->outer, "motion-notify-event", G_CALLBACK(OnMotion));
  Connect(c, c->outer, "button-release-event", G_CALLBACK(OnRelease));
  Connect(c, c->outer, "grab-broken-event", G_CALLBACK(OnGrabBroken));
  return c;
}

}  // namespace ui::gtk
