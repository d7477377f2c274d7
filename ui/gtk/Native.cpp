// Helpers shared by the GTK platform's files: signal bookkeeping, the program's style sheet,
// colours, fonts, captions with mnemonics, cursors and the keyboard.
#include "Native.h"

#include <cstdio>

namespace ui::gtk {

namespace {
const char* const kControlKey = "autorun-control";
std::string cssText =
    // Buttons keep the rectangles of their designs, which are smaller than the theme's minimum.
    ".autorun-button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
    // Symbolic icons take the text colour: the message boxes' signs.
    ".autorun-warning { color: #E5A50A; }\n"
    ".autorun-error { color: #E01B24; }\n";
bool cssDirty = true;
GtkCssProvider* cssProvider = nullptr;
unsigned nextName = 0;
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
    if (!n.id.empty()) atk_object_set_accessible_id(a, n.id.c_str());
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

std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

void AddCss(const std::string& rules) {
  cssText += rules;
  cssText += '\n';
  cssDirty = true;
}

void FlushCss() {
  if (!cssDirty) return;
  cssDirty = false;
  // Every change to the screen's style sheets restyles what exists already, the windows' default
  // styles among them: the first time, fill the sheet before adding it, so that this happens once.
  const bool first = !cssProvider;
  if (first) cssProvider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(cssProvider, cssText.data(), static_cast<gssize>(cssText.size()),
                                  nullptr);
  if (first)
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(cssProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::string CssSelector(GtkWidget* w) {
  const char* name = gtk_widget_get_name(w);
  if (!name || name[0] != 'c' || !g_ascii_isdigit(name[1])) {
    std::string fresh = "c";
    fresh += std::to_string(++nextName);
    gtk_widget_set_name(w, fresh.c_str());
    return "#" + fresh;
  }
  return std::string("#") + name;
}

namespace {
// The colour as 0x00BBGGRR; false where the theme's own colour stands.
bool ResolveColor(TColor c, TColor& bgr) {
  if (c == clInfoBk) {
    bgr = 0xE1FFFF;
    return true;
  }
  if (c == clDefault || IsSystemColor(c)) return false;
  bgr = c & 0xFFFFFF;
  return true;
}
}  // namespace

bool RgbOf(TColor c, double& r, double& g, double& b) {
  TColor bgr;
  if (!ResolveColor(c, bgr)) return false;
  r = (bgr & 0xFF) / 255.0;
  g = ((bgr >> 8) & 0xFF) / 255.0;
  b = ((bgr >> 16) & 0xFF) / 255.0;
  return true;
}

std::string CssColor(TColor c) {
  TColor bgr;
  if (!ResolveColor(c, bgr)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                (bgr >> 16) & 0xFF);
  return buf;
}

namespace {
std::string CssString(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch == '\n' || ch == '\r') continue;
    out += ch;
  }
  return out + "\"";
}
}  // namespace

std::string FamilyList(const std::string& name, bool forCss) {
  // Windows' dialog fonts have no free twin; Arial's (Liberation Sans, through fontconfig's
  // metric aliases) is the closest in width. Other missing names fall to the sans-serif default.
  static const char* const kDialogFonts[] = {"MS Sans Serif", "Microsoft Sans Serif",
                                             "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"};
  std::string list = forCss ? CssString(name) : name;
  for (const char* dialog : kDialogFonts)
    if (g_ascii_strcasecmp(name.c_str(), dialog) == 0) list += forCss ? ", \"Arial\"" : ",Arial";
  return list + (forCss ? ", sans-serif" : ",sans-serif");
}

std::string CssFont(const FontSpec& f) {
  // The design's pixel height is the em size at 96 dpi; GDK scales pixels for the desktop.
  std::string css = "font-family: " + FamilyList(f.name, true) +
                    "; font-size: " + std::to_string(f.height > 0 ? f.height : 11) +
                    "px; font-weight: " + (f.bold ? "bold" : "normal") + ";";
  if (auto color = CssColor(f.color); !color.empty()) css += " color: " + color + ";";
  return css;
}

PangoFontDescription* FontDescription(const FontSpec& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, FamilyList(f.name, false).c_str());
  pango_font_description_set_absolute_size(d, (f.height > 0 ? f.height : 11) * PANGO_SCALE);
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return d;
}

std::string MarkupFromCaption(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    char ch = caption[i];
    bool underline = false;
    if (ch == '&' && i + 1 < caption.size()) {
      ch = caption[++i];
      underline = ch != '&';
    }
    // Keep a whole UTF-8 sequence together.
    std::size_t len = 1;
    if ((static_cast<unsigned char>(ch) & 0xE0) == 0xC0) len = 2;
    if ((static_cast<unsigned char>(ch) & 0xF0) == 0xE0) len = 3;
    if ((static_cast<unsigned char>(ch) & 0xF8) == 0xF0) len = 4;
    len = std::min(len, caption.size() - i);
    gchar* escaped = g_markup_escape_text(caption.data() + i, static_cast<gssize>(len));
    i += len - 1;
    if (underline) out += "<u>";
    out += escaped;
    if (underline) out += "</u>";
    g_free(escaped);
  }
  return out;
}

