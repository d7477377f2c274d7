// The Windows program's Information window end to end: every way of opening it, what it shows and
// copies, many openings, a long description, activation from outside and a screen reader's view.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario.h"

namespace e2e {
namespace {

TEST_F(Scenario, information) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  EXPECT_TRUE(info != nullptr) << "Alt+N opens the information window";
  if (info == nullptr) return;
  EXPECT_TRUE(!IsWindowEnabled(p.main)) << "the main window takes no input meanwhile";
  EXPECT_EQ(Utf8(Text(Child(info, L"AutoRunPanel", L"CD: Utilidades 2004 -> Programa: Zeta"))),
            Utf8(L"CD: Utilidades 2004 -> Programa: Zeta"))
      << "header";
  HWND memo = Child(info, L"Edit", L"*");
  const std::wstring zeta =
      L"La última letra, con una descripción más larga que el ancho de la ventana, que se "
      L"parte en varias líneas.";
  EXPECT_EQ(Utf8(Text(memo)), Utf8(zeta)) << "description, exactly as the catalogue has it";
  EXPECT_TRUE(SendMessageW(memo, EM_GETLINECOUNT, 0, 0) > 1) << "a long description wraps";
  EXPECT_TRUE((GetWindowLongW(memo, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0)
      << "without scroll bars";
  EXPECT_TRUE(Focus(info) == memo) << "the description has the focus";
  ExpectCopy(info, memo, zeta, {VK_SHIFT, VK_CONTROL, VK_END}, "Ctrl+C of the whole description");
  ExpectCopy(info, memo, zeta, {VK_SHIFT, VK_DOWN}, "Ctrl+C of a line's worth");
  // Esc in the description does not close the window: the typed x after it arrives while it is
  // still open.
  Foreground(info);
  Keys({VK_ESCAPE});
  Keys({'X'});
  EXPECT_TRUE(WaitFor([&] { return Text(memo).find(L'x') != std::wstring::npos; }) &&
              IsWindowVisible(info))
      << "Esc in the description leaves the window open and typing works";
  Keys({VK_TAB});
  EXPECT_TRUE(WaitFor([&] { return Focus(info) == Child(info, L"Button", L"&Cerrar"); }))
      << "Tab moves the focus to Cerrar";
  Keys({VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(info) || !IsWindow(info); }))
      << "then Esc closes the window";
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main); }))
      << "and the main window responds again";
  // Again from the popup menu (its second item): a fresh window, the typing gone.
  Foreground(p.main);
  Click(ListItemCentre(p.list, 2));
  Click(ListItemCentre(p.list, 2), true);
  p.Window(L"#32768", L"*");
  Keys({VK_DOWN});
  Keys({VK_DOWN});
  Keys({VK_RETURN});
  info = p.Window(L"AutoRunForm", L"Información...");
  EXPECT_TRUE(info != nullptr) << "the popup item Información opens it";
  if (info == nullptr) return;
  EXPECT_EQ(Utf8(Text(Child(info, L"Edit", L"*"))),
            Utf8(L"Muestra fotos y dibujos en los formatos comunes."))
      << "description of Visor de fotos";
  EXPECT_TRUE(Child(info, L"AutoRunPanel", L"CD: Utilidades 2004 -> Programa: Visor de fotos") !=
              nullptr)
      << "header of Visor de fotos";
  Foreground(info);
  Click(Centre(Child(info, L"Button", L"&Cerrar")));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(info) || !IsWindow(info); }))
      << "a click on Cerrar closes it";
  // Information by the button, and the close box (Alt+F4) of the main window.
  WaitFor([&] { return IsWindowEnabled(p.main); });
  Foreground(p.main);
  Click(Centre(Child(p.main, L"Button", L"I&nformación")));
  info = p.Window(L"AutoRunForm", L"Información...");
  EXPECT_TRUE(info != nullptr) << "a click on Información opens it";
  if (info != nullptr) PostMessageW(info, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main); })) << "its close box closes it";
  Foreground(p.main);
  Keys({VK_MENU, VK_F4});
  EXPECT_TRUE(p.Exited()) << "Alt+F4 on the main window ends the program";
}

