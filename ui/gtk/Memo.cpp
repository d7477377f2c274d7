// Memos: an editable multi-line text without scroll bars. The text view sits in a scrolled
// window whose bars are hidden, so that it keeps its rectangle and still follows the caret. The
// buffer holds the text as given; a long one also holds hidden line feeds, which neither a copy
// nor an accessibility tool sees.
#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Native.h"

namespace ui::gtk {

namespace {

// GtkTextView lays out each paragraph whole, in time and memory that grow with its length, before
// it shows any of it, and again after each change to it, each key typed; it lays out only the
// paragraphs in view before it shows them. A text up to this long is given as it is: a paragraph
// of it is laid out again at each key in a fraction of a second (bench/gtk/description.sh prints
// the time of Ctrl+End in one).
constexpr std::size_t kLongestExact = 64 * 1024;
// A longer text is laid out in paragraphs of at most this length, broken before a space, or
// anywhere if it has none, so that the window shows at once and lays out the rest while it
// answers. A break is a line feed in the buffer that the text does not hold: it carries the
// hidden-break tag, which makes it invisible, so that a copy leaves it out, and the view's
// accessible (below) counts offsets without it. Where a break falls, a line ends a little short
// of the edge and the next one starts with the space.
constexpr std::size_t kLongestParagraph = 8 * 1024;
// Without a space, Pango tries to break a paragraph between words before it breaks it between
// characters, in time that grows with the square of its length. Such a stretch is broken sooner
// in a longer text; a text given as it is that holds one is wrapped between characters.
constexpr std::size_t kLongestWord = 1024;
constexpr char kBreakTag[] = "hidden-break";
// Set on the buffer while a text is put in, so that its accessible announces the text once,
// with its breaks hidden, rather than as the buffer takes it.
constexpr char kLoading[] = "memo-loading";
// The view's accessible, once there is one.
constexpr char kAccessible[] = "memo-accessible";

bool HasLongWord(const std::string& text) {
  std::size_t run = 0;
  for (char ch : text) {
    run = ch == ' ' || ch == '\t' || ch == '\n' ? 0 : run + 1;
    if (run > kLongestWord) return true;
  }
  return false;
}

// Where the hidden breaks go in a long text: the byte offsets each one goes before.
std::vector<std::size_t> BreakPoints(const std::string& text) {
  std::vector<std::size_t> out;
  std::size_t start = 0;  // of the current paragraph
  while (text.size() - start > kLongestParagraph) {
    const char* from = text.data() + start;
    if (const void* lf = std::memchr(from, '\n', kLongestParagraph + 1)) {
      start += static_cast<std::size_t>(static_cast<const char*>(lf) - from) + 1;
      continue;
    }
    // Before a space in the second half of the stretch, which then starts the next paragraph: a
    // paragraph that ends in a space before its line feed takes Pango many times as long to lay
    // out (bench/gtk/description.sh, idle). Failing a space, at a character boundary.
    std::size_t cut = start + kLongestParagraph;
    while (cut > start + kLongestParagraph / 2 && text[cut] != ' ') --cut;
    if (text[cut] != ' ') {
      cut = start + kLongestWord;
      while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    out.push_back(cut);
    start = cut;
  }
  return out;
}

GtkTextTag* BreakTag(GtkTextBuffer* b) {
  return gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(b), kBreakTag);
}

// The buffer offsets of the hidden breaks, in order.
std::vector<int> Breaks(GtkTextBuffer* b) {
  std::vector<int> out;
  GtkTextTag* tag = BreakTag(b);
  if (!tag) return out;
  GtkTextIter at;
  gtk_text_buffer_get_start_iter(b, &at);
  while (gtk_text_iter_has_tag(&at, tag) || gtk_text_iter_forward_to_tag_toggle(&at, tag)) {
    GtkTextIter end = at;
    gtk_text_iter_forward_to_tag_toggle(&end, tag);
    for (int i = gtk_text_iter_get_offset(&at); i < gtk_text_iter_get_offset(&end); ++i)
      out.push_back(i);
    at = end;
  }
  return out;
}

// A buffer offset as an offset in the text: the breaks before it do not count. -1 (the end) stays.
int TextOffset(const std::vector<int>& breaks, int offset) {
  if (offset < 0) return offset;
  return offset -
         static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
}

// An offset in the text as a buffer offset, after the breaks before it. -1 (the end) stays.
int BufferOffset(const std::vector<int>& breaks, int offset) {
  if (offset < 0) return offset;
  for (int at : breaks) {
    if (at > offset) break;
    ++offset;
  }
  return offset;
}

bool Hidden(const GtkTextIter* start, const GtkTextIter* end, GtkTextTag* tag) {
  for (GtkTextIter at = *start; gtk_text_iter_compare(&at, end) < 0;
       gtk_text_iter_forward_char(&at))
    if (!gtk_text_iter_has_tag(&at, tag)) return false;
  return true;
}

// Backspace or Delete next to a break would take only the break, and nothing the reader sees or
// reads would change: the key takes the character beyond it as well.
void WidenHiddenDelete(GtkTextBuffer* b, GtkTextIter* start, GtkTextIter* end, gpointer) {
  GtkTextTag* tag = BreakTag(b);
  if (!tag || !Hidden(start, end, tag)) return;
  GtkTextIter caret;
  gtk_text_buffer_get_iter_at_mark(b, &caret, gtk_text_buffer_get_insert(b));
  if (gtk_text_iter_equal(&caret, end))
    gtk_text_iter_backward_cursor_position(start);
  else
    gtk_text_iter_forward_cursor_position(end);
}

// The view's accessible: GTK's own for a text view, with every offset it takes or gives counted
// in the text, without the hidden breaks, and its text changes announced the same way.
struct MemoAccessible {
  GtkTextViewAccessible parent;
  int caret;
  int bound;
};
struct MemoAccessibleClass {
  GtkTextViewAccessibleClass parent;
};

void MemoAccessibleText(AtkTextIface* iface);
void MemoAccessibleEditable(AtkEditableTextIface* iface);

G_DEFINE_TYPE_WITH_CODE(MemoAccessible, memo_accessible, GTK_TYPE_TEXT_VIEW_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, MemoAccessibleText)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, MemoAccessibleEditable))

