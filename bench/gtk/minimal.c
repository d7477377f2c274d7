/* The baseline: the least a GTK 3 program does to put a window on the screen.
 *   minimal          an empty window
 *   minimal TEXT     the window with one label, so that fonts are loaded as well */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w), "minimal");
  gtk_window_set_default_size(GTK_WINDOW(w), 539, 397);
  if (argc > 1) gtk_container_add(GTK_CONTAINER(w), gtk_label_new(argv[1]));
  g_signal_connect(w, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(w);
  gtk_main();
  return 0;
}
