/* The start-up benchmark's baseline: the menu's main window written directly against GTK 3, with
 * no component layer in between. Same window size and title, the header label, the list of the
 * catalogue's names in the list's colours and font with the first one selected, the three buttons
 * and the two footer labels, at the design's places.
 *
 *   baseline [FOLDER]   reads FOLDER/info.txt (default: the current folder)
 *
 * The names are added the fastest way GTK offers for a sorted list: read whole, sorted once by
 * their collation keys, appended to a store that no view shows yet. The catalogue's bytes are
 * taken as Latin-1, which is Windows-1252 but for 0x80-0x9F (shown here as '?'). */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
  char* key;
  char* text;
} Row;

static int CompareRows(const void* a, const void* b) {
  return strcmp(((const Row*)a)->key, ((const Row*)b)->key);
}

/* One line of the catalogue as UTF-8, without CR. */
static char* Utf8Line(const char* p, const char* end) {
  char* out = g_malloc((size_t)(end - p) * 2 + 1);
  char* o = out;
  for (; p < end; ++p) {
    const unsigned char c = (unsigned char)*p;
    if (c == '\r') continue;
    if (c < 0x80) {
      *o++ = (char)c;
    } else if (c < 0xA0) {
      *o++ = '?';
    } else {
      *o++ = (char)(0xC0 | (c >> 6));
      *o++ = (char)(0x80 | (c & 0x3F));
    }
  }
  *o = '\0';
  return out;
}

static gboolean IsFin(const char* line) {
  return g_ascii_strcasecmp(line, "FIN") == 0;
}

/* Reads the title and the names: line 1, then the first line of every four-line record. */
static char* ReadCatalogue(const char* folder, GArray* rows) {
  char* path = g_build_filename(folder, "info.txt", NULL);
  char* data = NULL;
  gsize size = 0;
  if (!g_file_get_contents(path, &data, &size, NULL)) {
    g_printerr("baseline: cannot read %s\n", path);
    exit(1);
  }
  g_free(path);
  const char* p = data;
  const char* end = data + size;
  char* title = NULL;
  for (int n = 0; p < end; ++n) {
    const char* lf = memchr(p, '\n', (size_t)(end - p));
    const char* stop = lf ? lf : end;
    if (n == 0) {
      title = Utf8Line(p, stop);
    } else if (n % 4 == 1) {
      Row r = {NULL, Utf8Line(p, stop)};
      r.key = g_utf8_collate_key(r.text, -1);
      g_array_append_val(rows, r);
    } else if (n % 4 == 0) {
      char* separator = Utf8Line(p, stop);
      const gboolean fin = IsFin(separator);
      g_free(separator);
      if (fin) break;
    }
    p = stop + 1;
  }
  g_free(data);
  return title;
}

static GtkWidget* Label(const char* name, const char* text, float xalign) {
  GtkWidget* l = gtk_label_new(text);
  gtk_widget_set_name(l, name);
  gtk_label_set_xalign(GTK_LABEL(l), xalign);
  return l;
}

static GtkWidget* Button(const char* text) {
  GtkWidget* b = gtk_button_new_with_mnemonic(text);
  gtk_style_context_add_class(gtk_widget_get_style_context(b), "small");
  gtk_widget_set_size_request(b, 79, 26);
  return b;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GArray* rows = g_array_new(FALSE, FALSE, sizeof(Row));
  char* title = ReadCatalogue(argc > 1 ? argv[1] : ".", rows);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(
      css,
      "window { font-family: \"MS Sans Serif\", \"Arial\", sans-serif; font-size: 11px; }\n"
      "treeview:not(:selected) { font-family: \"Arial\", sans-serif; font-size: 13px;"
      " font-weight: bold; color: #800000; background-color: #FFFFE1; }\n"
      ".small { min-height: 0; min-width: 0; padding: 0 4px; }\n"
      "#web { color: #0000FF; }\n",
      -1, NULL);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  char* caption = g_strconcat("CD/DVD: ", title ? title : "", NULL);
  gtk_window_set_title(GTK_WINDOW(w), caption);
  gtk_window_set_default_size(GTK_WINDOW(w), 539, 397);
  gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(w), fixed);

  GtkWidget* header = Label("header", "Contenido del CD/DVD", 0.5f);
  gtk_widget_set_size_request(header, 539, 19);
  gtk_fixed_put(GTK_FIXED(fixed), header, 0, 0);

  g_array_sort(rows, CompareRows);
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  for (guint i = 0; i < rows->len; ++i) {
    Row* r = &g_array_index(rows, Row, i);
    gtk_list_store_insert_with_values(store, NULL, -1, 0, r->text, -1);
    g_free(r->key);
    g_free(r->text);
  }
  g_array_free(rows, TRUE);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
  GtkCellRenderer* r = gtk_cell_renderer_text_new();
  g_object_set(r, "ypad", 0, "ellipsize", PANGO_ELLIPSIZE_END, NULL);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Lista", r, "text", 0, NULL);
  GtkWidget* scroller = gtk_scrolled_window_new(NULL, NULL);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_widget_set_size_request(scroller, 452, 355);
  gtk_fixed_put(GTK_FIXED(fixed), scroller, 0, 19);
  GtkTreePath* first = gtk_tree_path_new_first();
  gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), first, NULL, FALSE);
  gtk_tree_path_free(first);

  gtk_fixed_put(GTK_FIXED(fixed), Button("_Instalar"), 460, 23);
  gtk_fixed_put(GTK_FIXED(fixed), Button("I_nformación"), 460, 48);
  gtk_fixed_put(GTK_FIXED(fixed), Button("_Cerrar"), 460, 73);

  gtk_fixed_put(GTK_FIXED(fixed), Label("version", "Mirvane AutoRun v. 1.1.2.20", 0.0f), 8, 379);
  GtkWidget* web = Label("web", "https://www.mirvane.example/", 1.0f);
  gtk_widget_set_size_request(web, 118, 13);
  gtk_fixed_put(GTK_FIXED(fixed), web, 184, 379);

  g_signal_connect(w, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(w);
  gtk_widget_grab_focus(view);
  g_free(caption);
  g_free(title);
  gtk_main();
  return 0;
}