AtkTextIface* parentText;
AtkEditableTextIface* parentEditable;

GtkTextBuffer* BufferOf(gpointer accessible) {
  GtkWidget* w = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return w ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)) : nullptr;
}

std::vector<int> BreaksOf(gpointer accessible) {
  GtkTextBuffer* b = BufferOf(accessible);
  return b ? Breaks(b) : std::vector<int>{};
}

void ToText(const std::vector<int>& breaks, gint* start, gint* end) {
  *start = TextOffset(breaks, *start);
  *end = TextOffset(breaks, *end);
}

gchar* GetText(AtkText* t, gint start, gint end) {
  const auto breaks = BreaksOf(t);
  return parentText->get_text(t, BufferOffset(breaks, start), BufferOffset(breaks, end));
}

template <auto Member>
gchar* TextAround(AtkText* t, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  const auto breaks = BreaksOf(t);
  gchar* text = (parentText->*Member)(t, BufferOffset(breaks, offset), boundary, start, end);
  ToText(breaks, start, end);
  return text;
}

gchar* StringAtOffset(AtkText* t, gint offset, AtkTextGranularity granularity, gint* start,
                      gint* end) {
  const auto breaks = BreaksOf(t);
  gchar* text =
      parentText->get_string_at_offset(t, BufferOffset(breaks, offset), granularity, start, end);
  ToText(breaks, start, end);
  return text;
}

gunichar GetCharacterAtOffset(AtkText* t, gint offset) {
  return parentText->get_character_at_offset(t, BufferOffset(BreaksOf(t), offset));
}

gint GetCharacterCount(AtkText* t) {
  return parentText->get_character_count(t) - static_cast<gint>(BreaksOf(t).size());
}

gint GetCaretOffset(AtkText* t) {
  return TextOffset(BreaksOf(t), parentText->get_caret_offset(t));
}

gboolean SetCaretOffset(AtkText* t, gint offset) {
  return parentText->set_caret_offset(t, BufferOffset(BreaksOf(t), offset));
}

gint GetOffsetAtPoint(AtkText* t, gint x, gint y, AtkCoordType coords) {
  return TextOffset(BreaksOf(t), parentText->get_offset_at_point(t, x, y, coords));
}

