// The Windows program's main window end to end: what it shows, the task bar, the web address
// (at 120 dpi too), tool tips, the splitter and closing.
#include <algorithm>
#include <string>
#include <vector>

#include "scenario.h"
#include "version.h"

namespace e2e {
namespace {

TEST_F(Scenario, main_window) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  EXPECT_EQ(Utf8(Text(p.main)), Utf8(L"CD/DVD: Utilidades 2004")) << "caption";
  const std::vector<std::wstring> want = {L"Alfa", L"Ñandú", L"Visor de fotos", L"Visor de fotos",
                                          L"Zeta"};
  const auto items = ListItems(p.list);
  std::wstring joined;
  for (const auto& i : items) joined += i + L";";
  EXPECT_TRUE(items == want) << "list sorted, duplicates kept: " + Utf8(joined);
  EXPECT_TRUE(ListSelected(p.list) == 0) << "first entry selected";
  EXPECT_TRUE(Focus(p.main) == p.list) << "the list has the focus";
  for (const wchar_t* t : {L"Contenido del CD/DVD", L"Mirvane AutoRun v. " AUTORUN_VERSION,
                           L"&Instalar", L"I&nformación", L"&Cerrar"}) {
    HWND c = Child(p.main, Class(Child(p.main, L"Button", t)) == L"Button" ? L"Button" : L"*", t);
    if (c == nullptr) c = Child(p.main, L"AutoRunPanel", t);
    if (c == nullptr) c = Child(p.main, L"Static", t);
    EXPECT_TRUE(c != nullptr && IsWindowVisible(c)) << "shows \"" + Utf8(t) + "\"";
  }
  // The task bar shows the application, with its title and icon, not the main window.
  const auto withButton = TaskBarWindows(p.pi.dwProcessId);
  EXPECT_TRUE(withButton.size() == 1)
      << "one window has a task-bar button: " + std::to_string(withButton.size());
  if (withButton.size() == 1) {
    HWND app = withButton.front();
    EXPECT_EQ(Utf8(Text(app)), Utf8(L"Mirvane AutoRun")) << "the task-bar button's text";
    EXPECT_TRUE(GetWindow(p.main, GW_OWNER) == app)
        << "the application window owns the main window";
    // Minimising the main window minimises the application; restoring it from the task bar
    // brings the main window back.
    PostMessageW(p.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(app) && !IsWindowVisible(p.main); }))
        << "minimising the main window minimises the application";
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(app) && IsWindowVisible(p.main); }))
        << "restoring the application shows the main window again";
  }
  // The web address is drawn whole, on one line: its ink is as wide as the full text's.
  HWND web = Child(p.main, L"Static", L"https://www.mirvane.example/");
  EXPECT_TRUE(web != nullptr) << "shows the web address";
  if (web != nullptr) {
    Foreground(p.main);
    RedrawWindow(p.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const int want = DrawnWidth(Text(web), L"MS Sans Serif", 11);
    int got = 0;
    WaitFor([&] { return (got = InkWidthOnScreen(web)) >= want - 1; }, 3000);
    EXPECT_TRUE(got >= want - 1 && got <= want + 1)
        << "the web address is drawn whole: " + std::to_string(got) + " pixels of ink, " +
               std::to_string(want) + " for the full text";
  }
  // Resting the pointer on a button shows its hint as a tool tip. (Which cursor it shows cannot
  // be told from another process under Wine: cursor handles are the process's own.)
  // The pointer moves again within the button until the tip shows: on a loaded machine the first
  // move can come before the tool tip watches the button, and a tip shown too late can be gone.
  Foreground(p.main);
  const POINT over = Centre(Child(p.main, L"Button", L"&Instalar"));
  bool tip = false;
  for (int round = 0; round < 6 && !tip; ++round) {
    MoveTo({over.x + (round % 3) * 3 - 3, over.y});
    tip = WaitFor(
        [&] {
          for (HWND h : TopWindows(p.pi.dwProcessId, L"tooltips_class32")) {
            if (IsWindowVisible(h) && Text(h) == L"Instala la aplicación elegida") return true;
          }
          return false;
        },
        3000);
  }
  EXPECT_TRUE(tip) << "the Instalar button shows its hint as a tool tip";
  // Dragging the splitter 40 pixels to the left widens the button panel by as much: the panel
  // keeps its right edge at the window's, and its buttons keep their place at its left edge. The
  // splitter, a bar of 5 pixels, lies along the list's right edge.
  HWND button = Child(p.main, L"Button", L"&Instalar");
  const LONG buttonBefore = ScreenRect(button).left, listWidthBefore = Width(p.list);
  Foreground(p.main);
  const POINT s{ScreenRect(p.list).right + 2, Centre(p.list).y};
  MoveTo(s);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  MoveTo({s.x - 20, s.y});
  MoveTo({s.x - 40, s.y});
  Mouse(MOUSEEVENTF_LEFTUP);
  const auto dragged = [&] {
    return ScreenRect(button).left == buttonBefore - 40 && Width(p.list) == listWidthBefore - 40;
  };
  WaitFor(dragged, 3000);
  EXPECT_TRUE(dragged())
      << "the splitter drag widens the button panel by 40 pixels, the list narrower";
  // Esc presses Cerrar: the program ends.
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "Esc closes the window and ends the program";
}

