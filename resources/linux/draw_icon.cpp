// Draws the application's icon, a disc, at the sizes the program gives the desktop, and writes
// their pixels to standard output as the C++ source of IconoAplicacion() (src/Recursos.h): a tool
// of the Linux build, so that the program starts with its icons made rather than drawing them.
// An icon of our own, because looking one up in the desktop's icon theme would load the theme's
// index and cost more start-up time than the rest of the window.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 32, 48};

GdkPixbuf* DrawDisc(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  const double c = size / 2.0, r = size / 2.0 - 0.5;
  cairo_pattern_t* shine = cairo_pattern_create_linear(0, 0, size, size);
  cairo_pattern_add_color_stop_rgb(shine, 0.0, 0.75, 0.80, 0.90);
  cairo_pattern_add_color_stop_rgb(shine, 0.45, 0.97, 0.97, 1.0);
  cairo_pattern_add_color_stop_rgb(shine, 0.55, 0.85, 0.75, 0.95);
  cairo_pattern_add_color_stop_rgb(shine, 1.0, 0.55, 0.65, 0.85);
  cairo_arc(cr, c, c, r, 0, 2 * G_PI);
  cairo_set_source(cr, shine);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.35, 0.40, 0.50);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, size / 6.0, 0, 2 * G_PI);
  cairo_set_source_rgb(cr, 0.55, 0.0, 0.0);  // the menu's maroon
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, c, c, size / 16.0 + 0.5, 0, 2 * G_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
  cairo_destroy(cr);
  GdkPixbuf* p = gdk_pixbuf_get_from_surface(s, 0, 0, size, size);
  cairo_surface_destroy(s);
  return p;
}

}  // namespace

int main() {
  std::printf(
      "// Written by the build (resources/linux/draw_icon.cpp).\n#include \"Recursos.h\"\n\n");
  std::printf("namespace {\n\n");
  for (int size : kSizes) {
    GdkPixbuf* p = DrawDisc(size);
    const int stride = gdk_pixbuf_get_rowstride(p);
    const guchar* pixels = gdk_pixbuf_read_pixels(p);
    std::printf("const unsigned char kDisco%d[] = {", size);
    for (int i = 0; i < size * size * 4; ++i) {
      const int y = i / (size * 4), x = i % (size * 4);
      std::printf("%s%u", i == 0 ? "\n  " : i % 16 == 0 ? ",\n  " : ",", pixels[y * stride + x]);
    }
    std::printf("};\n");
    g_object_unref(p);
  }
  std::printf("\n}  // namespace\n\nstd::vector<ui::IconImage> IconoAplicacion() {\n  return {");
  for (int size : kSizes) std::printf("{%d, kDisco%d}, ", size, size);
  std::printf("};\n}\n");
  return 0;
}
