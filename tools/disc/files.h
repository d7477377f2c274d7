// Writing the disc's files, and file errors in words for the author.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform.h"

namespace disc {

// Hears of each piece of a file written, in bytes; it may throw to stop the copy.
using Copied = std::function<void(std::uintmax_t)>;

// Copies a file to a new one with its modes and date, saying in words what went wrong.
void CopyFile(const fs::path& from, const fs::path& to, const Copied& copied = nullptr);

// Writes `bytes` to a new file, saying in words what went wrong.
void WriteFile(const fs::path& path, std::string_view bytes);

// A file error in words: what could not be done to which path, and why.
std::string Explain(const fs::filesystem_error& e);

}  // namespace disc
