// Which systems a disc's Linux menu starts on, as far as its C library goes. A program names the
// glibc versions it needs (the version needs of its dynamic section); the dynamic loader refuses
// to start it where the C library lacks one of them, and a menu started from a disc then does
// nothing the reader can see. The newest of them says which releases of the common distributions
// start it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace disc {

struct GlibcVersion {
  int major = 0, minor = 0, patch = 0;
  auto operator<=>(const GlibcVersion&) const = default;
};
std::string VersionText(const GlibcVersion& v);  // "2.31", "2.3.4"

// What a program file's bytes say of the C library it needs.
struct ElfNeeds {
  enum class Kind {
    NotElf,      // not an ELF file at all
    Unreadable,  // an ELF file whose dynamic section cannot be read (cut short, damaged)
    Read,
  };
  Kind kind = Kind::NotElf;
  std::optional<GlibcVersion> newestGlibc;  // none: it names no glibc version (a static program)
};
ElfNeeds ReadElfNeeds(std::string_view bytes);

// The releases that start a program needing glibc `newest`, and those that do not, as one
// sentence for the author: "needs glibc 2.35 or later: starts on Debian 12, ...".
std::string SystemsSentence(const ElfNeeds& needs);

// The sentence for the program file `program`, read from the file: what to tell an author about
// the disc's Linux menu, or why it cannot be told.
std::string LinuxMenuSystems(const std::filesystem::path& program);

}  // namespace disc
