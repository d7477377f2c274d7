// The memo: the multi-line edit Windows provides, with its native editing. Long paragraphs are
// broken into lines here, and a long text is handed to the control a piece at a time, both for
// the edit control's sake (below).
#include <algorithm>

#include "Native.h"

namespace ui::win32 {
namespace {

// Memos with a paragraph too long for the edit control to wrap in good time: the text holds soft
// line breaks of ours, made for its width. A text set before the memo has a width waits in
// heldText. A text still being handed over is whole in `incoming`, of which the control has the
// first `given` characters.
struct NativeMemo : NativeControl {
  bool softBreaks = false;
  LPARAM wrapSize = 0;  // the client size (as WM_SIZE gives it) the breaks were made for
  bool holding = false;
  std::wstring heldText;
  std::wstring incoming;
  std::size_t given = 0;
};

// The edit control wraps a paragraph in time that grows with the square of its length under Wine
// (a 16 KB one takes a second, a 64 KB one most of a minute), and lines of a few dozen characters
// in time that grows with their number. Paragraphs longer than this are broken into lines here,
// at the control's width, with the soft line breaks (CR CR LF) the control itself keeps apart
// from the text's own.
constexpr std::size_t kLongParagraph = 4096;
constexpr wchar_t kSoftBreak[] = L"\r\r\n";
constexpr UINT_PTR kMemoSubclass = 2;
constexpr UINT_PTR kRewrapTimer = 0x5772;
// The wait after the memo's last change of width before its lines are broken again, so that
// dragging the splitter does not break them at every step.
constexpr UINT kRewrapDelay = 250;

// Even in short lines the control takes its time: under Wine about 40 microseconds a line, three
// seconds for 5 MB. So a text is handed over in pieces of about this many characters, cut at a
// line's end: the first at once, the others while the program has nothing else to do, at most
// kFeedSlice milliseconds in a row.
constexpr std::size_t kPiece = 65536;
constexpr UINT_PTR kFeedTimer = 0x5773;
constexpr DWORD kFeedSlice = 50;

int FormatWidth(HWND memo) {
  RECT rc{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  return rc.right - rc.left;
}

bool HasLongParagraph(const std::wstring& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    if (end - start > kLongParagraph) return true;
    start = end + 1;
  }
  return false;
}

// Where the line that starts at `start` of the paragraph ending at `end` ends: after the last
// space that fits in `width` with the text before it, or after as many characters as fit when a
// word is wider than the line (at least one, never inside a surrogate pair).
std::size_t LineEnd(HDC dc, const std::wstring& text, std::size_t start, std::size_t end, int width,
                    std::size_t& guess) {
  for (;;) {
    const std::size_t n = std::min(end - start, guess);
    int fit = 0;
    SIZE extent{};
    GetTextExtentExPointW(dc, text.c_str() + start, static_cast<int>(n), width, &fit, nullptr,
                          &extent);
    const auto fits = static_cast<std::size_t>(std::max(fit, 0));
    if (fits == n && start + n < end) {
      guess *= 2;  // the whole piece fits: the line may be longer
      continue;
    }
    if (start + fits >= end) return end;
    guess = std::max<std::size_t>(2 * fits + 16, 64);
    for (std::size_t i = start + fits; i > start; --i) {
      if (text[i - 1] == L' ') return i;
    }
    std::size_t cut = start + std::max<std::size_t>(fits, 1);
    if (cut - start > 1 && IS_HIGH_SURROGATE(text[cut - 1])) --cut;
    if (cut < end && IS_LOW_SURROGATE(text[cut]) && cut - start == 1) ++cut;
    return cut;
  }
}

// The text (CR LF line ends) with its long paragraphs broken into lines of `width` pixels in
// the memo's font.
std::wstring WithSoftBreaks(HWND memo, HFONT font, const std::wstring& text, int width) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  HDC dc = GetDC(memo);
  HGDIOBJ old = SelectObject(dc, font);
  std::size_t guess = 256;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::size_t body = end;
    if (body > start && text[body - 1] == L'\r') --body;
    if (body - start <= kLongParagraph) {
      out.append(text, start, body - start);
    } else {
      for (std::size_t line = start; line < body;) {
        const std::size_t next = LineEnd(dc, text, line, body, width, guess);
        out.append(text, line, next - line);
        if (next < body) out += kSoftBreak;
        line = next;
      }
    }
    if (end == text.size()) break;
    out += L"\r\n";
    start = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(memo, dc);
  return out;
}

std::wstring WithoutSoftBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, kSoftBreak) == 0) {
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Positions in the memo's text counted with and without our soft line breaks.
std::size_t WithoutBreaksIndex(const std::wstring& text, std::size_t index) {
  std::size_t breaks = 0;
  for (std::size_t i = text.find(kSoftBreak); i != std::wstring::npos && i < index;
       i = text.find(kSoftBreak, i + 3)) {
    breaks += std::min<std::size_t>(3, index - i);
  }
  return index - breaks;
}

std::size_t WithBreaksIndex(const std::wstring& text, std::size_t index) {
  std::size_t plain = 0, i = 0;
  while (i < text.size() && plain < index) {
    if (text.compare(i, 3, kSoftBreak) == 0) {
      i += 3;
    } else {
      ++i;
      ++plain;
    }
  }
  return i;
}

std::wstring WindowText(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  w.resize(static_cast<std::size_t>(GetWindowTextW(h, w.data(), n + 1)));
  return w;
}

// Whether the character at `index` lies within the memo's view.
bool CharShown(HWND memo, LRESULT index) {
  RECT rc{};
  SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  const LRESULT pos = SendMessageW(memo, EM_POSFROMCHAR, index, 0);
  const auto y = static_cast<short>(HIWORD(pos));
  return pos != -1 && y >= rc.top && y < rc.bottom;
}

bool CaretShown(HWND memo, DWORD caret) {
  // The start of the caret's line: the control places no character past the text's end.
  const LRESULT line = SendMessageW(memo, EM_LINEFROMCHAR, caret, 0);
  const LRESULT start = SendMessageW(memo, EM_LINEINDEX, line, 0);
  const LRESULT length = GetWindowTextLengthW(memo);
  return CharShown(memo, std::max<LRESULT>(std::min(start, length - 1), 0));
}

// Where the piece of the memo's text that starts at `from` ends: after the first line end past
// kPiece characters, or at the text's end.
std::size_t PieceEnd(const std::wstring& text, std::size_t from) {
  if (text.size() - from <= kPiece) return text.size();
  const std::size_t end = text.find(L'\n', from + kPiece);
  return end == std::wstring::npos ? text.size() : end + 1;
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
  // The control shows its caret after an insertion; nothing of that reaches the screen.
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  SendMessageW(h, EM_SETSEL, length, length);
  SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  if (caretAtStart) {
    SendMessageW(h, EM_SETSEL, selEnd, selStart);
  } else {
    SendMessageW(h, EM_SETSEL, selStart, selEnd);
  }
  SendMessageW(h, EM_LINESCROLL, 0, top - SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  if (endShown) InvalidateRect(h, nullptr, TRUE);
}

// Hands the control pieces of the incoming text for one slice of time, or until anything but a
// timer waits: input, a message, or painting (a piece that shows must be painted before the
// next one turns redrawing off, which would drop that painting).
void FeedSlice(NativeMemo* memo) {
  const DWORD start = GetTickCount();
  do {
    GivePiece(memo);
  } while (!memo->incoming.empty() && GetTickCount() - start < kFeedSlice &&
           (HIWORD(GetQueueStatus(QS_ALLINPUT)) & ~QS_TIMER) == 0);
}

LRESULT CALLBACK MemoProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

// The text (CR LF line ends, no soft breaks) as the memo shows it at its present width: with
// soft breaks in its long paragraphs.
std::wstring BrokenForWidth(NativeMemo* memo, const std::wstring& text) {
  HWND h = memo->hwnd;
  RECT rc{};
  GetClientRect(h, &rc);
  memo->wrapSize = MAKELPARAM(rc.right, rc.bottom);
  memo->softBreaks = HasLongParagraph(text);
  return memo->softBreaks ? WithSoftBreaks(h, memo->font, text, FormatWidth(h)) : text;
}

// Gives the control a text as BrokenForWidth made it: its first piece at once, with at least its
// first `now` characters, and the rest while the program is idle.
void GiveText(NativeMemo* memo, std::wstring shown, std::size_t now = 0) {
  HWND h = memo->hwnd;
  KillTimer(h, kFeedTimer);
  std::size_t first = PieceEnd(shown, 0);
  if (first < now) first = PieceEnd(shown, std::min(now, shown.size()));
  memo->incoming.clear();
  memo->given = 0;
  if (first == shown.size()) {
    SetWindowTextW(h, shown.c_str());
    return;
  }
  // The control would grow its buffer by each piece, copying all it holds each time: it gets
  // one for the whole text at once, holding the first piece.
  HLOCAL buffer = LocalAlloc(LMEM_MOVEABLE, (shown.size() + 1) * sizeof(wchar_t));
  if (auto* text = buffer != nullptr ? static_cast<wchar_t*>(LocalLock(buffer)) : nullptr) {
    std::copy_n(shown.data(), first, text);
    text[first] = L'\0';
    LocalUnlock(buffer);
    auto* old = reinterpret_cast<HLOCAL>(SendMessageW(h, EM_GETHANDLE, 0, 0));
    SendMessageW(h, EM_SETHANDLE, reinterpret_cast<WPARAM>(buffer), 0);
    if (old != nullptr) LocalFree(old);
  } else {
    if (buffer != nullptr) LocalFree(buffer);
    SetWindowTextW(h, shown.substr(0, first).c_str());
  }
  memo->incoming = std::move(shown);
  memo->given = first;
  SetTimer(h, kFeedTimer, USER_TIMER_MINIMUM, nullptr);
}

// Gives the memo its present size and breaks its long paragraphs again for it, keeping the
// selection and the first line in view where they were in the text. The control is emptied
// first, so that it takes its new size without wrapping the old lines; it gets back at once the
// text up to the selection and the first line in view. Called by MemoProc only.
void RewrapMemo(NativeMemo* memo) {
  HWND h = memo->hwnd;
  std::wstring before = WindowText(h);
  if (!memo->incoming.empty()) before.append(memo->incoming, memo->given);
  DWORD selStart = 0, selEnd = 0;
  SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
               reinterpret_cast<LPARAM>(&selEnd));
  const auto top = static_cast<std::size_t>(std::max<LRESULT>(
      SendMessageW(h, EM_LINEINDEX, SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0), 0));
  const std::size_t plainStart = WithoutBreaksIndex(before, selStart);
  const std::size_t plainEnd = WithoutBreaksIndex(before, selEnd);
  const std::size_t plainTop = WithoutBreaksIndex(before, top);
  const bool caretShown = CaretShown(h, selEnd);
  SetWindowTextW(h, L"");
  RECT rc{};
  GetClientRect(h, &rc);
  DefSubclassProc(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  std::wstring after = BrokenForWidth(memo, WithoutSoftBreaks(before));
  const std::size_t start = WithBreaksIndex(after, plainStart);
  const std::size_t end = WithBreaksIndex(after, plainEnd);
  const std::size_t topIndex = WithBreaksIndex(after, plainTop);
  GiveText(memo, std::move(after), std::max(end, topIndex) + 1);
  SendMessageW(h, EM_SETSEL, start, end);
  const auto topLine = SendMessageW(h, EM_LINEFROMCHAR, topIndex, 0);
  SendMessageW(h, EM_LINESCROLL, 0, topLine - SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (caretShown) SendMessageW(h, EM_SCROLLCARET, 0, 0);
}

// A memo holding soft breaks of ours does not pass a change of size on to the edit control at
// once: the control would wrap every line again at each step of a splitter's drag, seconds each
// for a long text. Its lines keep their width until the size has settled, then are broken again.
// The pieces of a long text arrive here too.
LRESULT CALLBACK MemoProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  auto* memo = reinterpret_cast<NativeMemo*>(ref);
  switch (msg) {
    case WM_SIZE:
      if (memo->holding) {
        const LRESULT r = DefSubclassProc(h, msg, wp, lp);
        if (FormatWidth(h) > 0) {
          memo->holding = false;
          GiveText(memo, BrokenForWidth(memo, memo->heldText));
          memo->heldText.clear();
        }
        return r;
      }
      if (memo->softBreaks) {
        // The layer places the memo again with the size it has, too.
        if (lp != memo->wrapSize) SetTimer(h, kRewrapTimer, kRewrapDelay, nullptr);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wp == kFeedTimer) {
        if (memo->incoming.empty()) {
          KillTimer(h, kFeedTimer);
        } else {
          FeedSlice(memo);
        }
        return 0;
      }
      if (wp != kRewrapTimer) break;
      KillTimer(h, kRewrapTimer);
      RewrapMemo(memo);
      return 0;
    case WM_NCDESTROY:
      KillTimer(h, kRewrapTimer);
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
  w = WithCrLf(w);
  if (w.size() <= kPiece && !HasLongParagraph(w) && !memo->softBreaks && !memo->holding) {
    GiveText(memo, std::move(w));
    return;
  }
  SetWindowSubclass(memo->hwnd, MemoProc, kMemoSubclass, reinterpret_cast<DWORD_PTR>(memo));
  if (FormatWidth(memo->hwnd) <= 0) {
    // Wrapped at no width, every character would be a line: the text waits for the layout, and
    // whatever of an earlier text was still arriving is dropped.
    KillTimer(memo->hwnd, kFeedTimer);
    memo->incoming.clear();
    memo->given = 0;
    memo->holding = true;
    memo->heldText = std::move(w);
    SetWindowTextW(memo->hwnd, L"");
    return;
  }
  memo->holding = false;
  memo->heldText.clear();
  GiveText(memo, BrokenForWidth(memo, w));
}

NativeControl* CreateMemo(HWND parent, const ControlDesc& desc) {
  // No scroll bars; without ES_AUTOHSCROLL the lines wrap at the right edge.
  DWORD style = WS_CHILD | WS_VISIBLE | (desc.tabStop ? WS_TABSTOP : 0) | ES_MULTILINE |
                ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT;
  if (!desc.wordWrap) style |= ES_AUTOHSCROLL;
  const DWORD exStyle = desc.border ? WS_EX_CLIENTEDGE : 0;
  HWND h =
      CreateChild(L"EDIT", WithCrLf(Wide(desc.caption)), style, exStyle, parent, desc.bounds, true);
  // An edit control takes no typing past 30,000 characters unless told otherwise; a memo takes
  // as much as it can hold.
  if (h != nullptr) SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
  return NewRecord<NativeMemo>(h);
}

}  // namespace ui::win32
