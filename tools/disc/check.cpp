#include "check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// std::thread where the standard library has it: not in MinGW's before GCC 13, with the Win32
// threading model.
#include <thread>
#if defined(_GLIBCXX_HAS_GTHREADS) || defined(_LIBCPP_VERSION)
#define DISC_THREADS 1
#include <condition_variable>
#include <mutex>
#else
#define DISC_THREADS 0
#endif

#include "Archivo.h"
#include "Lector.h"
#include "UnidadCatalogo.h"
#include "Utf8.h"
#include "platform.h"
#include "text.h"

namespace disc {
namespace {

using UnidadCatalogo::MismoNombre;

// A hash of a text upper-cased as the menu compares names (a..z only), eight bytes at a time:
// a name costs a few multiplications rather than one per byte. Its top bits are well mixed.
std::uint64_t FoldedHash(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kMultiplier = 0xff51afd7ed558ccdull;
  // Each byte of a..z in a word loses its 0x20 bit; the others, high bytes among them, stay.
  const auto upper = [](std::uint64_t w) {
    const std::uint64_t low = w & (kOnes * 0x7F);
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
    return w ^ ((fromA & ~pastZ & ~w & (kOnes * 0x80)) >> 2);
  };
  const auto mix = [&](std::uint64_t h, std::uint64_t w) {
    h = (h ^ upper(w)) * kMultiplier;
    return h ^ (h >> 32);
  };
  const auto load = [](const char* p, auto word) {
    std::memcpy(&word, p, sizeof word);
    return static_cast<std::uint64_t>(word);
  };
  std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t n = size;
  for (; n >= 8; p += 8, n -= 8) h = mix(h, load(p, std::uint64_t{}));
  // The last bytes are read in whole loads, some of them again, rather than one at a time: a
  // word put together in memory from bytes is slow to read back.
  if (n > 0 && size >= 8) {
    h = mix(h, load(p + n - 8, std::uint64_t{}) >> (8 * (8 - n)));
  } else if (n >= 4) {
    h = mix(h, load(p, std::uint32_t{}) | load(p + n - 4, std::uint32_t{}) << (8 * (n - 4)));
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) {
      return std::uint64_t{static_cast<unsigned char>(p[i])};
    };
    h = mix(h, byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1)));
  }
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

// Zeroed memory for a table (AllocateTable), in 64-bit words, freed with it; or a part of
// another such memory, which outlives it.
class TableMemory {
 public:
  TableMemory() = default;
  explicit TableMemory(std::size_t words)
      : words_(words), data_(static_cast<std::uint64_t*>(AllocateTable(words * 8))), owned_(true) {
    if (data_ == nullptr) throw std::bad_alloc();
  }
  TableMemory(std::uint64_t* part, std::size_t words) : words_(words), data_(part) {}
  TableMemory(TableMemory&& other) noexcept
      : words_(std::exchange(other.words_, 0)),
        data_(std::exchange(other.data_, nullptr)),
        owned_(std::exchange(other.owned_, false)) {}
  TableMemory& operator=(TableMemory&& other) noexcept {
    std::swap(words_, other.words_);
    std::swap(data_, other.data_);
    std::swap(owned_, other.owned_);
    return *this;
  }
  ~TableMemory() {
    if (owned_) FreeTable(data_, words_ * 8);
  }

  std::uint64_t* data() const { return data_; }
  std::size_t words() const { return words_; }
  std::uint64_t& operator[](std::size_t i) const { return data_[i]; }

 private:
  std::size_t words_ = 0;
  std::uint64_t* data_ = nullptr;
  bool owned_ = false;
};

// Memory handed out in pieces that never move, from large blocks: no allocation per piece and
// nothing copied as it grows, so that many small texts cost only their own pages. Each piece
// also has a position, its place in the blocks laid end to end, by which it is found again.
class Arena {
 public:
  // Room for at least `bytes` bytes at an address that is a multiple of `align` (at most 8); Use
  // takes what was used of it.
  char* Room(std::size_t bytes, std::size_t align = 1) {
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    if (pad + bytes > room_) {
      // Blocks grow from small, so that a folder of a few names costs a few hundred bytes.
      Take(TableMemory(std::max(bytes / 8 + 1, nextWords_)));
      nextWords_ = std::min(nextWords_ * 2, kBlockWords);
    } else {
      Use(pad);
    }
    return next_;
  }
  void Use(std::size_t bytes) {
    next_ += bytes;
    room_ -= bytes;
  }

  // Takes over a block of memory, handing it out from here on if it has more room than is left.
  void AddBlock(TableMemory block) {
    if (block.words() * 8 > room_) Take(std::move(block));
  }

