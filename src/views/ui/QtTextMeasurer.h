#pragma once
// Text widths for the column layout, measured in a grid's font.
#include <QFontMetrics>
#include <QString>

#include "platform/ui/QtText.h"
#include "views/ColumnLayout.h"

namespace sonarium {

class QtTextMeasurer final : public TextMeasurer {
 public:
  explicit QtTextMeasurer(const QFont& font) : metrics_(font) {}
  int Width(std::string_view text) const override {
    return metrics_.horizontalAdvance(ToQString(text));
  }
  const QFontMetrics& Metrics() const { return metrics_; }

 private:
  QFontMetrics metrics_;
};

}  // namespace sonarium
