// What every command of the tool shares: the options the command line gives it, how it fails or
// is interrupted, and how it speaks to the author.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform.h"
#include "status.h"

namespace disc {

struct Options {
  std::optional<fs::path> folder, out, win32Program, linuxProgram;
  std::optional<std::string> web;
  bool json = false, despiteErrors = false, replace = false;
  std::optional<std::string> fileSystem;  // build: the target's type as the system would name it
};

// A command cannot do its job: the message, and the exit status it ends with.
struct Failure {
  explicit Failure(std::string w, int s = kFailure) : what(std::move(w)), status(s) {}
  std::string what;
  int status;
};

// The run was interrupted: what was made is removed as this unwinds.
struct Interrupted {};

void ThrowIfInterrupted();

// A message of the tool's own on standard error: "autorun-disc: TEXT".
void Say(const std::string& text);

// The start of the names of this run's temporary files and folders: its process id, by which a
// later run knows those of a run that was killed.
std::string OwnPrefix();

// "1 error", "2 errors".
std::string Plural(std::int64_t n, const char* word);

}  // namespace disc
