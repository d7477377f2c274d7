// Labels: static text that can be clicked.
#include "Native.h"

namespace ui::gtk {

namespace {
gboolean OnRelease(GtkWidget* w, GdkEventButton* e, NativeControl* c) {
  if (e->button != GDK_BUTTON_PRIMARY) return FALSE;
  // A click counts when the button comes up over the label, as on Windows.
  if (e->x < 0 || e->y < 0 || e->x >= gtk_widget_get_allocated_width(w) ||
      e->y >= gtk_widget_get_allocated_height(w))
    return FALSE;
  if (c->sink) c->sink->OnNativeClick();
  return TRUE;
}
}  // namespace

NativeControl* CreateLabel(const ControlDesc& s) {
  auto* c = NewControl(s);
  GtkWidget* label = gtk_label_new(s.caption.c_str());
  c->inner = c->filler = label;
  gtk_label_set_xalign(GTK_LABEL(label), XAlign(s.alignment));
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  AddCss(label, "&", CssFont(s.font));
  gtk_widget_add_events(c->outer, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  Connect(c, c->outer, "button-release-event", G_CALLBACK(OnRelease));
  gtk_layout_put(GTK_LAYOUT(c->outer), label, 0, 0);
  return c;
}

void SetLabelText(NativeControl* c, const std::string& text) {
  gtk_label_set_text(GTK_LABEL(c->inner), text.c_str());
}

}  // namespace ui::gtk
