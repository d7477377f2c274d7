// The C library a Linux program needs, read the way the dynamic loader reads it: from the dynamic
// segment that a program header names (section headers may be stripped), its version needs
// (DT_VERNEED) and their names in its string table, each address mapped to the file through the
// loadable segments. Every read is bounds-checked: the file is the author's, whatever it holds.
#include "elf.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform.h"

namespace disc {

namespace {

class Reader {
 public:
  Reader(std::string_view bytes, bool wide, bool big) : bytes_(bytes), wide_(wide), big_(big) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  bool wide() const { return wide_; }

  std::uint64_t Unsigned(std::uint64_t at, int size) {
    if (at > bytes_.size() || bytes_.size() - at < static_cast<std::uint64_t>(size)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      const auto b = static_cast<unsigned char>(bytes_[at + (big_ ? i : size - 1 - i)]);
      v = v << 8 | b;
    }
    return v;
  }
  std::uint64_t U16(std::uint64_t at) { return Unsigned(at, 2); }
  std::uint64_t U32(std::uint64_t at) { return Unsigned(at, 4); }
  std::uint64_t Word(std::uint64_t at) { return Unsigned(at, wide_ ? 8 : 4); }

  // The text that starts at `at`, up to its NUL, within `end`.
  std::string_view Text(std::uint64_t at, std::uint64_t end) {
    end = std::min<std::uint64_t>(end, bytes_.size());
    if (at >= end) {
      ok_ = false;
      return {};
    }
    const std::string_view rest = bytes_.substr(at, end - at);
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) {
      ok_ = false;
      return {};
    }
    return rest.substr(0, nul);
  }

 private:
  std::string_view bytes_;
  bool wide_, big_;
  bool ok_ = true;
};

struct Segment {
  std::uint64_t offset, address, size;
};

// The glibc version a version-need name stands for: GLIBC_2.14, GLIBC_2.2.5; GLIBC_ABI_DT_RELR is
// the packed relocations that glibc 2.36 began to read. GLIBC_PRIVATE and other names stand for
// none.
std::optional<GlibcVersion> VersionOf(std::string_view name) {
  if (name == "GLIBC_ABI_DT_RELR") return GlibcVersion{2, 36, 0};
  if (!name.starts_with("GLIBC_")) return std::nullopt;
  name.remove_prefix(6);
  int parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    if (name.empty() || name[0] < '0' || name[0] > '9') return std::nullopt;
    int n = 0;
    while (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      if (n > 9999) return std::nullopt;
      n = n * 10 + (name[0] - '0');
      name.remove_prefix(1);
    }
    parts[count++] = n;
    if (name.empty()) break;
    if (name[0] != '.') return std::nullopt;
    name.remove_prefix(1);
  }
  if (!name.empty() || count < 2) return std::nullopt;
  return GlibcVersion{parts[0], parts[1], parts[2]};
}

constexpr std::uint64_t kLoad = 1, kDynamic = 2;
constexpr std::uint64_t kStrTab = 5, kStrSize = 10, kVerNeed = 0x6ffffffe,
                        kVerNeedCount = 0x6fffffff;
// More needs or names than any program has: a damaged file ends there rather than loops.
constexpr int kMostEntries = 1 << 16;

}  // namespace

std::string VersionText(const GlibcVersion& v) {
  // Appended piece by piece: "." + std::to_string() draws a false -Wrestrict from GCC 12.
  std::string text = std::to_string(v.major);
  text += '.';
  text += std::to_string(v.minor);
  if (v.patch != 0) {
    text += '.';
    text += std::to_string(v.patch);
  }
  return text;
}

