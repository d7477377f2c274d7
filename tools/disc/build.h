// Staging a disc, which build and iso share: the check, the links and the place for OUT, the
// files the disc gets from us (both menus, autorun.sh; autorun.inf last); and build itself, which
// fills a new folder or an existing one (a USB stick) with the disc's files.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "labels.h"
#include "menus.h"
#include "tree.h"

namespace disc {

// Where build and iso stand once the catalogue and the folder's links are checked.
struct Making {
  Label label;
  Programs programs;
  fs::path out;     // as named, without a trailing separator
  fs::path parent;  // absolute: the folder that holds OUT
  std::string name;
  std::vector<DiscEntry> entries;
  std::vector<fs::path> leftOut;
  std::uintmax_t bytes = 0;            // the files' sizes
  std::set<fs::path> leftOutOfJoliet;  // as the check foresaw it, relative to the disc's root
};

// The check, the links and the place for OUT: what build and iso need before they write. None,
// with the exit status in `status`, where the check could not be done or found errors.
std::optional<Making> Prepare(const Options& o, int& status);

// Writes the menus and autorun.sh into the folder `into` (autorun.inf is written by its caller,
// last).
void WriteOwnFiles(const fs::path& into, const Programs& programs, const Copied& copied = nullptr);

// Refuses to start writing `bytes` where the device of `where` has less free.
void RequireSpace(const fs::path& where, std::uintmax_t bytes);

// Temporaries beside OUT are named .NAME.autorun-disc-PID-XXXXXX; those whose process is gone
// were left by a run that was killed, and go.
std::string TemporaryPrefix(const std::string& name);
// Removes those in `folder` whose names start with `prefix`; whether there were any.
bool RemoveLeftovers(const fs::path& folder, const std::string& prefix);

// A file or folder that is removed when it goes out of scope, unless kept.
struct Temporary {
  fs::path path;
  ~Temporary() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// build: the disc's files into OUT.
int Build(const Options& o);

}  // namespace disc
