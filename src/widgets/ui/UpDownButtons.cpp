/*
 * Builds two auto-repeating arrow tool buttons stacked without spacing, turns their clicks into a
 * stepped signal of +1 or -1, and sizes the pair from a box's height hint.
 */
#include "widgets/ui/UpDownButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace sonarium {

UpDownButtons::UpDownButtons(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QToolButton* button : {up_, down_}) {
    button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
    button->setAutoRepeat(true);
    // NoFocus keeps the focus in the box being stepped.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(button);
  }
  connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
  connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDownButtons::FitBeside(const QWidget* box) {
  const int width = 13 * logicalDpiX() / 96 + 2;
  const int height = box != nullptr ? box->sizeHint().height() : 22;
  for (QToolButton* button : {up_, down_}) button->setFixedSize(width, height / 2);
  // Example: a box hint of 23 gives buttons 11 high and a widget 22 high, so the halves fill it
  // exactly; at 96 ppi the width is 15.
  setFixedSize(width, height / 2 * 2);
}

}  // namespace sonarium
