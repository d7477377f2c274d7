// The bookkeeping every native object shares: the signals that carry it, the handles still live,
// the control a widget belongs to, and the names screen readers read.
#include "Native.h"

#include <gmodule.h>

#include <unordered_set>

namespace ui::gtk {

namespace {
const char* const kControlKey = "autorun-control";
}  // namespace

void Connect(NativeControl* c, gpointer instance, const char* signal, GCallback handler,
             bool after) {
  g_signal_connect_data(instance, signal, handler, c, nullptr,
                        after ? G_CONNECT_AFTER : GConnectFlags{});
  GObject* o = G_OBJECT(instance);
  for (GObject* known : c->connected)
    if (known == o) return;
  c->connected.push_back(o);
  // Remember which control a widget belongs to, for key and focus routing.
  if (GTK_IS_WIDGET(o) && !g_object_get_data(o, kControlKey)) g_object_set_data(o, kControlKey, c);
}

void DisconnectAll(NativeControl* c) {
  for (GObject* o : c->connected) {
    g_signal_handlers_disconnect_matched(o, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, c);
    if (g_object_get_data(o, kControlKey) == c) g_object_set_data(o, kControlKey, nullptr);
  }
  c->connected.clear();
}

namespace {
std::unordered_set<NativeControl*> live;
}

void Register(NativeControl* c) {
  live.insert(c);
}
void Unregister(NativeControl* c) {
  live.erase(c);
}
bool IsLive(NativeControl* c) {
  return live.count(c) != 0;
}

NativeControl* ControlOf(GtkWidget* widget) {
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
    if (auto* c = static_cast<NativeControl*>(g_object_get_data(G_OBJECT(w), kControlKey)))
      return c;
  }
  return nullptr;
}

namespace {
// atk_object_set_accessible_id came with ATK 2.34 (2019): called directly, it would end the menu
// with a symbol lookup error at its first window on the older systems a disc meets, for a name
// that only automation tools read.
void SetAccessibleId(AtkObject* a, const char* id) {
  using Setter = void (*)(AtkObject*, const gchar*);
  static const Setter set = [] {
    gpointer found = nullptr;
    if (GModule* program = g_module_open(nullptr, G_MODULE_BIND_LAZY))
      g_module_symbol(program, "atk_object_set_accessible_id", &found);
    return reinterpret_cast<Setter>(found);
  }();
  if (set) set(a, id);
}

struct Naming {
  GtkWidget* widget;  // referenced until named
  std::string name;   // empty: leave the accessible's own name
  std::string id;
};
std::vector<Naming> namings;

gboolean ApplyNames(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (Naming& n : namings) {
    // Skip widgets destroyed meanwhile: a control out of its window, or a window that has gone.
    const bool alive = GTK_IS_WINDOW(n.widget) ? g_list_find(windows, n.widget) != nullptr
                                               : gtk_widget_get_parent(n.widget) != nullptr;
    if (!alive) {
      g_object_unref(n.widget);
      continue;
    }
    AtkObject* a = gtk_widget_get_accessible(n.widget);
    if (!n.name.empty()) atk_object_set_name(a, n.name.c_str());
    if (!n.id.empty()) SetAccessibleId(a, n.id.c_str());
    g_object_unref(n.widget);
  }
  g_list_free(windows);
  namings.clear();
  return G_SOURCE_REMOVE;
}
}  // namespace

void NameForScreenReaders(GtkWidget* w, const std::string& name, const std::string& id) {
  // Making a widget's accessible object costs start-up time, a tree view's most of all, and
  // nothing reads it before the window is up: name them once the loop is idle.
  if (namings.empty()) g_idle_add_full(G_PRIORITY_LOW, ApplyNames, nullptr, nullptr);
  namings.push_back({GTK_WIDGET(g_object_ref(w)), name, id});
}

}  // namespace ui::gtk
