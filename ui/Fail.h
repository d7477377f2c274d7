// How the layer fails when it is misused (a design naming a control it lacks, a list index out of
// range), and how the Windows program, which has no C++ exceptions, fails where the standard
// library would throw: the general error report says why, and the process ends at once, as
// nothing could go on after it.
#pragma once

#include <string_view>

namespace ui {

// Reports `why` through the general error report (and on standard error where the platform has
// one that someone may read: platform::ReportFailure), and ends the process.
[[noreturn]] void Fail(std::string_view why);
// The same with the application's text for memory running out.
[[noreturn]] void FailOutOfMemory();

}  // namespace ui
