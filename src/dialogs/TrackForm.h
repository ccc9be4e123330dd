#pragma once
// The track details dialog without its window: the values of its boxes, what it proposes for a
// new or changed track, the typing rules of its boxes, the debounced validation of the required
// fields, tempo tapping, and what confirming does to the library (adding the track, or changing
// it in place and handing its values on to the tracks after it).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/DiscInDrive.h"
#include "dialogs/TempoTap.h"
#include "library/LibraryRecords.h"

namespace sonarium {

class Beeper;
class Clock;
class LibraryDB;
class Prompts;
class StringList;

// The boxes of the dialog, in their tab order.
enum class TrackField : uint8_t {
  Index,
  Artist,
  Title,
  Subtitle,
  Composer,
  Category,
  Time,
  Intro,
  Tempo,
  Year,
  FileName,
  NotesLine,  // the notes in their one-line pool form
  NotesMemo,  // the same notes, one line per line
};
inline constexpr size_t kTrackFieldCount = 13;

// The options of a changed track that hand a field on to all following tracks of its volume.
enum class FollowingOption : uint8_t { Artist, Composer, Category, Notes, Year };
inline constexpr size_t kFollowingOptionCount = 5;

// What confirming stored.
struct TrackStored {
  DTrec* track = nullptr;        // the track added or changed; null when the library refused it
  uint32_t following = 0;        // following tracks that took the changed track's values
  uint32_t skippedLocked = 0;    // following tracks left alone because the playlist holds them
  bool volumeChanged = false;    // the volume took the first track's artist, category or year
};

class TrackForm {
 public:
  // The texts the dialog shows.
  static constexpr std::string_view kDataLockedTitle = "Data Locked";
  static constexpr std::string_view kDataLockedText =
      "You will be able to view this track's details, but it cannot be modified while included "
      "in an active playlist.";
  static constexpr std::string_view kProblemTitle = "Data Entry Problem";
  static constexpr std::string_view kFieldRequired = "The %s field requires data (cannot be blank).";
  static constexpr std::string_view kInvalidData =
      "Required data is missing or invalid.  For additional help, click Help.";
  static constexpr std::string_view kReminderTitle = "Reminder";
  static constexpr std::string_view kLegacyReminder =
      "To retain this track's Lead-in, Tempo (BPM), Composer, and associated file name data, be "
      "sure to save your library as a .RLF file.";
  // A changed track waits this long after the last change before the form validates.
  static constexpr uint32_t kSettleMs = 20;

  TrackForm(LibraryDB& library, Prompts& prompts, Beeper& beeper, Clock& clock);

  // --- Showing ---
  // The volume, the track (to change, or for adding the one after which the new one comes; may
  // be null) and whether the track is changed. The track must stay in the library while the
  // dialog is open.
  void SetMode(uint32_t volumeNumber, DTrec* track, bool modify);
  // Fills the boxes for a showing. disc is the disc in the CD drive (null when none); it must
  // outlive the showing.
  void Fill(const DiscInDrive* disc);

  std::string_view Caption() const;
  std::string_view ConfirmCaption() const;
  std::string_view CancelCaption() const { return cancelCaption_; }
  int HelpTopic() const;
  bool Modify() const { return modify_; }
  // The option boxes show only when a track is changed.
  bool OptionsVisible() const { return modify_; }
  // A track in the playlist can be looked at but not changed: there is no confirm button.
  bool ConfirmVisible() const { return !locked_; }
  // Set while the user goes on adding tracks: the caller shows the dialog again.
  bool Continue() const { return continue_; }
  void SetContinue(bool on) { continue_ = on; }
  // The folder of the proposed audio file, where browsing starts.
  const std::string& ProposedFolder() const { return proposedFolder_; }
  uint32_t Volume() const { return volume_; }
  DTrec* Track() const { return track_; }

  // The pool behind a list-backed box; null for the other boxes.
  StringList* PoolOf(TrackField field) const;
  // The label of a box, with its accelerator mark.
  static std::string_view LabelOf(TrackField field);

