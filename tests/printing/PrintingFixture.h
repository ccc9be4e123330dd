/*
 * Fills the views fixture's database with three volumes and eight tracks that cover the cases a
 * listing must lay out: suffixed track numbers, a missing time or year, a track artist other than
 * the volume's, notes, and a very long title. Both pages are then shown in full and sorted. Print
 * steps a PrintPasses object through its passes with a RecordingSurface, running the chosen
 * listing once per pass, and returns what the last pass drew. ExpectGolden then compares that text
 * with a golden file, or rewrites the file.
 */
#pragma once
// A small library, playlist and page state for the listings' tests, and a runner that drives the
// passes of a print command as the preview dialog does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../views/ViewsFixture.h"
#include "playlist/PlaylistDB.h"
#include "printing/Listings.h"
#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "RecordingSurface.h"
#include "views/SortCommands.h"

namespace sonarium::test {

class PrintingTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    AddVolume({.artist = "Miles Davis", .title = "Kind of Blue", .prefix = "CD", .location = 120});
    AddTrack({.title = "So What",
              .index = TrackNumber(1),
              .time = 562,
              .category = "Jazz",
              .year = 1959});
    AddTrack({.title = "Freddie Freeloader",
              .index = TrackNumber(2),
              .time = 586,
              .category = "Jazz",
              .year = 1959,
              .bpm = 120});
    AddTrack({.title = "Blue in Green",
              .artist = "Bill Evans",
              .index = TrackNumber(3),
              .time = 337,
              .category = "Jazz",
              .leadIn = 9});
    AddVolume({.artist = "Nick Drake",
               .title = "Pink Moon",
               .format = "Vinyl",
               .prefix = "LP",
               .location = 35});
    // The notes hold a backslash followed by n, because the escape is doubled; they do not hold a
    // newline character.
    AddTrack(
        {.title = "Pink Moon",
         .index = TrackNumber(1) | kTrackSuffixA,
         .time = 125,
         .category = "Folk",
         .year = 1972,
         .notes = "Recorded in two late-night sessions\\nwith only a guitar and a piano overdub"});
    AddTrack({.title = "Place to Be",
              .index = TrackNumber(2) | kTrackSuffixA,
              .time = 163,
              .category = "Folk"});
    AddTrack({.title = "Road",
              .index = TrackNumber(3) | kTrackSuffixA,
              .category = "Folk",
              .year = 1972});
    // This volume has no prefix or location.
    AddVolume({.artist = "Various", .title = "Tape Mix"});
    AddTrack({.title =
                  "A very long title that will never fit on one printed line of this narrow page "
                  "however wide the paper is made",
              .artist = "Someone",
              .time = 200,
              .category = "Pop"});
    AddTrack({.title = "Untimed", .artist = "Nobody", .category = "Pop"});
    ShowEverything();
    SortAcross(db_, columns_, ListPage::Tracks);
    SortAcross(db_, columns_, ListPage::Volumes);
  }

  ListContext Context() { return ListContext{db_, columns_, &playlist_}; }

  // Runs a whole print command: the count, then pages from..to printed; the log of the printing
  // pass.
  std::string Print(ListPage page, bool columnsAsShown, uint32_t from = 1,
                    uint32_t to = PrintPasses::kAllPages, int height = 800) {
    ListContext context = Context();
    ListingSource source{context, page, volume_, "Saturday Night Dance", {}};
    PrintPasses passes(false);
    passes.Print(from, to);
    RecordingSurface surface(passes, 1200, height);
    // Each call moves to the next pass until Done. With no dialog there is nothing to end a Wait,
    // so the test fails if a Wait step comes.
    for (PassStep step; (step = passes.NextPass()) != PassStep::Done;) {
      EXPECT_NE(step, PassStep::Wait);
      // Clearing the log at each pass leaves only the last pass's drawing in the returned text.
      surface.log.clear();
      Run(source, columnsAsShown, surface);
    }
    // Pages() as it stands after the last pass, kept for tests to check the page count.
    pages_ = passes.Pages();
    return surface.Text();
  }

  void Run(ListingSource& source, bool columnsAsShown, PrintSurface& surface) {
    if (columnsAsShown) {
      // The columns listing uses as many columns as the page's main columns. Other settings made
      // on options_ carry into every pass and every call.
      options_.SetColumns(columns_.Page(source.page).mainCount);
      PrintColumnsListing(source, options_, surface);
    } else {
      PrintAutomaticListing(source, surface);
    }
  }

  // The golden record of a listing: tests/printing/golden/NAME.txt (rewritten instead when
  // SONARIUM_UPDATE_GOLDEN is set, for a change that is then read through and committed).
  void ExpectGolden(const std::string& name, const std::string& text) {
    const std::string path = std::string(SONARIUM_PRINTING_GOLDEN) + "/" + name + ".txt";
    if (std::getenv("SONARIUM_UPDATE_GOLDEN") != nullptr) {
      // Binary mode keeps newlines as \n on every platform. An update run returns without
      // comparing, so it always passes.
      std::ofstream(path, std::ios::binary) << text;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT_TRUE returns from this function when the file is missing, so no comparison is made.
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
  }

  // Built over the base fixture's db_, which already exists when this member is initialized.
  // Context passes its address as the playlist.
  PlaylistDB playlist_{db_};
  PrintOptions options_;
  // Given to every listing source as its volume; it stays 0 unless a test sets it.
  uint32_t volume_ = 0;
  uint32_t pages_ = 0;
};

}  // namespace sonarium::test
