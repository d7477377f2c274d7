// Popup menus: a GtkMenu shown at a screen point, served by a nested loop until it closes.
#include "Native.h"

namespace ui::platform {

using namespace ui::gtk;

namespace {
struct MenuRun {
  int chosen = -1;
  bool done = false;
};

void OnItemActivate(GtkMenuItem* item, MenuRun* run) {
  run->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "autorun-index"));
}

void OnDeactivate(GtkMenuShell*, MenuRun* run) {
  run->done = true;
}
}  // namespace

int TrackPopupMenu(Handle form, const std::vector<MenuItemDesc>& items, Point screen) {
  MenuRun run;
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (std::size_t i = 0; i < items.size(); ++i) {
    GtkWidget* item =
        items[i].separator
            ? gtk_separator_menu_item_new()
            : gtk_menu_item_new_with_mnemonic(
                  GtkMnemonic(ValidUtf8(items[i].caption), items[i].mnemonic).c_str());
    g_object_set_data(G_OBJECT(item), "autorun-index", GINT_TO_POINTER(int(i)));
    if (!items[i].name.empty()) gtk_widget_set_name(item, items[i].name.c_str());
    g_signal_connect(item, "activate", G_CALLBACK(OnItemActivate), &run);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivate), &run);

  GdkWindow* window = form ? gtk_widget_get_window(form->form->outer) : nullptr;
  if (window) {
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    const GdkRectangle at{screen.x - ox, screen.y - oy, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
  }
  // A menu that could not take the pointer and keyboard is never shown and never deactivates.
  if (!gtk_widget_get_visible(menu)) run.done = true;
  while (!run.done) gtk_main_iteration_do(TRUE);
  // The item's "activate" comes right after the menu's "deactivate"; let it arrive.
  while (gtk_events_pending() && run.chosen < 0 && gtk_widget_get_visible(menu))
    gtk_main_iteration_do(FALSE);
  g_signal_handlers_disconnect_matched(menu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* it = children; it; it = it->next)
    g_signal_handlers_disconnect_matched(it->data, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &run);
  g_list_free(children);
  gtk_widget_destroy(menu);
  g_object_unref(menu);
  return run.chosen;
}

}  // namespace ui::platform
