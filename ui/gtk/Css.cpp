// The program's one style sheet, its style classes, and the design's colours and fonts as CSS,
// Cairo colours and Pango font descriptions.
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
  gtk_style_context_add_class(gtk_widget_get_style_context(w), it->second.c_str());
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

std::string CssFont(const FontDesc& f) {
  // The design's pixel height is the em size at 96 dpi; GDK scales pixels for the desktop.
  std::string css = "font-family: " + FamilyList(f.name, true) +
                    "; font-size: " + std::to_string(f.height > 0 ? f.height : 11) +
                    "px; font-weight: " + (f.bold ? "bold" : "normal") + ";";
  if (auto color = CssColor(f.color); !color.empty()) css += " color: " + color + ";";
  return css;
}

PangoFontDescription* FontDescription(const FontDesc& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, FamilyList(f.name, false).c_str());
  pango_font_description_set_absolute_size(d, (f.height > 0 ? f.height : 11) * PANGO_SCALE);
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return d;
}

}  // namespace ui::gtk
