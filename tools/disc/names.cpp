#include "names.h"

#include <algorithm>

#include "Utf8.h"
#include "text.h"

namespace disc {
namespace {

// Joliet's room for a name, in characters.
constexpr std::size_t kJolietRoom = 64;

std::u32string Folded(std::u32string text) {
  for (char32_t& c : text) c = FoldCase(c);
  return text;
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsOwnName(const fs::path& name) {
  const std::string n = DisplayName(name);
  for (const char* own : {"autorun", "autorun.exe", "autorun.sh", "autorun.inf"}) {
    if (SameAscii(n, own)) return true;
  }
  return false;
}

std::u32string WindowsText(std::string_view bytes) {
  std::u32string text;
  for (const char c : bytes) text += encoding::FromWindows1252(static_cast<unsigned char>(c));
  return text;
}

std::u32string JolietName(std::string_view rockRidge, bool folder) {
  std::u32string name;
  auto p = reinterpret_cast<const unsigned char*>(rockRidge.data());
  const auto end = p + rockRidge.size();
  while (p != end) {
    char32_t cp = 0;
    const std::size_t length = encoding::Utf8Sequence(p, end, cp);
    // A byte that is not UTF-8 cannot be converted: it becomes "_", as the characters that Joliet
    // does not allow do.
    const bool allowed = length > 0 && cp >= 0x20 &&
                         std::u32string_view(U"*/:;?\\").find(cp) == std::u32string::npos;
    name += allowed ? cp : U'_';
    p += std::max<std::size_t>(length, 1);
  }
  if (name.size() <= kJolietRoom) return name;
  // A long file name keeps as much of its extension as leaves the name before it 61 characters
  // (at least three of the extension); a folder's is cut.
  const std::size_t dot = name.rfind(U'.');
  if (folder || dot == std::u32string::npos || dot + 1 == name.size()) {
    return name.substr(0, kJolietRoom);
  }
  const std::size_t base = dot, extension = name.size() - dot - 1;
  const std::size_t keptExtension = extension <= 3           ? extension
                                    : base < kJolietRoom - 3 ? kJolietRoom - base
                                                             : 3;
  return name.substr(0, kJolietRoom - keptExtension) + U'.' + name.substr(dot + 1, keptExtension);
}

std::string WindowsRefuses(std::u32string_view name) {
  for (const char32_t c : name) {
    if (c < 0x20) return "a name with a control character";
    if (std::u32string_view(U"\"*:<>?|").find(c) != std::u32string_view::npos) {
      std::string text = "a name with \"";
      text += static_cast<char>(c);
      return text + "\"";
    }
  }
  if (!name.empty() && (name.back() == U'.' || name.back() == U' ')) {
    return "a name ending in \".\" or a space, which Windows drops";
  }
  std::u32string base(name.substr(0, name.find(U'.')));
  while (!base.empty() && base.back() == U' ') base.pop_back();
  base = Folded(base);
  static const std::u32string kDevices[] = {U"CON", U"PRN", U"AUX", U"NUL"};
  const bool numbered = base.size() == 4 &&
                        (base.starts_with(U"COM") || base.starts_with(U"LPT")) && base[3] >= U'1' &&
                        base[3] <= U'9';
  if (numbered || std::find(std::begin(kDevices), std::end(kDevices), base) != std::end(kDevices)) {
    return "the name of a device";
  }
  return "";
}

std::vector<std::string_view> PathParts(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool LeavesFolder(const std::vector<std::string_view>& parts) {
  std::size_t depth = 0;
  for (const std::string_view part : parts) {
    if (part != "..") {
      ++depth;
    } else if (depth-- == 0) {
      return true;
    }
  }
  return false;
}

DiscTree::Found DiscTree::Linux(const std::vector<std::string_view>& parts) {
  Found found;
  std::vector<fs::path> folders{fs::path()};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "..") {
      if (folders.size() == 1) return Found{};
      folders.pop_back();
      found.steps.pop_back();
      continue;
    }
    const Listing& listing = ListingOf(folders.back());
    // A longer name is missed without being copied for the look-up.
    const auto it = parts[i].size() > kLongestName
                        ? listing.byRockRidge.end()
                        : listing.byRockRidge.find(std::string(parts[i]));
    if (it == listing.byRockRidge.end()) {
      found.missed = parts[i];
      return found;
    }
    const Entry& entry = listing.entries[it->second];
    found.steps.push_back({parts[i], entry.host, entry.rockRidge});
    if (i + 1 == parts.size()) {
      found.kind = entry.kind;
      found.file = root_ / folders.back() / entry.host;
    } else if (entry.kind != Kind::Folder) {
      return found;
    } else {
      folders.push_back(folders.back() / entry.host);
    }
  }
  return found;
}

DiscTree::Found DiscTree::Windows(const std::vector<std::string_view>& parts) {
  std::vector<std::string_view> names;
  for (const std::string_view part : parts) {
    if (part != "..") {
      names.push_back(part);
    } else if (names.empty()) {
      return Found{};
    } else {
      names.pop_back();
    }
  }
  Found found;
  fs::path folder;
  std::size_t jolietPath = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    found.missed = names[i];
    if (names[i].size() > kLongestName) return found;
    const std::u32string text = WindowsText(names[i]);
    if (!WindowsRefuses(text).empty()) return found;
    const Listing& listing = ListingOf(folder);
    const auto it = listing.byJoliet.find(Folded(text));
    if (it == listing.byJoliet.end()) return found;
    found.missed = {};
    // The entry of that very name if there is one, else the first the folder lists.
    const std::vector<std::size_t>& candidates = it->second;
    const auto exact = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t e) {
      return listing.entries[e].joliet == text;
    });
    const Entry& entry = listing.entries[exact != candidates.end() ? *exact : candidates.front()];
    found.steps.push_back({names[i], entry.host, entry.rockRidge});
    jolietPath += (i > 0 ? 1 : 0) + entry.joliet.size();
    if (jolietPath > kJolietPathRoom) {
      found.jolietPath = jolietPath;
      return found;
    }
    if (i + 1 == names.size()) {
      found.kind = entry.kind;
      found.file = root_ / folder / entry.host;
    } else if (entry.kind != Kind::Folder) {
      return found;
    } else {
      folder /= entry.host;
    }
  }
  return found;
}

