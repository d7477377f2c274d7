// Buttons: a GtkButton whose caption underlines its Alt letter. The layer handles Alt+letter
// itself, so the caption is markup rather than a GTK mnemonic that would act a second time.
#include "Native.h"

namespace ui::gtk {

namespace {
void OnClicked(GtkButton*, NativeControl* c) {
  if (c->sink) c->sink->OnNativeClick();
}
}  // namespace

NativeControl* CreateButton(const ControlDesc& s) {
  auto* c = NewControl(s);
  GtkWidget* button = gtk_button_new();
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_container_add(GTK_CONTAINER(button), label);
  c->inner = c->filler = button;
  gtk_widget_set_can_focus(button, TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), "autorun-button");
  AddCss(button, "& label", CssFont(s.font));
  SetButtonText(c, s.caption, s.mnemonic);
  Connect(c, button, "clicked", G_CALLBACK(OnClicked));
  gtk_layout_put(GTK_LAYOUT(c->outer), button, 0, 0);
  return c;
}

void SetButtonText(NativeControl* c, const std::string& text, int mnemonic) {
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(c->inner));
  gtk_label_set_markup(GTK_LABEL(label), MarkupWithMnemonic(text, mnemonic).c_str());
}

}  // namespace ui::gtk
