#pragma once
// A pair of small arrow buttons beside a box, stepping its value up or down (auto-repeating while
// held). What a step does to the box is the owner's rule.
#include <QWidget>

class QToolButton;

namespace sonarium {

class UpDownButtons final : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownButtons(QWidget* parent = nullptr);
  // Sized to sit beside the box: as high as it, 13 pixels (at 96 pixels per inch) wide.
  void FitBeside(const QWidget* box);

 signals:
  void stepped(int delta);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace sonarium
