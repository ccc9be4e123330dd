#include "printing/PrintPasses.h"

#include <algorithm>

namespace sonarium {

PassStep PrintPasses::NextPass() {
  switch (state_) {
    case State::Restart:
      firstPage_ = lastPage_ = 1;
      pageStarts_.assign(1, 1);
      counted_ = false;
      state_ = State::Running;
      if (request_ != Request::Print) request_ = Request::None;
      // The first page needs no count: it is shown at once, and the count follows.
      if (previewEnabled_ && request_ != Request::Print) {
        mode_ = PassMode::Preview;
        return PassStep::Preview;
      }
      return StartCount();
    case State::Running: break;
    case State::Finished: return Finished();
  }
  if (!counted_ && mode_ == PassMode::Preview) {
    if (request_ == Request::Finish) return Finished();
    if (request_ == Request::Restart) {
      request_ = Request::None;
      state_ = State::Restart;
      return NextPass();
    }
    return StartCount();
  }
  if (mode_ == PassMode::Count) {
    counted_ = true;
    if (request_ == Request::Print) return StartPrinting();
    // Page 1 is on show already.
    mode_ = PassMode::Preview;
    firstPage_ = lastPage_ = 1;
    if (request_ == Request::None) return PassStep::Wait;
  }
  if (mode_ == PassMode::Print && request_ == Request::None) {
    if (!previewEnabled_) return Finished();
    mode_ = PassMode::Preview;
    firstPage_ = lastPage_ = 1;
    return PassStep::Preview;
  }
  const Request request = request_;
  request_ = Request::None;
  switch (request) {
    case Request::None: return PassStep::Wait;
    case Request::Page:
      mode_ = PassMode::Preview;
      firstPage_ = lastPage_ =
          std::clamp<uint32_t>(requestFrom_, 1, std::max<uint32_t>(Pages(), 1));
      return PassStep::Preview;
    case Request::Print: return StartPrinting();
    case Request::Restart: state_ = State::Restart; return NextPass();
    case Request::Finish: break;
  }
  return Finished();
}

PassStep PrintPasses::StartCount() {
  mode_ = PassMode::Count;
  firstPage_ = 1;
  lastPage_ = kAllPages;
  pageStarts_.assign(1, 1);
  return PassStep::Count;
}

PassStep PrintPasses::StartPrinting() {
  request_ = Request::None;
  const uint32_t pages = std::max<uint32_t>(Pages(), 1);
  mode_ = PassMode::Print;
  firstPage_ = std::clamp<uint32_t>(requestFrom_, 1, pages);
  lastPage_ = std::clamp<uint32_t>(requestTo_, firstPage_, pages);
  cancelled_ = false;
  return PassStep::Print;
}

PassStep PrintPasses::Finished() {
  state_ = State::Restart;
  request_ = Request::None;
  mode_ = PassMode::Preview;
  return PassStep::Done;
}

void PrintPasses::ShowPage(uint32_t page) {
  request_ = Request::Page;
  requestFrom_ = requestTo_ = page;
}

void PrintPasses::Print(uint32_t from, uint32_t to) {
  request_ = Request::Print;
  requestFrom_ = from;
  requestTo_ = to;
}

void PrintPasses::Restart() { request_ = Request::Restart; }

void PrintPasses::Finish() {
  request_ = Request::Finish;
  if (state_ == State::Restart) state_ = State::Finished;
}

bool PrintPasses::NewPage(uint32_t* recordIndex) {
  const bool wasInRange = PageInRange();
  ++page_;
  if (mode_ == PassMode::Count) {
    pageStarts_.push_back(recordIndex != nullptr ? *recordIndex : 0);
    return false;
  }
  if (recordIndex != nullptr && page_ > lastPage_ && (!counted_ || pageStarts_.size() < page_)) {
    // Past the last page to draw, with nothing counted to jump by: the pass is over.
    *recordIndex = kPastTheEnd;
  } else if (recordIndex != nullptr && counted_ && pageStarts_.size() >= page_) {
    uint32_t target = std::max(page_, firstPage_);
    if (target > lastPage_) target = static_cast<uint32_t>(pageStarts_.size());
    while (target > 1 && pageStarts_[target - 1] == 0) --target;
    // Only ever forward: a listing that resumes at an earlier record would never end.
    if (target >= page_ && pageStarts_[target - 1] > *recordIndex) {
      page_ = target;
      *recordIndex = pageStarts_[target - 1];
    }
  }
  return wasInRange && PageInRange();
}

}  // namespace sonarium
