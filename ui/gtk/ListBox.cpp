// List boxes: a one-column tree view without header, single selection, its rows kept in the
// locale's collation. Adding an entry costs one comparison of collation keys when it sorts after
// the others, as the entries of most catalogues do, and a binary search of them otherwise.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "Native.h"

namespace ui::gtk {

namespace {

// Where a list entry sorts: its collation keys without and with case and accents, in one block
// of GLib's memory: the first key, a flag byte, and the second key when the flag is 1. Most
// entries have no accents to tell apart: then the second key is the first one and is not kept.
using RowKey = char;

const char* SecondaryOf(const RowKey* k) {
  const char* flag = k + std::strlen(k) + 1;
  return *flag ? flag + 1 : k;
}

int CompareKeys(const RowKey* x, const RowKey* y) {
  if (int c = std::strcmp(x, y)) return c;
  return std::strcmp(SecondaryOf(x), SecondaryOf(y));
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Appends the collation key of UTF-8 text and a NUL: the locale's collation of the text's wide
// characters in compatibility-composed form, each element of the result as UTF-8. That is what
// g_utf8_collate_key gives with glibc, here without normalizing text in ASCII, most catalogues'
// names, which is its own normal form.
void AppendCollationKey(std::string& out, const char* utf8, bool ascii) {
  static std::wstring wide, weights;
  wide.clear();
  if (ascii) {
    for (const char* p = utf8; *p; ++p) wide += static_cast<wchar_t>(*p);
  } else {
    gchar* normal = g_utf8_normalize(utf8, -1, G_NORMALIZE_ALL_COMPOSE);
    for (const char* p = normal; p && *p; p = g_utf8_next_char(p))
      wide += static_cast<wchar_t>(g_utf8_get_char(p));
    g_free(normal);
  }
  const std::size_t length = std::wcsxfrm(nullptr, wide.c_str(), 0);
  weights.resize(length + 1);
  std::wcsxfrm(weights.data(), wide.c_str(), length + 1);
  for (std::size_t i = 0; i < length; ++i) {
    char buf[6];
    out.append(buf,
               static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(weights[i]), buf)));
  }
  out += '\0';
}

// The key of an entry as the list shows it.
RowKey* KeyOf(const std::string& shown) {
  // Compared first without case and accents, then with them: glibc's C and C.UTF-8 locales
  // would otherwise put every capital before every small letter and every accented initial after
  // z, where a list box orders words as a dictionary does. Text in ASCII has no accents, and its
  // case folding is ASCII's.
  const bool ascii = IsAscii(shown);
  static std::string block;
  block.clear();
  if (ascii) {
    static std::string folded;  // kept for its room, as `block`
    folded = shown;
    for (char& ch : folded) ch = g_ascii_tolower(ch);
    AppendCollationKey(block, folded.c_str(), true);
    block += '\0';
  } else {
    gchar* folded = g_utf8_casefold(shown.c_str(), -1);
    std::string base;
    gchar* decomposed = g_utf8_normalize(folded, -1, G_NORMALIZE_NFD);
    for (const char* p = decomposed; p && *p; p = g_utf8_next_char(p))
      if (g_unichar_combining_class(g_utf8_get_char(p)) == 0)
        base.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    g_free(decomposed);
    const bool accents = base != folded;
    AppendCollationKey(block, accents ? base.c_str() : folded, false);
    block += accents ? '\1' : '\0';
    if (accents) AppendCollationKey(block, folded, false);
    g_free(folded);
  }
  auto* key = static_cast<RowKey*>(g_malloc(block.size()));
  std::memcpy(key, block.data(), block.size());
  return key;
}

struct NativeListBox : NativeControl {
  GtkListStore* store = nullptr;
  int rows = 0;
  // While the entries came in order, only the last one's key is kept: a catalogue of thousands
  // of names would otherwise keep thousands of keys it never needs. The first entry out of order
  // makes the keys of every row, and from then on they are kept, one a row in row order, in a
  // sequence that finds a new row's place and index in logarithmic time.
  RowKey* lastKey = nullptr;
  GSequence* collationKeys = nullptr;
  // Entries are being added while the tree view shows no store (the store is referenced).
  bool storeDetached = false;

  ~NativeListBox() override {
    g_free(lastKey);
    if (collationKeys) g_sequence_free(collationKeys);
    if (storeDetached) g_object_unref(store);
  }
};

NativeListBox* ListOf(Handle h) {
  return static_cast<NativeListBox*>(h);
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
  NativeListBox* c = ListOf(control);
  if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  const gunichar typed = gdk_keyval_to_unicode(e->keyval);
  if (!typed || !g_unichar_isgraph(typed)) return FALSE;
  const int n = c->rows;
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

// An entry goes after those that collate equal, as in a sorted Windows list box.
gint CompareRows(gconstpointer a, gconstpointer b, gpointer added) {
  if (int c = CompareKeys(static_cast<const RowKey*>(a), static_cast<const RowKey*>(b))) return c;
  return a == added ? 1 : b == added ? -1 : 0;
}

// The keys of every row, once the entries no longer come in order.
void KeepAllKeys(NativeListBox* c) {
  c->collationKeys = g_sequence_new(g_free);
  GtkTreeModel* m = GTK_TREE_MODEL(c->store);
  GtkTreeIter it;
  for (bool more = gtk_tree_model_get_iter_first(m, &it); more;
       more = gtk_tree_model_iter_next(m, &it)) {
    gchar* t = nullptr;
    gtk_tree_model_get(m, &it, 0, &t, -1);
    g_sequence_append(c->collationKeys, KeyOf(t ? t : ""));
    g_free(t);
  }
  g_free(c->lastKey);
  c->lastKey = nullptr;
}

// A tree view showing the store updates its rows after every addition; a run of additions (a
// whole catalogue) goes faster into a store that no view shows, as long as nothing is selected
// that the view would have to keep. The view gets the store back before anything asks about the
// selection, and otherwise as soon as the run is over, before any input or drawing.
void AttachStore(NativeListBox* c);

gboolean AttachLater(gpointer data) {
  auto* c = static_cast<NativeListBox*>(data);
  if (IsLive(c)) AttachStore(c);
  return G_SOURCE_REMOVE;
}

void DetachStore(NativeListBox* c) {
  if (c->storeDetached) return;
  GtkTreeView* tv = GTK_TREE_VIEW(c->inner);
  if (gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(tv)) > 0) return;
  g_object_ref(c->store);
  gtk_tree_view_set_model(tv, nullptr);
  c->storeDetached = true;
  g_idle_add_full(G_PRIORITY_HIGH, AttachLater, c, nullptr);
}

void AttachStore(NativeListBox* c) {
  if (!c->storeDetached) return;
  c->storeDetached = false;
  gtk_tree_view_set_model(GTK_TREE_VIEW(c->inner), GTK_TREE_MODEL(c->store));
  g_object_unref(c->store);
}

}  // namespace

