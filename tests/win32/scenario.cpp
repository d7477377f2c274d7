#include "scenario.h"

#include <objbase.h>

#include <cstdio>

namespace e2e {

std::wstring Scenario::autorun, Scenario::recorder;

void Scenario::Start(const std::optional<std::string>& catalogue, bool shown) {
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  p = MakeDisc(Wide(name), autorun, recorder, catalogue);
  // The pointer waits in a corner, away from where the windows open: a window that opens under
  // it would get the pointer's old place reported after the harness has moved it.
  MoveTo({0, 0});
  ASSERT_TRUE(p.Start()) << "autorun.exe starts";
  if (shown) {
    ASSERT_TRUE(p.WaitMain()) << "the main window shows with its list loaded";
  }
}

void Scenario::TearDown() {
  if (p.pi.hProcess != nullptr && WaitForSingleObject(p.pi.hProcess, 0) != 0) {
    TerminateProcess(p.pi.hProcess, 1);
  }
}

void ExpectMessage(Program& p, const std::wstring& caption, const std::wstring& text,
                   const std::wstring& icon, const std::string& what) {
  HWND box = p.Window(L"#32770", L"*");
  EXPECT_TRUE(box != nullptr) << what + ": a message box opens";
  if (box == nullptr) {
    DWORD code = 0;
    if (p.Exited(0) && GetExitCodeProcess(p.pi.hProcess, &code)) {
      std::printf("     the program has ended with exit code %lu\n", code);
    }
    DumpWindows(p.pi.dwProcessId);
    return;
  }
  EXPECT_EQ(Utf8(Text(box)), Utf8(caption)) << what + ": caption";
  EXPECT_EQ(Utf8(Text(GetDlgItem(box, 0xFFFF))), Utf8(text)) << what + ": text";
  std::wstring kind;
  WaitFor([&] { return (kind = IconKind(box)) != L"none"; }, 3000);
  EXPECT_EQ(Utf8(kind), Utf8(icon)) << what + ": icon";
  Foreground(box);
  Keys({VK_RETURN});
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }))
      << what + ": OK closes it";
}

void ExpectLaunch(Program& p, std::size_t n, const std::wstring& installer,
                  const std::string& how) {
  WaitFor([&] { return p.Launches().size() >= n; });
  const auto l = p.Launches();
  EXPECT_EQ(Utf8(l.size() >= n ? l[n - 1] : L"(none)"), Utf8(p.dir + installer))
      << how + " launches";
}

void ExpectCopy(HWND window, HWND memo, const std::wstring& text,
                std::initializer_list<WORD> select, const std::string& what) {
  const std::wstring before = L"nothing copied yet";
  SetClipboardText(before);
  Foreground(window);
  Keys({VK_CONTROL, VK_HOME});
  WaitFor([&] {
    const Selection s = GetSelection(memo);
    return s.start == 0 && s.end == 0;
  });
  Keys(select);
  Selection s;
  WaitFor([&] {
    s = GetSelection(memo);
    return s.end > s.start;
  });
  Keys({VK_CONTROL, 'C'});
  const bool copied = WaitFor([&] { return ClipboardText() != before; });
  const bool crossed = SendMessageW(memo, EM_LINEFROMCHAR, s.start, 0) !=
                       SendMessageW(memo, EM_LINEFROMCHAR, s.end, 0);
  const std::wstring got = ClipboardText();
  EXPECT_TRUE(copied && crossed && s.end <= text.size() &&
              got == text.substr(s.start, s.end - s.start))
      << what + ": " + std::to_string(got.size()) + " characters copied of " +
             std::to_string(s.start) + "-" + std::to_string(s.end) +
             (crossed ? ", across a wrapped line" : ", within one line");
}

}  // namespace e2e

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: e2e_scenarios <scenario> <autorun.exe> <recorder.exe>\n");
    return 2;
  }
  e2e::Scenario::autorun = argv[2];
  e2e::Scenario::recorder = argv[3];
  GTEST_FLAG_SET(filter, "Scenario." + encoding::Utf8(argv[1]));
  // For the objects a screen reader asks for (AccessibleOf).
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int status = RUN_ALL_TESTS();
  if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no scenario %s\n", encoding::Utf8(argv[1]).c_str());
    return 2;
  }
  return status;
}