  // The position of a piece of the block handed out last, and the piece at a position.
  std::uint64_t Position(const char* piece) const {
    return starts_.back() + static_cast<std::uint64_t>(piece - blockStart_);
  }
  const char* At(std::uint64_t position) const {
    const std::size_t block =
        static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                 starts_.begin()) -
        1;
    return reinterpret_cast<const char*>(blocks_[block].data()) + (position - starts_[block]);
  }

 private:
  static constexpr std::size_t kBlockWords = 8 * 1024;
  std::size_t nextWords_ = 32;  // the next block's size, up to kBlockWords

  void Take(TableMemory block) {
    starts_.push_back(end_);
    end_ += block.words() * 8;
    blockStart_ = next_ = reinterpret_cast<char*>(block.data());
    room_ = block.words() * 8;
    blocks_.push_back(std::move(block));
  }

  std::vector<TableMemory> blocks_;
  std::vector<std::uint64_t> starts_;  // each block's first position
  std::uint64_t end_ = 0;              // the position after the last block
  const char* blockStart_ = nullptr;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

// The files of the disc folder, listed once per folder that an installer goes through, so that
// a path can be matched exactly (as Linux does) and without letter case (as Windows does).
class DiscFiles {
 public:
  enum class Kind { File, Folder, Other, Missing };
  struct Lookup {
    Kind kind = Kind::Missing;
    bool caseDiffers = false;      // found only by ignoring letter case
    bool encodingDiffers = false;  // found only as the same text in another encoding
    std::string_view onDisc;       // where case differs: the path as the disc spells it, with
                                   // "\" between folders; until the next call
  };

  explicit DiscFiles(fs::path root) : root_(std::move(root)) {}

  Lookup Find(std::string_view installer) {
    // Parts are the texts between separators, less the empty ones and ".".
    auto nextPart = [&](std::size_t& start) {
      while (start <= installer.size()) {
        std::size_t end = start;
        while (end < installer.size() && installer[end] != '\\' && installer[end] != '/') ++end;
        const std::string_view part = installer.substr(start, end - start);
        start = end + 1;
        if (!part.empty() && part != ".") return part;
      }
      return std::string_view();
    };
    std::size_t parts = 0;
    bool goesUp = false;
    for (std::size_t start = 0;;) {
      const std::string_view part = nextPart(start);
      if (part.empty()) break;
      ++parts;
      goesUp |= part == "..";
    }
    Lookup found;
    if (parts == 0) return found;
    if (goesUp) {
      // Outside the disc only the system's own answer counts.
      fs::path path = root_;
      for (std::size_t start = 0, i = 0; i < parts; ++i) path /= HostName(nextPart(start));
      std::error_code ec;
      const fs::file_status status = fs::status(path, ec);
      found.kind = ec || !fs::exists(status)     ? Kind::Missing
                   : fs::is_directory(status)    ? Kind::Folder
                   : fs::is_regular_file(status) ? Kind::File
                                                 : Kind::Other;
      found.onDisc = installer;
      return found;
    }
    if (rootListing_ == nullptr) rootListing_ = &ListingOf(HostString());
    const Listing* listing = rootListing_;
    HostString folder;
    spelling_.clear();
    for (std::size_t start = 0, i = 0; i < parts; ++i) {
      name_ = HostName(nextPart(start));
      FoldKey(name_, key_);
      const Listing::Entry* entry = listing->Find(key_, name_);
      if (!entry) return Lookup{};
      if (entry->name != name_) {
        (SameTextOtherEncoding(name_, HostString(entry->name)) ? found.encodingDiffers
                                                               : found.caseDiffers) = true;
      }
      spelling_.push_back(entry->name);
      if (i + 1 == parts) {
        found.kind = entry->kind;
      } else if (entry->kind != Kind::Folder) {
        return Lookup{};
      } else {
        if (i > 0) folder += fs::path::preferred_separator;
        folder += entry->name;
        listing = &ListingOf(folder);
      }
    }
    if (found.caseDiffers) {
      onDisc_.clear();
      for (const HostView name : spelling_) {
        if (!onDisc_.empty()) onDisc_ += '\\';
        onDisc_ += DisplayName(HostString(name));
      }
      found.onDisc = onDisc_;
    }
    return found;
  }

 private:
  using HostView = std::basic_string_view<HostString::value_type>;

  // A folder's names under their keys without letter case (one key may have several names where
  // letter case counts), found through an open-addressing table as the catalogue's names are: a
  // disc may hold many thousands of files in one folder.
  class Listing {
   public:
    struct Entry {
      HostView name;
      std::string_view key;
      Kind kind;
    };

    Listing() { Index(); }

    void Add(HostView name, std::string_view key, Kind kind) {
      entries_.push_back(Entry{Keep(name), Keep(key), kind});
    }

    // Makes the table, once every name is in.
    void Index() {
      int bits = 4;
      while ((std::size_t{1} << bits) < entries_.size() * 2) ++bits;
      slots_.assign(std::size_t{1} << bits, 0);
      shift_ = 64 - bits;
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint64_t hash = FoldedHash(entries_[i].key);
        std::size_t slot = hash >> shift_;
        while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = (hash & kTagMask) | (i + 1);
      }
    }

