// The walk goes where build and iso go (tree.h's WalkDisc), but never stops: a folder it cannot
// list, a link that leads out or round, are passed over (the checker reports the links), so that
// one run names every file that needs the author's attention. Each folder's entries are taken in
// the order of their names, so that the findings come in the same order on every run.
#include "survey.h"

#include <algorithm>
#include <map>

#include "Utf8.h"
#include "names.h"
#include "platform.h"
#include "text.h"
#include "tree.h"

namespace disc {
namespace {

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) encoding::AppendUtf8(out, c);
  return out;
}

std::string Path(const fs::path& onDisc) {
  return Quote(DisplayName(onDisc), 255);
}

std::string Why(const std::error_code& error) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return "permission denied";
  }
  std::string message = error.message();
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') message[0] += 'a' - 'A';
  return message;
}

class Surveyor {
 public:
  Surveyor(const fs::path& folder, bool finished, const std::set<fs::path>& installers,
           const SurveyReport& report)
      : folder_(folder), finished_(finished), installers_(installers), report_(report) {}

  Survey Run() {
    std::error_code ec;
    const fs::path real = fs::canonical(folder_, ec);
    if (ec) return std::move(survey_);
    root_ = real;
    std::vector<fs::path> ancestors{real};
    Walk(folder_, {}, ancestors, 0, true);
    return std::move(survey_);
  }

 private:
  struct Item {
    fs::path name;
    fs::path source;
    bool folder = false;
    std::uintmax_t size = 0;
    fs::path real;  // a folder's real path
    std::string rockRidge;
    std::u32string joliet;
  };