std::string PlainFromCaption(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

namespace {
void SetCursorOnWindows(GtkWidget* w, NativeControl* c) {
  const char* name = c->cursor == TCursor::crHandPoint ? "pointer"
                     : c->cursor == TCursor::crHSplit  ? "col-resize"
                                                       : nullptr;
  if (!name) return;
  GdkDisplay* display = gtk_widget_get_display(w);
  GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
  if (!cursor) return;
  if (GdkWindow* win = gtk_widget_get_window(w)) gdk_window_set_cursor(win, cursor);
  if (GTK_IS_LAYOUT(w)) gdk_window_set_cursor(gtk_layout_get_bin_window(GTK_LAYOUT(w)), cursor);
  g_object_unref(cursor);
}
}  // namespace

void ApplyCursor(NativeControl* c) {
  if (c->cursor == TCursor::crDefault) return;
  Connect(c, c->outer, "realize", G_CALLBACK(SetCursorOnWindows), true);
}

gboolean DrawBackground(GtkWidget* w, cairo_t* cr, NativeControl* c) {
  const int width = gtk_widget_get_allocated_width(w);
  const int height = gtk_widget_get_allocated_height(w);
  double r, g, b;
  if (RgbOf(c->color, r, g, b)) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
  }
  if (c->bevel == TBevel::bvRaised && width > 1 && height > 1) {
    // A raised bevel: light on the top and left edges, shadow on the bottom and right.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 0.5, height - 1);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, width - 1, 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_move_to(cr, width - 0.5, 0);
    cairo_line_to(cr, width - 0.5, height - 0.5);
    cairo_line_to(cr, 0, height - 0.5);
    cairo_stroke(cr);
  }
  return FALSE;
}

GtkWidget* NewWrapper(NativeControl* c) {
  GtkWidget* w = gtk_layout_new(nullptr, nullptr);
  c->outer = w;
  Connect(c, w, "draw", G_CALLBACK(DrawBackground));
  ApplyCursor(c);
  return w;
}

int VirtualKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return vk::Tab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return vk::Return;
    case GDK_KEY_Escape:
      return vk::Escape;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return vk::Space;
    case GDK_KEY_BackSpace:
      return vk::Back;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return vk::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return vk::PageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return vk::End;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return vk::Home;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return vk::Left;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return vk::Up;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return vk::Right;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return vk::Down;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return vk::Insert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return vk::Delete;
    case GDK_KEY_Menu:
      return vk::Apps;
    default:
      break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return vk::F1 + int(keyval - GDK_KEY_F1);
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= 'A' && upper <= 'Z') return int(upper);
  if (keyval >= '0' && keyval <= '9') return int(keyval);
  return 0;
}

}  // namespace ui::gtk