    // The entry called `name`, or else one under `key`; null when no name has that key.
    const Entry* Find(std::string_view key, HostView name) const {
      const std::uint64_t hash = FoldedHash(key);
      const Entry* other = nullptr;
      for (std::size_t slot = hash >> shift_; slots_[slot] != 0;
           slot = (slot + 1) & (slots_.size() - 1)) {
        if ((slots_[slot] & kTagMask) != (hash & kTagMask)) continue;
        const Entry& entry = entries_[(slots_[slot] & ~kTagMask) - 1];
        if (entry.key != key) continue;
        if (entry.name == name) return &entry;
        if (!other) other = &entry;
      }
      return other;
    }

   private:
    static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ull;

    template <typename Char>
    std::basic_string_view<Char> Keep(std::basic_string_view<Char> text) {
      const std::size_t bytes = text.size() * sizeof(Char);
      char* kept = arena_.Room(bytes, alignof(Char));
      std::memcpy(kept, text.data(), bytes);
      arena_.Use(bytes);
      return {reinterpret_cast<const Char*>(kept), text.size()};
    }

    Arena arena_;
    std::deque<Entry> entries_;
    std::vector<std::uint64_t> slots_;  // as the names' table: tag and index plus one
    int shift_;
  };

  // The listing of a folder given by its path below the root ("" for the root itself).
  const Listing& ListingOf(const HostString& folder) {
    const auto known = listings_.find(folder);
    if (known != listings_.end()) return known->second;
    Listing& listing = listings_[folder];
    std::error_code ec;
    for (fs::directory_iterator it(root_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kindError;
      const Kind kind = it->is_directory(kindError)      ? Kind::Folder
                        : it->is_regular_file(kindError) ? Kind::File
                                                         : Kind::Other;
      // The name is the path's last part: cheaper found by hand than by filename().
      const HostView path = it->path().native();
      std::size_t start = path.size();
      while (start > 0 && path[start - 1] != '/' &&
             path[start - 1] != fs::path::preferred_separator)
        --start;
      name_.assign(path.substr(start));
      FoldKey(name_, key_);
      listing.Add(name_, key_, kind);
    }
    listing.Index();
    return listing;
  }

  fs::path root_;
  std::unordered_map<HostString, Listing> listings_;
  const Listing* rootListing_ = nullptr;  // the disc's own folder, where every path starts
  // Kept from call to call for their room.
  HostString name_;
  std::string key_;
  std::vector<HostView> spelling_;  // the names on the disc of the path's parts
  std::string onDisc_;
};

// The names read so far, to find a later name that the menu cannot tell from an earlier one.
// Each name is kept once, with its line, in large blocks, and found through an open-addressing
// table that holds where it is kept: no allocation per name, and nothing moved as they grow. On a
// large catalogue the cost is the memory the table and the names take, so both are kept small: a
// record is the name's bytes after two short numbers, and the tables that growing gives up
// become blocks for the names, their pages being the process's already.
class NameTable {
 public:
  struct Earlier {
    std::int64_t line;
    std::string_view text;
  };

  NameTable() { NewSlots(10); }

  // The hash of a name for FindOrAdd.
  static std::uint64_t Hash(std::string_view name) { return FoldedHash(name); }

