// The texts widgets are given: valid UTF-8, and captions with their Alt letter as markup or as a
// GTK mnemonic; setting a control's text, and measuring what a text needs.
#include <algorithm>
#include <string_view>

#include "Native.h"

namespace ui::gtk {

std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

namespace {

// The text before the Alt letter, the letter (its whole UTF-8 sequence) and the text after it;
// the whole text before it when there is none (or the index falls inside a character).
struct Parts {
  std::string_view before, letter, after;
};

Parts Split(std::string_view text, int mnemonic) {
  const auto at = static_cast<std::size_t>(mnemonic);
  if (mnemonic < 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
    return {text, {}, {}};
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return {text.substr(0, at), text.substr(at, end - at), text.substr(end)};
}

void AppendEscaped(std::string& out, std::string_view run) {
  if (run.empty()) return;
  gchar* escaped = g_markup_escape_text(run.data(), static_cast<gssize>(run.size()));
  out += escaped;
  g_free(escaped);
}

// A literal "_" is doubled, or GTK would take it for a mnemonic.
void AppendUnderscoresDoubled(std::string& out, std::string_view run) {
  for (char ch : run) out += ch == '_' ? "__" : std::string(1, ch);
}

}  // namespace

std::string MarkupWithMnemonic(const std::string& text, int mnemonic) {
  const Parts p = Split(text, mnemonic);
  std::string out;
  AppendEscaped(out, p.before);
  if (!p.letter.empty()) {
    out += "<u>";
    AppendEscaped(out, p.letter);
    out += "</u>";
  }
  AppendEscaped(out, p.after);
  return out;
}

std::string GtkMnemonic(const std::string& text, int mnemonic) {
  const Parts p = Split(text, mnemonic);
  std::string out;
  AppendUnderscoresDoubled(out, p.before);
  if (!p.letter.empty()) out += '_';
  AppendUnderscoresDoubled(out, p.letter);
  AppendUnderscoresDoubled(out, p.after);
  return out;
}

}  // namespace ui::gtk

namespace ui::platform {

using namespace ui::gtk;

void SetText(Handle h, const std::string& utf8, int mnemonic) {
  const std::string text = ValidUtf8(utf8);
  if (h->IsForm()) {
    gtk_window_set_title(GTK_WINDOW(h->outer), text.c_str());
    return;
  }
  h->SetText(text, mnemonic);
}

Size MeasureText(Handle h, const std::string& text) {
  // A context of the screen's, not the widget's: the widget's would compute the control's style
  // now, from a style sheet that has yet to take the window's rules, and compute it again when it
  // does. The text's font is set here; the screen gives the resolution and font options.
  PangoContext* context = gdk_pango_context_get_for_screen(gtk_widget_get_screen(h->inner));
  PangoLayout* layout = pango_layout_new(context);
  g_object_unref(context);
  PangoFontDescription* font = FontDescription(h->font);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, hgt = 0;
  pango_layout_get_pixel_size(layout, &w, &hgt);
  pango_font_description_free(font);
  g_object_unref(layout);
  return {w, hgt};
}

}  // namespace ui::platform
