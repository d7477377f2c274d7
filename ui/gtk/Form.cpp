// Forms: a GtkWindow whose client area is a GtkLayout the controls are placed in.
//
// Input reaches the layer before GTK acts on it: keys through a handler on the window that runs
// before the window's own one (which would pass them to the focused widget), right clicks through
// a gesture in the capture phase, which sees a press before the control under the pointer does.
// A disabled form swallows pointer presses; the layer refuses its keys and its close requests.
#include <algorithm>

#include "Native.h"

namespace ui::gtk {

namespace {

std::vector<NativeForm*> forms;

gboolean OnDelete(GtkWidget*, GdkEvent*, NativeControl* form) {
  if (form->sink) form->sink->OnNativeClose();
  return TRUE;  // the layer hides or destroys the form itself
}

void OnClientAllocate(GtkWidget* client, GdkRectangle* a, NativeControl* window) {
  NativeForm* form = FormOf(window);
  if (a->width == form->clientSize.cx && a->height == form->clientSize.cy) return;
  form->clientSize = {a->width, a->height};
  if (!form->sink) return;
  form->sink->OnNativeResize(form->clientSize);
  // The layer has placed the controls anew, but the client area gave its children their places
  // before this handler ran, and GTK keeps requests made during an allocation for a later one.
  // Give them their new places now, so that the window never shows the old layout at the new
  // size.
  GList* kids = gtk_container_get_children(GTK_CONTAINER(client));
  for (GList* k = kids; k; k = k->next) {
    GtkWidget* child = GTK_WIDGET(k->data);
    if (!gtk_widget_get_visible(child)) continue;
    int x = 0, y = 0;
    gtk_container_child_get(GTK_CONTAINER(client), child, "x", &x, "y", &y, nullptr);
    GtkRequisition req;
    gtk_widget_get_preferred_size(child, &req, nullptr);
    GtkAllocation at{x, y, req.width, req.height};
    gtk_widget_size_allocate(child, &at);
  }
  g_list_free(kids);
}

// Whether a press falls on the native widget of a control that keeps its own menu, as the layer
// says; a memo's scroll bar, say, is not its text view.
bool KeepsOwnMenu(GtkWidget* w) {
  const NativeControl* c = w ? ControlOf(w) : nullptr;
  if (!c || !c->sink || !c->sink->KeepsOwnMenu() || !c->inner) return false;
  return w == c->inner || gtk_widget_is_ancestor(w, c->inner);
}

void OnPointerPressed(GtkGestureMultiPress* g, int, double, double, NativeControl* form) {
  GtkGesture* gesture = GTK_GESTURE(g);
  const guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(g));
  if (!FormOf(form)->enabled) {
    gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
    return;
  }
  if (button != GDK_BUTTON_SECONDARY) return;
  // A control that keeps its own menu is given the press; elsewhere the press is the form's, so
  // that a list does not move its selection under a right click.
  GdkEventSequence* seq = gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(g));
  const GdkEvent* e = gtk_gesture_get_last_event(gesture, seq);
  if (e && KeepsOwnMenu(gtk_get_event_widget(const_cast<GdkEvent*>(e)))) return;
  gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
}

void OnPointerReleased(GtkGestureMultiPress* g, int, double, double, NativeControl* form) {
  GtkGesture* gesture = GTK_GESTURE(g);
  if (!FormOf(form)->enabled) return;
  if (gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(g)) != GDK_BUTTON_SECONDARY) return;
  GdkEventSequence* seq = gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(g));
  const GdkEvent* e = gtk_gesture_get_last_event(gesture, seq);
  if (!e || KeepsOwnMenu(gtk_get_event_widget(const_cast<GdkEvent*>(e)))) return;
  double x = 0, y = 0;
  gdk_event_get_root_coords(e, &x, &y);
  // Like the Windows message, the menu comes when the button is up again.
  if (form->sink) form->sink->OnNativeContextMenu({int(x), int(y)});
}

// The window manager made the form the active window, or another one.
void OnActiveChanged(GtkWindow* window, GParamSpec*, NativeControl* form) {
  if (!form->sink) return;
  if (gtk_window_is_active(window)) {
    form->sink->OnNativeActivate();
    return;
  }
  GtkWidget* focus = gtk_window_get_focus(window);
  NativeControl* control = focus ? ControlOf(focus) : nullptr;
  form->sink->OnNativeDeactivate(control && !control->IsForm() ? control : nullptr);
}

// A title bar with the close box only: what the window manager offers follows the Motif hints,
// set once GTK has set its own. (Some window managers, openbox among them, keep their minimise
// and maximise buttons whatever the hints say, as they do for Wine's windows.)
void OnRealizeCloseBoxOnly(GtkWidget* w, gpointer) {
  const bool resizable = gtk_window_get_resizable(GTK_WINDOW(w));
  GdkWindow* win = gtk_widget_get_window(w);
  gdk_window_set_functions(
      win, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE | (resizable ? GDK_FUNC_RESIZE : 0)));
  gdk_window_set_decorations(win,
                             GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU |
                                             (resizable ? GDK_DECOR_RESIZEH : 0)));
}

// The theme changed (the desktop's settings): once GTK has loaded it, its colours are read again
// and the layer told.
gboolean ReportSchemeChange(gpointer) {
  ForgetThemeColors();
  for (NativeForm* f : forms)
    if (f->sink) f->sink->OnNativeSchemeChange();
  FlushCss();
  return G_SOURCE_REMOVE;
}