  // Asks the slot of a name's hash into the cache, for a look-up a little later: on a large
  // catalogue the table is far bigger than the cache, and the wait for it is much of the cost.
  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash >> shift_]); }

  // The earlier name that matches `name`, or nothing after adding it.
  std::optional<Earlier> FindOrAdd(std::string_view name, std::uint64_t hash, std::int64_t line) {
    const std::uint64_t tag = hash & kTagMask;
    std::size_t slot = hash >> shift_;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask_) {
      if ((slots_[slot] & kTagMask) != tag) continue;
      const Earlier earlier = Read(arena_.At(((slots_[slot] & ~kTagMask) - 1) * kRecordAlign));
      if (MismoNombre(earlier.text, name)) return earlier;
    }
    if (full_) return std::nullopt;
    const std::uint64_t where = Keep(name, line) / kRecordAlign + 1;
    if (where > ~kTagMask) {
      // Names beyond 16 GB are not kept: the ones kept are still found.
      full_ = true;
      return std::nullopt;
    }
    slots_[slot] = tag | where;
    // A slot number takes the top bits of the hash above the tag: past 2^31 names it would not.
    if (++count_ >= std::size_t{1} << 31) full_ = true;
    if (count_ * 2 > mask_) Grow();
    return std::nullopt;
  }

 private:
  // A slot holds the top half of the name's hash and, in the bottom half, where its record is
  // kept in records of kRecordAlign bytes, plus one (0 is an empty slot). The top bits of the
  // hash choose the slot too, so the tag alone places a name in a larger table, and spares
  // looking at names that cannot match.
  static constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ull;
  static constexpr std::size_t kRecordAlign = 4;

  // A number in seven-bit groups, low first, the top bit set on all but the last.
  static char* PutNumber(char* p, std::uint64_t n) {
    for (; n >= 0x80; n >>= 7) *p++ = static_cast<char>(n | 0x80);
    *p++ = static_cast<char>(n);
    return p;
  }
  static const char* GetNumber(const char* p, std::uint64_t& n) {
    n = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(*p++);
      n |= std::uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return p;
    }
  }

  // Keeps the record of `name` (its line and size, then its bytes) and returns its position.
  std::uint64_t Keep(std::string_view name, std::int64_t line) {
    // Room for two numbers of at most ten bytes.
    char* const record = arena_.Room(name.size() + 20, kRecordAlign);
    char* text = PutNumber(PutNumber(record, static_cast<std::uint64_t>(line)), name.size());
    std::memcpy(text, name.data(), name.size());
    arena_.Use(static_cast<std::size_t>(text + name.size() - record));
    return arena_.Position(record);
  }

  static Earlier Read(const char* record) {
    std::uint64_t line, size;
    const char* text = GetNumber(GetNumber(record, line), size);
    return Earlier{static_cast<std::int64_t>(line), std::string_view(text, size)};
  }

  void NewSlots(int bits) {
    mask_ = (std::size_t{1} << bits) - 1;
    shift_ = 64 - bits;
    const std::size_t words = mask_ + 1;
    // The tables of 256 KB, 512 KB and 1 MB are parts of one of 2 MB, which the system may give
    // as one huge page (AllocateTable): one page fault for the three rather than one for every
    // 4 KB they touch, and no cost where there are no huge pages. Each follows the ones before
    // it, which take its own size less the first one's.
    constexpr std::size_t kSharedWords = std::size_t{1} << 18, kFirstSharedWords = kSharedWords / 8;
    if (words >= kFirstSharedWords && words < kSharedWords) {
      if (shared_.words() == 0) shared_ = TableMemory(kSharedWords);
      slots_ = TableMemory(shared_.data() + (words - kFirstSharedWords), words);
    } else {
      slots_ = TableMemory(words);
    }
  }

  // Twice the slots. Taken in slot order, the names land in nearly the same order in the new
  // table, which keeps the move in the cache.
  void Grow() {
    TableMemory old = std::move(slots_);
    const std::size_t oldCount = old.words();
    NewSlots(64 - shift_ + 1);
    for (std::size_t i = 0; i < oldCount; ++i) {
      if (old[i] == 0) continue;
      std::size_t slot = old[i] >> shift_;
      while (slots_[slot] != 0) slot = (slot + 1) & mask_;
      slots_[slot] = old[i];
    }
    arena_.AddBlock(std::move(old));
  }

  TableMemory shared_;  // what the tables of 256 KB to 1 MB are parts of; outlives them
  Arena arena_;
  TableMemory slots_;
  std::size_t mask_ = 0;   // the number of slots less one
  int shift_ = 0;          // 64 less the bits of a slot number
  std::size_t count_ = 0;  // names kept
  bool full_ = false;      // no room is left to say where another name is kept
};

// A catalogue text as a message quotes it.
struct Quoted {
  std::string_view bytes;
};

using disc::Append;
void Append(std::string& message, Quoted text) {
  AppendQuoted(message, text.bytes);
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// "FIN " and " FIN", "Fin." and "FINAL": meant as the end, read as "another program follows".
bool LooksLikeFin(std::string_view line) {
  // Spaces, tabs and the punctuation of ASCII; a table, as every separator line goes through it.
  static constexpr auto kIgnorable = [] {
    std::array<bool, 256> ignorable{};
    for (int c = 0; c < 127; ++c) {
      ignorable[c] = c == ' ' || c == '\t' || (c > ' ' && c < '0') || (c > '9' && c < 'A') ||
                     (c > 'Z' && c < 'a') || c > 'z';
    }
    return ignorable;
  }();
  const auto ignorable = [](char c) { return kIgnorable[static_cast<unsigned char>(c)]; };
  while (!line.empty() && ignorable(line.front())) line.remove_prefix(1);
  if (line.size() < 3 || (line.front() != 'F' && line.front() != 'f')) return false;
  while (ignorable(line.back())) line.remove_suffix(1);
  return line.size() >= 3 && MismoNombre(line.substr(0, 3), "FIN");
}

// Where the first byte of 0x80 or above is, or npos; eight bytes at a time.
std::size_t FirstHighByte(std::string_view text) {
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return std::string_view::npos;
}

// Where the first NUL or byte of 0x80 or above is, or npos: a clean line in one pass, 32 bytes
// at a time.
std::size_t FirstNulOrHighByte(std::string_view text) {
  // Only a NUL borrows in w - 0x01..01, and only from the bytes above it, so the lowest byte
  // with its top bit set in (w - 0x01..01) | w is the first NUL or high byte, and a word without
  // either sets no top bit.
  const auto flagged = [](std::uint64_t w) {
    return ((w - 0x0101010101010101ull) | w) & 0x8080808080808080ull;
  };
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 32 <= text.size(); i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, sizeof w);
    if (flagged(w[0]) | flagged(w[1]) | flagged(w[2]) | flagged(w[3])) break;
  }
  for (; i < text.size(); ++i)
    if (p[i] == '\0' || static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return std::string_view::npos;
}

