#pragma once
// A small library for the list engine's tests, built through AddVolume and AddTrack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"
#include "views/CellText.h"
#include "views/FilterController.h"
#include "views/GridColumns.h"

namespace sonarium::test {

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
  }

  uint32_t AddVolume(const VolumeSpec& spec) {
    const uint32_t number = test::AddVolume(db_, spec);
    lastVolume_ = number;
    lastArtist_ = spec.artist;
    return number;
  }

  // Adds a track to the volume added last.
  DTrec* AddTrack(const TrackSpec& spec) { return AddTrackTo(lastVolume_, spec, lastArtist_); }

  DTrec* AddTrackTo(uint32_t volume, const TrackSpec& spec, const std::string& volumeArtist = "") {
    return test::AddTrack(db_, volume, spec, volumeArtist);
  }

  // Runs the filter as the main window does after opening a library: every field cleared.
  void ShowEverything() {
    filters_.RequestClearAll();
    filters_.Run(db_);
  }

  // Sets a field as if typed whole (no "=" added) and runs the filter.
  void Filter(FilterField field, const std::string& text) {
    filters_.Enter(field);
    filters_.Edit(field, text);
    filters_.Leave(field);
    filters_.Run(db_);
  }

  // Types a text into a pool field character by character, as a user does.
  void TypeInto(FilterField field, const std::string& text) {
    filters_.Enter(field);
    size_t caret = 0;
    for (char c : text) caret = filters_.Type(field, caret, caret, std::string(1, c)).caret;
    filters_.Leave(field);
  }

  std::string Title(const DTrec* t) const { return std::string(db_.TrackTitles().TextOf(t->title)); }
  std::string VolumeTitle(const DVrec* v) const { return std::string(db_.VolumeTitles().TextOf(v->title)); }

  // Titles of the Tracks page's rows in order.
  std::vector<std::string> TrackRows() const {
    std::vector<std::string> out;
    for (uint32_t row = 1; row <= db_.ViewTrackCount(1); ++row) out.push_back(Title(db_.GetTrack(row, 1)));
    return out;
  }
  std::vector<std::string> VolumeRows() const {
    std::vector<std::string> out;
    for (uint32_t row = 1; row <= db_.ViewVolumeCount(1); ++row)
      out.push_back(VolumeTitle(db_.VolumeAt(row, 1)));
    return out;
  }

  CollationScope restore_;
  ScriptedPrompts prompts_;
  ManualClock clock_{5000};
  LibraryDB db_{prompts_, clock_, "/base/"};
  FilterController filters_;
  ListColumns columns_;
  uint32_t lastVolume_ = 0;
  std::string lastArtist_;
};

}  // namespace sonarium::test
