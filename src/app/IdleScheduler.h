#pragma once
// Runs the idle pass when the window is idle: one zero-delay timer that coalesces any number of
// requests into one pass. It waits while a modal dialog, a menu or a long operation (wait cursor)
// is running, so a pass never starts in the middle of one.
#include <QObject>
#include <QTimer>

#include <functional>

namespace sonarium {

class IdleScheduler final : public QObject {
  Q_OBJECT

 public:
  explicit IdleScheduler(std::function<void()> pass, QObject* parent = nullptr);

  // A pass is wanted; several requests before it runs give one pass.
  void Request();
  bool Pending() const { return timer_.isActive(); }
  // True when a pass must wait (besides modal dialogs and menus).
  void SetBusyCheck(std::function<bool()> busy) { busy_ = std::move(busy); }

 private:
  void Fire();

  std::function<void()> pass_;
  std::function<bool()> busy_;
  QTimer timer_;
};

}  // namespace sonarium