void GetCharacterExtents(AtkText* t, gint offset, gint* x, gint* y, gint* w, gint* h,
                         AtkCoordType coords) {
  parentText->get_character_extents(t, BufferOffset(BreaksOf(t), offset), x, y, w, h, coords);
}

gchar* GetSelection(AtkText* t, gint n, gint* start, gint* end) {
  gchar* text = parentText->get_selection(t, n, start, end);
  ToText(BreaksOf(t), start, end);
  return text;
}

gboolean AddSelection(AtkText* t, gint start, gint end) {
  const auto breaks = BreaksOf(t);
  return parentText->add_selection(t, BufferOffset(breaks, start), BufferOffset(breaks, end));
}

gboolean SetSelection(AtkText* t, gint n, gint start, gint end) {
  const auto breaks = BreaksOf(t);
  return parentText->set_selection(t, n, BufferOffset(breaks, start), BufferOffset(breaks, end));
}

AtkAttributeSet* GetRunAttributes(AtkText* t, gint offset, gint* start, gint* end) {
  const auto breaks = BreaksOf(t);
  AtkAttributeSet* set =
      parentText->get_run_attributes(t, BufferOffset(breaks, offset), start, end);
  ToText(breaks, start, end);
  return set;
}

gboolean ScrollSubstringTo(AtkText* t, gint start, gint end, AtkScrollType type) {
  const auto breaks = BreaksOf(t);
  return parentText->scroll_substring_to(t, BufferOffset(breaks, start), BufferOffset(breaks, end),
                                         type);
}

// Each of GTK's own functions is replaced only where GTK has one: a call to one that it lacks
// stays unanswered, as it would without this class, rather than calling nothing.
template <typename F>
void Replace(F parent, F& slot, F ours) {
  if (parent) slot = ours;
}

void MemoAccessibleText(AtkTextIface* iface) {
  parentText = static_cast<AtkTextIface*>(g_type_interface_peek_parent(iface));
  AtkTextIface& p = *parentText;
  Replace(p.get_text, iface->get_text, GetText);
  Replace(p.get_text_after_offset, iface->get_text_after_offset,
          TextAround<&AtkTextIface::get_text_after_offset>);
  Replace(p.get_text_at_offset, iface->get_text_at_offset,
          TextAround<&AtkTextIface::get_text_at_offset>);
  Replace(p.get_text_before_offset, iface->get_text_before_offset,
          TextAround<&AtkTextIface::get_text_before_offset>);
  Replace(p.get_character_at_offset, iface->get_character_at_offset, GetCharacterAtOffset);
  Replace(p.get_character_count, iface->get_character_count, GetCharacterCount);
  Replace(p.get_caret_offset, iface->get_caret_offset, GetCaretOffset);
  Replace(p.set_caret_offset, iface->set_caret_offset, SetCaretOffset);
  Replace(p.get_offset_at_point, iface->get_offset_at_point, GetOffsetAtPoint);
  Replace(p.get_character_extents, iface->get_character_extents, GetCharacterExtents);
  Replace(p.get_selection, iface->get_selection, GetSelection);
  Replace(p.add_selection, iface->add_selection, AddSelection);
  Replace(p.set_selection, iface->set_selection, SetSelection);
  Replace(p.get_run_attributes, iface->get_run_attributes, GetRunAttributes);
  Replace(p.scroll_substring_to, iface->scroll_substring_to, ScrollSubstringTo);
  Replace(p.get_string_at_offset, iface->get_string_at_offset, StringAtOffset);
}

void InsertText(AtkEditableText* t, const gchar* text, gint length, gint* position) {
  const auto breaks = BreaksOf(t);
  gint at = BufferOffset(breaks, *position);
  parentEditable->insert_text(t, text, length, &at);
  *position += g_utf8_strlen(text, length);
}

template <auto Member>
void OnRange(AtkEditableText* t, gint start, gint end) {
  const auto breaks = BreaksOf(t);
  (parentEditable->*Member)(t, BufferOffset(breaks, start), BufferOffset(breaks, end));
}

void PasteText(AtkEditableText* t, gint position) {
  parentEditable->paste_text(t, BufferOffset(BreaksOf(t), position));
}

gboolean SetRunAttributes(AtkEditableText* t, AtkAttributeSet* set, gint start, gint end) {
  const auto breaks = BreaksOf(t);
  return parentEditable->set_run_attributes(t, set, BufferOffset(breaks, start),
                                            BufferOffset(breaks, end));
}

