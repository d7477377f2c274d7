// What every control shares: creation into its parent, placement, text, measuring, focus and
// destruction.
#include <algorithm>

#include "Native.h"

namespace ui::platform {

using namespace ui::gtk;

namespace {

// The widget filling a control's wrapper, sized with it.
GtkWidget* FillerOf(NativeControl* c) {
  if (c->kind == ControlKind::Panel) return c->caption;
  if (c->kind == ControlKind::Splitter) return nullptr;
  GtkWidget* w = c->inner;
  while (w && gtk_widget_get_parent(w) != c->outer) w = gtk_widget_get_parent(w);
  return w;
}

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
  if (c->pointerGesture) g_object_unref(c->pointerGesture);
  if (c->collationKeys) g_sequence_free(c->collationKeys);
  if (c->storeDetached) g_object_unref(c->store);
  c->storeDetached = false;
  c->collationKeys = nullptr;
  c->pointerGesture = nullptr;
  g_idle_add(DeleteLater, c);
}

}  // namespace

Handle CreateControl(Handle form, Handle parent, const ControlSpec& design, EventSink* sink) {
  ControlSpec desc = design;
  desc.caption = ValidUtf8(design.caption);
  desc.hint = ValidUtf8(design.hint);
  if (!form || !form->isForm) g_error("CreateControl: %s has no form", desc.name.c_str());
  if (parent && !parent->client)
    g_error("CreateControl: %s's parent holds no controls", desc.name.c_str());
  auto* c = new NativeControl;
  c->kind = desc.kind;
  c->name = desc.name;
  c->sink = sink;
  c->form = form;
  c->text = desc.caption;
  c->font = desc.font;
  c->color = desc.color;
  c->bevel = desc.bevel;
  c->cursor = desc.cursor;
  NewWrapper(c);
  switch (desc.kind) {
    case ControlKind::Panel:
      CreatePanel(c, desc);
      break;
    case ControlKind::ListBox:
      CreateListBox(c, desc);
      break;
    case ControlKind::Button:
      CreateButton(c, desc);
      break;
    case ControlKind::Label:
      CreateLabel(c, desc);
      break;
    case ControlKind::Memo:
      CreateMemo(c, desc);
      break;
    case ControlKind::Splitter:
      CreateSplitter(c, desc);
      break;
  }
  if (!desc.hint.empty()) gtk_widget_set_tooltip_text(c->inner, desc.hint.c_str());
  // The design's name, for screen readers' scripts and tests.
  NameForScreenReaders(c->inner, {}, desc.name);
  gtk_layout_put(GTK_LAYOUT(parent ? parent->client : form->client), c->outer, 0, 0);
  gtk_widget_show_all(c->outer);
  form->controls.push_back(c);
  Register(c);
  return c;
}

void Destroy(Handle h) {
  if (!h || !IsLive(h)) return;
  if (h->isForm) {
    DestroyForm(h);
    for (NativeControl* c : h->controls) Retire(c);
    h->controls.clear();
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
  if (h->isForm) {
    gtk_window_resize(GTK_WINDOW(h->outer), std::max(1, w), std::max(1, hgt));
    return;
  }
  h->bounds = r;
  if (GtkWidget* parent = gtk_widget_get_parent(h->outer); parent && GTK_IS_LAYOUT(parent))
    gtk_layout_move(GTK_LAYOUT(parent), h->outer, r.left, r.top);
  gtk_widget_set_size_request(h->outer, w, hgt);
  if (GtkWidget* filler = FillerOf(h)) gtk_widget_set_size_request(filler, w, hgt);
}

void SetText(Handle h, const std::string& utf8) {
  const std::string text = ValidUtf8(utf8);
  h->text = text;
  if (h->isForm) {
    gtk_window_set_title(GTK_WINDOW(h->outer), text.c_str());
    return;
  }
  switch (h->kind) {
    case ControlKind::Panel:
      SetPanelText(h, text);
      break;
    case ControlKind::Button:
      SetButtonText(h, text);
      break;
    case ControlKind::Label:
      SetLabelText(h, text);
      break;
    case ControlKind::Memo:
      SetMemoText(h, text);
      break;
    case ControlKind::ListBox:
    case ControlKind::Splitter:
      break;
  }
}

Size MeasureText(Handle h, const std::string& text) {
  PangoLayout* layout = gtk_widget_create_pango_layout(h->inner, nullptr);
  PangoFontDescription* font = FontDescription(h->font);
  pango_layout_set_font_description(layout, font);
  const std::string shown = h->kind == ControlKind::Button ? PlainFromCaption(text) : text;
  pango_layout_set_text(layout, shown.c_str(), -1);
  int w = 0, hgt = 0;
  pango_layout_get_pixel_size(layout, &w, &hgt);
  pango_font_description_free(font);
  g_object_unref(layout);
  return {w, hgt};
}

void SetFocus(Handle control) {
  if (control && control->inner) gtk_widget_grab_focus(control->inner);
}

}  // namespace ui::platform
