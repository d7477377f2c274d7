// The program's one style sheet, its style classes, and the design's colours and fonts as CSS,
// Cairo colours and Pango font descriptions; the theme's colours for a scheme's system colours,
// and whether the theme is dark.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "Native.h"

namespace ui::gtk {

namespace {
std::string cssText =
    // Buttons keep the rectangles of their designs, which are smaller than the theme's minimum.
    ".autorun-button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
    // Symbolic icons take the text colour: the message boxes' signs.
    ".autorun-warning { color: #E5A50A; }\n"
    ".autorun-error { color: #E01B24; }\n";
bool cssDirty = true;
GtkCssProvider* cssProvider = nullptr;
// Style classes by the rules they carry: the selector patterns, then the declarations.
std::unordered_map<std::string, std::string> cssClasses;
}  // namespace

void AddCss(GtkWidget* w, const std::string& selectors, const std::string& declarations) {
  // Windows come and go while the program runs, and the sheet is parsed whole whenever it
  // changes: a widget gets the class of its rules, made the first time those rules are seen, so
  // that the sheet holds each distinct style once and later windows leave it as it is.
  std::string key = selectors;
  key += '\n';
  key += declarations;
  static const GQuark kClassKey = g_quark_from_static_string("autorun-style-class");
  auto [it, fresh] = cssClasses.try_emplace(std::move(key));
  if (fresh) {
    it->second = "autorun-s" + std::to_string(cssClasses.size());
    const std::string selector = "." + it->second;
    std::string patterns = selectors;
    for (std::size_t at = patterns.find('&'); at != std::string::npos;
         at = patterns.find('&', at + selector.size())) {
      patterns.replace(at, 1, selector);
    }
    cssText += patterns + " { " + declarations + " }\n";
    cssDirty = true;
  }
  GtkStyleContext* context = gtk_widget_get_style_context(w);
  if (auto* was = static_cast<const char*>(g_object_get_qdata(G_OBJECT(w), kClassKey)))
    gtk_style_context_remove_class(context, was);
  gtk_style_context_add_class(context, it->second.c_str());
  g_object_set_qdata(G_OBJECT(w), kClassKey, const_cast<char*>(it->second.c_str()));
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

namespace {

// The theme's colours that the schemes' system colours stand for, read once a theme.
struct ThemeColors {
  bool read = false;
  bool dark = false;
  GdkRGBA background{}, text{}, link{}, selection{};
};
ThemeColors theme;

double Luminance(const GdkRGBA& c) {
  // In long double: glibc 2.29 gave pow (and exp and log) a new symbol version, which would
  // keep the program from starting on older systems; powl kept its first one.
  const auto linear = [](double v) {
    return v <= 0.03928 ? v / 12.92 : static_cast<double>(std::pow((v + 0.055L) / 1.055L, 2.4L));
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double Contrast(const GdkRGBA& a, const GdkRGBA& b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A theme's accent colour as legible on its background as a text (4.5:1) or a bar (3:1) must be:
// dark themes give links and selections colours that are not, so it is mixed with the text colour
// until it is.
GdkRGBA Legible(GdkRGBA c, double contrast) {
  const GdkRGBA from = c;
  for (int step = 1; step <= 10 && Contrast(c, theme.background) < contrast; ++step) {
    const double t = step / 10.0;
    c.red = from.red + (theme.text.red - from.red) * t;
    c.green = from.green + (theme.text.green - from.green) * t;
    c.blue = from.blue + (theme.text.blue - from.blue) * t;
  }
  return c;
}

GtkStyleContext* ContextFor(std::initializer_list<std::pair<GType, const char*>> nodes) {
  GtkWidgetPath* path = gtk_widget_path_new();
  for (const auto& [type, name] : nodes) {
    gtk_widget_path_append_type(path, type);
    gtk_widget_path_iter_set_object_name(path, -1, name);
  }
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_screen(context, gdk_screen_get_default());
  gtk_widget_path_unref(path);
  return context;
}

const ThemeColors& Theme() {
  if (theme.read) return theme;
  theme.read = true;
  GtkStyleContext* window = ContextFor({{GTK_TYPE_WINDOW, "window"}});
  GtkStyleContext* label = ContextFor({{GTK_TYPE_WINDOW, "window"}, {GTK_TYPE_LABEL, "label"}});
  if (!gtk_style_context_lookup_color(window, "theme_fg_color", &theme.text))
    gtk_style_context_get_color(label, GTK_STATE_FLAG_NORMAL, &theme.text);
  gtk_style_context_set_state(label, GTK_STATE_FLAG_LINK);
  gtk_style_context_get_color(label, GTK_STATE_FLAG_LINK, &theme.link);
  if (!gtk_style_context_lookup_color(window, "theme_bg_color", &theme.background))
    theme.background = {0.96, 0.96, 0.96, 1};
  if (!gtk_style_context_lookup_color(window, "theme_selected_bg_color", &theme.selection))
    theme.selection = theme.link;
  theme.dark = Luminance(theme.background) < Luminance(theme.text);
  theme.link = Legible(theme.link, 4.5);
  theme.selection = Legible(theme.selection, 3);
  g_object_unref(label);
  g_object_unref(window);
  return theme;
}

TColor Bgr(const GdkRGBA& c) {
  const auto byte = [](double v) {
    return static_cast<TColor>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return byte(c.red) | byte(c.green) << 8 | byte(c.blue) << 16;
}

// The colour as 0x00BBGGRR; false where the theme's own colour stands.
bool ResolveColor(TColor c, TColor& bgr) {
  if (c == clInfoBk) {
    bgr = 0xE1FFFF;
    return true;
  }
  // A link and a selection bar in a scheme's colours: the theme's, which CSS cannot name (a
  // theme need not define them), legible on its background.
  if (c == clHotLight || c == clHighlight) {
    bgr = Bgr(c == clHotLight ? Theme().link : Theme().selection);
    return true;
  }
  if (c == clDefault || IsSystemColor(c)) return false;
  bgr = c & 0xFFFFFF;
  return true;
}

}  // namespace

void ForgetThemeColors() {
  theme = {};
}

bool DarkTheme() {
  return Theme().dark;
}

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

// The font names to try, the named one first.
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
}  // namespace

namespace {
// The design's pixel height is the em size at 96 dpi and a text scaling of 1; GDK scales pixels
// for the desktop's scale factor itself.
int FontPixels(const FontDesc& f) {
  return static_cast<int>(std::lround((f.height > 0 ? f.height : 11) * platform::DesignScale()));
}
}  // namespace

std::string CssFont(const FontDesc& f) {
  std::string css = "font-family: " + FamilyList(f.name, true) +
                    "; font-size: " + std::to_string(FontPixels(f)) +
                    "px; font-weight: " + (f.bold ? "bold" : "normal") + ";";
  if (auto color = CssColor(f.color); !color.empty()) css += " color: " + color + ";";
  return css;
}

PangoFontDescription* FontDescription(const FontDesc& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, FamilyList(f.name, false).c_str());
  pango_font_description_set_absolute_size(d, FontPixels(f) * PANGO_SCALE);
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return d;
}

}  // namespace ui::gtk