void MemoAccessibleEditable(AtkEditableTextIface* iface) {
  parentEditable = static_cast<AtkEditableTextIface*>(g_type_interface_peek_parent(iface));
  AtkEditableTextIface& p = *parentEditable;
  Replace(p.insert_text, iface->insert_text, InsertText);
  Replace(p.copy_text, iface->copy_text, OnRange<&AtkEditableTextIface::copy_text>);
  Replace(p.cut_text, iface->cut_text, OnRange<&AtkEditableTextIface::cut_text>);
  Replace(p.delete_text, iface->delete_text, OnRange<&AtkEditableTextIface::delete_text>);
  Replace(p.paste_text, iface->paste_text, PasteText);
  Replace(p.set_run_attributes, iface->set_run_attributes, SetRunAttributes);
}

// Announces where the caret and the selection are, in the text, when they have moved.
void AnnounceCaret(MemoAccessible* a) {
  GtkTextBuffer* b = BufferOf(a);
  if (!b) return;
  const auto breaks = Breaks(b);
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_mark(b, &at, gtk_text_buffer_get_insert(b));
  const int caret = TextOffset(breaks, gtk_text_iter_get_offset(&at));
  gtk_text_buffer_get_iter_at_mark(b, &at, gtk_text_buffer_get_selection_bound(b));
  const int bound = TextOffset(breaks, gtk_text_iter_get_offset(&at));
  if (caret == a->caret && bound == a->bound) return;
  const bool selected = a->caret != a->bound || caret != bound;
  const bool moved = caret != a->caret;
  a->caret = caret;
  a->bound = bound;
  if (moved) g_signal_emit_by_name(a, "text-caret-moved", caret);
  if (selected) g_signal_emit_by_name(a, "text-selection-changed");
}

void Inserted(GtkTextBuffer* b, GtkTextIter* end, gchar* text, gint length, MemoAccessible* a) {
  if (g_object_get_data(G_OBJECT(b), kLoading)) return;
  const int count = static_cast<int>(g_utf8_strlen(text, length));
  const int at = TextOffset(Breaks(b), gtk_text_iter_get_offset(end)) - count;
  g_signal_emit_by_name(a, "text-changed::insert", at, count);
  AnnounceCaret(a);
}

void Deleting(GtkTextBuffer* b, GtkTextIter* start, GtkTextIter* end, MemoAccessible* a) {
  const auto breaks = Breaks(b);
  const int from = TextOffset(breaks, gtk_text_iter_get_offset(start));
  const int to = TextOffset(breaks, gtk_text_iter_get_offset(end));
  if (to > from) g_signal_emit_by_name(a, "text-changed::delete", from, to - from);
}

void Deleted(GtkTextBuffer*, GtkTextIter*, GtkTextIter*, MemoAccessible* a) {
  AnnounceCaret(a);
}

void MarkSet(GtkTextBuffer* b, GtkTextIter*, GtkTextMark* mark, MemoAccessible* a) {
  if (mark == gtk_text_buffer_get_insert(b) || mark == gtk_text_buffer_get_selection_bound(b))
    AnnounceCaret(a);
}

// GTK's accessible follows the buffer with handlers of its own; these take their place.
void WidgetSet(GtkAccessible* accessible) {
  GTK_ACCESSIBLE_CLASS(memo_accessible_parent_class)->widget_set(accessible);
  auto* a = reinterpret_cast<MemoAccessible*>(accessible);
  GtkWidget* view = gtk_accessible_get_widget(accessible);
  GtkTextBuffer* b = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  g_signal_handlers_disconnect_matched(b, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, a);
  g_signal_connect_after(b, "insert-text", G_CALLBACK(Inserted), a);
  g_signal_connect(b, "delete-range", G_CALLBACK(Deleting), a);
  g_signal_connect_after(b, "delete-range", G_CALLBACK(Deleted), a);
  g_signal_connect_after(b, "mark-set", G_CALLBACK(MarkSet), a);
  g_object_set_data(G_OBJECT(view), kAccessible, a);
  a->caret = a->bound = -1;
  AnnounceCaret(a);
}

