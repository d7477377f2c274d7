// Panels: a client area for child controls, an optional raised bevel and a caption.
#include "Native.h"

namespace ui::gtk {

namespace {
struct NativePanel : NativeControl {
  GtkWidget* caption = nullptr;  // a label under the children
};

}  // namespace

NativeControl* CreatePanel(const ControlDesc& s) {
  auto* c = NewControl<NativePanel>(s);
  c->client = c->outer;
  c->inner = c->outer;
  // The caption lies under the children, centred in the whole panel.
  GtkWidget* label = gtk_label_new(nullptr);
  c->caption = c->filler = label;
  gtk_label_set_xalign(GTK_LABEL(label), XAlign(s.alignment));
  gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  StylePanel(c);
  gtk_layout_put(GTK_LAYOUT(c->outer), label, 0, 0);
  SetPanelText(c, s.caption);
  return c;
}

void StylePanel(NativeControl* c) {
  AddCss(static_cast<NativePanel*>(c)->caption, "&", CssFont(c->font));
}

void SetPanelText(NativeControl* c, const std::string& text) {
  gtk_label_set_text(GTK_LABEL(static_cast<NativePanel*>(c)->caption), text.c_str());
  NameForScreenReaders(c->outer, text, {});
}

}  // namespace ui::gtk
