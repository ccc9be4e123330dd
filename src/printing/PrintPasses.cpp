#include "printing/PrintPasses.h"

#include <algorithm>

namespace sonarium {

PassStep PrintPasses::NextPass() {
  // A cancelled printout must not stop the preview, the count or the next printout.
  cancelled_ = false;
  switch (state_) {
    case State::Restart:
      firstPage_ = lastPage_ = shownPage_ = 1;
      pageStarts_.assign(1, 1);
      counted_ = sliceEnded_ = false;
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
  if (mode_ == PassMode::Count && !sliceEnded_) counted_ = true;
  // The user's action comes first, also while a sliced count is under way.
  const Request request = request_;
  request_ = Request::None;
  switch (request) {
    case Request::None: break;
    case Request::Page:
      mode_ = PassMode::Preview;
      firstPage_ = lastPage_ = shownPage_ =
          std::clamp<uint32_t>(requestFrom_, 1, std::max<uint32_t>(KnownPages(), 1));
      return PassStep::Preview;
    case Request::Print: return StartPrinting();
    case Request::Restart: state_ = State::Restart; return NextPass();
    case Request::Finish: return Finished();
  }
  if (mode_ == PassMode::Print) {
    if (!previewEnabled_) return Finished();
    // After printing, the preview comes back at page 1.
    mode_ = PassMode::Preview;
    firstPage_ = lastPage_ = shownPage_ = 1;
    return PassStep::Preview;
  }
  if (!counted_) return StartCount();
  if (mode_ == PassMode::Count) {
    // The page on show stays.
    mode_ = PassMode::Preview;
    firstPage_ = lastPage_ = shownPage_;
  }
  return PassStep::Wait;
}

PassStep PrintPasses::StartCount() {
  mode_ = PassMode::Count;
  firstPage_ = 1;
  lastPage_ = kAllPages;
  if (!sliceEnded_) {
    pageStarts_.assign(1, 1);
  } else {
    // Go on from the last page known to start with a record; the pages after it are counted
    // again.
    size_t known = pageStarts_.size();
    while (known > 1 && pageStarts_[known - 1] == 0) --known;
    pageStarts_.resize(known);
  }
  sliceEnded_ = false;
  return PassStep::Count;
}

PassStep PrintPasses::StartPrinting() {
  // Before the count is over the range is only bounded by the listing's end.
  const uint32_t pages = counted_ ? std::max<uint32_t>(Pages(), 1) : kAllPages;
  mode_ = PassMode::Print;
  firstPage_ = std::clamp<uint32_t>(requestFrom_, 1, pages);
  lastPage_ = std::clamp<uint32_t>(requestTo_, firstPage_, pages);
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
    if (page_ > pageStarts_.size()) {
      pageStarts_.push_back(recordIndex != nullptr ? *recordIndex : 0);
      if (recordIndex != nullptr && sliceOver_ && sliceOver_()) {
        // The slice is over: the next Count step goes on from this page.
        sliceEnded_ = true;
        *recordIndex = kPastTheEnd;
      }
    } else if (recordIndex != nullptr) {
      // A count going on after a slice: straight to the last page counted.
      const uint32_t last = static_cast<uint32_t>(pageStarts_.size());
      if (pageStarts_[last - 1] > *recordIndex) {
        page_ = last;
        *recordIndex = pageStarts_[last - 1];
      }
    }
    return false;
  }
  if (recordIndex != nullptr && page_ > lastPage_ && (!counted_ || pageStarts_.size() < page_)) {
    // Past the last page to draw, with nothing counted to jump by: the pass is over.
    *recordIndex = kPastTheEnd;
  } else if (recordIndex != nullptr && pageStarts_.size() >= page_) {
    // Pages counted so far (all of them once the count is over) are jumped to directly.
    uint32_t target = std::max(page_, firstPage_);
    if (target > lastPage_ || target > pageStarts_.size())
      target = static_cast<uint32_t>(pageStarts_.size());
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