void OnThemeChanged(GtkSettings*, GParamSpec*, gpointer) {
  static guint pending = 0;
  if (pending) g_source_remove(pending);
  pending = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) {
        pending = 0;
        return ReportSchemeChange(data);
      },
      nullptr, nullptr);
}

// Delivers a key press to the focused control's sink, or the form's, before GTK acts on it;
// true when consumed. Keys with no code go too, so that a disabled form can refuse them.
gboolean OnKeyPress(GtkWidget* window, GdkEventKey* e, NativeControl* form) {
  KeyEvent k;
  k.key = VirtualKeyOf(e->keyval);
  k.alt = (e->state & GDK_MOD1_MASK) != 0;
  k.shift = (e->state & GDK_SHIFT_MASK) != 0;
  k.ctrl = (e->state & GDK_CONTROL_MASK) != 0;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  NativeControl* target = focus ? ControlOf(focus) : nullptr;
  if (!target || !target->sink) target = form;
  return target->sink && target->sink->OnNativeKey(k);
}

}  // namespace

void DestroyForm(NativeForm* form) {
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
  for (NativeForm* other : forms)
    if (gtk_window_get_transient_for(GTK_WINDOW(other->outer)) == GTK_WINDOW(form->outer))
      gtk_window_set_transient_for(GTK_WINDOW(other->outer), nullptr);
}

void OfferCloseBoxOnly(GtkWindow* window) {
  g_signal_connect_after(window, "realize", G_CALLBACK(OnRealizeCloseBoxOnly), nullptr);
}

NativeForm::~NativeForm() {
  if (pointerGesture) g_object_unref(pointerGesture);
}

}  // namespace ui::gtk

namespace ui::platform {

using namespace ui::gtk;

Handle CreateForm(const FormDesc& desc, EventSink* sink) {
  auto* f = new NativeForm;
  f->kind = ControlKind::Form;
  f->form = f;
  f->name = desc.name;
  f->sink = sink;
  f->font = desc.font;
  f->look.color = desc.color;
  f->clientSize = desc.clientSize;

  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  f->outer = f->inner = w;
  gtk_window_set_title(GTK_WINDOW(w), ValidUtf8(desc.caption).c_str());
  gtk_window_set_default_size(GTK_WINDOW(w), std::max(1, desc.clientSize.cx),
                              std::max(1, desc.clientSize.cy));
  gtk_window_set_resizable(GTK_WINDOW(w), TRUE);
  // The position applies when the window is first mapped.
  if (desc.centred) gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER);
  if (desc.owner) gtk_window_set_transient_for(GTK_WINDOW(w), GTK_WINDOW(desc.owner->outer));
  if (desc.borderIcons == BorderIcons::SystemMenuOnly) {
    gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
    OfferCloseBoxOnly(GTK_WINDOW(w));
  }
  NameForScreenReaders(w, {}, desc.name);
  // GTK's own mnemonics and accelerators would act on Alt+letter a second time.
  gtk_window_set_mnemonics_visible(GTK_WINDOW(w), FALSE);
  AddCss(w, "&", CssFont(desc.font));

  GtkWidget* client = gtk_layout_new(nullptr, nullptr);
  f->client = client;
  gtk_container_add(GTK_CONTAINER(w), client);
  gtk_widget_show(client);

  Connect(f, w, "delete-event", G_CALLBACK(OnDelete));
  Connect(f, w, "key-press-event", G_CALLBACK(OnKeyPress));
  Connect(f, w, "notify::is-active", G_CALLBACK(OnActiveChanged));
  Connect(f, client, "size-allocate", G_CALLBACK(OnClientAllocate));
  Connect(f, client, "draw", G_CALLBACK(DrawBackground));

  GtkGesture* g = gtk_gesture_multi_press_new(w);
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(g), 0);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(g), GTK_PHASE_CAPTURE);
  f->pointerGesture = g;
  Connect(f, g, "pressed", G_CALLBACK(OnPointerPressed));
  Connect(f, g, "released", G_CALLBACK(OnPointerReleased));

  static const bool watchingTheme = [] {
    GtkSettings* settings = gtk_settings_get_default();
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnThemeChanged), nullptr);
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(OnThemeChanged), nullptr);
    return true;
  }();
  (void)watchingTheme;
  forms.push_back(f);
  Register(f);
  return f;
}

void ShowForm(Handle h, bool modal) {
  NativeForm* form = FormOf(h);
  FlushCss();
  if (modal) {
    // A modal dialog to assistive tools and the window manager. GTK then keeps the pointer and
    // the keyboard to it as well, as the layer does.
    gtk_window_set_modal(GTK_WINDOW(form->outer), TRUE);
    atk_object_set_role(gtk_widget_get_accessible(form->outer), ATK_ROLE_DIALOG);
  }
  gtk_widget_show(form->outer);
  gtk_window_present(GTK_WINDOW(form->outer));
}

Point KeyboardMenuPoint(Handle control) {
  // The control's centre; the form's top left corner.
  GtkWidget* window = control->form->outer;
  int x = 0, y = 0;
  if (GdkWindow* w = gtk_widget_get_window(window)) gdk_window_get_origin(w, &x, &y);
  if (!control->IsForm() && control->inner) {
    GtkAllocation a;
    gtk_widget_get_allocation(control->inner, &a);
    int wx = 0, wy = 0;
    gtk_widget_translate_coordinates(control->inner, window, a.width / 2, a.height / 2, &wx, &wy);
    x += wx, y += wy;
  }
  return {x, y};
}

void HideForm(Handle form) {
  gtk_widget_hide(form->outer);
}

void SetEnabled(Handle form, bool enabled) {
  FormOf(form)->enabled = enabled;
}

}  // namespace ui::platform
