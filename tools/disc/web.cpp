#include "web.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "WebPlace.h"
#include "files.h"

namespace disc {
namespace {

namespace fs = std::filesystem;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What a web address holds as it is (RFC 3986: unreserved, sub-delims, ":", "@", "/", "?", "#"
// "%" of an escape, and "[ ]" around an IPv6 host); the rest must be percent-encoded.
bool MayStand(char c) {
  return IsLetter(c) || IsDigit(c) || std::strchr("-._~!$&'()*+,;=:@/?#%[]", c) != nullptr;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A host's name: labels of letters, digits and hyphens between dots, none empty and none starting
// or ending with a hyphen.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label) {
      if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

const char kBrackets[] = "[ and ] stand only around an IPv6 host: write them %5B and %5D";

// The part of an http or https address after "scheme:".
std::string HttpProblem(std::string_view rest) {
  if (!rest.starts_with("//")) return "an http or https address goes on with // and the host";
  rest.remove_prefix(2);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find_first_of("[]", authority.size()) != std::string_view::npos) return kBrackets;
  if (authority.find('@') != std::string_view::npos) {
    return "a user name before the host (\"@\") is not taken: it lets an address pass for "
           "another site's";
  }
  std::string_view host = authority, port;
  if (host.starts_with("[")) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return "the host's [ has no ]";
    const std::string_view ip = host.substr(1, close - 1);
    if (ip.empty()) return "the address has no host";
    for (char c : ip) {
      if (!IsHex(c) && c != ':' && c != '.') return "the host in [ ] is no IPv6 address";
    }
    port = host.substr(close + 1);
    if (!port.empty() && port.front() != ':') return "the host's ] is followed by more than a port";
    host = host.substr(0, close + 1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (host.empty()) return "the address has no host";
  if (!host.starts_with("[") && !IsHostName(host)) {
    return "the host must be a name of letters, digits, hyphens and dots (a name in another "
           "script in its xn-- form) or an IP address";
  }
  if (!port.empty()) {
    port.remove_prefix(1);
    long value = 0;
    for (char c : port) {
      if (!IsDigit(c)) return "the port must be a number";
      value = value * 10 + (c - '0');
      if (value > 65535) break;
    }
    if (port.empty() || value < 1 || value > 65535) return "the port must be from 1 to 65535";
  }
  return {};
}

// The part of a mailto address after "mailto:": addresses separated by commas, then ?headers.
std::string MailtoProblem(std::string_view rest) {
  if (rest.find_first_of("[]") != std::string_view::npos) return kBrackets;
  const std::string_view to = rest.substr(0, rest.find('?'));
  if (to.empty()) return "a mailto address names the mailbox, such as mailto:info@example.org";
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = to.find(',', start);
    const std::string_view one =
        to.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::size_t at = one.rfind('@');
    if (at == std::string_view::npos || at == 0) {
      return "a mailto address names the mailbox, such as mailto:info@example.org";
    }
    for (char c : one.substr(0, at)) {
      if (!IsLetter(c) && !IsDigit(c) && std::strchr(".!$&'*+=_~-%", c) == nullptr)
        return "the mailbox's name holds a character that must be percent-encoded";
    }
    if (!IsHostName(one.substr(at + 1))) {
      return "the mail domain must be a name of letters, digits, hyphens and dots";
    }
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
}

// Where the place is in a program's bytes; throws unless it is there once and whole.
std::size_t FindPlace(std::string_view program, const std::string& what) {
  const std::string_view marker(AUTORUN_WEB_MARKER, kWebMarkerSize);
  const std::size_t at = program.find(marker);
  if (at == std::string_view::npos) {
    throw WebPlaceError(what +
                        " has no place for the web address: it was built before discs could "
                        "show their own; use the menus that come with this autorun-disc");
  }
  if (program.find(marker, at + 1) != std::string_view::npos) {
    throw WebPlaceError(what +
                        " holds two places for the web address, and which one it shows cannot "
                        "be told; use the menus that come with this autorun-disc");
  }
  if (program.size() - at - kWebMarkerSize < kWebAddressRoom) {
    throw WebPlaceError(what + " ends inside its place for the web address: it is cut short");
  }
  return at + kWebMarkerSize;
}

}  // namespace

std::string WebAddressProblem(std::string_view address) {
  if (address.empty()) return "the address is empty";
  if (address.size() >= kWebAddressRoom) {
    return "the address is " + std::to_string(address.size()) + " bytes long, and the menus hold " +
           std::to_string(kWebAddressRoom - 1) + " at most";
  }
  for (std::size_t i = 0; i < address.size(); ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    if (c == ' ') return "a space must be written %20";
    if (c < 0x20 || c == 0x7F) return "the address holds a control character";
    if (c >= 0x80) {
      return "a character outside ASCII must be percent-encoded (a host in another script in its "
             "xn-- form)";
    }
    if (!MayStand(static_cast<char>(c))) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      return std::string("the character ") + static_cast<char>(c) + " must be written " + escaped;
    }
    if (c == '%' && !(i + 2 < address.size() && IsHex(address[i + 1]) && IsHex(address[i + 2])))
      return "a % must be followed by two hexadecimal digits";
  }
  if (address.find('#') != address.rfind('#')) return "the address holds two #";
  const std::size_t colon = address.find(':');
  const std::string scheme = Lower(address.substr(0, colon == std::string_view::npos ? 0 : colon));
  bool wellFormed = !scheme.empty() && IsLetter(scheme[0]);
  for (char c : scheme)
    wellFormed = wellFormed && (IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.');
  if (!wellFormed) {
    return "the address has no scheme: write it whole, such as https://www.example.org/";
  }
  const std::string_view rest = address.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return HttpProblem(rest);
  if (scheme == "mailto") return MailtoProblem(rest);
  return "only http, https and mailto addresses are taken, and this one is " + scheme + ":";
}

std::string ShownWebAddress(std::string_view program, const std::string& what) {
  const std::string_view place = program.substr(FindPlace(program, what), kWebAddressRoom);
  return std::string(place.substr(0, place.find('\0')));
}

std::string WithWebAddress(std::string program, std::string_view address, const std::string& what) {
  if (address.size() >= kWebAddressRoom) {
    throw WebPlaceError(what + " holds a web address of " + std::to_string(kWebAddressRoom - 1) +
                        " bytes at most");
  }
  const std::size_t at = FindPlace(program, what);
  program.replace(at, kWebAddressRoom, std::string(kWebAddressRoom, '\0'));
  program.replace(at, address.size(), address);
  return program;
}

std::string ReadProgram(const fs::path& file) {
#ifdef _WIN32
  std::FILE* opened = _wfopen(file.c_str(), L"rb");
#else
  std::FILE* opened = std::fopen(file.c_str(), "rb");
#endif
  if (opened == nullptr) {
    throw fs::filesystem_error("cannot read", file,
                               std::error_code(errno, std::generic_category()));
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(opened, &std::fclose);
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;)
    bytes.append(buffer, n);
  if (std::ferror(in.get())) {
    throw fs::filesystem_error("cannot read", file,
                               std::error_code(errno, std::generic_category()));
  }
  return bytes;
}

void CopyMenu(const fs::path& from, const fs::path& to, const std::optional<std::string>& address) {
  if (!address) {
    CopyFile(from, to);
    return;
  }
  // Never over another file, as CopyFile.
  std::error_code exists;
  if (fs::exists(fs::symlink_status(to, exists))) {
    throw fs::filesystem_error("cannot write", to, std::make_error_code(std::errc::file_exists));
  }
  WriteFile(to, WithWebAddress(ReadProgram(from), *address, DisplayName(from)));
  std::error_code ec;
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
  fs::last_write_time(to, fs::last_write_time(from, ec), ec);
}

std::string WebAddressLine(const std::vector<Menu>& menus,
                           const std::optional<std::string>& address) {
  const bool one = menus.size() == 1;
  if (address) {
    for (const Menu& m : menus)
      FindPlace(ReadProgram(m.file), m.name + " (" + DisplayName(m.file) + ")");
    return (one ? "the menu shows and opens the web address "
                : "the menus show and open the web address ") +
           *address;
  }
  // The address each was built with; "" for a menu older than its place.
  std::vector<std::string> built;
  for (const Menu& m : menus) {
    try {
      built.push_back(ShownWebAddress(ReadProgram(m.file), m.name));
    } catch (const WebPlaceError&) {
      built.emplace_back();
    }
  }
  const char* own = "; give the disc your own with --web URL";
  bool same = true;
  for (const std::string& b : built) same = same && b == built.front() && !b.empty();
  if (same) {
    return std::string("note: ") +
           (one ? "the menu shows the web address it was built with, "
                : "the menus show the web address they were built with, ") +
           built.front() + own;
  }
  std::string line = "note: ";
  for (std::size_t i = 0; i < menus.size(); ++i) {
    line += i == 0 ? "" : ", and ";
    line += menus[i].name + " shows " +
            (built[i].empty() ? "the web address it was built with" : built[i]);
  }
  return line + own;
}

}  // namespace disc
