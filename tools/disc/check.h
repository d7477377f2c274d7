// The catalogue checker: reads a disc folder's info.txt with the menu's own line reader and
// reports every line that would make the disc misbehave, with what the menu will do and how to
// mend it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "media.h"
#include "survey.h"
#include "tree.h"

namespace disc {

struct Finding {
  std::int64_t line = 0;    // 1-based; 0 for the catalogue as a whole
  std::int64_t column = 0;  // 1-based byte in the line as the menu reads it; 0 for none
  Severity severity = Severity::Warning;
  const char* code = "";     // stable, for pipelines: "installer-missing", ...
  std::string_view message;  // UTF-8, one line; valid while the finding is handed over
};

struct CheckResult {
  std::int64_t errors = 0;
  std::int64_t warnings = 0;
  std::int64_t programs = 0;  // entries the menu's list shows
  std::string title;          // catalogue bytes; empty when there is none
  // The links that leave the folder or make a loop: no disc may be made of it, whatever the
  // options.
  std::vector<LinkProblem> refusedLinks;
  // The folder holds a disc that the tool made (its menus, autorun.sh, autorun.inf).
  bool finished = false;
  // The disc as the folder makes it: its image's size (the menus' data not included unless
  // `finished`), its files, and what the Joliet tree leaves out (relative to the disc's root).
  ImageSize size;
  std::uintmax_t files = 0;
  std::set<fs::path> leftOutOfJoliet;
};

// The checker could not do its job: the catalogue exists but cannot be read.
class CheckFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks `folder`'s catalogue against the folder, handing each finding over in line order; only a
// record that the end of the file cuts short is reported, on its name's line, after the findings
// of its lines that were read. The findings of the folder as a whole (line 0) come before the
// catalogue's (its links and own names) and after them (every file of the disc). What `report`
// throws, Check throws. Memory grows with the longest line and the names, not with the file.
CheckResult Check(const std::filesystem::path& folder,
                  const std::function<void(const Finding&)>& report);

// The exit status of a check: kClean, kWarnings (warnings only) or kErrors (status.h).
int ExitStatus(const CheckResult& result);

}  // namespace disc
