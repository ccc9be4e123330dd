#pragma once
// The parts every listing shares: the page layout record, the page frame (title, footer, page
// breaks), fitted text, word wrap and the location text. Used by the listings only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/PrintSurface.h"

namespace sonarium {

class LibraryDB;
struct DTrec;
struct DVrec;

// The en dash between artist and title.
inline constexpr std::string_view kDash = "\xE2\x80\x93";

// The page layout of a run, in printer pixels, from the fonts and the page size.
struct PageSetup {
  std::string title;
  std::string subtitle;
  int titleX = 0;
  int subtitleX = 0;
  int titleHeight = 0;
  int headingHeight = 0;
  int subheadHeight[3] = {0, 0, 0};
  int lineHeight = 0;
  int notesHeight = 0;
  int leaderOffset = 0;
  int margin = 0;
  int listTop = 0;
  int bottom = 0;
};

// Measures the fonts and places the heading lines; leaves the list items font selected.
PageSetup MakePageSetup(PrintSurface& surface, std::string title, std::string subtitle);

// One run of a listing from BeginDocument to EndDocument or AbortDocument.
class ListingFrame {
 public:
  ListingFrame(PrintSurface& surface, std::string_view documentTitle);

  PrintSurface& Surface() const { return surface_; }
  const PageSetup& Setup() const { return setup_; }
  // Measures the page; call once after BeginDocument's title is known.
  void Layout(std::string title, std::string subtitle);

  // Starts a page: on every page but the first the footer and NewPage (which may move
  // *recordIndex), then the title on pages in range, the list items font and y at the list top.
  void StartPage(uint32_t* recordIndex);
  bool Started() const { return started_; }
  // The footer of the last page and EndDocument, or AbortDocument when cancelled.
  void Finish(bool cancelled);

  int y = 0;

 private:
  void Footer();

  PrintSurface& surface_;
  PageSetup setup_;
  bool started_ = false;
};

// The text cut from the end until it fits between x and limit; whole when that room is no more
// than the width of "XXX". Measured in the current font.
std::string FitText(PrintSurface& surface, std::string_view text, int x, int limit);

// The number of bytes of the longest prefix of text (whole characters, at least one) that is no
// wider than width in the current font.
size_t FittingPrefix(PrintSurface& surface, std::string_view text, int width);

// A notes line broken into lines no wider than width (current font): at the last blank, tab or
// hyphen that fits (dropping it), else where the width ends.
std::vector<std::string> WrapLine(PrintSurface& surface, std::string_view line, int width);

// "CD1234.5-7": the volume's prefix, index and the track's number; empty without an index.
std::string LocationText(const LibraryDB& library, const DVrec* volume, const DTrec* track);

}  // namespace sonarium
