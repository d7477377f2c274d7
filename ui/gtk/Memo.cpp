// Memos: an editable multi-line text without scroll bars. The text view sits in a scrolled
// window whose bars are hidden, so that it keeps its rectangle and still follows the caret. The
// buffer holds the text exactly as given, so that a copy and an accessibility tool get it.
#include "Native.h"

namespace ui::gtk {

namespace {

struct NativeMemo : NativeControl {
  void Restyle() override;
  void SetText(const std::string& text, int mnemonic) override;
};

// Without a space, Pango tries to break a paragraph between words before it breaks it between
// characters, in time that grows with the square of its length: a text with a stretch this long
// is wrapped between characters (bench/gtk/description.sh prints the time a description of 64 KiB
// takes to show).
constexpr std::size_t kLongestWord = 1024;

bool HasLongWord(const std::string& text) {
  std::size_t run = 0;
  for (char ch : text) {
    run = ch == ' ' || ch == '\t' || ch == '\n' ? 0 : run + 1;
    if (run > kLongestWord) return true;
  }
  return false;
}

}  // namespace

NativeControl* CreateMemo(const ControlDesc& desc) {
  auto* c = NewControl<NativeMemo>(desc);
  GtkWidget* view = gtk_text_view_new();
  PutInScroller(c, view, GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL, desc.border);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view),
                              desc.wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
  c->Restyle();
  c->SetText(desc.caption, -1);
  return c;
}

void NativeMemo::Restyle() {
  std::string colours;
  if (auto bg = CssColor(look.color); !bg.empty()) colours += "background-color: " + bg + ";";
  if (auto fg = CssColor(font.color); !fg.empty()) colours += "caret-color: " + fg + ";";
  AddCss(inner, "&, & text", CssFont(font) + colours);
}

void NativeMemo::SetText(const std::string& text, int) {
  GtkTextView* view = GTK_TEXT_VIEW(inner);
  GtkTextBuffer* b = gtk_text_view_get_buffer(view);
  if (gtk_text_view_get_wrap_mode(view) != GTK_WRAP_NONE)
    gtk_text_view_set_wrap_mode(view, HasLongWord(text) ? GTK_WRAP_CHAR : GTK_WRAP_WORD_CHAR);
  gtk_text_buffer_set_text(b, text.c_str(), static_cast<gint>(text.size()));
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(b, &start);
  gtk_text_buffer_place_cursor(b, &start);
}

}  // namespace ui::gtk
