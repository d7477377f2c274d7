// What every control shares: the wrapper it sits in, with its background, bevel and cursor;
// creation into its parent, placement, focus and destruction.
#include <algorithm>

#include "Fail.h"
#include "Native.h"

namespace ui::gtk {

namespace {
void SetCursorOnWindows(GtkWidget* w, NativeControl* c) {
  const char* name = c->look.cursor == TCursor::crHandPoint ? "pointer"
                     : c->look.cursor == TCursor::crHSplit  ? "col-resize"
                                                            : nullptr;
  if (!name) return;
  GdkDisplay* display = gtk_widget_get_display(w);
  GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
  if (!cursor) return;
  if (GdkWindow* win = gtk_widget_get_window(w)) gdk_window_set_cursor(win, cursor);
  if (GTK_IS_LAYOUT(w)) gdk_window_set_cursor(gtk_layout_get_bin_window(GTK_LAYOUT(w)), cursor);
  g_object_unref(cursor);
}

// The cursor of a control, set on every window its wrapper owns once they exist.
void ApplyCursor(NativeControl* c) {
  if (c->look.cursor == TCursor::crDefault) return;
  Connect(c, c->outer, "realize", G_CALLBACK(SetCursorOnWindows), true);
}
}  // namespace

gboolean DrawBackground(GtkWidget* w, cairo_t* cr, NativeControl* c) {
  const int width = gtk_widget_get_allocated_width(w);
  const int height = gtk_widget_get_allocated_height(w);
  double r, g, b;
  if (RgbOf(c->look.color, r, g, b)) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
  }
  if (c->look.bevel == TBevel::bvRaised && width > 1 && height > 1) {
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

void InitControl(NativeControl* c, const ControlDesc& desc) {
  c->kind = desc.kind;
  c->name = desc.name;
  c->font = desc.font;
  c->look = desc.look;
  // The wrapper every control sits in, placed in the parent's client area.
  c->outer = gtk_layout_new(nullptr, nullptr);
  Connect(c, c->outer, "draw", G_CALLBACK(DrawBackground));
  ApplyCursor(c);
}

void PutInScroller(NativeControl* c, GtkWidget* view, GtkPolicyType across, GtkPolicyType down,
                   bool border) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), across, down);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller),
                                      border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_layout_put(GTK_LAYOUT(c->outer), scroller, 0, 0);
  c->inner = view;
  c->filler = scroller;
}

float XAlign(TAlignment a) {
  return a == TAlignment::taCenter ? 0.5f : a == TAlignment::taRightJustify ? 1.0f : 0.0f;
}

}  // namespace ui::gtk

namespace ui::platform {

using namespace ui::gtk;

namespace {

gboolean DeleteLater(gpointer p) {
  delete static_cast<NativeControl*>(p);
  return G_SOURCE_REMOVE;
}

// Cuts a control off from its sink and frees it once the current event is over, so that code
// still running for that event never reads freed memory.
void Retire(NativeControl* c) {
  Unregister(c);
  DisconnectAll(c);
  c->sink = nullptr;
  g_idle_add(DeleteLater, c);
}

}  // namespace

Handle CreateControl(Handle form, Handle parent, const ControlDesc& desc, EventSink* sink) {
  // GTK takes only valid UTF-8.
  ControlDesc valid = desc;
  valid.caption = ValidUtf8(desc.caption);
  valid.hint = ValidUtf8(desc.hint);
  if (!form || !form->IsForm()) Fail("CreateControl: " + valid.name + " has no form");
  if (parent && !parent->client)
    Fail("CreateControl: " + valid.name + "'s parent holds no controls");
  NativeControl* c = nullptr;
  switch (valid.kind) {
    case ControlKind::Panel:
      c = CreatePanel(valid);
      break;
    case ControlKind::ListBox:
      c = CreateListBox(valid);
      break;
    case ControlKind::Button:
      c = CreateButton(valid);
      break;
    case ControlKind::Label:
      c = CreateLabel(valid);
      break;
    case ControlKind::Memo:
      c = CreateMemo(valid);
      break;
    case ControlKind::Splitter:
      c = CreateSplitter(valid);
      break;
    case ControlKind::Form:
      Fail("CreateControl: " + valid.name + " is a form");
  }
  c->sink = sink;
  c->form = FormOf(form);
  if (!valid.hint.empty()) gtk_widget_set_tooltip_text(c->inner, valid.hint.c_str());
  // The design's name, for screen readers' scripts and tests.
  NameForScreenReaders(c->inner, {}, valid.name);
  gtk_layout_put(GTK_LAYOUT(parent ? parent->client : form->client), c->outer, 0, 0);
  SetBounds(c, valid.bounds);
  gtk_widget_show_all(c->outer);
  c->form->controls.push_back(c);
  Register(c);
  return c;
}

void Destroy(Handle h) {
  if (!h || !IsLive(h)) return;
  if (h->IsForm()) {
    NativeForm* form = FormOf(h);
    DestroyForm(form);
    for (NativeControl* c : form->controls) Retire(c);
    form->controls.clear();
    GtkWidget* window = h->outer;
    Retire(h);
    gtk_widget_destroy(window);
    return;
  }
  // A panel takes the controls inside it along.
  auto& list = h->form->controls;
  std::vector<NativeControl*> going;
  for (NativeControl* c : list)
    if (c == h || gtk_widget_is_ancestor(c->outer, h->outer)) going.push_back(c);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](NativeControl* c) {
                              return std::find(going.begin(), going.end(), c) != going.end();
                            }),
             list.end());
  GtkWidget* outer = h->outer;
  for (NativeControl* c : going) Retire(c);
  gtk_widget_destroy(outer);
}

void SetBounds(Handle h, Rect r) {
  const int w = std::max(0, r.width), hgt = std::max(0, r.height);
  if (h->IsForm()) {
    gtk_window_resize(GTK_WINDOW(h->outer), std::max(1, w), std::max(1, hgt));
    return;
  }
  if (GtkWidget* parent = gtk_widget_get_parent(h->outer); parent && GTK_IS_LAYOUT(parent))
    gtk_layout_move(GTK_LAYOUT(parent), h->outer, r.left, r.top);
  gtk_widget_set_size_request(h->outer, w, hgt);
  if (h->filler) gtk_widget_set_size_request(h->filler, w, hgt);
}

void SetFocus(Handle control) {
  if (control && control->inner) gtk_widget_grab_focus(control->inner);
}

void SetColors(Handle h, TColor background, TColor text) {
  if (h->IsForm()) return;
  h->look.color = background;
  h->font.color = text;
  h->Restyle();
  gtk_widget_queue_draw(h->outer);
}

void SetAccessibleName(Handle h, const std::string& name) {
  if (h->inner) NameForScreenReaders(h->inner, ValidUtf8(name), {});
}

}  // namespace ui::platform