  // --- Editing ---
  const std::string& Text(TrackField field) const { return texts_[Index(field)]; }
  // A change the user made; returns the box's text and caret after its typing rule (the year and
  // tempo boxes keep digits, the time boxes what reads as a time).
  struct Edited {
    std::string text;
    size_t caret = 0;
  };
  Edited Edit(TrackField field, std::string_view text, size_t caret);
  // The box with the focus (none: nullopt). Leaving a box applies its leaving rule: the time
  // boxes show their time in the usual form, the index box drops what is not an index.
  void Focus(std::optional<TrackField> field);
  std::optional<TrackField> Focused() const { return focused_; }
  // '+', '-', 'T', 't' or a blank in the index, year and tempo boxes; true when the key was
  // used up.
  bool StepKey(TrackField field, char32_t key);
  // The up-down arrows beside the index (delta ±1) and year boxes.
  void StepArrow(TrackField field, int delta);
  // A tap on the tempo button: the tempo box shows the tempo of the taps so far.
  void TapTempo();
  // A double click on a name box: its text changes name order ('The Beatles', 'Beatles, The').
  void ToggleNameOrder(TrackField field);
  // A file chosen with the browse button.
  void ChooseFile(std::string_view path);
  bool Option(FollowingOption option) const { return options_[static_cast<size_t>(option)]; }
  void SetOption(FollowingOption option, bool on) { options_[static_cast<size_t>(option)] = on; }

  // --- Validation ---
  // The timer: validates when a change has settled; true when it did (the window then shows the
  // boxes again).
  bool Tick();
  void Validate();
  bool Ready() const { return !failing_.has_value(); }
  std::optional<TrackField> Failing() const { return failing_; }

  // --- Confirming ---
  // Runs a pending validation; when the data is complete the dialog may close (nullopt).
  // Otherwise the user is told what is missing and the box to focus is returned.
  std::optional<TrackField> Confirm();
  // The track as the boxes describe it.
  sTrackRec Record() const;
  // Adds the track, or changes it in place and hands the ticked fields on to the tracks after it
  // (skipping those the playlist holds, and saying how many). legacy: the library came from a
  // legacy file, which cannot keep some fields; the user is reminded.
  TrackStored Store(bool legacy);

  // The current year, for the year box's keys and arrows; the system's unless set.
  void SetCurrentYear(int year) { currentYear_ = year; }
  int CurrentYear() const { return currentYear_; }

 private:
  static size_t Index(TrackField field) { return static_cast<size_t>(field); }
  std::string& MutableText(TrackField field) { return texts_[Index(field)]; }
  void Changed();
  void ApplyDiscTime();
  void SyncNotes();
  void MatchSpelling(TrackField field);
  void ApplyToFollowing(const sTrackRec& record, TrackStored& stored);

  LibraryDB& library_;
  Prompts& prompts_;
  Beeper& beeper_;
  Clock& clock_;

  uint32_t volume_ = 0;
  DTrec* track_ = nullptr;
  bool modify_ = false;
  bool locked_ = false;
  bool continue_ = true;
  const DiscInDrive* disc_ = nullptr;
  bool discTimeApplied_ = false;
  std::string proposedFolder_;
  std::string cancelCaption_ = "Cancel";

  std::array<std::string, kTrackFieldCount> texts_;
  std::array<bool, kFollowingOptionCount> options_{};
  std::optional<TrackField> focused_;
  std::optional<TrackField> failing_;
  // Which notes box the user changed last, so the other follows it.
  std::optional<TrackField> notesEdited_;
  bool changePending_ = false;
  uint32_t lastChangeMs_ = 0;
  TempoTap tempo_;
  int currentYear_;
};

// The main window's side of the dialog: what it asks for and what it learns.
struct TrackEntryRequest {
  uint32_t volume = 0;
  // The current track: the one to change, or the one after which new tracks come (may be null).
  DTrec* track = nullptr;
  bool modify = false;
  // The library came from a legacy file.
  bool legacy = false;
  // The disc in the CD drive; null when there is none.
  const DiscInDrive* disc = nullptr;
  // Asked after each confirmed showing, before anything is stored (a read-only library file
  // answers false after telling the user); empty: always true.
  std::function<bool()> canEditLibrary{};
};

struct TrackEntryResult {
  uint32_t stored = 0;           // tracks added or changed through the dialog
  DTrec* lastTrack = nullptr;    // the track stored last: the new current track
  uint32_t following = 0;        // following tracks changed by the options
  uint32_t skippedLocked = 0;    // following tracks the playlist kept from changing
  bool volumeChanged = false;    // the volume took the first track's values: its heading changes
};

// Shows the dialog until the user stops: once to change a track; while adding, again for the
// next track after each confirmed one, as long as the form's continue flag stays set. show
// shows the filled dialog modally and returns true when it was confirmed.
TrackEntryResult RunTrackEntry(TrackForm& form, const TrackEntryRequest& request,
                               const std::function<bool()>& show);

}  // namespace sonarium
