// The folder as a disc holds it: the links that no disc may follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "tree.h"

namespace {

#ifndef _WIN32
TEST(LinkProblems, FindsLinksThatLeaveLoopOrLeadNowhere) {
  namespace fs = std::filesystem;
  using Kind = disc::LinkProblem::Kind;
  struct Link {
    std::string path, target;
  };
  const struct {
    const char* what;
    std::vector<Link> links;
    std::vector<std::pair<Kind, std::string>> found;  // kind and link
  } cases[] = {
      {"inside: a file and a folder",
       {{"Manual", "Docs"}, {"Visor/guia", "../Docs/guia.html"}},
       {}},
      {"to /etc", {{"etc", "/etc"}}, {{Kind::Outside, "etc"}}},
      {"up out of the folder", {{"Docs/arriba", "../.."}}, {{Kind::Outside, "Docs/arriba"}}},
      {"through another link",
       {{"fuera", "/tmp"}, {"Docs/x", "../fuera"}},
       {{Kind::Outside, "Docs/x"}, {Kind::Outside, "fuera"}}},
      {"to itself", {{"yo", "yo"}}, {{Kind::Loop, "yo"}}},
      {"to the folder", {{"Docs/raiz", ".."}}, {{Kind::Loop, "Docs/raiz"}}},
      {"two folders into each other",
       {{"Docs/a", "../Visor"}, {"Visor/b", "../Docs"}},
       {{Kind::Loop, "Docs/a"}, {Kind::Loop, "Visor/b"}}},
      {"nowhere", {{"Docs/roto", "no-such-file"}}, {{Kind::Broken, "Docs/roto"}}},
  };
  for (const auto& c : cases) {
    const fixture::TempFolder folder;
    const fs::path& root = folder.Path();
    fs::create_directories(root / "Docs");
    fs::create_directories(root / "Visor");
    std::ofstream(root / "Docs" / "guia.html") << "<p>";
    for (const Link& l : c.links) fs::create_symlink(l.target, root / l.path);
    std::vector<std::pair<Kind, std::string>> found;
    for (const disc::LinkProblem& p : disc::LinkProblems(root)) {
      found.emplace_back(p.kind, p.link.string());
      const auto link = std::find_if(c.links.begin(), c.links.end(),
                                     [&](const Link& l) { return l.path == p.link.string(); });
      EXPECT_TRUE(link != c.links.end() && link->target == p.target.string()) << c.what;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(found, c.found) << c.what;
  }
}
#endif

}  // namespace
