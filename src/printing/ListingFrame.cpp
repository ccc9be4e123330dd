/*
 * Builds the page frame that every listing shares, and the text helpers the listings measure with.
 * MakePageSetup turns font heights and the page size into a PageSetup. ListingFrame begins the
 * document when it is built and holds that setup after Layout. Its StartPage, Footer and Finish
 * print the title and a centred page number around the list, while its public y marks where the
 * next line goes. The calls go in this order: construction, Layout, StartPage before any drawing,
 * and Finish last. FittingPrefix's binary search on prefix widths serves FitText and WrapLine.
 */
#include "printing/ListingFrame.h"

#include <algorithm>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// One tall and deep glyph of each kind.
constexpr std::string_view kHeightSample = "`|WH_^y";

// Leaves that font selected, so whoever measures widths next must choose its own font first.
int HeightOf(PrintSurface& surface, PrintFont font) {
  surface.SetFont(font);
  return surface.TextHeight(kHeightSample);
}

// Byte offset of the first n characters.
size_t PrefixBytes(std::string_view text, size_t n) {
  return text::TruncateCodePoints(text, n).size();
}

}  // namespace

PageSetup MakePageSetup(PrintSurface& surface, std::string title, std::string subtitle) {
  PageSetup p;
  p.titleHeight = HeightOf(surface, PrintFont::Title);
  p.headingHeight = HeightOf(surface, PrintFont::ColumnHeading);
  p.subheadHeight[0] = HeightOf(surface, PrintFont::Subheading1);
  p.subheadHeight[1] = HeightOf(surface, PrintFont::Subheading2);
  p.subheadHeight[2] = HeightOf(surface, PrintFont::Subheading3);
  p.notesHeight = HeightOf(surface, PrintFont::Notes);
  p.lineHeight = HeightOf(surface, PrintFont::Items);
  const int width = surface.PageWidth(), height = surface.PageHeight();
  surface.SetFont(PrintFont::Title);
  // The subtitle is also centred by the title font's widths, since that font stays selected here.
  p.titleX = (width - surface.TextWidth(title)) / 2;
  p.subtitleX = subtitle.empty() ? 0 : (width - surface.TextWidth(subtitle)) / 2;
  p.title = std::move(title);
  p.subtitle = std::move(subtitle);
  // For a line height of 40 this gives 27.
  p.leaderOffset = p.lineHeight * 3 / 4 - 3;
  // The margin is a sixteenth of the shorter side, e.g. 300 on a 4800 by 6400 page.
  p.margin = std::min(width, height) / 16;
  // With margin 300, title height 60 and line height 40, the list starts at 400, or at 460 with a
  // subtitle.
  p.listTop = p.titleHeight + p.margin + p.lineHeight + (p.subtitle.empty() ? 0 : p.titleHeight);
  // One line height is kept free above the bottom margin, e.g. 6400 - 300 - 40 = 6060.
  p.bottom = height - p.margin - p.lineHeight;
  surface.SetFont(PrintFont::Items);
  return p;
}

ListingFrame::ListingFrame(PrintSurface& surface, std::string_view documentTitle)
    : surface_(surface) {
  // Each frame opens a document as soon as it exists, and only Finish closes or aborts it.
  surface_.SetDocumentTitle(documentTitle);
  surface_.BeginDocument();
}

void ListingFrame::Layout(std::string title, std::string subtitle) {
  setup_ = MakePageSetup(surface_, std::move(title), std::move(subtitle));
}

void ListingFrame::StartPage(uint32_t* recordIndex) {
  // The first call only draws; each later one closes the previous page with its footer, and
  // NewPage may move *recordIndex unless it is null.
  if (started_) {
    Footer();
    surface_.NewPage(recordIndex);
  }
  started_ = true;
  // Pages out of range still reset y, so page breaks fall the same on every pass.
  if (surface_.PageInRange()) {
    surface_.SetFont(PrintFont::Title);
    surface_.TextOut(setup_.titleX, setup_.margin, setup_.title);
    if (!setup_.subtitle.empty())
      surface_.TextOut(setup_.subtitleX, setup_.margin + setup_.titleHeight, setup_.subtitle);
  }
  surface_.SetFont(PrintFont::Items);
  y = setup_.listTop;
}

void ListingFrame::Footer() {
  if (!surface_.PageInRange()) return;
  surface_.SetFont(PrintFont::Items);
  const std::string number = std::to_string(surface_.PageNumber());
  surface_.TextOut((surface_.PageWidth() - surface_.TextWidth(number)) / 2,
                   surface_.PageHeight() - setup_.margin * 3 / 4, number);
}

void ListingFrame::Finish(bool cancelled) {
  // A cancelled run is aborted without the last page's footer.
  if (cancelled) {
    surface_.AbortDocument();
    return;
  }
  Footer();
  surface_.EndDocument();
}

size_t FittingPrefix(PrintSurface& surface, std::string_view text, int width) {
  const size_t characters = text::CodePointCount(text);
  if (characters == 0) return 0;
  // The widths of prefixes grow with their length: find the longest that fits.
  size_t low = 1, high = characters;
  // Because low starts at 1, the result is at least one character even when that character alone
  // is too wide.
  if (surface.TextWidth(text) <= width) return text.size();
  while (low < high) {
    // Rounding mid up lets low = mid always make progress, e.g. low 4 and high 5 try 5.
    const size_t mid = (low + high + 1) / 2;
    if (surface.TextWidth(text.substr(0, PrefixBytes(text, mid))) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return PrefixBytes(text, low);
}

std::string FitText(PrintSurface& surface, std::string_view text, int x, int limit) {
  const int room = limit - x;
  // When the room is narrower than "XXX", cutting would leave nothing useful, so the whole text
  // comes back.
  if (room <= surface.TextWidth("XXX") || surface.TextWidth(text) <= room) return std::string(text);
  // Cut to what fits; nothing at all when not even one character does.
  const size_t bytes = FittingPrefix(surface, text, room);
  // Here FittingPrefix's single character is itself too wide.
  if (surface.TextWidth(text.substr(0, bytes)) > room) return {};
  return std::string(text.substr(0, bytes));
}

std::vector<std::string> WrapLine(PrintSurface& surface, std::string_view line, int width) {
  std::vector<std::string> out;
  // A line that fits, even an empty one, comes back as one line.
  if (surface.TextWidth(line) <= width) {
    out.emplace_back(line);
    return out;
  }
  std::string_view rest = line;
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, FittingPrefix(surface, rest, width));
    if (piece.size() < rest.size()) {
      // The blank, tab or hyphen at the break is dropped; with none in the piece, the cut falls
      // where the width ends.
      const size_t brk = piece.find_last_of(" \t-");
      if (brk != std::string_view::npos) {
        out.emplace_back(piece.substr(0, brk));
        rest.remove_prefix(brk + 1);
        continue;
      }
    }
    out.emplace_back(piece);
    rest.remove_prefix(piece.size());
  }
  return out;
}

std::string LocationText(const LibraryDB& library, const DVrec* volume, const DTrec* track) {
  // A volume without an index gives no location at all, even when a track is given.
  if (volume == nullptr || volume->location == 0) return {};
  std::string text = library.StoredPrefix(library.MediaFormats().PositionOf(volume->mediaFormat)) +
                     FormatVolumeIndexNumber(volume->location);
  const std::string number = track != nullptr ? FormatTrackIndex(track->index) : std::string();
  if (!number.empty()) text += "-" + number;
  return text;
}

}  // namespace sonarium
