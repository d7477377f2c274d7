// The C library a Linux menu needs, read from its ELF file, and the systems that say so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "elf.h"

namespace disc {
namespace {

// A small ELF program image: one loadable segment holding the string table, the version needs and
// the dynamic section, at addresses other than their file offsets.
struct Image {
  bool wide = true, big = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> needs;  // file, version names
  bool dynamic = true;
};

class Writer {
 public:
  Writer(bool wide, bool big) : wide_(wide), big_(big) {}
  std::string bytes;

  void Put(std::size_t at, std::uint64_t v, int size) {
    if (bytes.size() < at + size) bytes.resize(at + size, '\0');
    for (int i = 0; i < size; ++i)
      bytes[at + (big_ ? size - 1 - i : i)] = static_cast<char>(v >> (8 * i) & 0xff);
  }
  void Word(std::size_t at, std::uint64_t v) { Put(at, v, wide_ ? 8 : 4); }

 private:
  bool wide_, big_;
};

constexpr std::uint64_t kBase = 0x400000;

std::string Make(const Image& image) {
  Writer w(image.wide, image.big);
  const std::size_t header = image.wide ? 64 : 52, ph = image.wide ? 56 : 32;
  w.bytes = std::string("\177ELF") + char(image.wide ? 2 : 1) + char(image.big ? 2 : 1) + char(1);
  // The string table, then the needs, then the dynamic section.
  std::string strings(1, '\0');
  auto intern = [&](const std::string& s) {
    const std::size_t at = strings.size();
    strings += s + '\0';
    return at;
  };
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> named;
  for (const auto& [file, versions] : image.needs) {
    std::vector<std::size_t> v;
    for (const std::string& name : versions) v.push_back(intern(name));
    named.push_back({intern(file), v});
  }
  const std::size_t strAt = header + 2 * ph;
  const std::size_t needAt = (strAt + strings.size() + 7) / 8 * 8;
  w.Put(strAt + strings.size() - 1, 0, 1);
  w.bytes.replace(strAt, strings.size(), strings);
  std::size_t at = needAt;
  for (std::size_t n = 0; n < named.size(); ++n) {
    const auto& [file, versions] = named[n];
    w.Put(at, 1, 2);
    w.Put(at + 2, versions.size(), 2);
    w.Put(at + 4, file, 4);
    w.Put(at + 8, 16, 4);
    w.Put(at + 12, n + 1 == named.size() ? 0 : 16 * (1 + versions.size()), 4);
    for (std::size_t a = 0; a < versions.size(); ++a) {
      const std::size_t aux = at + 16 * (1 + a);
      w.Put(aux + 8, versions[a], 4);
      w.Put(aux + 12, a + 1 == versions.size() ? 0 : 16, 4);
    }
    at += 16 * (1 + versions.size());
  }
  const std::size_t dynAt = at, entry = image.wide ? 16 : 8;
  const std::pair<std::uint64_t, std::uint64_t> dyn[] = {{5, kBase + strAt},
                                                         {10, strings.size()},
                                                         {0x6ffffffe, kBase + needAt},
                                                         {0x6fffffff, named.size()},
                                                         {0, 0}};
  for (std::size_t i = 0; i < std::size(dyn); ++i) {
    w.Word(dynAt + i * entry, dyn[i].first);
    w.Word(dynAt + i * entry + entry / 2, dyn[i].second);
  }
  const std::size_t end = dynAt + std::size(dyn) * entry;
  // The ELF header's program-header fields, then the two program headers.
  w.Word(image.wide ? 0x20 : 0x1c, header);
  w.Put(image.wide ? 0x36 : 0x2a, ph, 2);
  w.Put(image.wide ? 0x38 : 0x2c, image.dynamic ? 2 : 1, 2);
  auto program = [&](std::size_t i, std::uint32_t type, std::size_t offset, std::size_t size) {
    const std::size_t p = header + i * ph;
    w.Put(p, type, 4);
    if (image.wide) {
      w.Word(p + 8, offset);
      w.Word(p + 16, kBase + offset);
      w.Word(p + 32, size);
    } else {
      w.Word(p + 4, offset);
      w.Word(p + 8, kBase + offset);
      w.Word(p + 16, size);
    }
  };
  program(0, 1, 0, end);
  if (image.dynamic) program(1, 2, dynAt, end - dynAt);
  w.bytes.resize(end);
  return w.bytes;
}

const std::vector<std::string> kLibc = {"GLIBC_2.2.5", "GLIBC_2.14", "GLIBC_2.3"};

TEST(ReadElfNeeds, TakesTheNewestGlibcVersionOfEveryFile) {
  struct Case {
    const char* what;
    Image image;
    std::string newest;  // empty: none
  };
  const Case cases[] = {
      {"libc and libm", {.needs = {{"libc.so.6", kLibc}, {"libm.so.6", {"GLIBC_2.29"}}}}, "2.29"},
      {"other names than glibc's",
       {.needs = {{"libstdc++.so.6", {"CXXABI_1.3.13", "GLIBCXX_3.4.30"}},
                  {"libgcc_s.so.1", {"GCC_3.0"}},
                  {"libc.so.6", {"GLIBC_2.17", "GLIBC_PRIVATE", "GLIBC_2.x", "GLIBC_3"}}}},
       "2.17"},
      {"a third number", {.needs = {{"libc.so.6", {"GLIBC_2.3.4", "GLIBC_2.3"}}}}, "2.3.4"},
      {"packed relocations",
       {.needs = {{"libc.so.6", {"GLIBC_2.34", "GLIBC_ABI_DT_RELR"}}}},
       "2.36"},
      {"32 bits, big-endian",
       {.wide = false, .big = true, .needs = {{"libc.so.6", {"GLIBC_2.0", "GLIBC_2.28"}}}},
       "2.28"},
      {"32 bits, little-endian", {.wide = false, .needs = {{"libc.so.6", kLibc}}}, "2.14"},
      {"no version needs", {}, ""},
      {"no dynamic segment (static)", {.needs = {{"libc.so.6", kLibc}}, .dynamic = false}, ""},
  };
  for (const Case& c : cases) {
    const ElfNeeds needs = ReadElfNeeds(Make(c.image));
    EXPECT_EQ(needs.kind, ElfNeeds::Kind::Read) << c.what;
    EXPECT_EQ(needs.newestGlibc ? VersionText(*needs.newestGlibc) : "", c.newest) << c.what;
  }
}

TEST(ReadElfNeeds, TellsOtherFilesAndDamageFromPrograms) {
  EXPECT_EQ(ReadElfNeeds("").kind, ElfNeeds::Kind::NotElf);
  EXPECT_EQ(ReadElfNeeds("#!/bin/sh\nexec ./menu\n").kind, ElfNeeds::Kind::NotElf);
  EXPECT_EQ(ReadElfNeeds(std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0", 16)).kind,
            ElfNeeds::Kind::NotElf);
  // Every file cut short: never a version that the whole file does not name.
  const std::string whole = Make({.needs = {{"libc.so.6", kLibc}, {"libm.so.6", {"GLIBC_2.29"}}}});
  for (std::size_t n = 0; n < whole.size(); ++n) {
    const ElfNeeds needs = ReadElfNeeds(std::string_view(whole).substr(0, n));
    if (needs.newestGlibc) {
      EXPECT_EQ(VersionText(*needs.newestGlibc), "2.29") << n;
    }
    if (n >= 16) {
      EXPECT_NE(needs.kind, ElfNeeds::Kind::NotElf) << n;
    }
  }
}

#ifndef _WIN32
// This very test program, and what the system's own tool reads in it.
TEST(ReadElfNeeds, ReadsARealProgramAsObjdumpDoes) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::FILE* p = popen(("objdump -T '" + self + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string listing;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) listing.append(buf, n);
  pclose(p);
  if (listing.empty()) GTEST_SKIP() << "no objdump";
  GlibcVersion newest;
  const std::regex version(R"(\bGLIBC_(\d+)\.(\d+)(?:\.(\d+))?\b)");
  for (std::sregex_iterator it(listing.begin(), listing.end(), version), end; it != end; ++it) {
    const GlibcVersion v{std::stoi((*it)[1]), std::stoi((*it)[2]),
                         (*it)[3].matched ? std::stoi((*it)[3]) : 0};
    if (newest < v) newest = v;
  }
  std::ifstream in(self, std::ios::binary);
  const ElfNeeds needs = ReadElfNeeds(
      std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  ASSERT_EQ(needs.kind, ElfNeeds::Kind::Read);
  ASSERT_TRUE(needs.newestGlibc);
  EXPECT_EQ(VersionText(*needs.newestGlibc), VersionText(newest));
}
#endif

TEST(SystemsSentence, NamesTheOldestReleasesThatStartTheMenu) {
  const std::pair<GlibcVersion, std::string> cases[] = {
      {{2, 14},
       "needs glibc 2.14 or later: it starts on Debian 10, Ubuntu 18.04, RHEL 8 and their later "
       "releases"},
      {{2, 31},
       "needs glibc 2.31 or later: it starts on Debian 11, Ubuntu 20.04, RHEL 9 and their later "
       "releases, not on Debian 10, Ubuntu 18.04 or RHEL 8 nor older ones"},
      {{2, 35},
       "needs glibc 2.35 or later: it starts on Debian 12, Ubuntu 22.04, RHEL 10 and their later "
       "releases, not on Debian 11, Ubuntu 20.04 or RHEL 9 nor older ones"},
      {{2, 39},
       "needs glibc 2.39 or later: it starts on Debian 13, Ubuntu 24.04, RHEL 10 and their later "
       "releases, not on Debian 12, Ubuntu 22.04 or RHEL 9 nor older ones"},
      {{2, 42},
       "needs glibc 2.42 or later: it starts on none of Debian 13, Ubuntu 24.04 or RHEL 10"},
  };
  for (const auto& [version, sentence] : cases) {
    ElfNeeds needs{.kind = ElfNeeds::Kind::Read, .newestGlibc = version};
    EXPECT_EQ(SystemsSentence(needs), sentence);
  }
  EXPECT_EQ(SystemsSentence({.kind = ElfNeeds::Kind::Read, .newestGlibc = std::nullopt}),
            "names no glibc version: no system's C library is too old for it");
}

}  // namespace
}  // namespace disc
