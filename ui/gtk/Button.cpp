// Buttons: a GtkButton whose caption underlines its Alt letter. The layer handles Alt+letter
// itself, so the caption is markup rather than a GTK mnemonic that would act a second time.
//
// Pressed by an assistive tool (AT-SPI's doAction), a button reports that to the layer instead of
// being clicked inside the tool's call: the layer runs the click once the call has returned, since
// a modal window opened within it would leave the tool without an answer until it closed.
#include <gtk/gtk-a11y.h>

#include "Native.h"

namespace ui::gtk {

namespace {

struct NativeButton : NativeControl {
  void Restyle() override;
  void SetText(const std::string& text, int mnemonic) override;
};
void OnClicked(GtkButton*, NativeControl* c) {
  if (c->sink) c->sink->OnNativeClick();
}

struct ButtonAccessible {
  GtkButtonAccessible parent;
};
struct ButtonAccessibleClass {
  GtkButtonAccessibleClass parent;
};

void ButtonAccessibleAction(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(ButtonAccessible, button_accessible, GTK_TYPE_BUTTON_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ButtonAccessibleAction))

AtkActionIface* parentAction;

gboolean DoAction(AtkAction* action, gint i) {
  if (i != 0) return parentAction->do_action(action, i);
  GtkWidget* w = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  if (!w || !gtk_widget_is_sensitive(w) || !gtk_widget_get_visible(w)) return FALSE;
  NativeControl* c = ControlOf(w);
  if (c && c->sink) c->sink->OnNativeAccessibleAction();
  return TRUE;
}

void ButtonAccessibleAction(AtkActionIface* iface) {
  parentAction = static_cast<AtkActionIface*>(g_type_interface_peek_parent(iface));
  iface->do_action = DoAction;
}

void button_accessible_class_init(ButtonAccessibleClass*) {}
void button_accessible_init(ButtonAccessible*) {}

// A button whose accessible is the one above.
struct Button {
  GtkButton parent;
};
struct ButtonClass {
  GtkButtonClass parent;
};

G_DEFINE_TYPE(Button, button, GTK_TYPE_BUTTON)

void button_class_init(ButtonClass* k) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(k), button_accessible_get_type());
}
void button_init(Button*) {}

}  // namespace

NativeControl* CreateButton(const ControlDesc& desc) {
  auto* c = NewControl<NativeButton>(desc);
  GtkWidget* button = GTK_WIDGET(g_object_new(button_get_type(), nullptr));
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_container_add(GTK_CONTAINER(button), label);
  c->inner = c->filler = button;
  gtk_widget_set_can_focus(button, TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), "autorun-button");
  c->Restyle();
  c->SetText(desc.caption, desc.mnemonic);
  Connect(c, button, "clicked", G_CALLBACK(OnClicked));
  gtk_layout_put(GTK_LAYOUT(c->outer), button, 0, 0);
  return c;
}

void NativeButton::Restyle() {
  AddCss(inner, "& label", CssFont(font));
}

void NativeButton::SetText(const std::string& text, int mnemonic) {
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(inner));
  gtk_label_set_markup(GTK_LABEL(label), MarkupWithMnemonic(text, mnemonic).c_str());
}

}  // namespace ui::gtk
