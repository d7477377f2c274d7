// The memo: the multi-line edit control Windows provides, with its native editing, holding the
// text exactly as given: its lines are wrapped by the control itself, so that what it holds, what
// a copy takes and what a screen reader reads is the text, character for character.
//
// The edit control wraps a paragraph in time that grows with the square of its length (each line
// is measured against the rest of its paragraph), so a long text is handed over a piece at a time
// while the program has nothing else to do, and the control wraps only the new piece each time.
// bench/win32/description.sh prints the time until the window answers and until the text is whole.
#include <algorithm>

#include "Native.h"

namespace ui::win32 {
namespace {

// A text still being handed over is whole in `incoming`, of which the control has the first
// `given` characters. A change of width takes the text from the control and hands it over again;
// the selection and the first line in view come back once the text reaches them.
struct NativeMemo : NativeControl {
  std::wstring incoming;
  std::size_t given = 0;
  int width = 0;  // the client width the lines were wrapped for
  bool restoring = false;
  DWORD restoreStart = 0, restoreEnd = 0, restoreTop = 0;
  bool restoreCaretShown = false;
};

// Pieces of this many characters: longer ones make the control's wrapping of each piece slower
// than it saves, shorter ones spend more on handing over than on wrapping. A text no longer than
// one piece is given at once.
constexpr std::size_t kPiece = 1024;
constexpr UINT_PTR kMemoSubclass = 2;
constexpr UINT_PTR kFeedTimer = 0x5773;
// The longest run of pieces handed over in a row, in milliseconds, so that input waits no longer.
constexpr DWORD kFeedSlice = 50;

// Lines break after spaces and tabs. The control's own procedure looks at the whole text at each
// change to find where words end, which makes every piece handed over cost as much as the whole
// text; this one looks only at the word it is asked about.
int CALLBACK WordBreak(LPWSTR text, int at, int length, int action) {
  const auto space = [&](int i) { return text[i] == L' ' || text[i] == L'\t'; };
  switch (action) {
    case WB_ISDELIMITER:
      return at < length && space(at) ? TRUE : FALSE;
    case WB_LEFT:  // the start of the word before `at`
      while (at > 0 && space(at - 1)) --at;
      while (at > 0 && !space(at - 1)) --at;
      return at;
    case WB_RIGHT:  // the start of the word after `at`
      while (at < length && !space(at)) ++at;
      while (at < length && space(at)) ++at;
      return at;
    default:
      return 0;
  }
}

std::wstring WindowText(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  w.resize(static_cast<std::size_t>(GetWindowTextW(h, w.data(), n + 1)));
  return w;
}

// Where the piece of `text` that starts at `from` ends: kPiece characters on, moved so that it
// splits neither a surrogate pair nor a CR LF.
std::size_t PieceEnd(const std::wstring& text, std::size_t from) {
  std::size_t end = std::min(text.size(), from + kPiece);
  if (end < text.size() && (IS_HIGH_SURROGATE(text[end - 1]) || text[end - 1] == L'\r')) ++end;
  return end;
}

// Whether the character at `index` lies within the memo's view. (Positions are 16-bit: a line far
// below the view could seem to be in it, and is not asked about.)
bool CharShown(HWND memo, LRESULT index) {
  const LRESULT line = SendMessageW(memo, EM_LINEFROMCHAR, index, 0);
  const LRESULT top = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (line < top || line - top > 1000) return false;
  RECT rc{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  const LRESULT pos = SendMessageW(memo, EM_POSFROMCHAR, index, 0);
  const auto y = static_cast<short>(HIWORD(pos));
  return pos != -1 && y >= rc.top && y < rc.bottom;
}

// Puts back the selection and the first line in view from before a change of width, once the
// control holds the text up to them; true when it did.
bool Restore(NativeMemo* memo) {
  HWND h = memo->hwnd;
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(h));
  if (!memo->restoring || std::max(memo->restoreEnd, memo->restoreTop) > length) return false;
  memo->restoring = false;
  SendMessageW(h, EM_SETSEL, memo->restoreStart, memo->restoreEnd);
  const LRESULT line = SendMessageW(h, EM_LINEFROMCHAR, memo->restoreTop, 0);
  SendMessageW(h, EM_LINESCROLL, 0, line - SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (memo->restoreCaretShown) SendMessageW(h, EM_SCROLLCARET, 0, 0);
  return true;
}

// Hands the control the next piece of the incoming text at its end, leaving the selection (and
// the side the caret is on) and the first line in view where they were.
void GivePiece(NativeMemo* memo) {
  HWND h = memo->hwnd;
  const std::size_t end = PieceEnd(memo->incoming, memo->given);
  const std::wstring piece = memo->incoming.substr(memo->given, end - memo->given);
  memo->given = end;
  if (memo->given == memo->incoming.size()) {
    memo->incoming.clear();
    memo->incoming.shrink_to_fit();
    memo->given = 0;
    KillTimer(h, kFeedTimer);
  }
  DWORD selStart = 0, selEnd = 0;
  SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
               reinterpret_cast<LPARAM>(&selEnd));
  bool caretAtStart = false;
  if (selStart != selEnd && GetFocus() == h) {
    POINT caret{};
    GetCaretPos(&caret);
    const LRESULT pos = SendMessageW(h, EM_POSFROMCHAR, selStart, 0);
    caretAtStart = pos != -1 && static_cast<short>(LOWORD(pos)) == caret.x &&
                   static_cast<short>(HIWORD(pos)) == caret.y;
  }
  const LRESULT top = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
  const int length = GetWindowTextLengthW(h);
  const bool endShown = length == 0 || CharShown(h, length - 1);
  const bool painting = GetUpdateRect(h, nullptr, FALSE) != FALSE;
  // The control shows its caret after an insertion; nothing of that reaches the screen.
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  SendMessageW(h, EM_SETSEL, length, length);
  SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  // What the person did while a text was being handed over again wins over what it restores.
  if (selStart != 0 || selEnd != 0 || top != 0) memo->restoring = false;
  const bool restored = Restore(memo);
  if (!restored) {
    if (caretAtStart) {
      SendMessageW(h, EM_SETSEL, selEnd, selStart);
    } else {
      SendMessageW(h, EM_SETSEL, selStart, selEnd);
    }
    SendMessageW(h, EM_LINESCROLL, 0, top - SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  }
  SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  // With the end out of view nothing in view has changed: the painting the control asked for
  // meanwhile is dropped, or the program would paint after every piece.
  if (endShown || restored) {
    InvalidateRect(h, nullptr, TRUE);
  } else if (!painting) {
    ValidateRect(h, nullptr);
  }
}

// Hands the control pieces of the incoming text for one slice of time, or until input, a posted
// message or painting waits (a piece that shows must be painted before the next one turns
// redrawing off, which would drop that painting).
void FeedSlice(NativeMemo* memo) {
  const DWORD start = GetTickCount();
  do {
    GivePiece(memo);
  } while (!memo->incoming.empty() && GetTickCount() - start < kFeedSlice &&
           HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT)) == 0);
}

// Gives the control a text (CR LF line ends): its first piece at once, the rest while the
// program is idle.
void GiveText(NativeMemo* memo, std::wstring text) {
  HWND h = memo->hwnd;
  KillTimer(h, kFeedTimer);
  memo->incoming.clear();
  memo->given = 0;
  RECT rc{};
  GetClientRect(h, &rc);
  memo->width = rc.right;
  const std::size_t first = PieceEnd(text, 0);
  SetWindowTextW(h, text.substr(0, first).c_str());
  if (first == text.size()) return;
  memo->incoming = std::move(text);
  memo->given = first;
  SetTimer(h, kFeedTimer, USER_TIMER_MINIMUM, nullptr);
}

// A new width for a text longer than a piece: wrapped again by the control whole, it would
// freeze the window as a text set at once does. The text is handed over again instead, into the
// emptied control at its new size.
void Rewrap(NativeMemo* memo, WPARAM wp, LPARAM lp) {
  HWND h = memo->hwnd;
  if (!memo->restoring) {
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&memo->restoreStart),
                 reinterpret_cast<LPARAM>(&memo->restoreEnd));
    memo->restoreTop = static_cast<DWORD>(std::max<LRESULT>(
        SendMessageW(h, EM_LINEINDEX, SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0), 0));
    const int length = GetWindowTextLengthW(h);
    memo->restoreCaretShown =
        length > 0 && CharShown(h, std::min<LRESULT>(memo->restoreEnd, length - 1));
    memo->restoring = memo->restoreEnd != 0 || memo->restoreTop != 0;
  }
  std::wstring text = WindowText(h);
  if (!memo->incoming.empty()) text.append(memo->incoming, memo->given);
  SetWindowTextW(h, L"");
  DefSubclassProc(h, WM_SIZE, wp, lp);
  GiveText(memo, std::move(text));
  Restore(memo);
}

