// The one name of a path or file name in the system's own form: UTF-16 on Windows, bytes
// elsewhere. The menu, its catalogue reader, its component layer and the disc tool all pass paths
// this way.
#pragma once

#include <filesystem>

namespace encoding {

using NativeString = std::filesystem::path::string_type;

}  // namespace encoding
