#pragma once
// A text measurer for layout tests that must not depend on fonts.
#include <string>
#include <string_view>
#include <utility>

#include "views/ColumnLayout.h"

namespace sonarium::test {

// Every byte 7 pixels wide, except the characters of `wide`, which are 11.
class FixedWidth final : public TextMeasurer {
 public:
  explicit FixedWidth(std::string wide = "") : wide_(std::move(wide)) {}
  int Width(std::string_view text) const override {
    int width = 0;
    for (char c : text) width += wide_.find(c) != std::string::npos ? 11 : 7;
    return width;
  }

 private:
  std::string wide_;
};

}  // namespace sonarium::test
