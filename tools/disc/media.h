// How large the disc's image will be, and which medium holds it. The image is what xorriso makes
// of the folder: each file's data in whole 2 KiB sectors, each folder's records in the ISO 9660
// tree (with their Rock Ridge fields) and in the Joliet tree, and a fixed part (descriptors, path
// tables, the copy of the descriptors at the start of an image file and xorriso's padding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace disc {

// A file on a FAT32 stick is less than 4 GiB; on a disc, a file this large needs ISO 9660 level
// 3 (several extents), which iso writes.
inline constexpr std::uintmax_t kLargeFile = std::uintmax_t{4} << 30;

struct ImageEntry {
  std::size_t nameBytes = 0;     // its Rock Ridge name, in bytes
  std::size_t jolietLength = 0;  // its Joliet name, in UTF-16 units
  bool folder = false;
  std::uintmax_t size = 0;  // bytes of a file
  bool inJoliet = true;     // false where Joliet leaves it out
};

class ImageSize {
 public:
  // A folder of the disc and what it holds (not what its folders hold, which come on their own);
  // `inJoliet` false for a folder that Joliet leaves out.
  void AddFolder(const std::vector<ImageEntry>& entries, bool root, bool inJoliet = true);
  // A file's data alone (the menus, whose records the root's sector holds with the others).
  void AddData(std::uintmax_t bytes);
  // The bytes of the image file.
  std::uintmax_t Bytes() const;

 private:
  std::uintmax_t sectors_ = 0;
  std::uintmax_t isoPathTable_ = 0, jolietPathTable_ = 0;  // bytes
};

// The media that a disc is burnt on, smallest first.
struct Medium {
  const char* name;      // "CD", "DVD", ...
  const char* capacity;  // as it is sold: "700 MiB", "4.7 GB"
  std::uintmax_t bytes;  // what it holds
};
const std::vector<Medium>& Media();

// The smallest medium that holds `bytes`; null when none does.
const Medium* SmallestMedium(std::uintmax_t bytes);

// A size as people read it: MiB below a gigabyte (as CDs are sold), GB above (as DVDs are).
std::string ShownSize(std::uintmax_t bytes);

// "840 MiB: too large for a CD (700 MiB); a DVD (4.7 GB) holds it", and the like.
std::string SizeAndMedium(std::uintmax_t bytes);

}  // namespace disc
