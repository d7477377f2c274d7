#include "tree.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "names.h"
#include "platform.h"

namespace disc {
namespace {

// Deeper than any file system holds a path (each level costs at least two bytes of PATH_MAX's
// 4096): a walk stops there rather than run out of stack.
constexpr int kDeepest = 2048;

}  // namespace

bool IsGitName(const fs::path& name) {
  return name == ".git" || name == ".gitattributes" || name == ".gitignore";
}

// Compares whole path elements, not characters, so "/a/bc" is not inside "/a/b".
bool Inside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
    ++i;
  }
  return true;
}

std::vector<LinkProblem> LinkProblems(const fs::path& folder) {
  std::vector<LinkProblem> problems;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  // A folder that cannot be resolved gives an empty list, the same as one without problems.
  if (ec) return problems;
  // Depth first over the folders, each known by its real path: grey while its contents are walked,
  // done after. A folder link to a grey folder closes a loop, which every link on the way from
  // that folder down to here is part of.
  enum class State { Grey, Done };
  std::map<fs::path, State> state;
  std::set<fs::path> reported;
  struct Frame {
    fs::path real;
    fs::path link;  // the link that led here; empty for a plain folder
    fs::directory_iterator next;
  };
  std::vector<Frame> stack;
  auto report = [&](LinkProblem::Kind kind, const fs::path& link, const fs::path& target) {
    if (reported.insert(link).second) problems.push_back({kind, link, target});
  };
  // Starts a folder not seen before and passes over one already done. One still being walked
  // closes a loop: with a link "a/b/up" to "a", "a" is grey when the link resolves to it, and
  // "a/b/up" is reported.
  auto enter = [&](const fs::path& real, const fs::path& link) {
    const auto found = state.find(real);
    if (found == state.end()) {
      std::error_code error;
      fs::directory_iterator it(real, error);
      if (error) return;
      state[real] = State::Grey;
      stack.push_back({real, link, std::move(it)});
      return;
    }
    if (found->second == State::Done) return;
    std::size_t i = stack.size();
    while (i > 0 && stack[i - 1].real != real) --i;
    for (; i < stack.size(); ++i) {
      if (!stack[i].link.empty()) {
        report(LinkProblem::Kind::Loop, stack[i].link, fs::read_symlink(root / stack[i].link, ec));
      }
    }
    if (!link.empty()) report(LinkProblem::Kind::Loop, link, fs::read_symlink(root / link, ec));
  };
  enter(root, {});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == fs::directory_iterator()) {
      state[top.real] = State::Done;
      stack.pop_back();
      continue;
    }
    // Entry and path are copied and the iterator moved on before `enter` is called, because its
    // push may reallocate the stack and leave `top` dangling.
    const fs::directory_entry entry = *top.next;
    const fs::path real = top.real;
    top.next.increment(ec);
    // A folder that fails partway through reading counts as finished, and the walk goes on with
    // the others.
    if (ec) top.next = fs::directory_iterator();
    const fs::file_status status = entry.symlink_status(ec);
    if (fs::is_symlink(status)) {
      // Named through the real folder, so a link has one name however it was reached, and
      // `reported` can drop repeats.
      const fs::path link = (real / entry.path().filename()).lexically_relative(root);
      const fs::path target = fs::read_symlink(entry.path(), ec);
      const fs::path resolved = fs::canonical(entry.path(), ec);
      // Links that only lead to each other cannot be resolved and give this error; other failures
      // to resolve count as broken.
      if (ec == std::errc::too_many_symbolic_link_levels) {
        report(LinkProblem::Kind::Loop, link, target);
      } else if (ec) {
        report(LinkProblem::Kind::Broken, link, target);
      } else if (!Inside(resolved, root)) {
        report(LinkProblem::Kind::Outside, link, target);
      } else if (fs::is_directory(resolved, ec)) {
        // Entered under its resolved path, the key in `state`, so that a folder reached by link
        // and directly counts as one.
        enter(resolved, link);
      }
    } else if (fs::is_directory(status)) {
      enter(real / entry.path().filename(), {});
    }
  }
  return problems;
}

void WalkDisc(const fs::path& folder, const std::function<void(const DiscEntry&)>& take,
              const std::function<void(const LeftOut&)>& leave) {
  const fs::path root = fs::canonical(folder);
  struct Walker {
    const fs::path& root;
    const std::function<void(const DiscEntry&)>& take;
    const std::function<void(const LeftOut&)>& leave;

    // The real paths of the folders walked into, down to here: a link to one of them is a loop,
    // made after the links were looked at.
    std::vector<fs::path> ancestors;

    void Walk(const fs::path& from, const fs::path& onDisc, int depth) {
      if (depth > kDeepest) {
        throw fs::filesystem_error("folders nested " + std::to_string(kDeepest) + " deep", from,
                                   std::make_error_code(std::errc::filename_too_long));
      }
      for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        const fs::path source = from / name;
        if (IsGitName(name)) {
          leave({source, "leaving out " + DisplayName(onDisc / name) + ", which belongs to Git"});
          continue;
        }
        if (depth == 0 && IsOwnName(name)) {
          leave({source, "leaving out the folder's own " + DisplayName(name) +
                             ": the disc's file of that name takes its place"});
          continue;
        }
        std::error_code ec;
        if (entry.is_symlink(ec)) {
          const fs::path resolved = fs::canonical(source, ec);
          if (ec) {
            leave({source, "leaving out " + DisplayName(onDisc / name) + ", a link to " +
                               DisplayName(fs::read_symlink(source, ec)) + " that leads nowhere"});
            continue;
          }
          if (!Inside(resolved, root)) {
            throw fs::filesystem_error("a link leads out of the folder", source,
                                       std::make_error_code(std::errc::permission_denied));
          }
          if (std::find(ancestors.begin(), ancestors.end(), resolved) != ancestors.end()) {
            throw fs::filesystem_error(
                "a link makes a loop of folders", source,
                std::make_error_code(std::errc::too_many_symbolic_link_levels));
          }
        }
        const fs::file_status status = entry.status();
        if (fs::is_directory(status)) {
          take({source, onDisc / name, true, 0, status.permissions()});
          std::error_code real;
          ancestors.push_back(fs::canonical(source, real));
          Walk(source, onDisc / name, depth + 1);
          ancestors.pop_back();
        } else if (fs::is_regular_file(status)) {
          take({source, onDisc / name, false, entry.file_size(), status.permissions()});
        } else {
          leave({source, "leaving out " + DisplayName(onDisc / name) + ", which is not a file"});
        }
      }
    }
  };
  Walker walker{root, take, leave, {root}};
  walker.Walk(folder, {}, 0);
}

}  // namespace disc