// The menu as autorun-disc puts it on a disc with --web, at 120 dpi (e2e.sh makes both): the web
// address beside the version, clear of it, cut with "…" where its panel ends and opened whole;
// in a wider window it shows whole.
TEST_F(Scenario, web_address) {
  ASSERT_NO_FATAL_FAILURE(Start(kCatalogue));
  const std::wstring address = Environment(L"AUTORUN_E2E_WEB");
  EXPECT_TRUE(!address.empty()) << "the address the disc was made with is known";
  HDC screen = GetDC(nullptr);
  const double scale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(scale == 1.25) << "the screen has 120 dpi";
  const std::vector<HWND> statics = Children(p.main, L"Static");
  HWND version = Child(p.main, L"Static", L"Mirvane AutoRun v. 1.1.2.20");
  HWND web = nullptr;
  for (HWND h : statics) {
    if (h != version && Text(h).starts_with(address.substr(0, 20))) web = h;
  }
  EXPECT_TRUE(version != nullptr && web != nullptr) << "shows the version and the author's address";
  if (version == nullptr || web == nullptr) return;
  const int font = static_cast<int>(11 * scale + 0.5);
  auto checkPlace = [&](const std::string& what, bool cut) {
    Foreground(p.main);
    RedrawWindow(p.main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::wstring shown = Text(web);
    if (cut) {
      EXPECT_TRUE(shown.size() > 20 && shown.back() == L'\u2026' &&
                  address.starts_with(shown.substr(0, shown.size() - 1)))
          << what + ": the address cut with an ellipsis: \"" + Utf8(shown) + "\"";
    } else {
      EXPECT_EQ(Utf8(shown), Utf8(address)) << what + ": the whole address";
    }
    const RECT v = ScreenRect(version), w = ScreenRect(web), panel = ScreenRect(GetParent(web));
    // The version is drawn whole: nothing paints over its ink.
    const int versionInk = DrawnWidth(Text(version), L"MS Sans Serif", font);
    int got = 0;
    WaitFor([&] { return (got = InkWidthOnScreen(version)) >= versionInk - 1; }, 3000);
    EXPECT_TRUE(got >= versionInk - 1)
        << what + ": the version drawn whole: " + std::to_string(got) + " pixels of ink, " +
               std::to_string(versionInk) + " for it";
    EXPECT_TRUE(w.left >= v.right && w.left >= v.left + versionInk)
        << what + ": the address begins at " + std::to_string(w.left) + ", right of the version (" +
               std::to_string(v.left) + " + " + std::to_string(versionInk) + " of ink, box to " +
               std::to_string(v.right) + ")";
    EXPECT_TRUE(w.right <= panel.right) << what + ": the address ends inside its panel";
    const int webInk = DrawnWidth(shown, L"MS Sans Serif", font);
    WaitFor([&] { return (got = InkWidthOnScreen(web)) >= webInk - 1; }, 3000);
    EXPECT_TRUE(got >= webInk - 1 && got <= webInk + 1)
        << what + ": the address drawn whole: " + std::to_string(got) + " pixels of ink, " +
               std::to_string(webInk) + " for its text";
  };
  checkPlace("at the design's size", true);
  // A screen reader hears the whole address, as the link's name and value.
  {
    const AccessibleOf link(web);
    EXPECT_EQ(Utf8(link.Text(&IAccessible::get_accName)), Utf8(address)) << "the link's name";
    EXPECT_EQ(Utf8(link.Text(&IAccessible::get_accValue)), Utf8(address)) << "the link's value";
  }
  // A click opens the whole address with the shell: the recorder stands in for the browser.
  {
    const WebRecorder recorder(p.dir + L"Alfa\\setup.exe");
    Foreground(p.main);
    Click(Centre(web));
    WaitFor([&] { return !p.LaunchLines().empty(); });
    const auto lines = p.LaunchLines();
    EXPECT_TRUE(lines.size() == 1 && lines[0].find(L"\"" + address + L"\"") != std::wstring::npos)
        << "a click opens the whole address: " + (lines.empty() ? "nothing" : Utf8(lines[0]));
  }
  // A window wide enough for it shows the whole address.
  RECT r = ScreenRect(p.main);
  SetWindowPos(p.main, nullptr, 0, 0, 1200, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
  WaitFor([&] { return Text(web) == address; }, 3000);
  checkPlace("in a wider window", false);
  Foreground(p.main);
  Keys({VK_ESCAPE});
  EXPECT_TRUE(p.Exited()) << "Esc ends the program";
}

}  // namespace
}  // namespace e2e
