// List boxes: a one-column tree view without header, single selection, its rows kept in the
// locale's collation. Each row's collation key is kept beside the store, so that adding an entry
// costs one binary search of plain byte comparisons.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Native.h"

namespace ui::gtk {

namespace {

// Where a list entry sorts: its collation keys without and with case and accents, then the order
// of adding. Most entries have no accents to tell apart: then the second key is the first one and
// is not kept. The keys are GLib's, freed with the row.
struct RowKey {
  gchar* primary;
  gchar* secondary;  // nullptr: the same as primary
  std::uint64_t serial;
  RowKey(gchar* p, gchar* s, std::uint64_t n) : primary(p), secondary(s), serial(n) {}
  RowKey(const RowKey&) = delete;
  RowKey& operator=(const RowKey&) = delete;
  ~RowKey() {
    g_free(primary);
    g_free(secondary);
  }
};

void DeleteRowKey(gpointer key) {
  delete static_cast<RowKey*>(key);
}

struct ListBoxNative : NativeControl {
  GtkListStore* store = nullptr;
  // One RowKey per row, in row order; a sequence finds a new row's place and index in
  // logarithmic time.
  GSequence* collationKeys = g_sequence_new(DeleteRowKey);
  std::uint64_t keySerial = 0;
  // Entries are being added while the tree view shows no store (the store is referenced).
  bool storeDetached = false;

  ~ListBoxNative() override {
    g_sequence_free(collationKeys);
    if (storeDetached) g_object_unref(store);
  }
};

ListBoxNative* ListOf(Handle h) {
  return static_cast<ListBoxNative*>(h);
}

// A double click on an entry. GDK calls two presses a double click only when nothing was pressed
// in between, unlike the tree view's own row activation, which would count a press on the list,
// one on a button and another on the list as a double click too. The Enter key reaches the layer
// as a key and is not reported here.
gboolean OnListPress(GtkWidget* w, GdkEventButton* e, NativeControl* c) {
  if (e->type != GDK_2BUTTON_PRESS || e->button != GDK_BUTTON_PRIMARY) return FALSE;
  GtkTreeView* tv = GTK_TREE_VIEW(w);
  if (e->window != gtk_tree_view_get_bin_window(tv)) return FALSE;
  GtkTreePath* path = nullptr;
  if (!gtk_tree_view_get_path_at_pos(tv, int(e->x), int(e->y), &path, nullptr, nullptr, nullptr))
    return FALSE;
  gtk_tree_path_free(path);
  if (c->sink) c->sink->OnNativeDblClick();
  return TRUE;
}

// A disabled form's list does not scroll either.
gboolean OnListScroll(GtkWidget*, GdkEvent*, NativeControl* c) {
  return !c->form->enabled;
}

std::string RowText(GtkTreeModel* m, int row) {
  GtkTreeIter it;
  if (!gtk_tree_model_iter_nth_child(m, &it, nullptr, row)) return {};
  gchar* t = nullptr;
  gtk_tree_model_get(m, &it, 0, &t, -1);
  std::string s = t ? t : "";
  g_free(t);
  return s;
}

// Typing a character moves to the next entry that begins with it, as Windows list boxes do.
gboolean OnListKey(GtkWidget*, GdkEventKey* e, NativeControl* control) {
  ListBoxNative* c = ListOf(control);
  if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  const gunichar typed = gdk_keyval_to_unicode(e->keyval);
  if (!typed || !g_unichar_isgraph(typed)) return FALSE;
  const int n = g_sequence_get_length(c->collationKeys);
  if (n == 0) return TRUE;
  const gunichar wanted = g_unichar_tolower(typed);
  const int from = platform::ListGetSelected(c);
  GtkTreeModel* m = GTK_TREE_MODEL(c->store);
  for (int step = 1; step <= n; ++step) {
    const int row = (from + step + n) % n;
    const std::string text = RowText(m, row);
    if (!text.empty() && g_utf8_validate(text.c_str(), -1, nullptr) &&
        g_unichar_tolower(g_utf8_get_char(text.c_str())) == wanted) {
      platform::ListSetSelected(c, row);
      break;
    }
  }
  return TRUE;
}

gint CompareRows(gconstpointer a, gconstpointer b, gpointer) {
  const auto* x = static_cast<const RowKey*>(a);
  const auto* y = static_cast<const RowKey*>(b);
  if (int c = std::strcmp(x->primary, y->primary)) return c;
  if (int c = std::strcmp(x->secondary ? x->secondary : x->primary,
                          y->secondary ? y->secondary : y->primary))
    return c;
  return x->serial < y->serial ? -1 : x->serial > y->serial ? 1 : 0;
}

// A tree view showing the store updates its rows after every addition; a run of additions (a
// whole catalogue) goes faster into a store that no view shows, as long as nothing is selected
// that the view would have to keep. The view gets the store back before anything asks about the
// selection, and otherwise as soon as the run is over, before any input or drawing.
void AttachStore(ListBoxNative* c);

gboolean AttachLater(gpointer data) {
  auto* c = static_cast<ListBoxNative*>(data);
  if (IsLive(c)) AttachStore(c);
  return G_SOURCE_REMOVE;
}

void DetachStore(ListBoxNative* c) {
  if (c->storeDetached) return;
  GtkTreeView* tv = GTK_TREE_VIEW(c->inner);
  if (gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(tv)) > 0) return;
  g_object_ref(c->store);
  gtk_tree_view_set_model(tv, nullptr);
  c->storeDetached = true;
  g_idle_add_full(G_PRIORITY_HIGH, AttachLater, c, nullptr);
}

void AttachStore(ListBoxNative* c) {
  if (!c->storeDetached) return;
  c->storeDetached = false;
  gtk_tree_view_set_model(GTK_TREE_VIEW(c->inner), GTK_TREE_MODEL(c->store));
  g_object_unref(c->store);
}

}  // namespace

