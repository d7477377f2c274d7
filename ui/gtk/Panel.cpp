// Panels: a client area for child controls, an optional raised bevel and a caption.
#include "Native.h"

namespace ui::gtk {

namespace {
struct NativePanel : NativeControl {
  void Restyle() override;
  void SetText(const std::string& text, int mnemonic) override;
  GtkWidget* caption = nullptr;  // a label under the children
};

}  // namespace

NativeControl* CreatePanel(const ControlDesc& desc) {
  auto* c = NewControl<NativePanel>(desc);
  c->client = c->outer;
  c->inner = c->outer;
  // The caption lies under the children, centred in the whole panel.
  GtkWidget* label = gtk_label_new(nullptr);
  c->caption = c->filler = label;
  gtk_label_set_xalign(GTK_LABEL(label), XAlign(desc.look.alignment));
  gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
  gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  c->Restyle();
  gtk_layout_put(GTK_LAYOUT(c->outer), label, 0, 0);
  c->SetText(desc.caption, -1);
  return c;
}

void NativePanel::Restyle() {
  AddCss(caption, "&", CssFont(font));
}

void NativePanel::SetText(const std::string& text, int) {
  gtk_label_set_text(GTK_LABEL(caption), text.c_str());
  NameForScreenReaders(outer, text, {});
}

}  // namespace ui::gtk
