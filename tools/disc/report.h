// check: its reports of the findings, in the form compilers use (with notes on the disc's names
// and size, and the summary last) or as one JSON document, both written as the findings come.
#pragma once

#include <optional>

#include "check.h"
#include "command.h"

namespace disc {

// The check in compiler form on standard output; none where it could not be done, which is said.
std::optional<CheckResult> CheckAsText(const Options& o);

// The check as one JSON document on standard output; its exit status.
int CheckAsJson(const Options& o);

// check: either report as the options ask, and a note on the systems the Linux menu starts on.
int RunCheck(const Options& o);

}  // namespace disc