ElfNeeds ReadElfNeeds(std::string_view bytes) {
  ElfNeeds needs;
  if (bytes.size() < 16 || bytes.substr(0, 4) != "\177ELF") return needs;
  needs.kind = ElfNeeds::Kind::Unreadable;
  const char elfClass = bytes[4], data = bytes[5];
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) return needs;
  Reader r(bytes, elfClass == 2, data == 2);
  const std::uint64_t phOffset = r.Word(r.wide() ? 0x20 : 0x1c);
  const std::uint64_t phSize = r.U16(r.wide() ? 0x36 : 0x2a);
  const std::uint64_t phCount = r.U16(r.wide() ? 0x38 : 0x2c);
  if (!r.ok() || phSize < (r.wide() ? 56u : 32u)) return needs;

  std::vector<Segment> loads;
  std::optional<Segment> dynamic;
  for (std::uint64_t i = 0; i < phCount; ++i) {
    const std::uint64_t at = phOffset + i * phSize;
    const std::uint64_t type = r.U32(at);
    const Segment s = r.wide() ? Segment{r.Word(at + 8), r.Word(at + 16), r.Word(at + 32)}
                               : Segment{r.Word(at + 4), r.Word(at + 8), r.Word(at + 16)};
    if (!r.ok()) return needs;
    if (type == kLoad) loads.push_back(s);
    if (type == kDynamic) dynamic = s;
  }
  needs.kind = ElfNeeds::Kind::Read;
  if (!dynamic) return needs;  // a static program: it needs no C library of the system's

  // An address of the running program as a place in the file.
  auto place = [&](std::uint64_t address, std::uint64_t& offset, std::uint64_t& end) {
    for (const Segment& s : loads) {
      if (address >= s.address && address - s.address < s.size) {
        offset = s.offset + (address - s.address);
        end = s.offset + s.size;
        return true;
      }
    }
    return false;
  };

  std::uint64_t strTab = 0, strSize = 0, verNeed = 0, verNeedCount = 0;
  bool haveStrTab = false, haveVerNeed = false;
  const std::uint64_t entrySize = r.wide() ? 16 : 8;
  for (std::uint64_t at = dynamic->offset; at + entrySize <= dynamic->offset + dynamic->size;
       at += entrySize) {
    const std::uint64_t tag = r.Word(at), value = r.Word(at + entrySize / 2);
    if (!r.ok()) break;
    if (tag == 0) break;
    if (tag == kStrTab) strTab = value, haveStrTab = true;
    if (tag == kStrSize) strSize = value;
    if (tag == kVerNeed) verNeed = value, haveVerNeed = true;
    if (tag == kVerNeedCount) verNeedCount = value;
  }
  if (!r.ok()) {
    needs.kind = ElfNeeds::Kind::Unreadable;
    return needs;
  }
  if (!haveVerNeed || verNeedCount == 0) return needs;  // it names no versions

  std::uint64_t strings = 0, stringsEnd = 0, need = 0, segmentEnd = 0;
  if (!haveStrTab || !place(strTab, strings, stringsEnd) || !place(verNeed, need, segmentEnd)) {
    needs.kind = ElfNeeds::Kind::Unreadable;
    return needs;
  }
  if (strSize != 0) stringsEnd = std::min(stringsEnd, strings + strSize);

  int entries = 0;
  for (std::uint64_t n = 0; n < verNeedCount; ++n) {
    const std::uint64_t auxCount = r.U16(need + 2);
    const std::uint64_t auxOffset = r.U32(need + 8), next = r.U32(need + 12);
    std::uint64_t aux = need + auxOffset;
    for (std::uint64_t a = 0; a < auxCount && r.ok(); ++a) {
      if (++entries > kMostEntries) r.Fail();
      const std::uint64_t name = r.U32(aux + 8), auxNext = r.U32(aux + 12);
      const std::string_view text = r.Text(strings + name, stringsEnd);
      if (!r.ok()) break;
      const std::optional<GlibcVersion> v = VersionOf(text);
      if (v && (!needs.newestGlibc || *needs.newestGlibc < *v)) needs.newestGlibc = v;
      if (auxNext == 0) break;
      aux += auxNext;
    }
    if (++entries > kMostEntries) r.Fail();
    if (!r.ok() || next == 0) break;
    need += next;
  }
  if (!r.ok()) {
    needs.kind = ElfNeeds::Kind::Unreadable;
    needs.newestGlibc.reset();
  }
  return needs;
}

namespace {

struct Release {
  const char* name;
  GlibcVersion glibc;
};
// The glibc of each release as first published, oldest first.
const Release kDebian[] = {
    {"Debian 10", {2, 28}}, {"Debian 11", {2, 31}}, {"Debian 12", {2, 36}}, {"Debian 13", {2, 41}}};
const Release kUbuntu[] = {{"Ubuntu 18.04", {2, 27}},
                           {"Ubuntu 20.04", {2, 31}},
                           {"Ubuntu 22.04", {2, 35}},
                           {"Ubuntu 24.04", {2, 39}}};
const Release kRhel[] = {{"RHEL 8", {2, 28}}, {"RHEL 9", {2, 34}}, {"RHEL 10", {2, 39}}};

// The names with ", " between them, and `last` before the last one: "A, B or C".
std::string Listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string SystemsSentence(const ElfNeeds& needs) {
  if (!needs.newestGlibc) return "names no glibc version: no system's C library is too old for it";
  const GlibcVersion need = *needs.newestGlibc;
  std::vector<std::string> starts, older;
  auto family = [&](const auto& releases) {
    const Release* before = nullptr;
    for (const Release& r : releases) {
      if (!(r.glibc < need)) {
        starts.push_back(r.name);
        break;
      }
      before = &r;
    }
    if (before) older.push_back(before->name);
  };
  family(kDebian);
  family(kUbuntu);
  family(kRhel);
  std::string text = "needs glibc " + VersionText(need) + " or later: ";
  if (starts.empty()) {
    text += "it starts on none of " + Listed(older, " or ");
  } else {
    text += "it starts on " + Listed(starts, ", ") + " and their later releases";
    if (!older.empty()) text += ", not on " + Listed(older, " or ") + " nor older ones";
  }
  return text;
}

std::string LinuxMenuSystems(const std::filesystem::path& program) {
  const std::string what = "the Linux menu " + DisplayName(program);
  std::ifstream in(program, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) return "cannot read " + what + ": which systems start it is unknown";
  const ElfNeeds needs = ReadElfNeeds(bytes);
  switch (needs.kind) {
    case ElfNeeds::Kind::NotElf:
      return what + " is not a Linux program (ELF): no Linux system starts it";
    case ElfNeeds::Kind::Unreadable:
      return what + " is a damaged ELF file: which systems start it is unknown";
    case ElfNeeds::Kind::Read:
      break;
  }
  return what + " " + SystemsSentence(needs);
}

}  // namespace disc
