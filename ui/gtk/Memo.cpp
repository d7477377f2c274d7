// Memos: an editable multi-line text without scroll bars. The text view sits in a scrolled
// window whose bars are hidden, so that it keeps its rectangle and still follows the caret. The
// buffer holds the text exactly as given, up to a length no description reaches.
#include <cstring>

#include "Native.h"

namespace ui::gtk {

NativeControl* CreateMemo(const ControlDesc& s) {
  auto* c = NewControl(s);
  GtkWidget* view = gtk_text_view_new();
  PutInScroller(c, view, GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL, s.border);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), s.wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
  std::string colours;
  if (auto bg = CssColor(s.color); !bg.empty()) colours += "background-color: " + bg + ";";
  if (auto fg = CssColor(s.font.color); !fg.empty()) colours += "caret-color: " + fg + ";";
  AddCss(view, "&, & text", CssFont(s.font) + colours);
  SetMemoText(c, s.caption);
  return c;
}

namespace {

// GtkTextView lays out each paragraph whole, in time and memory that grow with its length, before
// it shows any of it, and again after each change to it, each key typed; it lays out only the
// paragraphs in view before it shows them. A text up to this long is given as it is: a paragraph
// of it is laid out again at each key in a fraction of a second (bench/gtk/description.sh prints
// the time of Ctrl+End in one).
constexpr std::size_t kLongestExact = 64 * 1024;
// A longer text is given in paragraphs of at most this length, broken where a space is, or
// anywhere if it has none, so that the window shows at once and lays out the rest while it
// answers. Where a break falls, a line ends a little short of the edge, and the buffer holds a
// line feed the text does not.
constexpr std::size_t kLongestParagraph = 8 * 1024;
// Without a space, Pango tries to break a paragraph between words before it breaks it between
// characters, in time that grows with the square of its length. Such a stretch is broken sooner
// in a longer text; a text given as it is that holds one is wrapped between characters.
constexpr std::size_t kLongestWord = 1024;

bool HasLongWord(const std::string& text) {
  std::size_t run = 0;
  for (char ch : text) {
    run = ch == ' ' || ch == '\t' || ch == '\n' ? 0 : run + 1;
    if (run > kLongestWord) return true;
  }
  return false;
}

std::string InParagraphs(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / kLongestParagraph + 1);
  std::size_t start = 0;  // of the current paragraph
  while (text.size() - start > kLongestParagraph) {
    const char* from = text.data() + start;
    if (const void* lf = std::memchr(from, '\n', kLongestParagraph + 1)) {
      const std::size_t end = start + static_cast<std::size_t>(static_cast<const char*>(lf) - from);
      out.append(text, start, end + 1 - start);
      start = end + 1;
      continue;
    }
    // A space in the second half of the stretch becomes the break; failing one, a break goes in
    // at a character boundary.
    std::size_t cut = start + kLongestParagraph;
    while (cut > start + kLongestParagraph / 2 && text[cut] != ' ') --cut;
    const bool space = text[cut] == ' ';
    if (!space) {
      cut = start + kLongestWord;
      while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    out.append(text, start, cut - start);
    out += '\n';
    start = space ? cut + 1 : cut;
  }
  out.append(text, start);
  return out;
}

}  // namespace

void SetMemoText(NativeControl* c, const std::string& text) {
  GtkTextView* view = GTK_TEXT_VIEW(c->inner);
  GtkTextBuffer* b = gtk_text_view_get_buffer(view);
  const bool wraps = gtk_text_view_get_wrap_mode(view) != GTK_WRAP_NONE;
  if (wraps) {
    const bool exact = text.size() <= kLongestExact;
    gtk_text_view_set_wrap_mode(view,
                                exact && HasLongWord(text) ? GTK_WRAP_CHAR : GTK_WRAP_WORD_CHAR);
  }
  if (wraps && text.size() > kLongestExact)
    gtk_text_buffer_set_text(b, InParagraphs(text).c_str(), -1);
  else
    gtk_text_buffer_set_text(b, text.c_str(), -1);
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(b, &start);
  gtk_text_buffer_place_cursor(b, &start);
}

}  // namespace ui::gtk
