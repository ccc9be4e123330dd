// The automatic layout of each page: Tracks, Volumes, Volume Contents and Playlist.
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "printing/ListingFrame.h"
#include "printing/Listings.h"
#include "printing/PlaylistSummary.h"
#include "printing/PrintSurface.h"
#include "views/SortCommands.h"

namespace sonarium {
namespace {

// The Location column's template as rebuilt for the list shown.
std::string LocationSample(const ListingSource& source) {
  // An empty template falls back to a fixed sample string, used only to measure the column's
  // width.
  const std::string& sample = source.context.columns.table[kColLocation].widthTemplate;
  return sample.empty() ? std::string("AA0000.0-00") : sample;
}

// Which of two keys comes first in a sort history; a when neither is in it.
bool ComesFirst(const SortState::History& history, SortKey a, SortKey b) {
  // The first of a or b met in the history decides; a None entry ends the history. With history
  // {TrackTitle, Artist}, asking about Artist before TrackTitle gives false.
  for (SortKey key : history) {
    if (key == a) return true;
    if (key == b) return false;
    if (key == SortKey::None) break;
  }
  return true;
}

void Leader(PrintSurface& s, int from, int to, int y) {
  // The pen is left dotted; text drawing further on does not use it.
  s.SetPen(PenStyle::Dotted);
  s.MoveTo(from, y);
  s.LineTo(to, y);
}

// Draws the text right-aligned to right; returns its left edge.
int RightAligned(PrintSurface& s, int right, int y, const std::string& text) {
  // Example: right 1000 and a text 120 wide start at x 880, which is returned so the next column
  // or text can stop before it.
  const int x = right - s.TextWidth(text);
  s.TextOut(x, y, text);
  return x;
}

// The loop of the common frame: one line per record, a new page when the bottom is reached.
// drawLine(record, y) draws a record of a page in range.
template <typename DrawLine>
bool RunLines(ListingFrame& frame, uint32_t count, DrawLine drawLine, bool* cancelled) {
  PrintSurface& s = frame.Surface();
  // Starts true so the first record opens the first page.
  bool pageDue = true;
  for (uint32_t record = 1; record <= count; ++record) {
    // On cancel the result still reports whether there were records at all, not whether the
    // listing finished.
    if (s.IsCancelled()) {
      *cancelled = true;
      return count > 0;
    }
    if (pageDue) {
      // StartPage receives the record number by pointer, and the check below handles the case
      // where it moves the number past count.
      frame.StartPage(&record);
      pageDue = false;
      if (record > count) break;
    }
    // Pages out of the print range are not drawn, but y still advances, so page breaks fall in the
    // same places as in a full print.
    if (s.PageInRange()) drawLine(record, frame.y);
    frame.y += frame.Setup().lineHeight;
    // Reaching the bottom only marks the next record for a new page; the loop does not open one
    // after the last record.
    if (frame.y >= frame.Setup().bottom) pageDue = true;
  }
  return count > 0;
}

std::string Decimal(uint32_t value) { return std::to_string(value); }

bool TracksListing(const ListingSource& source, PrintSurface& s) {
  LibraryDB& db = source.context.library;
  ListingFrame frame(s, ListingName(ListPage::Tracks, false));
  frame.Layout(SortCaption(db, ListPage::Tracks), "");
  const PageSetup& p = frame.Setup();
  const std::string sample = LocationSample(source);
  const int width = s.PageWidth();
  // Columns are laid out from the right: location at half a margin from the page's right edge,
  // then the year's right edge one "X " to its left, then the time's one "7777X " further left.
  const int locationX = width - p.margin / 2 - s.TextWidth(sample + " ");
  const int yearRight = locationX - s.TextWidth("X ");
  const int timeRight = yearRight - s.TextWidth("7777X ");
  const int wX = s.TextWidth("X");
  // Picks whether a line reads artist, dash, title or title, dash, artist, following the track
  // sort.
  const bool artistFirst = ComesFirst(db.Sort().trackKeys, SortKey::Artist, SortKey::TrackTitle);
  bool cancelled = false;
  const bool any = RunLines(
      frame, db.ViewTrackCount(kFiltered),
      [&](uint32_t record, int y) {
        DTrec* t = db.GetTrack(record, kFiltered);
        const DVrec* v = db.VolumeById(t->volumeId);
        const std::string location = LocationText(db, v, t);
        // The dotted leader runs from the margin to 20 units short of the leftmost column present,
        // or to the location when only that is shown.
        if (!location.empty() || t->year > 0 || t->time != 0)
          Leader(s, p.margin,
                 t->time != 0  ? timeRight - 20
                 : t->year > 0 ? yearRight - 20
                               : locationX,
                 y + p.leaderOffset);
        // left ends as the leftmost x drawn on the right, so the main text is cut one X width
        // before it.
        int left = width;
        if (!location.empty()) {
          s.TextOut(locationX, y, " " + location);
          left = locationX;
        }
        if (t->year > 0) left = RightAligned(s, yearRight, y, " " + Decimal(t->year));
        if (t->time != 0) left = RightAligned(s, timeRight, y, " " + FormatDuration(t->time, 0, 0));
        const std::string artist(db.Artists().TextOf(t->artist));
        const std::string title(db.TrackTitles().TextOf(t->title));
        const std::string main = artistFirst
                                     ? artist + " " + std::string(kDash) + " " + title + " "
                                     : title + " " + std::string(kDash) + " " + artist + " ";
        s.TextOut(p.margin, y, FitText(s, main, p.margin, left - wX));
      },
      &cancelled);
  frame.Finish(cancelled);
  return any;
}

bool VolumesListing(const ListingSource& source, PrintSurface& s) {
  LibraryDB& db = source.context.library;
  ListingFrame frame(s, ListingName(ListPage::Volumes, false));
  frame.Layout(SortCaption(db, ListPage::Volumes), "");
  const PageSetup& p = frame.Setup();
  const std::string sample = LocationSample(source);
  const int width = s.PageWidth();
  const int wX = s.TextWidth("X");
  // Index leads unless Title or Artist comes before it; Title wins a tie with Artist.
  SortKey lead = SortKey::VolumeIndex;
  for (SortKey key : db.Sort().volumeKeys) {
    if (key == SortKey::VolumeIndex || key == SortKey::VolumeTitle ||
        key == SortKey::VolumeArtist) {
      lead = key;
      break;
    }
    if (key == SortKey::None) break;
  }
  // Used when the index leads: text starts after the location column on the left, which is the
  // sample's width plus "Xx".
  const int textX = p.margin + s.TextWidth(sample + "Xx");
  const int indexX = width - p.margin - s.TextWidth(sample + " ");
  bool cancelled = false;
  const bool any = RunLines(
      frame, db.ViewVolumeCount(kFiltered),
      [&](uint32_t record, int y) {
        const DVrec* v = db.VolumeAt(record, kFiltered);
        const std::string location = LocationText(db, v, nullptr);
        const std::string artist(db.Artists().TextOf(v->artist));
        const std::string title(db.VolumeTitles().TextOf(v->title));
        // With the index leading, location and text are drawn at fixed positions, with no leader
        // and no fitting.
        if (lead == SortKey::VolumeIndex) {
          if (!location.empty()) s.TextOut(p.margin, y, location);
          s.TextOut(textX, y, artist + " " + std::string(kDash) + " " + title);
          return;
        }
        if (!location.empty()) {
          Leader(s, p.margin, indexX - 10, y + p.leaderOffset);
          s.TextOut(indexX, y, " " + location);
        }
        const std::string main = lead == SortKey::VolumeTitle
                                     ? title + " " + std::string(kDash) + " " + artist + " "
                                     : artist + " " + std::string(kDash) + " " + title + " ";
        // Without a location the text may run to one X width short of the page's right edge.
        const int limit = (location.empty() ? width : indexX) - wX;
        s.TextOut(p.margin, y, FitText(s, main, p.margin, limit));
      },
      &cancelled);
  frame.Finish(cancelled);
  return any;
}

// Year, time and BPM right-aligned with their leader, as Volume Contents and the Playlist draw
// them; returns the left edge of the leftmost text drawn (the page's right edge when none).
int NumberColumns(PrintSurface& s, const PageSetup& p, int leaderFrom, int yearRight, int timeRight,
                  int bpmRight, bool yearLeaderShort, const DTrec& t, int y) {
  // The leader stops 20 units short of the leftmost column present; with only a year,
  // yearLeaderShort picks whether it stops short or reaches the year's right edge.
  if (t.year > 0 || t.time != 0 || t.bpm != 0) {
    const int to = t.bpm != 0    ? bpmRight - 20
                   : t.time != 0 ? timeRight - 20
                                 : yearRight - (yearLeaderShort ? 20 : 0);
    Leader(s, leaderFrom, to, y + p.leaderOffset);
  }
  int left = s.PageWidth();
  // Drawn in year, time, bpm order, so each later column present moves left further to the left.
  if (t.year > 0) left = RightAligned(s, yearRight, y, " " + Decimal(t.year));
  if (t.time != 0) left = RightAligned(s, timeRight, y, " " + FormatDuration(t.time, 0, 0));
  if (t.bpm != 0) left = RightAligned(s, bpmRight, y, " " + Decimal(t.bpm) + " bpm");
  return left;
}

// The intro time in italics after the main text.
void Intro(PrintSurface& s, const DTrec& t, int x, int limit, int y) {
  // A track without an intro time draws nothing, and italics are switched back off after one.
  if (t.leadIn == 0) return;
  s.SetItalic(true);
  s.TextOut(x, y, FitText(s, "(" + FormatDuration(t.leadIn, 1, 0) + ") ", x, limit));
  s.SetItalic(false);
}

bool ContentsListing(const ListingSource& source, PrintSurface& s) {
  LibraryDB& db = source.context.library;
  DVrec* volume = db.VolumeById(source.currentVolume);
  ListingFrame frame(s, ListingName(ListPage::VolumeContents, false));
  std::string title, subtitle;
  HeadingLines(source, s, title, subtitle);
  frame.Layout(title, subtitle);
  const PageSetup& p = frame.Setup();
  // The index column ends at the width of "777D" from the margin; the text starts one X after it.
  const int numberRight = p.margin + s.TextWidth("777D");
  const int textX = numberRight + s.TextWidth("X");
  const int yearRight = s.PageWidth() - p.margin - s.TextWidth(" ");
  const int timeRight = yearRight - s.TextWidth("X 7777");
  const int bpmRight = timeRight - s.TextWidth("X 7:77:77");
  const int wX = s.TextWidth("X");
  const uint32_t count =
      volume != nullptr && db.ContentsVolume() == source.currentVolume ? db.ContentsCount() : 0;
  bool cancelled = false;
  const bool any = RunLines(
      frame, count,
      [&](uint32_t record, int y) {
        const DTrec* t = db.ContentsAt(record);
        bool hasSuffix = false;
        // Index 0 prints no number; a formatted number with a suffix gets no trailing period,
        // others do.
        std::string number = t->index == 0 ? std::string() : FormatTrackIndex(t->index, &hasSuffix);
        if (!number.empty()) RightAligned(s, numberRight, y, hasSuffix ? number : number + ".");
        const int left = NumberColumns(s, p, textX, yearRight, timeRight, bpmRight, false, *t, y);
        std::string main(db.TrackTitles().TextOf(t->title));
        // The artist is named only where it differs from the volume's; volume is non-null here
        // because count is 0 otherwise.
        if (t->artist != volume->artist)
          main += " " + std::string(kDash) + " " + std::string(db.Artists().TextOf(t->artist));
        main += " ";
        const std::string fitted = FitText(s, main, textX, left - wX);
        s.TextOut(textX, y, fitted);
        // The intro follows right after the fitted text and shares its right limit.
        Intro(s, *t, textX + s.TextWidth(fitted), left - wX, y);
      },
      &cancelled);
  frame.Finish(cancelled);
  return any;
}

bool PlaylistListing(const ListingSource& source, PrintSurface& s) {
  LibraryDB& db = source.context.library;
  const PlaylistDB* playlist = source.context.playlist;
  // A missing playlist is treated as an empty one, so only the heading prints.
  const uint32_t count = playlist != nullptr ? playlist->Count() : 0;
  ListingFrame frame(s, ListingName(ListPage::Playlist, false));
  frame.Layout(source.playlistHeading, "");
  const PageSetup& p = frame.Setup();
  const std::string sample = LocationSample(source);
  const int startRight = p.margin + s.TextWidth("77:77:77");
  const int locationX = startRight + s.TextWidth("XX");
  const int textX = locationX + s.TextWidth(sample + "X");
  const int yearRight = s.PageWidth() - p.margin - s.TextWidth(" ");
  const int timeRight = yearRight - s.TextWidth("X 7777");
  // The BPM column here is measured from "X 77:77", narrower than the Volume Contents' "X
  // 7:77:77".
  const int bpmRight = timeRight - s.TextWidth("X 77:77");
  const int wX = s.TextWidth("X");
  bool cancelled = false;
  const bool any = RunLines(
      frame, count,
      [&](uint32_t entry, int y) {
        const DTrec* t = playlist->TrackAt(entry);
        const DVrec* v = db.VolumeById(t->volumeId);
        const uint32_t start = playlist->StartTime(entry);
        RightAligned(s, startRight, y, FormatDuration(start, 0, 0));
        const std::string location = LocationText(db, v, t);
        if (!location.empty()) s.TextOut(locationX, y, " " + location);
        const std::string title(db.TrackTitles().TextOf(t->title));
        // A repeat is told by its repeat number: the time since the previous playing of a
        // repeat can be 0 (or less) when the gap is negative.
        if (playlist->IsRepeat(entry)) {
          // Example: start 600, TimeSincePrevious 100 and time 240 give an earlier start of 260; a
          // result below 0 prints as 0.
          const int64_t previous =
              static_cast<int64_t>(start) - playlist->TimeSincePrevious(entry) - t->time;
          char number[16];
          std::snprintf(number, sizeof number, "%u", playlist->RepeatNumber(entry));
          const std::string text =
              title + " [repeat #" + number + " of track at " +
              FormatDuration(static_cast<uint32_t>(std::max<int64_t>(previous, 0)), 0, 0) + "] ";
          // A repeat line skips the number columns and the intro and may run to one X width from
          // the page's right edge.
          s.TextOut(textX, y, FitText(s, text, textX, s.PageWidth() - wX));
          return;
        }
        const int left = NumberColumns(s, p, textX, yearRight, timeRight, bpmRight, true, *t, y);
        const std::string main = title + " " + std::string(kDash) + " " +
                                 std::string(db.Artists().TextOf(t->artist)) + " ";
        const std::string fitted = FitText(s, main, textX, left - wX);
        s.TextOut(textX, y, fitted);
        Intro(s, *t, textX + s.TextWidth(fitted), left - wX, y);
      },
      &cancelled);
  // The summary comes only after a complete, non-empty list; cancelling during it is picked up
  // again for Finish.
  if (!cancelled && count > 0) {
    PlaylistSummary(db, *playlist, sample, frame, p.bottom);
    cancelled = s.IsCancelled();
  }
  frame.Finish(cancelled);
  return any;
}

}  // namespace

void HeadingLines(const ListingSource& source, PrintSurface& s, std::string& title,
                  std::string& subtitle) {
  LibraryDB& db = source.context.library;
  // The subtitle is cleared for every page; only Volume Contents can set it again.
  subtitle.clear();
  switch (source.page) {
    case ListPage::Tracks:
    case ListPage::Volumes: title = SortCaption(db, source.page); return;
    case ListPage::Playlist: title = source.playlistHeading; return;
    case ListPage::VolumeContents: break;
  }
  title.clear();
  const DVrec* volume = db.VolumeById(source.currentVolume);
  if (volume == nullptr) return;
  const ContentsCaption caption = VolumeContentsCaption(db, *volume);
  title = caption.oneLine;
  // The title font is set before measuring and stays set for the caller.
  s.SetFont(PrintFont::Title);
  // Example: a 1600 by 2400 page gives a margin of 100, so a one-line title wider than 1300 is
  // split into an artist line and a title line.
  const int margin = std::min(s.PageWidth(), s.PageHeight()) / 16;
  if (s.TextWidth(title) > s.PageWidth() - 3 * margin) {
    title = caption.artistLine;
    subtitle = caption.titleLine;
  }
}

std::string_view ListingName(ListPage page, bool columnsAsShown) {
  // columnsAsShown overrides the page with one common name.
  if (columnsAsShown) return "Sonarium Listing";
  switch (page) {
    case ListPage::Tracks: return "Tracks Listing";
    case ListPage::Volumes: return "Volumes Listing";
    case ListPage::VolumeContents: return "Volume Contents";
    case ListPage::Playlist: return "Playlist";
  }
  return "Sonarium Listing";
}

bool PrintAutomaticListing(const ListingSource& source, PrintSurface& surface) {
  switch (source.page) {
    case ListPage::Tracks: return TracksListing(source, surface);
    case ListPage::Volumes: return VolumesListing(source, surface);
    case ListPage::VolumeContents: return ContentsListing(source, surface);
    case ListPage::Playlist: return PlaylistListing(source, surface);
  }
  // Reached only for a page value outside the four listed.
  return false;
}

}  // namespace sonarium
