// The menus are checked by their headers: a Windows program (PE) with a graphical subsystem, a
// Linux program (ELF) that is executable or position-independent, each at least as long as its
// headers say its sections run. A copy cut short by a stick pulled out early fails that.
#include "finished.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "Utf8.h"
#include "autorun_sh.h"
#include "text.h"

namespace disc {
namespace {

// The first `limit` bytes of a file (a program's headers lie there; the tool's small files are
// whole), or none when it cannot be read.
std::optional<std::string> ReadHead(const fs::path& file, std::size_t limit = 64 * 1024) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(limit, '\0');
  in.read(head.data(), static_cast<std::streamsize>(limit));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  if (at + size > bytes.size()) return 0;
  for (std::size_t i = size; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// What is wrong with a Windows menu, in words; empty when nothing is. `headers` are its first
// bytes, `size` its length.
std::string WindowsProgramFault(const std::string& headers, std::uintmax_t size) {
  if (headers.size() < 64 || headers.compare(0, 2, "MZ") != 0) return "is not a Windows program";
  const std::uint64_t pe = Little(headers, 0x3C, 4);
  if (pe + 24 > headers.size() || headers.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    return "is not a Windows program (no PE header)";
  }
  const std::uint64_t machine = Little(headers, pe + 4, 2);
  if (machine != 0x14C && machine != 0x8664) return "is a Windows program for another processor";
  const std::uint64_t sections = Little(headers, pe + 6, 2);
  const std::uint64_t optional = Little(headers, pe + 20, 2);
  const std::uint64_t table = pe + 24 + optional;
  if (optional < 70 || table + sections * 40 > headers.size()) {
    return "is a damaged Windows program (its headers are cut short)";
  }
  if (Little(headers, pe + 24 + 68, 2) != 2) return "is a Windows console program, not the menu";
  std::uint64_t end = table + sections * 40;
  for (std::uint64_t s = 0; s < sections; ++s) {
    const std::uint64_t at = table + s * 40;
    end = std::max(end, Little(headers, at + 20, 4) + Little(headers, at + 16, 4));
  }
  if (size < end) {
    return "is cut short: " + std::to_string(size) + " bytes of the " + std::to_string(end) +
           " its headers name";
  }
  return "";
}

std::string LinuxProgramFault(const std::string& headers, std::uintmax_t size) {
  if (headers.size() < 52 || headers.compare(0, 4,
                                             "\x7F"
                                             "ELF") != 0) {
    return "is not a Linux program";
  }
  const bool wide = headers[4] == 2;
  if (headers[5] != 1) return "is a Linux program for another processor";
  const std::uint64_t type = Little(headers, 16, 2);
  if (type != 2 && type != 3) return "is not a Linux program that can run (an ELF of another kind)";
  const std::uint64_t phoff = Little(headers, wide ? 0x20 : 0x1C, wide ? 8 : 4);
  const std::uint64_t shoff = Little(headers, wide ? 0x28 : 0x20, wide ? 8 : 4);
  const std::uint64_t phentsize = Little(headers, wide ? 0x36 : 0x2A, 2);
  const std::uint64_t phnum = Little(headers, wide ? 0x38 : 0x2C, 2);
  const std::uint64_t shentsize = Little(headers, wide ? 0x3A : 0x2E, 2);
  const std::uint64_t shnum = Little(headers, wide ? 0x3C : 0x30, 2);
  std::uint64_t end = shoff == 0 ? 0 : shoff + shentsize * shnum;
  if (phoff + phentsize * phnum > headers.size()) {
    return "is a damaged Linux program (its headers are cut short)";
  }
  for (std::uint64_t p = 0; p < phnum; ++p) {
    const std::uint64_t at = phoff + p * phentsize;
    const std::uint64_t offset = Little(headers, at + (wide ? 8 : 4), wide ? 8 : 4);
    const std::uint64_t filesz = Little(headers, at + (wide ? 32 : 16), wide ? 8 : 4);
    end = std::max(end, offset + filesz);
  }
  if (size < end) {
    return "is cut short: " + std::to_string(size) + " bytes of the " + std::to_string(end) +
           " its headers name";
  }
  return "";
}

// autorun.inf's text: UTF-16 LE with its byte-order mark as the tool writes it, or ANSI.
std::string InfText(const std::string& bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units += static_cast<char16_t>(Little(bytes, i, 2));
    }
    return encoding::Utf8FromUtf16(units);
  }
  return bytes;
}

std::string Lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return text;
}

// The value of `key` in autorun.inf's [autorun] section, as Windows reads it; none if absent.
std::optional<std::string> InfValue(const std::string& text, const std::string& key) {
  bool inSection = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with("[")) {
      inSection = Lower(line) == "[autorun]";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (Lower(name) != key) continue;
    std::string value = line.substr(eq + 1);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return std::nullopt;
}

bool IsOwnInf(const std::optional<std::string>& bytes) {
  if (!bytes) return false;
  const std::string text = InfText(*bytes);
  const auto open = InfValue(text, "open");
  return open && Lower(*open) == "autorun.exe" &&
         InfValue(text, "action") == std::string("Ver el contenido del CD/DVD");
}

constexpr const char* kRewrite = "; write the disc again with autorun-disc build (or iso)";

}  // namespace

bool IsFinishedDisc(const fs::path& folder) {
  return ReadHead(folder / "autorun.sh") == std::string(kAutorunSh) ||
         IsOwnInf(ReadHead(folder / "autorun.inf"));
}

void CheckFinishedDisc(const fs::path& folder, const SurveyReport& report) {
  struct Own {
    const char* name;
    const char* role;
  };
  const Own own[] = {
      {"autorun.exe", "the Windows menu"},
      {"autorun", "the Linux menu"},
      {"autorun.sh", "what Linux desktops run to start the menu"},
      {"autorun.inf", "what tells Windows to start the menu and names the disc"},
  };
  for (const Own& o : own) {
    const fs::path file = folder / o.name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      report(Severity::Error, "menu-missing",
             std::string("this finished disc has no ") + o.name + ", " + o.role +
                 ": the disc was cut short or the file was removed" + kRewrite);
      continue;
    }
    const std::optional<std::string> bytes = ReadHead(file);
    if (!bytes) continue;  // the survey reports a file that cannot be read
    const std::uintmax_t size = fs::file_size(file, ec);
    const std::string name = o.name;
    std::string fault;
    if (name == "autorun.exe") {
      fault = WindowsProgramFault(*bytes, size);
    } else if (name == "autorun") {
      fault = LinuxProgramFault(*bytes, size);
    } else if (name == "autorun.sh") {
      if (*bytes != kAutorunSh) {
        report(Severity::Warning, "autorun-sh",
               "autorun.sh is not the one this tool writes: Linux desktops run it to start the "
               "menu, and it may not start it" +
                   std::string(kRewrite));
      }
      continue;
    } else {
      const std::string text = InfText(*bytes);
      const auto open = InfValue(text, "open");
      if (!open) {
        fault = "names no program to open ([autorun] with open=autorun.exe)";
      } else if (Lower(*open) != "autorun.exe") {
        fault = "opens " + Quote(*open) + ", not autorun.exe";
      }
      if (!fault.empty()) {
        report(
            Severity::Error, "autorun-inf",
            "autorun.inf " + fault + ": Windows does not start the menu from this disc" + kRewrite);
      }
      continue;
    }
    if (!fault.empty()) {
      report(Severity::Error, "menu-damaged",
             name + ", " + o.role + ", " + fault + ": the menu does not start from this disc" +
                 kRewrite);
    }
  }
}

}  // namespace disc
