#pragma once
// The wait a long command shows while it runs (the program's wait cursor; nothing in tests and
// on the command line). It is begun and ended only by a WaitScope, so an exception inside the
// command can never leave the program waiting for ever.
namespace sonarium {

class WaitIndicator {
 public:
  virtual ~WaitIndicator() = default;

 private:
  friend class WaitScope;
  virtual void BeginWait() {}
  virtual void EndWait() {}
};

class WaitScope {
 public:
  explicit WaitScope(WaitIndicator& indicator) : indicator_(indicator) { indicator_.BeginWait(); }
  ~WaitScope() { indicator_.EndWait(); }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

 private:
  WaitIndicator& indicator_;
};

}  // namespace sonarium
