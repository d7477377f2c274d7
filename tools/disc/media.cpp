// The records' sizes are those of ECMA-119 with xorriso's Rock Ridge fields (PX, TF of three dates,
// NM) and Joliet; the fixed part was measured on xorriso's images, which an image file rounds up to
// 64 KiB.
#include "media.h"

#include <algorithm>
#include <cstdio>

namespace disc {
namespace {

constexpr std::uintmax_t kSector = 2048;

// A record is at most 255 bytes and never crosses a sector; Rock Ridge fields that do not fit it
// go to a continuation area, which is packed apart.
struct Records {
  std::uintmax_t sectors = 1, used = 0, continued = 0;
  void Add(std::size_t bytes) {
    if (bytes > 254) {
      continued += bytes - 254 + 28;  // the CE field that points there
      bytes = 254;
    }
    bytes += bytes % 2;
    if (used + bytes > kSector) {
      ++sectors;
      used = 0;
    }
    used += bytes;
  }
  std::uintmax_t Sectors() const { return sectors + (continued + kSector - 1) / kSector; }
};

std::size_t IsoRecord(const ImageEntry& e) {
  // Level 3 names keep 30 characters and ";1" for a file, 31 for a folder.
  const std::size_t iso = e.folder ? std::min<std::size_t>(e.nameBytes, 31)
                                   : std::min<std::size_t>(e.nameBytes, 30) + 2;
  return 33 + iso + (iso % 2 == 0 ? 1 : 0) + 36 + 26 + 5 + e.nameBytes;
}

std::size_t JolietRecord(const ImageEntry& e) {
  const std::size_t joliet = std::min<std::size_t>(e.jolietLength, 64) * 2;
  return 33 + joliet + 1;
}

}  // namespace

void ImageSize::AddFolder(const std::vector<ImageEntry>& entries, bool root, bool inJoliet) {
  Records iso, joliet;
  // "." with the folder's own Rock Ridge fields (and at the root SP, and CE for the ER that names
  // Rock Ridge, which takes a sector of its own), "..".
  iso.Add(34 + 36 + 26 + (root ? 7 + 28 : 0));
  iso.Add(34 + 36 + 26);
  if (root) ++sectors_;
  joliet.Add(34);
  joliet.Add(34);
  if (root) {
    isoPathTable_ += 10;
    jolietPathTable_ += 10;
  }
  for (const ImageEntry& e : entries) {
    iso.Add(IsoRecord(e));
    if (inJoliet && e.inJoliet) joliet.Add(JolietRecord(e));
    if (!e.folder) {
      sectors_ += (e.size + kSector - 1) / kSector;
      continue;
    }
    const std::size_t isoName = std::min<std::size_t>(e.nameBytes, 31);
    isoPathTable_ += 8 + isoName + isoName % 2;
    if (inJoliet && e.inJoliet)
      jolietPathTable_ += 8 + 2 * std::min<std::size_t>(e.jolietLength, 64);
  }
  sectors_ += iso.Sectors() + (inJoliet ? joliet.Sectors() : 0);
}

void ImageSize::AddData(std::uintmax_t bytes) {
  sectors_ += (bytes + kSector - 1) / kSector;
}

std::uintmax_t ImageSize::Bytes() const {
  // The system area, the descriptors, the copy of them at an image file's start and the padding;
  // the four path tables, each in whole sectors.
  constexpr std::uintmax_t kFixed = 203;
  // A table of each tree's folders for each byte order.
  const auto sectors = [](std::uintmax_t bytes) { return (bytes + kSector - 1) / kSector; };
  const std::uintmax_t pathTables = 2 * sectors(isoPathTable_) + 2 * sectors(jolietPathTable_);
  const std::uintmax_t total = kFixed + pathTables + sectors_;
  return (total + 31) / 32 * 32 * kSector;
}

const std::vector<Medium>& Media() {
  // A CD-R of 80 minutes; single-layer and double-layer DVD±R (the smaller of + and -); BD-R.
  static const std::vector<Medium> media = {
      {"CD", "700 MiB", 360000 * kSector},
      {"DVD", "4.7 GB", 2295104 * kSector},
      {"DVD DL", "8.5 GB", 4171712 * kSector},
      {"BD", "25 GB", 12219392 * kSector},
  };
  return media;
}

const Medium* SmallestMedium(std::uintmax_t bytes) {
  for (const Medium& m : Media()) {
    if (bytes <= m.bytes) return &m;
  }
  return nullptr;
}

std::string ShownSize(std::uintmax_t bytes) {
  char text[32];
  if (bytes < 1000000000) {
    std::snprintf(text, sizeof text, "%ju MiB", (bytes + (1 << 20) - 1) >> 20);
  } else {
    // Rounded up, so that a disc never looks smaller than it is.
    const std::uintmax_t hundredths = (bytes + 9999999) / 10000000;
    std::snprintf(text, sizeof text, "%ju.%02ju GB", hundredths / 100, hundredths % 100);
  }
  return text;
}

std::string SizeAndMedium(std::uintmax_t bytes) {
  std::string text = ShownSize(bytes);
  const Medium* fits = SmallestMedium(bytes);
  const std::vector<Medium>& media = Media();
  auto named = [](const Medium& m) { return std::string(m.name) + " (" + m.capacity + ")"; };
  if (fits == &media.front()) return text + ": a " + named(*fits) + " holds it";
  if (!fits) {
    return text + ": too large for any single disc, a " + named(media.back()) +
           " included; leave files out, or spread them over several discs";
  }
  return text + ": too large for a " + named(*(fits - 1)) + "; a " + named(*fits) + " holds it";
}

}  // namespace disc
