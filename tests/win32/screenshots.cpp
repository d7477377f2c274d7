// Pictures of the Windows program's windows for the documentation, on the example catalogue:
// win32-principal.bmp, win32-informacion.bmp and win32-error.bmp in the folder AUTORUN_SHOTS
// names (screenshots.sh makes them PNG files in docs/).
//
//   screenshots <any name> <autorun.exe> <recorder.exe>
#include <cstdio>
#include <string>

#include "harness.h"

using namespace e2e;

namespace {

bool Shoot(Program& p, const std::wstring& out) {
  Foreground(p.main);
  Click(ListItemCentre(p.list, 4));
  if (!Capture(p.main, out + L"\\win32-principal.bmp")) return false;
  Keys({VK_MENU, 'N'});
  HWND info = p.Window(L"AutoRunForm", L"Información...");
  if (info == nullptr || !Capture(info, out + L"\\win32-informacion.bmp")) return false;
  PostMessageW(info, WM_CLOSE, 0, 0);
  WaitFor([&] { return IsWindowEnabled(p.main); });
  DeleteFileW((p.dir + L"info.txt").c_str());
  Foreground(p.main);
  Keys({VK_RETURN});
  HWND box = p.Window(L"#32770", L"*");
  return box != nullptr && Capture(box, out + L"\\win32-error.bmp");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: screenshots <name> <autorun.exe> <recorder.exe>\n");
    return 2;
  }
  Program p = MakeDisc(L"screenshots", argv[2], argv[3], kCatalogue);
  MoveTo({0, 0});
  const bool shown = p.Start() && p.WaitMain();
  const bool ok = shown && Shoot(p, Environment(L"AUTORUN_SHOTS"));
  if (p.pi.hProcess != nullptr) TerminateProcess(p.pi.hProcess, 0);
  if (!ok) std::fprintf(stderr, "the windows could not all be captured\n");
  return ok ? 0 : 1;
}
