#include "command.h"

namespace disc {

void ThrowIfInterrupted() {
  if (Interruption() != 0) throw Interrupted{};
}

void Say(const std::string& text) {
  Write(true, "autorun-disc: " + text + "\n");
}

std::string OwnPrefix() {
  return std::to_string(ProcessId()) + "-";
}

std::string Plural(std::int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace disc
