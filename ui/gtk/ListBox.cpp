// List boxes: a one-column tree view without header, single selection, its rows kept in the
// locale's collation: each row's collation key is kept, in row order, and a new entry goes after
// those whose keys do not sort after its own.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "Native.h"

namespace ui::gtk {

namespace {

// Where a list entry sorts: its collation keys without and with case and accents, in one
// string: the first key, a NUL, a flag byte, and the second key when the flag is 1. Most entries
// have no accents to tell apart: then the second key is the first one and is not kept.
using RowKey = std::string;

const char* SecondaryOf(const char* k) {
  const char* flag = k + std::strlen(k) + 1;
  return *flag ? flag + 1 : k;
}

bool SortsBefore(const RowKey& x, const RowKey& y) {
  if (int c = std::strcmp(x.c_str(), y.c_str())) return c < 0;
  return std::strcmp(SecondaryOf(x.c_str()), SecondaryOf(y.c_str())) < 0;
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
RowKey KeyOf(const std::string& shown) {
  // Compared first without case and accents, then with them: glibc's C and C.UTF-8 locales
  // would otherwise put every capital before every small letter and every accented initial after
  // z, where a list box orders words as a dictionary does. Text in ASCII has no accents, and its
  // case folding is ASCII's.
  const bool ascii = IsAscii(shown);
  RowKey block;
  if (ascii) {
    std::string folded = shown;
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
  return block;
}

struct NativeListBox : NativeControl {
  void Restyle() override;
  GtkListStore* store = nullptr;
  std::vector<RowKey> keys;  // one a row, in row order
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
  const auto n = static_cast<int>(c->keys.size());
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

}  // namespace

NativeControl* CreateListBox(const ControlDesc& desc) {
  auto* c = NewControl<NativeListBox>(desc);
  c->store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(c->store));
  g_object_unref(c->store);  // the view holds it
  GtkTreeView* tv = GTK_TREE_VIEW(view);
  gtk_tree_view_set_headers_visible(tv, FALSE);
  gtk_tree_view_set_enable_search(tv, FALSE);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(tv), GTK_SELECTION_SINGLE);
  GtkCellRenderer* r = gtk_cell_renderer_text_new();
  g_object_set(r, "ypad", 0, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  gtk_tree_view_insert_column_with_attributes(tv, -1, desc.name.c_str(), r, "text", 0, nullptr);
  // Into its scrolled window once set up: hiding the headers of a view in one costs as much as
  // making the view. Entries wider than the list are cut short with an ellipsis rather than
  // widening it: a list as wide as a name of thousands of characters would exceed what X allows
  // a window.
  PutInScroller(c, view, GTK_POLICY_EXTERNAL, GTK_POLICY_AUTOMATIC, desc.border);
  gtk_widget_set_can_focus(view, TRUE);
  NameForScreenReaders(view, desc.name, {});
  c->Restyle();
  Connect(c, view, "button-press-event", G_CALLBACK(OnListPress));
  Connect(c, view, "scroll-event", G_CALLBACK(OnListScroll));
  Connect(c, view, "key-press-event", G_CALLBACK(OnListKey));
  return c;
}

void NativeListBox::Restyle() {
  std::string css = CssFont(font);
  if (auto bg = CssColor(look.color); !bg.empty()) css += " background-color: " + bg + ";";
  AddCss(inner, "&:not(:selected)", css);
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
  ui::gtk::RowKey key = ui::gtk::KeyOf(shown);
  // After the entries that collate equal, as in a sorted Windows list box.
  const auto at = std::upper_bound(list->keys.begin(), list->keys.end(), key, ui::gtk::SortsBefore);
  const auto index = static_cast<int>(at - list->keys.begin());
  list->keys.insert(at, std::move(key));
  gtk_list_store_insert_with_values(list->store, nullptr, index, 0, shown.c_str(), -1);
  return index;
}

void ListClear(Handle h) {
  gtk::NativeListBox* list = gtk::ListOf(h);
  gtk_list_store_clear(list->store);
  list->keys.clear();
}

int ListGetSelected(Handle h) {
  gtk::NativeListBox* list = gtk::ListOf(h);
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
  GtkTreeView* tv = GTK_TREE_VIEW(list->inner);
  GtkTreeSelection* sel = gtk_tree_view_get_selection(tv);
  if (index < 0 || index >= static_cast<int>(list->keys.size())) {
    gtk_tree_selection_unselect_all(sel);
    return;
  }
  GtkTreePath* p = gtk_tree_path_new_from_indices(index, -1);
  gtk_tree_view_set_cursor(tv, p, nullptr, FALSE);
  gtk_tree_selection_select_path(sel, p);
  gtk_tree_path_free(p);
}

}  // namespace ui::platform
