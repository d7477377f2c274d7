// The catalogue's bytes as the program shows and opens them: its lines as display text, its
// installer lines as pieces of a path. The catalogue is the program's; the layer shows text and
// opens paths, and its platform knows the system's own encodings.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

// A catalogue line as display text, cut as a window shows it (ui::text::ShownLine); only what is
// shown of it is converted.
std::string LineFromCatalogue(std::string_view bytes);
// A native path as display text.
std::string DisplayPath(const encoding::NativeString& path);
