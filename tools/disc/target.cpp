#include "target.h"

#include <cctype>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "Utf8.h"
#include "names.h"
#include "text.h"

namespace disc {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::u32string Folded(std::u32string text) {
  for (char32_t& c : text) c = FoldCase(c);
  return text;
}

std::string Size(std::uintmax_t bytes) {
  const std::uintmax_t tenths = (bytes * 10 + 500'000'000) / 1'000'000'000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
}

// Why Windows' file systems cannot hold a file of this name (UTF-8 or other bytes); empty when
// they can.
std::string NameMisfit(const FileSystem& target, const std::string& name) {
  if (!encoding::IsValidUtf8(name)) {
    return "the name is not UTF-8 text (it is in another encoding, Windows-1252 say), and " +
           target.shown + " stores names as Unicode text: rename it, typing its letters again";
  }
  const std::u32string text = Decode(name);
  // A backslash is a separator to Windows, and the author's folder may have one in a name.
  const std::string refused =
      text.find(U'\\') != std::u32string::npos ? "a name with \"\\\"" : WindowsRefuses(text);
  if (refused.empty()) return "";
  return (target.kind == FileSystem::Kind::Fat
              ? target.shown + " cannot hold " + refused
              : "Windows cannot open " + refused + " on " + target.shown) +
         ": rename it";
}

void Also(std::string& why, const std::string& more) {
  why += (why.empty() ? "" : "; also ") + more;
}

}  // namespace

FileSystem FileSystemOfType(std::string_view type) {
  const std::string t = Lower(type);
  // FUSE mounts add the driver's name: fuse.exfat, fuseblk.ntfs-3g. A block device's FUSE mount
  // that names no driver is ntfs-3g's or exfat-fuse's: Windows' names either way.
  std::string driver = t;
  for (const char* fuse : {"fuseblk.", "fuse."}) {
    if (t.starts_with(fuse)) driver = t.substr(std::string_view(fuse).size());
  }
  if (driver == "vfat" || driver == "msdos" || driver == "fat" || driver == "fat32" ||
      driver == "fat16" || driver == "fat12" || driver == "fusefat") {
    return {FileSystem::Kind::Fat, "FAT32"};
  }
  if (driver == "exfat") return {FileSystem::Kind::Windows, "exFAT"};
  if (driver == "ntfs" || driver == "ntfs3" || driver == "ntfs-3g") {
    return {FileSystem::Kind::Windows, "NTFS"};
  }
  if (t == "fuseblk") return {FileSystem::Kind::Windows, "NTFS or exFAT"};
  return {FileSystem::Kind::Other, std::string(type)};
}

FileSystem FileSystemOf(const fs::path& folder) {
  return FileSystemOfType(FileSystemType(folder));
}

std::vector<Misfit> Misfits(const FileSystem& target, const std::vector<DiscEntry>& entries) {
  std::vector<Misfit> misfits;
  if (target.kind == FileSystem::Kind::Other) return misfits;
  constexpr std::uintmax_t k4GiB = std::uintmax_t{1} << 32;
  // Each entry's path without letter case, and the entry it was first seen as; folders that
  // another one's name takes, whose contents meet again below.
  std::unordered_map<std::u32string, const DiscEntry*> seen;
  std::set<std::u32string> taken;
  for (const DiscEntry& e : entries) {
    const std::string name = RockRidgeName(e.onDisc.filename().native());
    std::string why = NameMisfit(target, name);
    const std::u32string folded = Folded(Decode(RockRidgeName(e.onDisc.native())));
    const std::u32string parent = Folded(Decode(RockRidgeName(e.onDisc.parent_path().native())));
    const auto [first, added] = seen.try_emplace(folded, &e);
    if (!added && !taken.contains(parent)) {
      Also(why, "its name differs from that of " + DisplayName(first->second->onDisc) +
                    " only in letter case, and " + target.shown +
                    " takes the two for one name: rename one of them");
    }
    if (!added && e.folder) taken.insert(folded);
    if (target.kind == FileSystem::Kind::Fat && !e.folder && e.size >= k4GiB) {
      Also(why, Size(e.size) +
                    ", and FAT32 holds no file of 4 GiB or more: format the stick as "
                    "exFAT or NTFS, or split the file");
    }
    if (!why.empty()) misfits.push_back({e.onDisc, std::move(why)});
  }
  return misfits;
}

}  // namespace disc