NativeControl* CreateListBox(const ControlDesc& s) {
  auto* c = NewControl<ListBoxNative>(s);
  c->store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(c->store));
  g_object_unref(c->store);  // the view holds it
  // Entries wider than the list are cut short with an ellipsis rather than widening it: a list
  // as wide as a name of thousands of characters would exceed what X allows a window.
  PutInScroller(c, view, GTK_POLICY_EXTERNAL, GTK_POLICY_AUTOMATIC, s.border);
  GtkTreeView* tv = GTK_TREE_VIEW(view);
  gtk_tree_view_set_headers_visible(tv, FALSE);
  gtk_tree_view_set_enable_search(tv, FALSE);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tv), GTK_SELECTION_SINGLE);
  GtkCellRenderer* r = gtk_cell_renderer_text_new();
  g_object_set(r, "ypad", 0, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  gtk_tree_view_insert_column_with_attributes(tv, -1, s.name.c_str(), r, "text", 0, nullptr);
  gtk_widget_set_can_focus(view, TRUE);
  NameForScreenReaders(view, s.name, {});
  std::string css = CssFont(s.font);
  if (auto bg = CssColor(s.color); !bg.empty()) css += " background-color: " + bg + ";";
  AddCss(view, "&:not(:selected)", css);
  Connect(c, view, "button-press-event", G_CALLBACK(OnListPress));
  Connect(c, view, "scroll-event", G_CALLBACK(OnListScroll));
  Connect(c, view, "key-press-event", G_CALLBACK(OnListKey));
  return c;
}

}  // namespace ui::gtk

namespace ui::platform {

int ListAdd(Handle h, const std::string& text) {
  gtk::ListBoxNative* list = gtk::ListOf(h);
  // GTK takes UTF-8 only; the layer hands over UTF-8, and anything else is made valid. Text in
  // ASCII, most catalogues' names, is valid, and its case folding is ASCII's.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  gchar* valid = ascii ? g_strdup(text.c_str())
                       : g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  // Compared first without case and accents, then with them: glibc's C and C.UTF-8 locales
  // would otherwise put every capital before every small letter and every accented initial after
  // z, where a list box orders words as a dictionary does.
  // Collating works on four bytes a character and more: names are ordered by what the list
  // shows of them, and names longer than that by their place in the file after their equals.
  const std::string shown = ui::gtk::ShownLine(valid);
  gchar* folded = ascii ? g_ascii_strdown(shown.c_str(), -1) : g_utf8_casefold(shown.c_str(), -1);
  std::string base;
  if (!ascii) {
    gchar* decomposed = g_utf8_normalize(folded, -1, G_NORMALIZE_NFD);
    for (const char* p = decomposed; p && *p; p = g_utf8_next_char(p))
      if (g_unichar_combining_class(g_utf8_get_char(p)) == 0)
        base.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    g_free(decomposed);
  }
  const bool accents = !ascii && base != folded;
  gchar* primary = g_utf8_collate_key(accents ? base.c_str() : folded, -1);
  gchar* secondary = accents ? g_utf8_collate_key(folded, -1) : nullptr;
  // The serial puts an entry after those that collate equal, as a sorted Windows list box does.
  auto* key = new ui::gtk::RowKey(primary, secondary, ++list->keySerial);
  g_free(folded);
  // Catalogues mostly come in order: an entry that sorts after the last one goes straight to the
  // end, after one comparison rather than a search.
  GSequence* keys = list->collationKeys;
  GSequenceIter* end = g_sequence_get_end_iter(keys);
  const bool last =
      g_sequence_iter_is_begin(end) ||
      ui::gtk::CompareRows(g_sequence_get(g_sequence_iter_prev(end)), key, nullptr) < 0;
  GSequenceIter* at = last ? g_sequence_append(keys, key)
                           : g_sequence_insert_sorted(keys, key, ui::gtk::CompareRows, nullptr);
  const int index = g_sequence_iter_get_position(at);
  ui::gtk::DetachStore(list);
  gtk_list_store_insert_with_values(list->store, nullptr, last ? -1 : index, 0, shown.c_str(), -1);
  g_free(valid);
  return index;
}

void ListClear(Handle h) {
  gtk::ListBoxNative* list = gtk::ListOf(h);
  gtk_list_store_clear(list->store);
  g_sequence_remove_range(g_sequence_get_begin_iter(list->collationKeys),
                          g_sequence_get_end_iter(list->collationKeys));
}

int ListGetSelected(Handle h) {
  gtk::ListBoxNative* list = gtk::ListOf(h);
  ui::gtk::AttachStore(list);
  GtkTreeModel* m = nullptr;
  GtkTreeIter it;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list->inner)), &m,
                                       &it))
    return -1;
  GtkTreePath* p = gtk_tree_model_get_path(m, &it);
  const int index = gtk_tree_path_get_indices(p)[0];
  gtk_tree_path_free(p);
  return index;
}

void ListSetSelected(Handle h, int index) {
  gtk::ListBoxNative* list = gtk::ListOf(h);
  ui::gtk::AttachStore(list);
  GtkTreeView* tv = GTK_TREE_VIEW(list->inner);
  GtkTreeSelection* sel = gtk_tree_view_get_selection(tv);
  if (index < 0 || index >= g_sequence_get_length(list->collationKeys)) {
    gtk_tree_selection_unselect_all(sel);
    return;
  }
  GtkTreePath* p = gtk_tree_path_new_from_indices(index, -1);
  gtk_tree_view_set_cursor(tv, p, nullptr, FALSE);
  gtk_tree_selection_select_path(sel, p);
  gtk_tree_path_free(p);
}

}  // namespace ui::platform
