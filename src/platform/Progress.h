#pragma once
// Progress of long operations as a port: the GUI shows a status window with a bar and a cancel
// button (letting pending events run at each step); the command line and tests record or ignore.
#include <string_view>

namespace sonarium {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // A new operation with its window title.
  virtual void Begin(std::string_view title) = 0;
  // The status line under the title.
  virtual void Status(std::string_view text) = 0;
  // The bar, 0..100. Returns false when the user asked to cancel.
  virtual bool Percent(int percent) = 0;
  virtual void End() = 0;
};

// Ignores progress and never cancels.
class NoProgress final : public ProgressSink {
 public:
  void Begin(std::string_view) override {}
  void Status(std::string_view) override {}
  bool Percent(int) override { return true; }
  void End() override {}
};

}  // namespace sonarium
