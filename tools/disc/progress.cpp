#include "progress.h"

#include <algorithm>
#include <cmath>

#include "platform.h"

namespace disc {

void Progress::Show(double fraction) {
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    start_ = now;
  }
  std::string text =
      "autorun-disc: " + what_ + ", " + std::to_string(static_cast<int>(fraction * 100)) + "%";
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  if (fraction > 0.02 && elapsed > 1) {
    const long left = std::lround(elapsed * (1 - fraction) / fraction);
    text += ", " + (left >= 60 ? std::to_string(left / 60) + " min " : std::string()) +
            std::to_string(left % 60) + " s left";
  }
  text.resize(std::max<std::size_t>(text.size(), shown_), ' ');
  shown_ = text.size();
  Write(true, "\r" + text);
}

void Progress::Clear() {
  if (shown_ > 0) Write(true, "\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

}  // namespace disc
