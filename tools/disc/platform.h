// What differs between the systems the tool runs on: file names, its own location, starting
// programs, temporary folders.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "NativeString.h"

namespace disc {

namespace fs = std::filesystem;
using encoding::NativeString;

// A file name for messages (UTF-8).
std::string DisplayName(const fs::path& path);

// The bytes of a name of the author's folder on the disc's Rock Ridge tree (what a Linux mount
// shows): the name itself where names are bytes, its UTF-8 where they are UTF-16.
std::string RockRidgeName(const NativeString& name);

// Why this user cannot open `file` for reading; no error when it can.
std::error_code ReadError(const fs::path& file);

// Whether a file's mode lets it be executed; true where files carry no modes.
bool MayExecute(const fs::path& file);

// The full path of the running executable.
fs::path OwnExecutable();

// Starts a program with an argument vector (no shell; the program is looked up on PATH when it
// has no folder) in `folder`, and waits for it. `errorLines`, where given and the system allows,
// receives its standard error line by line; otherwise that is the tool's own. The program does not
// outlive the tool: an interruption caught (CatchInterruptions) stops it at once, and on Linux so
// does the tool's own end, however it comes.
struct RunResult {
  bool started = false;
  int status = 0;     // exit status, or 128 + signal
  std::string error;  // why it did not start
};
RunResult Run(const std::vector<NativeString>& argv, const fs::path& folder,
              const std::function<void(std::string_view)>& errorLines = nullptr);

// From here on SIGINT, SIGTERM and SIGHUP (Ctrl-C, Ctrl-Break and the console's closing on
// Windows) are caught: the program that Run started is stopped, and Interruption() says which
// came, so that the tool removes what it made before it ends.
void CatchInterruptions();
int Interruption();  // 0 while none came
// Ends the tool as the interruption would have ended it, once it has cleaned up.
[[noreturn]] void EndInterrupted(int interruption);

// This process's id, and whether a process of that id still runs.
long ProcessId();
bool ProcessRuns(long id);

// Whether standard error is a terminal, where progress can be shown on one line.
bool ErrorIsTerminal();

// A new empty folder with a unique name starting with `prefix`, inside `parent`.
fs::path MakeTempFolder(const fs::path& parent, const std::string& prefix);

// The type of the file system that holds the existing folder `folder`, as the system names it
// (a Linux mount's type, "vfat" say; a Windows volume's file system, "FAT32" say); empty where it
// cannot be known.
std::string FileSystemType(const fs::path& folder);

// Puts at `link` a link to `target` (absolute) that programs take for `target` itself: a symbolic
// link, or on Windows, where that may need a privilege, a junction to a folder or a hard link to a
// file. False where the system allows none of them there.
bool LinkTo(const fs::path& target, const fs::path& link, bool folder);

// Removes `folder`, which LinkTo filled, with what it holds: the links, never what they lead to.
void RemoveLinkFolder(const fs::path& folder) noexcept;

// Makes a file executable for everyone (rwxr-xr-x) where files carry modes and the file system
// keeps them.
void MakeExecutable(const fs::path& file);

// Writes UTF-8 text to standard output or error the way the console shows it.
void Write(bool error, std::string_view utf8);
// Whether a write to standard output has failed (a full disc, a closed pipe), once all is flushed.
bool OutputFailed();

}  // namespace disc
