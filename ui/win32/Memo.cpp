// The memo: the multi-line edit control Windows provides, with its native editing, holding the
// text exactly as given: its lines are wrapped by the control itself, so that what it holds, what
// a copy takes and what a screen reader reads is the text, character for character.
//
// The edit control wraps a paragraph in time that grows with the square of its length (under
// Wine each line is measured against the rest of its paragraph: a description of 64 KiB given at
// once takes two seconds), so a text is handed over a piece at a time, each added at the end,
// where the control wraps only the new piece; bench/win32/description.sh prints the time.
#include <algorithm>

#include "Native.h"

namespace ui::win32 {
namespace {

struct NativeMemo : NativeControl {
  int width = 0;  // the client width the lines were wrapped for
};

// Pieces of this many characters: longer ones make the control's wrapping of each piece slower
// than it saves, shorter ones spend more on handing over than on wrapping.
constexpr std::size_t kPiece = 1024;
constexpr UINT_PTR kMemoSubclass = 2;

// Gives the control `text` (CR LF line ends) a piece at a time, each split neither inside a
// surrogate pair nor inside a CR LF, and paints it once at the end.
void Fill(HWND h, const std::wstring& text) {
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(h, L"");
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = std::min(text.size(), from + kPiece);
    if (end < text.size() && (IS_HIGH_SURROGATE(text[end - 1]) || text[end - 1] == L'\r')) ++end;
    const std::wstring piece = text.substr(from, end - from);
    SendMessageW(h, EM_SETSEL, from, from);
    SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
    from = end;
  }
  SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(h, nullptr, TRUE);
}

// Whether the character at `index` lies within the memo's view. (Positions are 16-bit: a line far
// below the view could seem to be in it, and is not asked about.)
bool CharShown(HWND h, LRESULT index) {
  const LRESULT line = SendMessageW(h, EM_LINEFROMCHAR, index, 0);
  const LRESULT top = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (line < top || line - top > 1000) return false;
  RECT rc{};
  SendMessageW(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  const LRESULT pos = SendMessageW(h, EM_POSFROMCHAR, index, 0);
  const auto y = static_cast<short>(HIWORD(pos));
  return pos != -1 && y >= rc.top && y < rc.bottom;
}

// A new width: wrapped again whole by the control, a long text would freeze the window as one
// given at once does. It is handed over again instead, at the new size, and the selection and the
// first line in view are put back.
void Rewrap(HWND h, WPARAM wp, LPARAM lp) {
  DWORD start = 0, end = 0;
  SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT top =
      SendMessageW(h, EM_LINEINDEX, SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  const int n = GetWindowTextLengthW(h);
  const bool caretShown = n > 0 && CharShown(h, std::min<LRESULT>(end, n - 1));
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
  SetWindowTextW(h, L"");
  DefSubclassProc(h, WM_SIZE, wp, lp);
  Fill(h, text);
  SendMessageW(h, EM_SETSEL, start, end);
  SendMessageW(h, EM_LINESCROLL, 0,
               SendMessageW(h, EM_LINEFROMCHAR, std::max<LRESULT>(top, 0), 0) -
                   SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (caretShown) SendMessageW(h, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK MemoProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  auto* memo = reinterpret_cast<NativeMemo*>(ref);
  switch (msg) {
    case WM_SIZE:
      if (LOWORD(lp) != memo->width) {
        memo->width = LOWORD(lp);
        if ((GetWindowLongW(h, GWL_STYLE) & ES_AUTOHSCROLL) == 0 &&
            static_cast<std::size_t>(GetWindowTextLengthW(h)) > kPiece) {
          Rewrap(h, wp, lp);
          return 0;
        }
      }
      break;
    case WM_GETOBJECT: {
      // Named by its header, to assistive tools (Accessible.cpp).
      bool handled = false;
      const LRESULT result = AnswerGetObject(memo, wp, lp, handled);
      if (handled) return result;
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, MemoProc, id);
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

void SetMemoText(NativeControl* memo, std::wstring w) {
  if (memo->hwnd == nullptr) return;
  std::erase(w, L'\r');
  Fill(memo->hwnd, WithCrLf(w));
  SendMessageW(memo->hwnd, EM_SETSEL, 0, 0);
  SendMessageW(memo->hwnd, EM_SCROLLCARET, 0, 0);
}

NativeControl* CreateMemo(HWND parent, const ControlDesc& desc) {
  // No scroll bars; without ES_AUTOHSCROLL the lines wrap at the right edge.
  DWORD style = WS_CHILD | WS_VISIBLE | (desc.tabStop ? WS_TABSTOP : 0) | ES_MULTILINE |
                ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
  if (!desc.wordWrap) style |= ES_AUTOHSCROLL;
  const DWORD exStyle = desc.border ? WS_EX_CLIENTEDGE : 0;
  HWND h =
      CreateChild(L"EDIT", WithCrLf(Wide(desc.caption)), style, exStyle, parent, desc.bounds, true);
  auto* memo = NewControl<NativeMemo>(h);
  if (memo == nullptr) return nullptr;
  // An edit control takes no typing past 30,000 characters unless told otherwise; a memo takes
  // as much as it can hold.
  SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
  RECT rc{};
  GetClientRect(h, &rc);
  memo->width = rc.right;
  SetWindowSubclass(h, MemoProc, kMemoSubclass, reinterpret_cast<DWORD_PTR>(memo));
  return memo;
}

}  // namespace ui::win32
