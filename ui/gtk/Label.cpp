// Labels: static text that can be clicked. A label that is a link is one to assistive tools too:
// its accessible has the link role and one action, which reports to the layer (as a button's
// does, Button.cpp); it stays out of the focus order.
#include <gtk/gtk-a11y.h>

#include "Native.h"

namespace ui::gtk {

namespace {

struct NativeLabel : NativeControl {
  void Restyle() override;
  void SetText(const std::string& text, int mnemonic) override;
  std::string action;  // what assistive tools call its action, for a link
};

gboolean OnRelease(GtkWidget* w, GdkEventButton* e, NativeControl* c) {
  if (e->button != GDK_BUTTON_PRIMARY) return FALSE;
  // A click counts when the button comes up over the label, as on Windows.
  if (e->x < 0 || e->y < 0 || e->x >= gtk_widget_get_allocated_width(w) ||
      e->y >= gtk_widget_get_allocated_height(w))
    return FALSE;
  if (c->sink) c->sink->OnNativeClick();
  return TRUE;
}

struct LinkAccessible {
  GtkLabelAccessible parent;
};
struct LinkAccessibleClass {
  GtkLabelAccessibleClass parent;
};

void LinkAccessibleAction(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(LinkAccessible, link_accessible, GTK_TYPE_LABEL_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, LinkAccessibleAction))

NativeLabel* LabelOf(AtkAction* action) {
  GtkWidget* w = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  return w ? static_cast<NativeLabel*>(ControlOf(w)) : nullptr;
}

gint NActions(AtkAction*) {
  return 1;
}

gboolean DoAction(AtkAction* action, gint i) {
  NativeLabel* c = LabelOf(action);
  if (i != 0 || !c || !c->sink) return FALSE;
  c->sink->OnNativeAccessibleAction();
  return TRUE;
}

// ATK's name for a link's action, as browsers give it; the localized name is the layer's.
const gchar* ActionName(AtkAction*, gint i) {
  return i == 0 ? "jump" : nullptr;
}

const gchar* LocalizedName(AtkAction* action, gint i) {
  NativeLabel* c = LabelOf(action);
  return i == 0 && c ? c->action.c_str() : nullptr;
}

void LinkAccessibleAction(AtkActionIface* iface) {
  iface->get_n_actions = NActions;
  iface->do_action = DoAction;
  iface->get_name = ActionName;
  iface->get_localized_name = LocalizedName;
}

void LinkInitialize(AtkObject* accessible, gpointer widget) {
  ATK_OBJECT_CLASS(link_accessible_parent_class)->initialize(accessible, widget);
  accessible->role = ATK_ROLE_LINK;
}

void link_accessible_class_init(LinkAccessibleClass* k) {
  ATK_OBJECT_CLASS(k)->initialize = LinkInitialize;
}
void link_accessible_init(LinkAccessible*) {}

// A label whose accessible is the one above.
struct Link {
  GtkLabel parent;
};
struct LinkClass {
  GtkLabelClass parent;
};

G_DEFINE_TYPE(Link, link, GTK_TYPE_LABEL)

void link_class_init(LinkClass* k) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(k), link_accessible_get_type());
}
void link_init(Link*) {}

}  // namespace

NativeControl* CreateLabel(const ControlDesc& desc) {
  auto* c = NewControl<NativeLabel>(desc);
  GtkWidget* label =
      desc.link ? GTK_WIDGET(g_object_new(link_get_type(), nullptr)) : gtk_label_new(nullptr);
  gtk_label_set_text(GTK_LABEL(label), desc.caption.c_str());
  c->inner = c->filler = label;
  if (desc.link) c->action = ValidUtf8(desc.action);
  gtk_label_set_xalign(GTK_LABEL(label), XAlign(desc.look.alignment));
  gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
  c->Restyle();
  gtk_widget_add_events(c->outer, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  Connect(c, c->outer, "button-release-event", G_CALLBACK(OnRelease));
  gtk_layout_put(GTK_LAYOUT(c->outer), label, 0, 0);
  return c;
}

void NativeLabel::Restyle() {
  AddCss(inner, "&", CssFont(font));
}

void NativeLabel::SetText(const std::string& text, int) {
  gtk_label_set_text(GTK_LABEL(inner), text.c_str());
}

}  // namespace ui::gtk
