// The frame of the Windows program's scenarios on GoogleTest: each test is a scenario that starts
// the program on a disc of its own (harness.h) and works it. e2e.sh runs one scenario a time:
//
//   e2e_scenarios <scenario> <autorun.exe> <recorder.exe>     (GoogleTest's flags may come first)
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "Wide.h"
#include "harness.h"

namespace e2e {

using encoding::Utf8;
using encoding::Wide;

class Scenario : public testing::Test {
 public:
  // The programs the scenarios run, from the command line.
  static std::wstring autorun, recorder;

 protected:
  // Makes the disc with `catalogue` (none: no info.txt) and starts the program on it; with
  // `shown`, waits until the main window shows with its list loaded.
  void Start(const std::optional<std::string>& catalogue, bool shown = true);
  void TearDown() override;

  Program p;
};

// Answers the message box of the program that is showing, then expects what it said.
void ExpectMessage(Program& p, const std::wstring& caption, const std::wstring& text,
                   const std::wstring& icon, const std::string& what);
// Waits for the n-th launch and expects that it ran the installer named.
void ExpectLaunch(Program& p, std::size_t n, const std::wstring& installer, const std::string& how);
// Selects in the focused memo of `window` with the keys given (after Ctrl+Home), copies with
// Ctrl+C and expects that the clipboard holds the selected part of `text`, which the memo holds,
// exactly. The selection is to cross a line that the memo wrapped.
void ExpectCopy(HWND window, HWND memo, const std::wstring& text,
                std::initializer_list<WORD> select, const std::string& what);

}  // namespace e2e
