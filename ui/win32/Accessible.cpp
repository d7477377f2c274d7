// The objects that assistive tools (screen readers) are given for controls that tell them more
// than the system's object for the window does: the system's object, with a name of the layer's
// (a memo named by its header) or a link's role, value and action (a label that opens an address)
// in front of it. The system has no label to name a memo by, as its header is a panel of ours, and
// no link in a static control.
//
// oleacc and oleaut32 are loaded when a tool first asks, from the system folder: the program's
// start-up does not wait for them.
#include <oleacc.h>

#include "Native.h"

namespace ui::win32 {
namespace {

struct Oleacc {
  HRESULT(WINAPI* createStd)(HWND, LONG, REFIID, void**) = nullptr;
  LRESULT(WINAPI* lresult)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  BSTR(WINAPI* allocString)(const OLECHAR*) = nullptr;
};

template <class F>
void Load(F& f, HMODULE module, const char* name) {
  f = module != nullptr ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                        : nullptr;
}

const Oleacc& Library() {
  static const Oleacc library = [] {
    InitializeCom();
    Oleacc o;
    HMODULE oleacc = SystemLibrary(L"oleacc.dll");
    Load(o.createStd, oleacc, "CreateStdAccessibleObject");
    Load(o.lresult, oleacc, "LresultFromObject");
    Load(o.allocString, SystemLibrary(L"oleaut32.dll"), "SysAllocString");
    return o;
  }();
  return library;
}

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT Give(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = Library().allocString(text.c_str());
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object for a control's window, with what the control's record says in front.
class Accessible final : public IAccessible {
 public:
  Accessible(HWND hwnd, IAccessible* system) : hwnd_(hwnd), system_(system) {}
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    return system_->GetTypeInfoCount(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID locale, ITypeInfo** info) override {
    return system_->GetTypeInfo(i, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT n, LCID locale,
                                          DISPID* ids) override {
    return system_->GetIDsOfNames(id, names, n, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return system_->Invoke(member, id, locale, flags, params, result, exception, argument);
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return system_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return system_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return system_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    const NativeControl* c = Record();
    if (IsSelf(child) && c != nullptr && !c->accessibleName.empty())
      return Give(c->accessibleName, name);
    return system_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    // A link's value is where it leads: its name, the whole address, or else its text.
    if (IsLink(child)) {
      if (!Record()->accessibleName.empty()) return Give(Record()->accessibleName, value);
      const int n = GetWindowTextLengthW(hwnd_);
      std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
      text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, text.data(), n + 1)));
      return Give(text, value);
    }
    return system_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return system_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (IsLink(child) && role != nullptr) {
      role->vt = VT_I4;
      role->lVal = ROLE_SYSTEM_LINK;
      return S_OK;
    }
    return system_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    const HRESULT hr = system_->get_accState(child, state);
    if (IsLink(child) && SUCCEEDED(hr) && state != nullptr && state->vt == VT_I4)
      state->lVal |= STATE_SYSTEM_LINKED;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return system_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    return system_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return system_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return system_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return system_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (IsLink(child)) return Give(Record()->action, action);
    return system_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    return system_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height,
                                        VARIANT child) override {
    return system_->accLocation(x, y, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return system_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
    return system_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (IsLink(child)) {
      // The layer runs it once this call has returned.
      NativeControl* c = Record();
      if (c->sink != nullptr) c->sink->OnNativeAccessibleAction();
      return S_OK;
    }
    return system_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return system_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return system_->put_accValue(child, value);
  }

 private:
  ~Accessible() { system_->Release(); }
  // The control's record while its window lives; a tool may keep the object longer.
  NativeControl* Record() const { return ControlOf(hwnd_); }
  bool IsLink(const VARIANT& child) const {
    const NativeControl* c = Record();
    return IsSelf(child) && c != nullptr && c->link;
  }

  HWND hwnd_;
  IAccessible* system_;
  LONG refs_ = 1;
};

}  // namespace

LRESULT AnswerGetObject(NativeControl* c, WPARAM wp, LPARAM lp, bool& handled) {
  handled = false;
  if (static_cast<LONG>(lp) != OBJID_CLIENT || c == nullptr || c->hwnd == nullptr ||
      (c->accessibleName.empty() && !c->link))
    return 0;
  const Oleacc& o = Library();
  if (o.createStd == nullptr || o.lresult == nullptr || o.allocString == nullptr) return 0;
  IAccessible* system = nullptr;
  if (FAILED(o.createStd(c->hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                         reinterpret_cast<void**>(&system))) ||
      system == nullptr)
    return 0;
  auto* ours = new Accessible(c->hwnd, system);
  const LRESULT result = o.lresult(__uuidof(IAccessible), wp, ours);
  ours->Release();
  handled = true;
  return result;
}

}  // namespace ui::win32
