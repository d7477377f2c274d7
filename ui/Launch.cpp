#include "Launch.h"

namespace ui::launch {

Start HowStarted(std::string_view head, bool mayExecute) {
  const bool elf = head.substr(0, 4) == std::string_view(
                                            "\x7F"
                                            "ELF",
                                            4);
  const bool script = head.substr(0, 2) == "#!";
  if (!elf && !script) return Start::Open;
  if (mayExecute) return Start::Directly;
  return elf ? Start::ThroughLoader : Start::ThroughInterpreter;
}

std::vector<std::string> ScriptInterpreter(std::string_view head) {
  std::string_view line = head.substr(2, head.find('\n') - 2);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  std::size_t end = 0;
  while (end < line.size() && !blank(line[end])) ++end;
  if (end == 0) return {};
  std::vector<std::string> argv{std::string(line.substr(0, end))};
  line.remove_prefix(end);
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  if (!line.empty()) argv.emplace_back(line);
  return argv;
}

}  // namespace ui::launch
