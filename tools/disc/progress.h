// A long job's progress as one line on a terminal: what is done, the percentage and the time left.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace disc {

class Progress {
 public:
  // `what` names the job: "writing the image".
  explicit Progress(std::string what) : what_(std::move(what)) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Clear(); }

  // Shows the line for `fraction` (0 to 1) done, on standard error.
  void Show(double fraction);
  // Removes the line, so that a message can take its place.
  void Clear();

 private:
  std::string what_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
  std::size_t shown_ = 0;
};

}  // namespace disc
