// How the Linux program starts a file that it is asked to open (an installer), decided from the
// file's first bytes and whether this user may execute it. Portable, so that the disc tool's check
// predicts from the same rule what the Linux menu will do with a disc's installers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui::launch {

// The most of a file's start that the rule reads: the most of a "#!" line that Linux reads.
inline constexpr std::size_t kHeadRoom = 256;

enum class Start {
  Open,                // not a program the system runs by itself: the desktop's default application
  Directly,            // a program that may be executed
  ThroughLoader,       // an ELF image that may not: the dynamic loader its program headers name
  ThroughInterpreter,  // a "#!" script that may not: the interpreter its first line names
};

// The way a regular file that starts with `head` (up to kHeadRoom bytes) is started. A program
// (an ELF image, a "#!" script) that may be executed is started itself; one that may not, as every
// file is on a medium that keeps no execute bits (a FAT stick as desktops mount it), through what
// the system would start it with. Any other file is opened: for a program, that would be an editor
// or nothing, where a file manager runs it.
Start HowStarted(std::string_view head, bool mayExecute);

// The interpreter of a "#!" line and its one argument, read as Linux reads them: the line's first
// word, and the rest of it (spaces and tabs at either end dropped) as a single argument; empty
// where the line names none.
std::vector<std::string> ScriptInterpreter(std::string_view head);

}  // namespace ui::launch