NativeString DiscTree::SameTextOtherEncoding(const Found& onLinux) {
  const std::string_view missed = onLinux.missed;
  if (missed.empty() || missed.size() > kLongestName) return {};
  fs::path folder;
  for (const Found::Step& step : onLinux.steps) folder /= step.host;
  const std::u32string text = Decode(missed);
  for (const Entry& entry : ListingOf(folder).entries) {
    if (entry.rockRidge != missed && Decode(entry.rockRidge) == text) return entry.host;
  }
  return {};
}

const DiscTree::Listing& DiscTree::ListingOf(const fs::path& folder) {
  const auto known = listings_.find(folder);
  if (known != listings_.end()) return known->second;
  Listing& listing = listings_[folder];
  std::error_code ec;
  for (fs::directory_iterator it(root_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    const Kind kind = it->is_directory(kindError)      ? Kind::Folder
                      : it->is_regular_file(kindError) ? Kind::File
                                                       : Kind::Other;
    Entry entry{it->path().filename().native(), "", U"", kind};
    entry.rockRidge = RockRidgeName(entry.host);
    entry.joliet = JolietName(entry.rockRidge, kind == Kind::Folder);
    const std::size_t index = listing.entries.size();
    listing.byRockRidge.emplace(entry.rockRidge, index);
    listing.byJoliet[Folded(entry.joliet)].push_back(index);
    listing.entries.push_back(std::move(entry));
  }
  return listing;
}

}  // namespace disc