void WidgetUnset(GtkAccessible* accessible) {
  GtkWidget* view = gtk_accessible_get_widget(accessible);
  g_object_set_data(G_OBJECT(view), kAccessible, nullptr);
  GTK_ACCESSIBLE_CLASS(memo_accessible_parent_class)->widget_unset(accessible);
}

void memo_accessible_class_init(MemoAccessibleClass* k) {
  GTK_ACCESSIBLE_CLASS(k)->widget_set = WidgetSet;
  GTK_ACCESSIBLE_CLASS(k)->widget_unset = WidgetUnset;
}

void memo_accessible_init(MemoAccessible*) {}

// A text view whose accessible is the one above.
struct MemoView {
  GtkTextView parent;
};
struct MemoViewClass {
  GtkTextViewClass parent;
};

G_DEFINE_TYPE(MemoView, memo_view, GTK_TYPE_TEXT_VIEW)

void memo_view_class_init(MemoViewClass* k) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(k), memo_accessible_get_type());
}

void memo_view_init(MemoView*) {}

// Puts a long text in the buffer in paragraphs, each break hidden.
void PutInParagraphs(GtkTextBuffer* b, const std::string& text) {
  std::string shown;
  shown.reserve(text.size() + text.size() / kLongestParagraph + 1);
  std::vector<int> breaks;  // buffer offsets
  std::size_t from = 0;
  glong characters = 0;
  for (std::size_t at : BreakPoints(text)) {
    shown.append(text, from, at - from);
    characters += g_utf8_strlen(text.data() + from, static_cast<gssize>(at - from));
    breaks.push_back(static_cast<int>(characters) + static_cast<int>(breaks.size()));
    shown += '\n';
    from = at;
  }
  shown.append(text, from);
  GtkTextTag* tag = BreakTag(b);
  if (!tag) tag = gtk_text_buffer_create_tag(b, kBreakTag, "invisible", TRUE, nullptr);
  gtk_text_buffer_set_text(b, shown.c_str(), static_cast<gint>(shown.size()));
  for (int at : breaks) {
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_offset(b, &start, at);
    end = start;
    gtk_text_iter_forward_char(&end);
    gtk_text_buffer_apply_tag(b, tag, &start, &end);
  }
}

}  // namespace

NativeControl* CreateMemo(const ControlDesc& s) {
  auto* c = NewControl(s);
  GtkWidget* view = GTK_WIDGET(g_object_new(memo_view_get_type(), nullptr));
  PutInScroller(c, view, GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL, s.border);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), s.wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 2);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
  g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "delete-range",
                   G_CALLBACK(WidenHiddenDelete), nullptr);
  StyleMemo(c);
  SetMemoText(c, s.caption);
  return c;
}

void StyleMemo(NativeControl* c) {
  std::string colours;
  if (auto bg = CssColor(c->color); !bg.empty()) colours += "background-color: " + bg + ";";
  if (auto fg = CssColor(c->font.color); !fg.empty()) colours += "caret-color: " + fg + ";";
  AddCss(c->inner, "&, & text", CssFont(c->font) + colours);
}

void SetMemoText(NativeControl* c, const std::string& text) {
  GtkTextView* view = GTK_TEXT_VIEW(c->inner);
  GtkTextBuffer* b = gtk_text_view_get_buffer(view);
  const bool wraps = gtk_text_view_get_wrap_mode(view) != GTK_WRAP_NONE;
  const bool exact = !wraps || text.size() <= kLongestExact;
  if (wraps)
    gtk_text_view_set_wrap_mode(view,
                                exact && HasLongWord(text) ? GTK_WRAP_CHAR : GTK_WRAP_WORD_CHAR);
  gtk_text_buffer_set_text(b, "", 0);
  g_object_set_data(G_OBJECT(b), kLoading, b);
  if (exact)
    gtk_text_buffer_set_text(b, text.c_str(), static_cast<gint>(text.size()));
  else
    PutInParagraphs(b, text);
  g_object_set_data(G_OBJECT(b), kLoading, nullptr);
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(b, &start);
  gtk_text_buffer_place_cursor(b, &start);
  if (auto* a = static_cast<AtkObject*>(g_object_get_data(G_OBJECT(view), kAccessible)))
    g_signal_emit_by_name(a, "text-changed::insert", 0, atk_text_get_character_count(ATK_TEXT(a)));
}

}  // namespace ui::gtk