NativeControl* CreateListBox(const ControlDesc& s) {
  auto* c = NewControl<NativeListBox>(s);
  c->store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(c->store));
  g_object_unref(c->store);  // the view holds it
  GtkTreeView* tv = GTK_TREE_VIEW(view);
  gtk_tree_view_set_headers_visible(tv, FALSE);
  gtk_tree_view_set_enable_search(tv, FALSE);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tv), GTK_SELECTION_SINGLE);
  GtkCellRenderer* r = gtk_cell_renderer_text_new();
  g_object_set(r, "ypad", 0, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  gtk_tree_view_insert_column_with_attributes(tv, -1, s.name.c_str(), r, "text", 0, nullptr);
  // Into its scrolled window once set up: hiding the headers of a view in one costs as much as
  // making the view. Entries wider than the list are cut short with an ellipsis rather than
  // widening it: a list as wide as a name of thousands of characters would exceed what X allows
  // a window.
  PutInScroller(c, view, GTK_POLICY_EXTERNAL, GTK_POLICY_AUTOMATIC, s.border);
  gtk_widget_set_can_focus(view, TRUE);
  NameForScreenReaders(view, s.name, {});
  StyleListBox(c);
  Connect(c, view, "button-press-event", G_CALLBACK(OnListPress));
  Connect(c, view, "scroll-event", G_CALLBACK(OnListScroll));
  Connect(c, view, "key-press-event", G_CALLBACK(OnListKey));
  return c;
}

void StyleListBox(NativeControl* c) {
  std::string css = CssFont(c->font);
  if (auto bg = CssColor(c->color); !bg.empty()) css += " background-color: " + bg + ";";
  AddCss(c->inner, "&:not(:selected)", css);
}

}  // namespace ui::gtk

namespace ui::platform {

int ListAdd(Handle h, const std::string& text) {
  gtk::NativeListBox* list = gtk::ListOf(h);
  // GTK takes UTF-8 only; the layer hands over UTF-8 (a long name cut as it is shown), and
  // anything else is made valid. Collating works on four bytes a character and more: names are
  // ordered by what the list shows of them, and names longer than that by their place in the
  // file after their equals.
  const std::string shown = ui::gtk::IsAscii(text) ? text : ui::gtk::ValidUtf8(text);
  ui::gtk::RowKey* key = ui::gtk::KeyOf(shown);
  int index = list->rows;
  if (!list->collationKeys) {
    if (list->rows == 0 || ui::gtk::CompareKeys(list->lastKey, key) <= 0) {
      g_free(list->lastKey);
      list->lastKey = key;
    } else {
      ui::gtk::KeepAllKeys(list);
    }
  }
  if (GSequence* keys = list->collationKeys) {
    GSequenceIter* end = g_sequence_get_end_iter(keys);
    const bool last =
        g_sequence_iter_is_begin(end) ||
        ui::gtk::CompareKeys(
            static_cast<const ui::gtk::RowKey*>(g_sequence_get(g_sequence_iter_prev(end))), key) <=
            0;
    GSequenceIter* at = last ? g_sequence_append(keys, key)
                             : g_sequence_insert_sorted(keys, key, ui::gtk::CompareRows, key);
    index = g_sequence_iter_get_position(at);
  }
  ui::gtk::DetachStore(list);
  gtk_list_store_insert_with_values(list->store, nullptr, index == list->rows ? -1 : index, 0,
                                    shown.c_str(), -1);
  ++list->rows;
  return index;
}

void ListClear(Handle h) {
  gtk::NativeListBox* list = gtk::ListOf(h);
  gtk_list_store_clear(list->store);
  list->rows = 0;
  g_free(list->lastKey);
  list->lastKey = nullptr;
  if (list->collationKeys) g_sequence_free(list->collationKeys);
  list->collationKeys = nullptr;
}

int ListGetSelected(Handle h) {
  gtk::NativeListBox* list = gtk::ListOf(h);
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
  gtk::NativeListBox* list = gtk::ListOf(h);
  ui::gtk::AttachStore(list);
  GtkTreeView* tv = GTK_TREE_VIEW(list->inner);
  GtkTreeSelection* sel = gtk_tree_view_get_selection(tv);
  if (index < 0 || index >= list->rows) {
    gtk_tree_selection_unselect_all(sel);
    return;
  }
  GtkTreePath* p = gtk_tree_path_new_from_indices(index, -1);
  gtk_tree_view_set_cursor(tv, p, nullptr, FALSE);
  gtk_tree_selection_select_path(sel, p);
  gtk_tree_path_free(p);
}

}  // namespace ui::platform
