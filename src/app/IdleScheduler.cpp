/*
 * Defers the pass to a single-shot timer; Fire hands pass_ to RunReported unless a modal dialog,
 * popup or the busy check holds it, then retries every 50 ms.
 */
#include "app/IdleScheduler.h"

#include <QApplication>

#include "app/SonariumApplication.h"

namespace sonarium {
namespace {

constexpr int kRetryMs = 50;

}  // namespace

IdleScheduler::IdleScheduler(std::function<void()> pass, QObject* parent)
    : QObject(parent), pass_(std::move(pass)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &IdleScheduler::Fire);
}

void IdleScheduler::Request() {
  // A running timer already promises a pass, so extra requests add nothing.
  if (!timer_.isActive()) timer_.start(0);
}

void IdleScheduler::Fire() {
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
      (busy_ && busy_())) {
    timer_.start(kRetryMs);
    return;
  }
  RunReported(pass_);
}

}  // namespace sonarium