// What one opening of the Information window costs the program and what it leaves behind.
struct Opening {
  double ms;      // from the request until the window is shown
  SIZE_T memory;  // the process's private memory once it is closed again
};

SIZE_T PrivateMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                            sizeof pmc)) {
    return 0;
  }
  return pmc.PrivateUsage != 0 ? pmc.PrivateUsage : pmc.WorkingSetSize;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Opens and closes the Information window many times (AUTORUN_SOAK times, 300 unless set) and
// checks that the program's memory stays flat within generous noise from the first tenth to the
// last. Wine counts no GDI or USER objects (GetGuiResources answers 0) and does not answer
// WM_GETICON across processes, so a leak of native objects shows here as memory. The time of one
// opening is printed, never checked.
TEST_F(Scenario, information_soak) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  const int count = EnvironmentNumber(L"AUTORUN_SOAK", 300);
  HWND button = Child(p.main, L"Button", L"I&nformación");
  Foreground(p.main);
  Click(ListItemCentre(p.list, 0));
  std::vector<Opening> runs;
  for (int i = 0; i < count; ++i) {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND info = p.Window(L"AutoRunForm", L"Información...");
    QueryPerformanceCounter(&t1);
    if (info == nullptr) {
      ADD_FAILURE() << "opening " + std::to_string(i + 1) + " shows the information window";
      DumpWindows(p.pi.dwProcessId);
      return;
    }
    Opening o{};
    o.ms =
        1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
    PostMessageW(info, WM_CLOSE, 0, 0);
    if (!WaitFor([&] { return IsWindowEnabled(p.main) && !IsWindow(info); })) {
      ADD_FAILURE() << "opening " + std::to_string(i + 1) + ": the window closes again";
      return;
    }
    o.memory = PrivateMemory(p.pi.hProcess);
    runs.push_back(o);
  }
  // The first tenth settles caches; it is compared with the last tenth.
  const std::size_t tenth = std::max<std::size_t>(runs.size() / 10, 1);
  const auto span = [&](std::size_t from) {
    std::vector<double> ms, mem;
    for (std::size_t i = from; i < from + tenth && i < runs.size(); ++i) {
      ms.push_back(runs[i].ms);
      mem.push_back(static_cast<double>(runs[i].memory) / 1024.0);
    }
    return std::pair{Median(ms), Median(mem)};
  };
  const auto [msFirst, memFirst] = span(tenth);
  const auto [msMiddle, memMiddle] = span(runs.size() / 2);
  const auto [msLast, memLast] = span(runs.size() - tenth);
  std::printf("     %d openings; medians of the second tenth, the middle one and the last one:\n",
              count);
  std::printf("     one opening %.1f ms -> %.1f ms -> %.1f ms\n", msFirst, msMiddle, msLast);
  std::printf("     private memory %.0f KiB -> %.0f KiB -> %.0f KiB\n", memFirst, memMiddle,
              memLast);
  EXPECT_TRUE(memFirst > 0) << "the program's memory can be read";
  // A leak (each window's two icons once leaked) grows memory in both halves of the run, by some
  // KiB an opening. The heap may also grow once by a step of its own, which shows in one half
  // only. A quarter of a mebibyte and a kibibyte per opening in the half that grew less is noise;
  // the figures printed above show what each run measured.
  const double apart = static_cast<double>(runs.size() - tenth);
  const double grown = std::min(memMiddle - memFirst, memLast - memMiddle);
  EXPECT_TRUE(grown < 256 + apart / 2)
      << "memory stays flat within noise: " + std::to_string(static_cast<int>(memLast - memFirst)) +
             " KiB more after " + std::to_string(static_cast<int>(apart)) + " openings, at least " +
             std::to_string(static_cast<int>(grown)) + " KiB in each half";
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "then Esc ends the program";
}