// What the reading makes of a stretch of the catalogue, in line order: findings, and the names
// and installers that are still to be looked up, each of which may make one more. A record's
// name and installer are in the same batch, the name first. The reading fills one batch while a
// Reporter goes through the one before.
struct Batch {
  enum class Kind : unsigned char { Finding, Name, Installer };
  struct Item {
    Kind kind;
    Severity severity;
    const char* code;
    std::int64_t line;
    std::int64_t column;
    // Where the item's text ends in `text`; it starts where the item before ends. A finding's
    // text is its message, a name's the name, an installer's its path.
    std::size_t end;
  };

  std::vector<Item> items;
  std::string text;

  // Large enough to be worth handing over.
  bool Full() const { return items.size() >= 4096 || text.size() >= 64 * 1024; }
  void Clear() {
    items.clear();
    text.clear();
  }
};

// Goes through batches in order: looks up each name among the earlier ones and each installer on
// the disc, and hands every finding over, counting them.
class Reporter {
 public:
  Reporter(const fs::path& folder, const std::function<void(const Finding&)>& report)
      : files_(folder), report_(report) {}

  void Process(const Batch& batch) {
    const std::string_view text = batch.text;
    // The names' hashes first, so that each name's slot is asked for a few names ahead of its
    // look-up.
    hashes_.clear();
    std::size_t start = 0;
    for (const Batch::Item& item : batch.items) {
      if (item.kind == Batch::Kind::Name) {
        hashes_.push_back(NameTable::Hash(text.substr(start, item.end - start)));
      }
      start = item.end;
    }
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < kAhead && i < hashes_.size(); ++i) names_.Prefetch(hashes_[i]);
    std::size_t name = 0;
    std::string_view program;  // the name of the record being gone through
    start = 0;
    for (const Batch::Item& item : batch.items) {
      const std::string_view itemText = text.substr(start, item.end - start);
      switch (item.kind) {
        case Batch::Kind::Finding:
          Hand(Finding{item.line, item.column, item.severity, item.code, itemText});
          break;
        case Batch::Kind::Name:
          if (name + kAhead < hashes_.size()) names_.Prefetch(hashes_[name + kAhead]);
          program = itemText;
          CheckName(item.line, program, hashes_[name++]);
          break;
        case Batch::Kind::Installer:
          CheckInstaller(item.line, itemText, program);
          break;
      }
      start = item.end;
    }
  }

  std::int64_t errors() const { return errors_; }
  std::int64_t warnings() const { return warnings_; }

 private:
  // Hands over a finding whose message is `parts` end to end, made in a buffer kept for the next.
  template <typename... Parts>
  void Report(std::int64_t line, std::int64_t column, Severity severity, const char* code,
              const Parts&... parts) {
    message_.clear();
    (Append(message_, parts), ...);
    Hand(Finding{line, column, severity, code, message_});
  }

  void Hand(const Finding& finding) {
    ++(finding.severity == Severity::Error ? errors_ : warnings_);
    report_(finding);
  }

  void CheckName(std::int64_t line, std::string_view name, std::uint64_t hash) {
    const auto earlier = names_.FindOrAdd(name, hash, line);
    if (!earlier) return;
    Report(line, 0, Severity::Warning, "unreachable-name", "the name ", Quoted{name}, " matches ",
           Quoted{earlier->text}, " on line ", earlier->line,
           " in the menu's comparison (letters a-z in either case): both are listed, but both "
           "install and describe the program of line ",
           earlier->line, "; give this one a name of its own");
  }

  void CheckInstaller(std::int64_t line, std::string_view path, std::string_view name) {
    if (path.empty()) {
      Report(line, 0, Severity::Error, "installer-empty", "the installer line of ", Quoted{name},
             " is empty: Install opens the disc's folder instead; write the path of its "
             "installer, relative to the disc");
      return;
    }
    const auto column = [](std::size_t i) { return static_cast<std::int64_t>(i) + 1; };
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) {
      Report(line, 1, Severity::Warning, "installer-path", "installer ", Quoted{path},
             " names a drive: the menu puts the disc's folder in front of it, and the path "
             "leads nowhere; write it relative to the disc");
    } else if (path[0] == '\\') {
      Report(line, 1, Severity::Warning, "installer-path", "installer ", Quoted{path},
             " starts with \"\\\": the menu puts the disc's folder in front of it, doubling the "
             "separator; write it without the leading \"\\\"");
    }
    for (std::size_t start = 0, i = 0; i <= path.size(); ++i) {
      if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
      if (path.substr(start, i - start) == "..") {
        Report(line, column(start), Severity::Warning, "installer-path", "installer ", Quoted{path},
               " goes up with \"..\": it leaves the disc's folder and finds whatever lies "
               "beside the disc, if anything; keep the installer on the disc");
        break;
      }
      start = i + 1;
    }
    if (const auto slash = path.find('/'); slash != std::string_view::npos) {
      Report(line, column(slash), Severity::Warning, "installer-path", "installer ", Quoted{path},
             " has \"/\" between folders: Windows's shell may refuse it; write \"\\\" between "
             "folders");
    }
    const DiscFiles::Lookup found = files_.Find(path);
    const std::string_view space =
        path.back() == ' ' || path.back() == '\t' ? " (the line ends in a space)" : "";
    switch (found.kind) {
      case DiscFiles::Kind::Missing:
      case DiscFiles::Kind::Other:
        Report(line, 0, Severity::Error, "installer-missing", "installer ", Quoted{path}, space,
               " is not on the disc: Install on ", Quoted{name},
               " fails with the system's \"not found\" message; put the file there or correct "
               "the path");
        return;
      case DiscFiles::Kind::Folder:
        Report(line, 0, Severity::Error, "installer-folder", "installer ", Quoted{path},
               " is a folder: Install on ", Quoted{name},
               " opens the folder instead of installing; name the file to open inside it");
        return;
      case DiscFiles::Kind::File:
        break;
    }
    if (found.encodingDiffers) {
      Report(line, 0, Severity::Warning, "installer-encoding", "installer ", Quoted{path},
             " matches a name on the disc only in another encoding (the catalogue's "
             "Windows-1252, the disc's UTF-8): Windows finds it, a Linux mount does not; use "
             "ASCII letters in file names");
    } else if (found.caseDiffers) {
      Report(line, 0, Severity::Warning, "installer-case", "installer ", Quoted{path}, " is spelt ",
             Quoted{found.onDisc},
             " on the disc: Windows finds it, a Linux mount does not; write the path as the "
             "disc spells it");
    }
  }

  DiscFiles files_;
  const std::function<void(const Finding&)>& report_;
  NameTable names_;
  std::vector<std::uint64_t> hashes_;  // of the names in the batch, in order
  std::string message_;
  std::int64_t errors_ = 0;
  std::int64_t warnings_ = 0;
};

