// Making a disc from an author's folder: the files the disc gets from us (both menus, autorun.sh
// and autorun.inf), its names for each system, and the xorriso run that makes its ISO image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "tree.h"

namespace disc {

// The two menu programs that go on a disc, and the web address they show there.
struct Programs {
  fs::path win32;  // autorun.exe
  fs::path gtk;    // the GTK program, "autorun" on the disc
  std::optional<std::string>
      web;  // the author's (web.h); none: each keeps the one it was built with
};

// What the disc is called on each system, from the catalogue's title (catalogue bytes), each
// field cut at a word where the title does not fit: text in UTF-8.
struct Label {
  std::string windows;   // autorun.inf's label, what Windows Explorer shows: 32 characters
  std::string volume;    // the Joliet volume id, the volume's name on Windows where autorun.inf is
                         // not read: the title's first 16 UTF-16 units
  std::string volumeId;  // the ISO 9660 volume id: 32 Latin-1 characters, which continue the
                         // Joliet id for Linux
  std::string onLinux;   // what Linux desktops show (blkid's label): the two ids together
  // Whether each name holds the title whole (the ISO 9660 id in its own characters).
  bool whole = true;
};
Label DiscLabel(std::string_view title);

// A note for the author on what the disc will be called.
std::string LabelNote(const Label& label);

// autorun.inf for a disc called `label`: UTF-16 LE with its byte-order mark, which every Windows
// that reads the file reads whatever its code page; CR LF lines.
std::string AutorunInf(const Label& label);

// Hears of each piece of a file written, in bytes; it may throw to stop the copy.
using Copied = std::function<void(std::uintmax_t)>;

// Writes the menus and autorun.sh into the folder `into` (autorun.inf is written by its caller,
// last).
void WriteOwnFiles(const fs::path& into, const Programs& programs, const Copied& copied = nullptr);

// Copies a file to a new one with its modes and date, saying in words what went wrong.
void CopyFile(const fs::path& from, const fs::path& to, const Copied& copied = nullptr);

// Writes `bytes` to a new file, saying in words what went wrong.
void WriteFile(const fs::path& path, std::string_view bytes);

// The argument vector that makes `image` from the author's `folder` (absolute) as it is: its
// `entries` as the walk found them, less `leftOut` (absolute paths as the walk reached them), with
// the files of `own` at the root; Joliet and Rock Ridge, owned by root, folders 0755 and files
// readable by everyone, the menu and its script executable. `progress` asks xorriso for its
// reports of progress on standard error.
std::vector<HostString> XorrisoArguments(const fs::path& folder, const fs::path& own,
                                         const fs::path& image, const Label& label,
                                         const std::vector<DiscEntry>& entries,
                                         const std::vector<fs::path>& leftOut, bool progress);

// Writes the ISO 9660 volume id (UTF-8 text of Latin-1 characters) into the primary volume
// descriptor of `image` (and its copy at the start of the image, where xorriso writes one): xorriso
// takes one id for both trees and puts the Joliet text there as it is.
void SetVolumeId(const fs::path& image, const std::string& volumeId);

// The fraction done and the reading of a progress line of xorriso's, or false for other lines.
bool ReadProgress(std::string_view line, double& fraction);

// A file error in words: what could not be done to which path, and why.
std::string Explain(const fs::filesystem_error& e);

}  // namespace disc