constexpr std::size_t kLongDescription = 1 << 20;

// A description of a mebibyte, one line of words: the window opens and the program answers again
// (within a deadline meant only to catch a hang), the memo holds the longest text a window is
// given of it, cut with "…", exactly, and wraps it, a copy of a part is exact, its end is
// reachable, and its lines are wrapped again when the window narrows.
TEST_F(Scenario, long_description) {
  ASSERT_NO_FATAL_FAILURE(Start(LongCatalogue(kLongDescription)));
  constexpr DWORD kHang = 60000;
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...", kHang);
  EXPECT_TRUE(info != nullptr && Answers(info, kHang))
      << "a description of 1 MiB opens the window and the program answers again";
  if (info == nullptr) return;
  HWND memo = Child(info, L"Edit", L"*");
  const std::wstring description =
      Wide(LongDescription(kLongDescription).substr(0, kLongestShown)) + L"\u2026";
  EXPECT_TRUE(WaitFor([&] { return Holds(memo, description.size()); }, kHang) &&
              Answers(info, kHang))
      << "the description arrives";
  const std::wstring shown = Text(memo);
  EXPECT_TRUE(shown == description)
      << "the memo holds the description's first 64 KiB exactly, then an ellipsis";
  const auto lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  EXPECT_TRUE(lines > 100) << "it wraps: " + std::to_string(lines) + " lines";
  EXPECT_TRUE((GetWindowLongW(memo, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0)
      << "without scroll bars";
  EXPECT_TRUE(Focus(info) == memo) << "the description has the focus";
  ExpectCopy(info, memo, description, {VK_SHIFT, VK_NEXT}, "Ctrl+C of a page of it");
  const auto end = static_cast<DWORD>(shown.size());
  const auto atEnd = [&] {
    const Selection s = GetSelection(memo);
    return s.start == end && s.end == end;
  };
  const auto lastLineShown = [&] {
    RECT rc{};
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
    const auto last = SendMessageW(memo, EM_GETLINECOUNT, 0, 0) - 1;
    const LRESULT pos =
        SendMessageW(memo, EM_POSFROMCHAR, SendMessageW(memo, EM_LINEINDEX, last, 0), 0);
    return pos != -1 && static_cast<short>(HIWORD(pos)) >= rc.top &&
           static_cast<short>(HIWORD(pos)) < rc.bottom;
  };
  Foreground(info);
  Keys({VK_CONTROL, VK_END});
  EXPECT_TRUE(WaitFor([&] { return atEnd() && lastLineShown(); }, kHang))
      << "Ctrl+End moves the caret to the end and shows the last line";
  const auto top = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  Keys({VK_PRIOR});
  EXPECT_TRUE(
      WaitFor([&] { return SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0) < top; }, kHang))
      << "Page Up scrolls back";
  Keys({VK_CONTROL, VK_END});
  Keys({'X'});
  EXPECT_TRUE(WaitFor(
                  [&] {
                    const std::wstring t = Text(memo);
                    return !t.empty() && t.back() == L'x';
                  },
                  kHang) &&
              Answers(info, kHang))
      << "typing at the end works";
  // Narrower by a third: the lines are wrapped again for the new width, the text stays whole
  // and exact, and the caret where it was.
  RECT wr{};
  GetWindowRect(info, &wr);
  SetWindowPos(info, nullptr, 0, 0, (wr.right - wr.left) * 2 / 3, wr.bottom - wr.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const bool rewrapped = WaitFor(
                             [&] {
                               return Holds(memo, description.size() + 1) &&
                                      SendMessageW(memo, EM_GETLINECOUNT, 0, 0) > lines * 5 / 4;
                             },
                             kHang) &&
                         Answers(info, kHang);
  EXPECT_TRUE(rewrapped) << "narrower, it wraps again: " +
                                std::to_string(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)) +
                                " lines";
  const std::wstring after = Text(memo);
  EXPECT_TRUE(after == description + L"x") << "the text is whole and exact after wrapping again";
  const Selection s = GetSelection(memo);
  EXPECT_TRUE(s.start == after.size() && s.end == after.size() && lastLineShown())
      << "the caret stays at the end, in view: " + std::to_string(s.start) + "-" +
             std::to_string(s.end) + " of " + std::to_string(after.size());
  PostMessageW(info, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main); }, kHang)) << "the window closes";
}