// The reporter could not go on: what it threw is thrown again when the check finishes.
struct ReporterStopped {};

// Hands batches to a Reporter. Once a catalogue has filled one batch, the reporter works on a
// thread of its own, beside the reading, with one batch waiting between the two: findings still
// come in order, one at a time, all before Finish returns. Where the platform has no threads,
// and for a catalogue of one batch, the reporter works on the caller's.
class Pipeline {
 public:
  explicit Pipeline(Reporter& reporter) : reporter_(reporter) {}
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

#if DISC_THREADS
  ~Pipeline() {
    Stop();
  }

  // Hands `batch` over and leaves it empty, waiting while the one before waits its turn.
  void Hand(Batch& batch) {
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !waiting_ || error_; });
      if (error_) throw ReporterStopped{};
      std::swap(batch, waiting_batch_);
      waiting_ = true;
    }
    changed_.notify_all();
    batch.Clear();
  }

  // The last batch; then every finding has been handed over.
  void Finish(Batch& batch) {
    if (!worker_.joinable()) {
      reporter_.Process(batch);
      return;
    }
    if (!error_) {
      try {
        Hand(batch);
      } catch (const ReporterStopped&) {
      }
    }
    Stop();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Work() {
    Batch batch;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ || done_; });
        if (!waiting_) return;
        std::swap(batch, waiting_batch_);
        waiting_ = false;
      }
      changed_.notify_all();
      try {
        reporter_.Process(batch);
      } catch (...) {
        {
          std::lock_guard lock(mutex_);
          error_ = std::current_exception();
        }
        changed_.notify_all();
        return;
      }
      batch.Clear();
    }
  }

  // Lets the reporter end once it has gone through the batch waiting, and waits for it.
  void Stop() {
    if (!worker_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Batch waiting_batch_;
  bool waiting_ = false;  // waiting_batch_ holds a batch the reporter has not taken
  bool done_ = false;     // no batch will follow
  std::exception_ptr error_;
#else
  void Hand(Batch& batch) {
    reporter_.Process(batch);
    batch.Clear();
  }
  void Finish(Batch& batch) {
    reporter_.Process(batch);
  }
#endif

 private:
  Reporter& reporter_;
};

class Checker {
 public:
  Checker(const fs::path& folder, const std::function<void(const Finding&)>& report)
      : folder_(folder), reporter_(folder, report), pipeline_(reporter_) {}

  CheckResult Run() {
    std::optional<std::string> failure;
    try {
      failure = CheckFolder();
    } catch (const ReporterStopped&) {
      // Finish throws what stopped it.
    }
    pipeline_.Finish(batch_);
    if (failure) throw CheckFailure(*failure);
    result_.errors = reporter_.errors();
    result_.warnings = reporter_.warnings();
    return result_;
  }

 private:
  // Checks the folder and its catalogue; what stopped the check, if anything did.
  std::optional<std::string> CheckFolder() {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return "no such folder: " + DisplayName(folder_);
    const fs::path catalogue = folder_ / "info.txt";
    const fs::file_status status = fs::status(catalogue, ec);
    if (!fs::exists(status)) {
      std::string hint;
      for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = DisplayName(it->path().filename());
        if (name != "info.txt" && MismoNombre(name, "info.txt")) {
          hint = " (there is " + Quote(name) + ", which only Windows finds: rename it info.txt)";
        }
      }
      Report(0, 0, Severity::Error, "catalogue-missing",
             "no info.txt in the folder: the menu says \"No existe el fichero de informaci\u00f3n\""
             " and ends; write the catalogue there",
             hint);
      return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
      Report(0, 0, Severity::Error, "catalogue-not-file",
             "info.txt is not a file: the menu says \"No existe el fichero de informaci\u00f3n\" "
             "and ends; put the catalogue there as a plain file");
      return std::nullopt;
    }
    UnidadCatalogo::TRuta carpeta = folder_.native();
    carpeta += fs::path::preferred_separator;
    int error = 0;
    auto archivo = UnidadCatalogo::abrirCatalogo(UnidadCatalogo::RutaCatalogo(carpeta), error);
    if (!archivo) return CannotRead(catalogue, error);
    lector_.emplace(std::move(archivo));
    ReadCatalogue();
    if (const auto& failed = lector_->Error()) return CannotRead(catalogue, failed->Code());
    return std::nullopt;
  }

  // Puts a finding whose message is `parts` end to end in the batch.
  template <typename... Parts>
  void Report(std::int64_t line, std::int64_t column, Severity severity, const char* code,
              const Parts&... parts) {
    (Append(batch_.text, parts), ...);
    batch_.items.push_back(
        {Batch::Kind::Finding, severity, code, line, column, batch_.text.size()});
  }

  static std::string CannotRead(const fs::path& catalogue, int error) {
    return "cannot read " + DisplayName(catalogue) + " (system error " + std::to_string(error) +
           ")";
  }

  bool ReadRaw() {
    if (!lector_->Leer(line_, copy_, &detail_)) return false;
    ++lineNo_;
    return true;
  }

  // Reads the next line of the catalogue and reports what is wrong with any line.
  bool Read() {
    if (!ReadRaw()) return false;
    CheckBytes(0);
    return true;
  }

  void CheckBytes(std::size_t from) {
    if (detail_.crSueltos > 0) {
      Report(lineNo_, static_cast<std::int64_t>(detail_.primerCRSuelto) + 1, Severity::Warning,
             "lone-cr",
             "a carriage return without a line feed: the menu drops it and reads on in the same "
             "line, where editors may show a line break; end every line with CR LF");
    }
    const std::string_view rest = line_.substr(from);
    const std::size_t first = FirstNulOrHighByte(rest);
    if (first == std::string_view::npos) return;
    if (const auto nul = rest.find('\0', first); nul != std::string_view::npos) {
      Report(lineNo_, static_cast<std::int64_t>(from + nul) + 1, Severity::Warning, "nul-byte",
             "a NUL byte: Windows ends the text there and shows nothing after it; remove it");
    }
    const std::size_t highAfter = FirstHighByte(rest.substr(first));
    const std::size_t high = highAfter == std::string_view::npos ? highAfter : first + highAfter;
    if (high != std::string_view::npos && encoding::IsValidUtf8(rest.substr(high))) {
      std::size_t end = high + 1;
      while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
      const std::string_view sample = rest.substr(high, end - high);
      const std::string garbled = encoding::Utf8FromWindows1252(sample);
      Report(lineNo_, static_cast<std::int64_t>(from + high) + 1, Severity::Warning, "utf8-text",
             "UTF-8 text: Windows shows \"", sample, "\" as \"", garbled,
             "\"; save the catalogue as Windows-1252 (ANSI)");
    }
  }

  void ReadCatalogue() {
    if (!ReadRaw()) {
      Report(1, 0, Severity::Error, "empty-catalogue",
             "the catalogue is empty: the menu says \"El fichero de informaci\u00f3n est\u00e1 "
             "vac\u00edo\" and ends; write the disc's title on line 1 and its programs below");
      return;
    }
    if (line_.starts_with("\xFF\xFE") || line_.starts_with("\xFE\xFF")) {
      Report(1, 1, Severity::Error, "utf16",
             "the catalogue is UTF-16 text: the menu reads it byte by byte and shows nonsense; "
             "save it as Windows-1252 (ANSI)");
      return;
    }
    std::size_t from = 0;
    if (line_.starts_with("\xEF\xBB\xBF")) {
      Report(1, 1, Severity::Warning, "bom",
             "a byte-order mark: Windows shows \"\u00ef\u00bb\u00bf\" before the title; save the "
             "catalogue as Windows-1252 (ANSI) without a byte-order mark");
      from = 3;
    }
    CheckBytes(from);
    if (line_.empty()) {
      Report(1, 0, Severity::Error, "empty-title",
             "the title line is empty: the menu says \"El fichero de informaci\u00f3n est\u00e1 "
             "vac\u00edo\" and ends; write the disc's title on line 1");
      return;
    }
    result_.title = line_;
    bool lookalikeLast = false;
    for (;;) {
      if (!Read()) {
        if (result_.programs == 0) {
          Report(1, 0, Severity::Error, "no-programs",
                 "the catalogue names no program: the menu shows an empty list; add a name, "
                 "installer, description and FIN line after the title");
        } else if (!lookalikeLast) {
          NoFin();
        }
        return;
      }
      const std::int64_t nameLine = lineNo_;
      name_ = line_;
      ++result_.programs;
      // The name is compared with the earlier ones before the record's other findings.
      batch_.text += name_;
      batch_.items.push_back(
          {Batch::Kind::Name, Severity::Warning, "", nameLine, 0, batch_.text.size()});
      const RecordEnd end = ReadRecord(nameLine, lookalikeLast);
      if (batch_.Full()) pipeline_.Hand(batch_);
      if (end == RecordEnd::Fin) break;
      if (end == RecordEnd::FileEnd) return;
    }
    while (lector_->Leer(line_, copy_)) {
      ++lineNo_;
      if (!line_.empty()) {
        Report(lineNo_, 0, Severity::Warning, "text-after-fin",
               "text after the FIN line: the menu never reads it; remove it, or move the FIN "
               "line below it");
        return;
      }
    }
  }

  enum class RecordEnd { Separator, Fin, FileEnd };

  // The lines of a record after its name, up to its separator.
  RecordEnd ReadRecord(std::int64_t nameLine, bool& lookalike) {
    if (!Read()) {
      Report(nameLine, 0, Severity::Error, "record-cut-short", "the file ends after the name ",
             Quoted{name_},
             ": the menu lists it, and Install opens the disc's folder; add its installer, "
             "description and FIN lines");
      return RecordEnd::FileEnd;
    }
    CheckInstaller();
    if (!Read()) {
      Report(nameLine, 0, Severity::Error, "record-cut-short",
             "the file ends after the installer of ", Quoted{name_},
             ": Information shows an empty description; add its description and FIN lines");
      return RecordEnd::FileEnd;
    }
    if (IsBlank(line_)) {
      Report(lineNo_, 0, Severity::Warning, "empty-description", "the description of ",
             Quoted{name_},
             " is empty: the information window shows nothing under its title; write a "
             "one-line description");
    }
    if (!Read()) {
      NoFin();
      return RecordEnd::FileEnd;
    }
    if (MismoNombre(line_, "FIN")) return RecordEnd::Fin;
    lookalike = LooksLikeFin(line_);
    if (lookalike) {
      Report(lineNo_, 0, Severity::Warning, "fin-lookalike", "separator ", Quoted{line_},
             " is not FIN: the menu reads on, taking the next line for another program's "
             "name; write FIN alone on the line, in any letter case");
    }
    return RecordEnd::Separator;
  }

  void NoFin() {
    Report(lineNo_, 0, Severity::Warning, "no-fin",
           "the catalogue has no FIN line: the menu reads to the end of the file; write FIN as the "
           "last program's separator");
  }

  // Whether the installer is on the disc, and whether its path leads there, is for the
  // reporter to find.
  void CheckInstaller() {
    batch_.text += line_;
    batch_.items.push_back(
        {Batch::Kind::Installer, Severity::Error, "", lineNo_, 0, batch_.text.size()});
  }

  fs::path folder_;
  Reporter reporter_;
  Pipeline pipeline_;
  Batch batch_;  // what the reading has made since the last hand-over
  std::optional<UnidadCatalogo::TLector> lector_;
  std::string_view line_;  // the line read last; until the next read
  std::string copy_;       // where the reader puts a line it cannot hand over as it stands
  UnidadCatalogo::TDetalleLinea detail_;
  std::int64_t lineNo_ = 0;
  std::string name_;
  CheckResult result_;
};

}  // namespace

CheckResult Check(const fs::path& folder, const std::function<void(const Finding&)>& report) {
  return Checker(folder, report).Run();
}

int ExitStatus(const CheckResult& result) {
  return result.errors > 0 ? 2 : result.warnings > 0 ? 1 : 0;
}

}  // namespace disc
