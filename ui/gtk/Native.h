// What the GTK 3 platform keeps for each native window and control, and the helpers its files
// share.
//
// Every control is wrapped in a GtkLayout of its own, placed at its rectangle in the parent's
// client area (itself a GtkLayout). A GtkLayout asks for no size of its own and clips what it
// holds, so controls keep exactly the rectangles the layer gives them, whatever the theme's
// minimum sizes, and each wrapper has a window of its own to carry the control's cursor.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform.h"

namespace ui::gtk {
// Where a list entry sorts: its collation keys without and with case and accents, then the order
// of adding. Most entries have no accents to tell apart: then the second key is the first one and
// is not kept. The keys are GLib's, freed with the row.
struct RowKey {
  gchar* primary;
  gchar* secondary;  // nullptr: the same as primary
  std::uint64_t serial;
  RowKey(gchar* p, gchar* s, std::uint64_t n) : primary(p), secondary(s), serial(n) {}
  RowKey(const RowKey&) = delete;
  RowKey& operator=(const RowKey&) = delete;
  ~RowKey() {
    g_free(primary);
    g_free(secondary);
  }
};
}  // namespace ui::gtk

struct ui::NativeControl {
  bool isForm = false;
  ControlKind kind = ControlKind::Panel;
  std::string name;
  EventSink* sink = nullptr;
  NativeControl* form = nullptr;  // the form this control lies on; itself for a form

  // Forms: the GtkWindow. Controls: the wrapper placed in the parent's client area.
  GtkWidget* outer = nullptr;
  // Forms and panels: the GtkLayout their children go into.
  GtkWidget* client = nullptr;
  // The widget that does the work: the button, label, tree view or text view.
  GtkWidget* inner = nullptr;
  // Panels: the caption. Lists: the store.
  GtkWidget* caption = nullptr;
  GtkListStore* store = nullptr;
  // Lists: one RowKey per row, in row order; a sequence finds a new row's place and index in
  // logarithmic time.
  GSequence* collationKeys = nullptr;
  std::uint64_t keySerial = 0;
  // Lists: entries are being added while the tree view shows no store (the store is referenced).
  bool storeDetached = false;

  std::string text;
  FontSpec font;
  TColor color = clDefault;
  TBevel bevel = TBevel::bvNone;
  TCursor cursor = TCursor::crDefault;
  Rect bounds;

  // Forms.
  std::vector<NativeControl*> controls;  // in creation order
  Size clientSize;
  bool shownOnce = false;
  bool enabled = true;
  GtkGesture* pointerGesture = nullptr;

  // Splitters: the mouse is held.
  bool dragging = false;

  // Objects whose signals carry this struct as their data; disconnected before it goes.
  std::vector<GObject*> connected;
};

namespace ui::gtk {

// Connects a signal whose handler receives the control as data, and remembers the instance so
// that Destroy can cut the handler off before the struct is freed.
void Connect(NativeControl* c, gpointer instance, const char* signal, GCallback handler,
             bool after = false);
void DisconnectAll(NativeControl* c);

// GTK takes UTF-8 only and complains of anything else: invalid bytes become U+FFFD, and a NUL
// ends the text.
std::string ValidUtf8(const std::string& text);

// Handles the layer may still use: a control destroyed along with its panel or form may be
// destroyed again by the layer, which must then do nothing, as DestroyWindow does on Windows.
void Register(NativeControl* c);
void Unregister(NativeControl* c);
bool IsLive(NativeControl* c);

// The control (or form) a widget belongs to, walking up from the widget.
NativeControl* ControlOf(GtkWidget* widget);

// Gives a widget's accessible object a name (what a screen reader reads; empty for its own) and an
// id (the design's name, for scripts and tests), once the event loop is idle.
void NameForScreenReaders(GtkWidget* w, const std::string& name, const std::string& id);

// CSS for one control: rules under its unique widget name, in one style sheet for the program.
void AddCss(const std::string& rules);
// Loads the style sheet again when rules were added since the last time.
void FlushCss();
std::string CssSelector(GtkWidget* w);  // "#c12", naming the widget first if needed
std::string CssColor(TColor c);         // empty for the theme's own colour
// The font names to try, the named one first.
std::string FamilyList(const std::string& name, bool forCss);
std::string CssFont(const FontSpec& f);
// Cairo colour from a TColor that is not the theme's own; false for the theme's colour.
bool RgbOf(TColor c, double& r, double& g, double& b);
PangoFontDescription* FontDescription(const FontSpec& f);

// "&Instalar" as Pango markup with the mnemonic letter underlined; "&&" is a literal "&".
std::string MarkupFromCaption(const std::string& caption);
std::string PlainFromCaption(const std::string& caption);

// The cursor of a control, set on every window its wrapper owns once they exist.
void ApplyCursor(NativeControl* c);
// Paints a control's background colour and bevel; connected to the wrappers' "draw".
gboolean DrawBackground(GtkWidget* w, cairo_t* cr, NativeControl* c);

// The wrapper every control sits in, placed in the parent's client area.
GtkWidget* NewWrapper(NativeControl* c);

gint CompareRows(gconstpointer a, gconstpointer b, gpointer);
// Gives a list's tree view its store back after a run of additions.
void AttachStore(NativeControl* c);
void DeleteRowKey(gpointer key);

// Per kind; each creates c->inner (and more) inside c->outer.
void CreatePanel(NativeControl* c, const ControlSpec& s);
void CreateListBox(NativeControl* c, const ControlSpec& s);
void CreateButton(NativeControl* c, const ControlSpec& s);
void CreateLabel(NativeControl* c, const ControlSpec& s);
void CreateMemo(NativeControl* c, const ControlSpec& s);
void CreateSplitter(NativeControl* c, const ControlSpec& s);

void SetButtonText(NativeControl* c, const std::string& text);
void SetLabelText(NativeControl* c, const std::string& text);
void SetPanelText(NativeControl* c, const std::string& text);
void SetMemoText(NativeControl* c, const std::string& text);

// Forgets a form that is going: no other form stays its transient child.
void DestroyForm(NativeControl* form);

// Delivers a key press to the focused control's sink, or the form's; true when consumed.
gboolean OnKeyPress(GtkWidget* window, GdkEventKey* e, NativeControl* form);
// Windows virtual-key code of a GDK key value; 0 for keys the layer has no name for.
int VirtualKeyOf(guint keyval);

}  // namespace ui::gtk
