// What differs between the systems the tool runs on: file names, its own location, starting
// programs, temporary folders.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace disc {

namespace fs = std::filesystem;
using HostString = fs::path::string_type;

// A file name as the menu of this system forms it from catalogue bytes: the bytes themselves on
// Linux, the ANSI code page's reading on Windows.
HostString HostName(std::string_view catalogueBytes);

// A file name for messages (UTF-8).
std::string DisplayName(const fs::path& path);

// The key under which two file names are the same for Windows, made in `key`.
void FoldKey(const HostString& name, std::string& key);

// Whether two different names are one text in two encodings (a Windows-1252 catalogue path and a
// UTF-8 name on disc); always false where names are not bytes.
bool SameTextOtherEncoding(const HostString& a, const HostString& b);

// The full path of the running executable.
fs::path OwnExecutable();

// Starts a program with an argument vector (no shell; the program is looked up on PATH when it
// has no folder) in `folder`, and waits for it. While it runs, Ctrl-C is left to the program.
struct RunResult {
  bool started = false;
  int status = 0;     // exit status, or 128 + signal
  std::string error;  // why it did not start
};
RunResult Run(const std::vector<HostString>& argv, const fs::path& folder);

// A new empty folder with a unique name starting with `prefix`, inside `parent`.
fs::path MakeTempFolder(const fs::path& parent, const std::string& prefix);

// Makes a file executable for everyone (rwxr-xr-x) where files carry modes.
void MakeExecutable(const fs::path& file);

// Writes UTF-8 text to standard output or error the way the console shows it.
void Write(bool error, std::string_view utf8);

}  // namespace disc