  // The files under `source` (a folder), walked and reported; `jolietPath` is the length of its
  // path in the Joliet tree, and `inJoliet` false where Joliet leaves it out.
  std::uintmax_t Walk(const fs::path& source, const fs::path& onDisc,
                      std::vector<fs::path>& ancestors, std::size_t jolietPath, bool inJoliet) {
    std::vector<Item> items;
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    if (ec) {
      Unlistable(onDisc, ec);
      return 0;
    }
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;
      Item item;
      item.name = it->path().filename();
      item.source = source / item.name;
      const bool root = onDisc.empty();
      if (IsGitName(item.name)) continue;
      if (root && IsOwnName(item.name) && !finished_) continue;
      std::error_code error;
      if (it->is_symlink(error)) {
        const fs::path resolved = fs::canonical(item.source, error);
        if (error || !Inside(resolved, root_)) continue;  // the checker reports these links
        if (fs::is_directory(resolved, error) &&
            std::find(ancestors.begin(), ancestors.end(), resolved) != ancestors.end()) {
          continue;
        }
      }
      const fs::file_status status = it->status(error);
      if (fs::is_directory(status)) {
        item.folder = true;
        item.real = fs::canonical(item.source, error);
      } else if (fs::is_regular_file(status)) {
        item.size = it->file_size(error);
      } else {
        continue;
      }
      item.rockRidge = RockRidgeName(item.name.native());
      item.joliet = JolietName(item.rockRidge, item.folder);
      items.push_back(std::move(item));
    }
    if (ec) Unlistable(onDisc, ec);
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.rockRidge < b.rockRidge; });
    std::map<std::u32string, int> sameJoliet;
    for (const Item& item : items) ++sameJoliet[item.joliet];

    std::vector<ImageEntry> entries;
    std::uintmax_t files = 0;
    for (const Item& item : items) {
      const fs::path path = onDisc / item.name;
      const std::size_t length = jolietPath + (jolietPath > 0 ? 1 : 0) + item.joliet.size();
      const bool dropped = inJoliet && length > kJolietPathRoom;
      entries.push_back(
          {item.rockRidge.size(), item.joliet.size(), item.folder, item.size, !dropped});
      const bool named = installers_.count(item.source) > 0;
      if (inJoliet && !dropped && !named) CheckName(path, item, sameJoliet[item.joliet] > 1);
      std::uintmax_t inside = 0;
      if (item.folder) {
        ancestors.push_back(item.real);
        inside = Walk(item.source, path, ancestors, length, inJoliet && !dropped);
        ancestors.pop_back();
      } else {
        ++files;
        CheckFile(path, item);
      }
      if (dropped) {
        // An installer's own line says so.
        survey_.leftOutOfJoliet.insert(path);
        if (!named) LeftOutOfJoliet(path, item.folder, length, inside);
      }
      files += inside;
    }
    survey_.size.AddFolder(entries, onDisc.empty(), inJoliet);
    survey_.files += onDisc.empty() ? files : 0;
    return files;
  }

  void Unlistable(const fs::path& onDisc, const std::error_code& error) {
    report_(Severity::Error, "unreadable",
            "the folder " + (onDisc.empty() ? std::string("itself") : Path(onDisc)) +
                " cannot be listed by this user (" + Why(error) +
                "): build and iso cannot put what it holds on the disc, and this check cannot "
                "see it; make it readable (chmod a+rx), or take it out of the folder");
  }

  // What Windows sees in place of the name, where that differs.
  void CheckName(const fs::path& path, const Item& item, bool shared) {
    const std::string joliet = Utf8(item.joliet);
    const std::string name = DisplayName(item.name);
    if (joliet != name) {
      std::string why;
      if (Decode(item.rockRidge).size() > 64) why = "keep 64 characters of a name";
      const bool replaced = std::any_of(item.joliet.begin(), item.joliet.end(),
                                        [](char32_t c) { return c == U'_'; }) &&
                            name.find('_') == std::string::npos;
      if (replaced || (why.empty() && joliet != name)) {
        why += std::string(why.empty() ? "" : " and ") +
               "turn * : ; ? \\ and bytes that are not UTF-8 into \"_\"";
      }
      std::string shown = "is " + Quote(joliet, 255) + " on Windows";
      if (shared) {
        shown = "is named like " + Quote(joliet, 255) +
                " on Windows, with a number in place of its last characters, since other names "
                "of its folder come out the same there";
      }
      report_(Severity::Warning, "joliet-name",
              Path(path) + " " + shown + ": the disc's Joliet names, which Windows reads, " + why +
                  ", so links to it from other files break there; rename "
                  "it in at most 64 characters, without * : ; ? \\ and with UTF-8 names");
      return;
    }
    if (const std::string refused = WindowsRefuses(item.joliet); !refused.empty()) {
      report_(Severity::Warning, "windows-name",
              "Windows cannot open " + Path(path) + ", " + refused +
                  ": it lists it on the disc, but no program opens it there; rename it");
    }
  }

  void LeftOutOfJoliet(const fs::path& path, bool folder, std::size_t length,
                       std::uintmax_t inside) {
    std::string what = Path(path);
    if (folder) {
      what = "the folder " + what +
             (inside == 0   ? std::string()
              : inside == 1 ? " and the file in it"
                            : " and the " + std::to_string(inside) + " files in it");
    }
    report_(Severity::Error, "joliet-path",
            what + (folder && inside > 0 ? " are" : " is") +
                " left out of the disc's Joliet tree, which Windows reads: Windows does not see " +
                (folder && inside > 0 ? "them" : "it") + ", since Joliet holds paths of at most " +
                std::to_string(kJolietPathRoom) + " characters and this one is " +
                std::to_string(length) + " there; shorten the names of its folders");
  }

  void CheckFile(const fs::path& path, const Item& item) {
    if (const std::error_code error = ReadError(item.source)) {
      report_(Severity::Error, "unreadable",
              Path(path) + " cannot be read by this user (" + Why(error) +
                  "): build and iso cannot put it on the disc; make it readable (chmod a+r), or "
                  "take it out of the folder");
    }
    if (item.size >= kLargeFile) {
      report_(Severity::Warning, "large-file",
              Path(path) + " is " + ShownSize(item.size) +
                  ", 4 GiB or more: a disc holds it only with ISO 9660 level 3, which iso writes "
                  "(Windows and Linux read it), and no FAT32 stick holds it (a file there is "
                  "less than 4 GiB); on a stick use exFAT or NTFS, or split the file");
    }
  }

  fs::path folder_;
  fs::path root_;
  bool finished_;
  const std::set<fs::path>& installers_;
  const SurveyReport& report_;
  Survey survey_;
};

}  // namespace

Survey SurveyDisc(const fs::path& folder, bool finished, const std::set<fs::path>& installers,
                  const SurveyReport& report) {
  return Surveyor(folder, finished, installers, report).Run();
}

}  // namespace disc
