/* A GTK module that ends its program once the main window is on screen: the first top-level
 * window whose title begins with $SHOWN_TITLE has been mapped and then painted once. Loaded into
 * a program through GTK_MODULES, it lets an instruction counter (callgrind) measure the start-up
 * of any GTK 3 program alone, without the program's idle work afterwards or its exit.
 *
 *   GTK_MODULES=/path/to/libshown.so SHOWN_TITLE="CD/DVD: " program */
#include <gtk/gtk.h>
#include <string.h>
#include <unistd.h>

static const char* prefix = "";

static void OnPainted(GdkFrameClock* clock, gpointer data) {
  (void)clock;
  (void)data;
  /* Straight out: neither GTK's nor the program's clean-up counts as start-up. */
  _exit(0);
}

static gboolean OnMapped(GSignalInvocationHint* hint, guint n, const GValue* params,
                         gpointer data) {
  (void)hint;
  (void)data;
  if (n < 1) return TRUE;
  GObject* o = g_value_get_object(&params[0]);
  if (!GTK_IS_WINDOW(o) || !gtk_widget_is_toplevel(GTK_WIDGET(o))) return TRUE;
  const char* title = gtk_window_get_title(GTK_WINDOW(o));
  if (!title || strncmp(title, prefix, strlen(prefix)) != 0) return TRUE;
  g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(o)), "after-paint", G_CALLBACK(OnPainted),
                   NULL);
  return FALSE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  const char* wanted = g_getenv("SHOWN_TITLE");
  if (wanted) prefix = wanted;
  /* The class must exist before its signal can be looked up. */
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));
  g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0, OnMapped, NULL,
                             NULL);
}