// Another program (a task switcher) activates the main window while the Information window is
// open: the Information window comes back above it with the activation, and takes what is typed.
TEST_F(Scenario, modal_activation) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  Foreground(p.main);
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  EXPECT_TRUE(info != nullptr) << "Alt+N opens the information window";
  if (info == nullptr) return;
  HWND memo = Child(info, L"Edit", L"*");
  WaitFor([&] { return Focus(info) == memo; });
  SetForegroundWindow(p.main);
  // The activation reaches the program as a message sent before this one.
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(p.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &unused);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == info && Above(info, p.main); }))
      << "the main window activated from outside hands the activation to the information window, "
         "which stays above it";
  Keys({'X'});
  EXPECT_TRUE(WaitFor([&] { return Text(memo).find(L'x') != std::wstring::npos; }))
      << "typing reaches the information window";
  PostMessageW(info, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main); })) << "it closes";
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "then Esc ends the program";
}

// A screen reader's view: the description is named by the header above it, and the web address
// is a link (outside the focus order) whose default action opens it, run once the tool's call has
// returned.
TEST_F(Scenario, accessibility) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  Foreground(p.main);
  Keys({VK_END});
  WaitFor([&] { return ListSelected(p.list) == 4; });
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  EXPECT_TRUE(info != nullptr) << "Alt+N opens the information window";
  if (info == nullptr) return;
  {
    const AccessibleOf memo(Child(info, L"Edit", L"*"));
    EXPECT_TRUE(memo.object != nullptr) << "the description has an accessible object";
    EXPECT_EQ(Utf8(memo.Text(&IAccessible::get_accName)),
              Utf8(L"CD: Utilidades 2004 -> Programa: Zeta"))
        << "the description's accessible name is its header";
  }
  PostMessageW(info, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(p.main); })) << "it closes";
  HWND web = Child(p.main, L"Static", L"https://www.mirvane.example/");
  EXPECT_TRUE(web != nullptr && (GetWindowLongW(web, GWL_STYLE) & WS_TABSTOP) == 0)
      << "the web address is shown, outside the focus order";
  const WebRecorder recorder(p.dir + L"Alfa\\setup.exe");
  {
    const AccessibleOf link(web);
    EXPECT_TRUE(link.Number(&IAccessible::get_accRole) == ROLE_SYSTEM_LINK)
        << "the web address's role is a link: " +
               std::to_string(link.Number(&IAccessible::get_accRole));
    EXPECT_EQ(Utf8(link.Text(&IAccessible::get_accName)), Utf8(L"https://www.mirvane.example/"))
        << "its name";
    EXPECT_EQ(Utf8(link.Text(&IAccessible::get_accValue)), Utf8(L"https://www.mirvane.example/"))
        << "its value";
    EXPECT_EQ(Utf8(link.Text(&IAccessible::get_accDefaultAction)), Utf8(L"Abrir"))
        << "its default action";
    EXPECT_TRUE(link.object != nullptr &&
                SUCCEEDED(link.object->accDoDefaultAction(AccessibleOf::Self())))
        << "its default action is done";
  }
  const bool opened = WaitFor([&] { return !p.LaunchLines().empty(); });
  const std::wstring line = opened ? p.LaunchLines()[0] : L"nothing";
  EXPECT_TRUE(opened && line.find(L"\"https://www.mirvane.example/\"") != std::wstring::npos)
      << "the default action opens the address: " + Shown(line);
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "then Esc ends the program";
}

}  // namespace
}  // namespace e2e
