#pragma once
// The passes of one print command and their pages, without any window: page 1 is previewed at
// once, then a counting pass finds where each page starts, further preview passes draw one page
// each, a printing pass draws the chosen range.
// The preview dialog (or the command line) drives it with NextPass and the user's actions; the
// print surface asks it which page it is on and whether that page is drawn.
#include <cstdint>
#include <functional>
#include <vector>

namespace sonarium {

enum class PassMode : uint8_t { Count = 0, Preview = 1, Print = 2 };

// What NextPass asks the caller to do.
enum class PassStep : uint8_t {
  Count,    // run the listing once, drawing nothing
  Preview,  // run the listing, drawing page FirstPage() into the preview
  Print,    // run the listing, drawing pages FirstPage()..LastPage() on the printer
  Wait,     // nothing to run until the user acts
  Done,     // the command is over
};

class PrintPasses {
 public:
  static constexpr uint32_t kAllPages = 0x7FFFFFFF;
  // The record index NewPage gives a listing whose pass has no more pages to draw.
  static constexpr uint32_t kPastTheEnd = 0xFFFFFFFF;

  explicit PrintPasses(bool previewEnabled = true) : previewEnabled_(previewEnabled) {}

  void SetPreviewEnabled(bool enabled) { previewEnabled_ = enabled; }
  bool PreviewEnabled() const { return previewEnabled_; }
  // Lets the counting pass stop at a page break when sliceOver answers true, so that a window
  // can handle its input between slices; the next Count step goes on from the last page whose
  // start is known. Without it a count runs in one go.
  void SetCountSlice(std::function<bool()> sliceOver) { sliceOver_ = std::move(sliceOver); }

  // The next pass the command runs (see PassStep).
  PassStep NextPass();

  // --- What the user asks for (acted on at the next NextPass) ---
  // Preview page n (1-based; clamped to the pages counted).
  void ShowPage(uint32_t page);
  // Print pages from..to (clamped to the pages counted once they are known). Asked for before
  // or during the counting pass, the printing pass follows the count directly.
  void Print(uint32_t from, uint32_t to);
  // The options or the printer changed: count again.
  void Restart();
  // The dialog closed.
  void Finish();
  // The progress window's Cancel: stops the pass under way; the next pass of any kind starts
  // uncancelled.
  void Cancel() { cancelled_ = true; }
  bool IsCancelled() const { return cancelled_; }

  // --- The pages, as the surface sees them ---
  PassMode Mode() const { return mode_; }
  void BeginDocument() { page_ = 1; }
  // Ends a page. In the counting pass, remembers where the next one starts (the record index,
  // 0 for a page that starts with a continuation line). In other passes, moves *recordIndex
  // forward to the start of the first page to draw, and past the last one to the start of the
  // last page (or past the end before the count), so that pages outside the range cost nothing.
  // True when both the page just finished and the new one are drawn (a new sheet or a cleared
  // preview is due).
  bool NewPage(uint32_t* recordIndex);
  bool PageInRange() const {
    return mode_ != PassMode::Count && page_ >= firstPage_ && page_ <= lastPage_;
  }
  int PageNumber() const { return static_cast<int>(page_); }

  // Pages of the last counting pass (0 before one).
  uint32_t Pages() const { return counted_ ? static_cast<uint32_t>(pageStarts_.size()) : 0; }
  // The pages whose start is known so far: all of them once counted, fewer while a sliced
  // count goes on. Any of them can be previewed.
  uint32_t KnownPages() const { return static_cast<uint32_t>(pageStarts_.size()); }
  // A count is due or under way: not over yet, also while its last slice has just ended.
  bool Counting() const {
    return state_ == State::Running && !counted_ && (mode_ != PassMode::Count || sliceEnded_);
  }
  const std::vector<uint32_t>& PageStarts() const { return pageStarts_; }
  uint32_t FirstPage() const { return firstPage_; }
  uint32_t LastPage() const { return lastPage_; }

 private:
  enum class State : uint8_t { Restart, Running, Finished };
  enum class Request : uint8_t { None, Page, Print, Restart, Finish };

  // Starts the counting pass, or goes on with a count that stopped at the end of a slice.
  PassStep StartCount();
  PassStep StartPrinting();
  PassStep Finished();

  bool previewEnabled_;
  State state_ = State::Restart;
  PassMode mode_ = PassMode::Preview;
  Request request_ = Request::None;
  uint32_t requestFrom_ = 1;
  uint32_t requestTo_ = kAllPages;
  std::vector<uint32_t> pageStarts_{1};
  bool counted_ = false;
  // The last counting pass stopped at the end of its slice.
  bool sliceEnded_ = false;
  std::function<bool()> sliceOver_;
  // The page the preview shows.
  uint32_t shownPage_ = 1;
  uint32_t page_ = 1;
  uint32_t firstPage_ = 1;
  uint32_t lastPage_ = kAllPages;
  bool cancelled_ = false;
};

}  // namespace sonarium
