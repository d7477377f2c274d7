// Memos: an editable multi-line text without scroll bars. The text view sits in a scrolled
// window whose bars are hidden, so that it keeps its rectangle and still follows the caret.
#include "Native.h"

namespace ui::gtk {

void CreateMemo(NativeControl* c, const ControlSpec& s) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_EXTERNAL);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller),
                                      s.border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  GtkWidget* view = gtk_text_view_new();
  c->inner = view;
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), s.wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
  const std::string sel = CssSelector(view);
  std::string colours;
  if (auto bg = CssColor(s.color); !bg.empty()) colours += "background-color: " + bg + ";";
  if (auto fg = CssColor(s.font.color); !fg.empty()) colours += "caret-color: " + fg + ";";
  AddCss(sel + ", " + sel + " text { " + CssFont(s.font) + colours + " }");
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_layout_put(GTK_LAYOUT(c->outer), scroller, 0, 0);
  SetMemoText(c, s.caption);
}

void SetMemoText(NativeControl* c, const std::string& text) {
  GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(c->inner));
  gtk_text_buffer_set_text(b, text.c_str(), -1);
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(b, &start);
  gtk_text_buffer_place_cursor(b, &start);
}

}  // namespace ui::gtk