LRESULT CALLBACK MemoProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  auto* memo = reinterpret_cast<NativeMemo*>(ref);
  switch (msg) {
    case WM_SIZE:
      if (LOWORD(lp) != memo->width && (GetWindowLongW(h, GWL_STYLE) & ES_AUTOHSCROLL) == 0 &&
          static_cast<std::size_t>(GetWindowTextLengthW(h)) + memo->incoming.size() > kPiece) {
        Rewrap(memo, wp, lp);
        return 0;
      }
      memo->width = LOWORD(lp);
      break;
    case WM_TIMER:
      if (wp != kFeedTimer) break;
      if (memo->incoming.empty()) {
        KillTimer(h, kFeedTimer);
      } else {
        FeedSlice(memo);
      }
      return 0;
    case WM_GETOBJECT: {
      // Named by its header, to assistive tools (Accessible.cpp).
      bool handled = false;
      const LRESULT result = AnswerGetObject(memo, wp, lp, handled);
      if (handled) return result;
      break;
    }
    case WM_NCDESTROY:
      KillTimer(h, kFeedTimer);
      RemoveWindowSubclass(h, MemoProc, id);
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

void SetMemoText(NativeControl* control, std::wstring w) {
  auto* memo = static_cast<NativeMemo*>(control);
  if (memo->hwnd == nullptr) return;
  std::erase(w, L'\r');
  memo->restoring = false;
  GiveText(memo, WithCrLf(w));
}

NativeControl* CreateMemo(HWND parent, const ControlDesc& desc) {
  // No scroll bars; without ES_AUTOHSCROLL the lines wrap at the right edge.
  DWORD style = WS_CHILD | WS_VISIBLE | (desc.tabStop ? WS_TABSTOP : 0) | ES_MULTILINE |
                ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
  if (!desc.wordWrap) style |= ES_AUTOHSCROLL;
  const DWORD exStyle = desc.border ? WS_EX_CLIENTEDGE : 0;
  HWND h =
      CreateChild(L"EDIT", WithCrLf(Wide(desc.caption)), style, exStyle, parent, desc.bounds, true);
  auto* memo = NewRecord<NativeMemo>(h);
  if (memo == nullptr) return nullptr;
  // An edit control takes no typing past 30,000 characters unless told otherwise; a memo takes
  // as much as it can hold.
  SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
  SendMessageW(h, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(WordBreak));
  RECT rc{};
  GetClientRect(h, &rc);
  memo->width = rc.right;
  SetWindowSubclass(h, MemoProc, kMemoSubclass, reinterpret_cast<DWORD_PTR>(memo));
  return memo;
}

}  // namespace ui::win32
