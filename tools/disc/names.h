// How the two systems see the files of a disc that xorriso makes with Rock Ridge and Joliet from an
// author's folder. A Linux mount reads Rock Ridge, which keeps each name's bytes, and the Linux
// menu looks a path up byte for byte. Windows reads Joliet, whose names are UTF-16 made from those
// bytes (read as UTF-8), with some characters replaced and long names cut, and the Windows menu
// reads the catalogue in its ANSI code page (Windows-1252) and looks a path up without letter case.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform.h"

namespace disc {

// The names a disc gets from us at its root, in any letter case (Windows folds it); a folder's own
// files of these names are replaced.
bool IsOwnName(const fs::path& name);

// The name the disc's Joliet tree gives a file or folder whose Rock Ridge name is `linuxName`.
std::u32string JolietName(std::string_view linuxName, bool folder);

// No file system of either system holds a name of more bytes.
inline constexpr std::size_t kLongestName = 255 * 4;

// The longest path, in characters less its leading "/", that the disc's Joliet tree holds: a file
// or folder whose path is longer is left out of it.
inline constexpr std::size_t kJolietPathRoom = 120;

// Catalogue bytes as the Windows menu reads them (Windows-1252).
std::u32string WindowsText(std::string_view bytes);

// Why Windows cannot open a file of this name whatever the disc holds (a character it refuses, an
// end that it drops, a device's name), in words; empty when it can.
std::string WindowsRefuses(std::u32string_view name);

// A catalogue path cut into the names between its separators ("\" or "/"), less the empty ones
// and ".". A path of no names is the disc's folder itself.
std::vector<std::string_view> PathParts(std::string_view path);

// Whether ".." in `parts` leads out of the disc's folder, read as Windows reads it (each ".."
// takes back the name before it).
bool LeavesFolder(const std::vector<std::string_view>& parts);

// The author's folder as the finished disc shows it to each system.
class DiscTree {
 public:
  enum class Kind { File, Folder, Other, Missing };
  struct Found {
    Kind kind = Kind::Missing;
    fs::path file;  // in the author's folder, when found
    // The names found on the way, each as the catalogue asked for it, as the author's folder
    // and the disc's Rock Ridge tree name it.
    struct Step {
      std::string_view asked;
      NativeString host;
      std::string rockRidge;
    };
    std::vector<Step> steps;
    std::string_view missed;     // the name not found, if one was not
    std::size_t jolietPath = 0;  // Windows: the length of the Joliet path, where it is too long
  };

  explicit DiscTree(fs::path root) : root_(std::move(root)) {}

  // The file that the Linux menu opens for catalogue path `parts`: each name byte for byte, ".."
  // through the folder before it.
  Found Linux(const std::vector<std::string_view>& parts);
  // Where a Linux look-up missed a name: the name in that folder that is the same text in another
  // encoding (UTF-8 against Windows-1252), which neither menu takes for it; empty when none is.
  NativeString SameTextOtherEncoding(const Found& onLinux);
  // The file that the Windows menu opens: ".." taken lexically first, then each name read as
  // Windows-1252 and matched without letter case against the Joliet names.
  Found Windows(const std::vector<std::string_view>& parts);

 private:
  struct Entry {
    NativeString host;
    std::string rockRidge;
    std::u32string joliet;
    Kind kind;
  };
  struct Listing {
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> byRockRidge;
    // Joliet names without letter case; several where Rock Ridge names differ only in case.
    std::unordered_map<std::u32string, std::vector<std::size_t>> byJoliet;
  };
  const Listing& ListingOf(const fs::path& folder);

  fs::path root_;
  std::map<fs::path, Listing> listings_;
};

}  // namespace disc
