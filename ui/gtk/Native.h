// What the GTK 3 platform keeps for each native window and control, and the helpers its files
// share. One file a control kind (Form, Panel, Button, Label, ListBox, Memo, Splitter, Menu),
// Application.cpp for the rest of the seam, Control.cpp for what all controls share, and the
// helpers named below by file.
//
// Every control is wrapped in a GtkLayout of its own, placed at its rectangle in the parent's
// client area (itself a GtkLayout). A GtkLayout asks for no size of its own and clips what it
// holds, so controls keep exactly the rectangles the layer gives them, whatever the theme's
// minimum sizes, and each wrapper has a window of its own to carry the control's cursor.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform.h"

namespace ui::gtk {
struct NativeForm;
}  // namespace ui::gtk

// What every native window and control has; each kind that keeps more derives its own record
// (forms here, list boxes and panels in their files), and the layer's handle is the base.
struct ui::NativeControl {
  NativeControl() = default;
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;
  // Frees what a kind holds besides its widgets, once the control has been retired.
  virtual ~NativeControl() = default;
  // The kind's style of its colours and font, from the record's, made anew (in the kind's file).
  virtual void Restyle() {}
  // Shows a text, as platform::SetText gives it (in the kind's file).
  virtual void SetText(const std::string& /*text*/, int /*mnemonic*/) {}

  ControlKind kind = ControlKind::Panel;
  bool IsForm() const { return kind == ControlKind::Form; }
  std::string name;
  EventSink* sink = nullptr;
  gtk::NativeForm* form = nullptr;  // the form this control lies on; itself for a form

  // Forms: the GtkWindow. Controls: the wrapper placed in the parent's client area.
  GtkWidget* outer = nullptr;
  // Forms and panels: the GtkLayout their children go into.
  GtkWidget* client = nullptr;
  // The widget that does the work: the button, label, tree view or text view.
  GtkWidget* inner = nullptr;
  // Controls: the widget that fills the wrapper and is sized with it; none for splitters.
  GtkWidget* filler = nullptr;

  FontDesc font;
  Look look;

  // Objects whose signals carry this struct as their data; disconnected before it goes.
  std::vector<GObject*> connected;
};

namespace ui::gtk {

// Forms (Form.cpp): the window, and the controls that lie on it, which every control reaches
// through its `form`.
struct NativeForm : NativeControl {
  std::vector<NativeControl*> controls;  // in creation order
  Size clientSize;
  bool enabled = true;
  GtkGesture* pointerGesture = nullptr;
  ~NativeForm() override;
};

inline NativeForm* FormOf(Handle form) {
  return static_cast<NativeForm*>(form);
}

}  // namespace ui::gtk

namespace ui::gtk {

// Native.cpp: the bookkeeping every native object shares.

// Connects a signal whose handler receives the control as data, and remembers the instance so
// that Destroy can cut the handler off before the struct is freed.
void Connect(NativeControl* c, gpointer instance, const char* signal, GCallback handler,
             bool after = false);
void DisconnectAll(NativeControl* c);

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

// Text.cpp: text as widgets take it.

// GTK takes UTF-8 only and complains of anything else: invalid bytes become U+FFFD, and a NUL
// ends the text.
std::string ValidUtf8(const std::string& text);

// A caption and the byte index of its Alt letter (-1 for none), as Pango markup with the letter
// underlined, or as a GTK mnemonic ("_Instalar").
std::string MarkupWithMnemonic(const std::string& text, int mnemonic);
std::string GtkMnemonic(const std::string& text, int mnemonic);

// Css.cpp: the program's style sheet, colours and fonts.

// CSS for one widget, in the program's one style sheet: `selectors` is a list of selectors in
// which "&" stands for the widget ("&, & text"), `declarations` what the rule sets. Widgets with
// the same rules share one style class.
// A widget has one such rule: a second call replaces the first.
void AddCss(GtkWidget* w, const std::string& selectors, const std::string& declarations);
// Loads the style sheet again when rules were added since the last time.
void FlushCss();
std::string CssColor(TColor c);  // empty for the theme's own colour
// The design's font, its size scaled by the desktop's text scaling (platform::DesignScale).
std::string CssFont(const FontDesc& f);
// Cairo colour from a TColor that is not the theme's own; false for the theme's colour.
bool RgbOf(TColor c, double& r, double& g, double& b);
PangoFontDescription* FontDescription(const FontDesc& f);
// The theme changed: its colours are read again.
void ForgetThemeColors();
// Whether the theme shows light text on dark backgrounds.
bool DarkTheme();

// Keys.cpp: the keyboard.

// Windows virtual-key code of a GDK key value; 0 for keys the layer has no name for.
int VirtualKeyOf(guint keyval);

// Control.cpp: what every control shares.

// A control's record of the given kind, with the design's common fields and the wrapper it will
// sit in; the kind's Create function makes the rest.
void InitControl(NativeControl* c, const ControlDesc& desc);
template <class Record = NativeControl>
Record* NewControl(const ControlDesc& desc) {
  auto* c = new Record;
  InitControl(c, desc);
  return c;
}
// Paints a control's (or a form's) background colour and bevel; connected to "draw".
gboolean DrawBackground(GtkWidget* w, cairo_t* cr, NativeControl* c);
// A list's or memo's view inside a scrolled window that fills the control's wrapper, with the
// given scroll bar policies and a sunken frame for a border.
void PutInScroller(NativeControl* c, GtkWidget* view, GtkPolicyType across, GtkPolicyType down,
                   bool border);
// A label's or panel caption's horizontal alignment.
float XAlign(TAlignment a);

// Per kind, in the kind's file: the control's record, its widgets inside its wrapper, its text.
NativeControl* CreatePanel(const ControlDesc& desc);
NativeControl* CreateListBox(const ControlDesc& desc);
NativeControl* CreateButton(const ControlDesc& desc);
NativeControl* CreateLabel(const ControlDesc& desc);
NativeControl* CreateMemo(const ControlDesc& desc);
NativeControl* CreateSplitter(const ControlDesc& desc);

// Form.cpp. Forgets a form that is going: no other form stays its transient child.
void DestroyForm(NativeForm* form);
// Asks the window manager for a title bar with the close box only (a dialog's, or a message
// box's), before the window is first shown.
void OfferCloseBoxOnly(GtkWindow* window);

}  // namespace ui::gtk
