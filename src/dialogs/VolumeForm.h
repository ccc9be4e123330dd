#pragma once
// What the volume details dialog decides without its widgets: the values it proposes for a new,
// changed, disc or playlist volume, the continuous validation of its fields (required fields in
// order, the location index with the free locations of its media format), the disc association,
// what a click on the confirm button does, and how the confirmed volume (with its disc, playlist or
// folder tracks) is written into the library. The Qt dialog shows these fields and forwards edits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/AudioFolder.h"
#include "dialogs/DiscInDrive.h"

namespace sonarium {

class Clock;
class LibraryDB;
class PlaylistDB;
class Prompts;
struct DVrec;

enum class VolumeSource { Manual = 0, Disc = 1, Playlist = 2, Folder = 3 };

// The dialog's boxes. Notes is the one-line combo box, NotesMemo the same notes one line per line.
enum class VolumeField {
  None,
  Artist,
  Title,
  MediaFormat,
  Index,
  Category,
  Year,
  Notes,
  NotesMemo,
};

enum class DiscAssociation { None, Current, Original };

// One entry of the location box's list: a free location of the media format, or the first of a
// run of them ("CD0002" with " - 0002.9").
struct FreeLocation {
  std::string text;      // the prefix and the first location, as the box takes it
  std::string rangeEnd;  // " - 0002.9" for a run, empty for a single location
  uint32_t first = 0;    // location codes
  uint32_t last = 0;
};

// Messages of the location box.
inline constexpr std::string_view kIndexFormatMessage =
    "The Index field must consist of a two-letter prefix followed by 1-4 digits (e.g. \"CD1234\"), "
    "optionally followed by a single decimal digit (e.g. \"CD1234.5\"); with no spaces.";
inline constexpr std::string_view kIndexPrefixTakenMessage =
    "The two-letter prefix you have entered is already being used for another media format.  "
    "Please assign a distinct prefix for this media format.";
inline constexpr std::string_view kIndexRangeMessage =
    "The (whole) numeric part of the index must be in the range 1-9999.";

class VolumeForm {
 public:
  // The location box takes at most this many characters.
  static constexpr size_t kIndexMaxChars = 17;
  // The validation runs once this many milliseconds passed since the last change.
  static constexpr uint32_t kSettleMs = 51;

  VolumeForm(LibraryDB& library, PlaylistDB& playlist, Prompts& prompts, Clock& clock);

  // --- Before showing ---
  // volumeNumber: the volume to change, or for a new volume the current one, whose values are
  // proposed; 0 for none.
  void SetMode(VolumeSource source, bool modify, std::string presetTitle, uint32_t volumeNumber);
  // The disc in the drive; none when there is no disc. Read by the disc mode, the association
  // menu and the title check.
  void SetDisc(std::optional<DiscInDrive> disc);
  // The folder of audio files the folder mode proposes; its notes are shown as the dialog is.
  void SetFolder(std::optional<AudioFolder> folder);
  // Fills the boxes as the dialog is shown (an empty year becomes this year for a new volume),
  // asks about the disc of the same title once, and validates. A disc volume that is in the
  // playlist is shown for viewing only, after the "Data Locked" note.
  void Fill(int currentYear);

  VolumeSource Source() const { return source_; }
  bool Modify() const { return modify_; }
  uint32_t VolumeNumber() const { return volumeNumber_; }
  std::string Caption() const;
  std::string ConfirmCaption() const;
  int HelpTopic() const;
  // False when the volume can only be viewed (the confirm button is hidden).
  bool CanConfirm() const { return canConfirm_; }
  bool ShowsAutoEject() const { return source_ == VolumeSource::Disc; }
  bool ShowsWinampImport(bool playerAvailable) const;

  // --- The boxes ---
  const std::string& Text(VolumeField field) const;
  // A change made by the user: recorded for the next validation. A change of the media format to
  // another format empties the location box, which is then proposed anew.
  void Edit(VolumeField field, std::string text);
  void SetWinampImport(bool on);
  bool WinampImport() const { return winampImport_; }
  void SetAutoEject(bool on) { autoEject_ = on; }
  bool AutoEject() const { return autoEject_; }
  // The box that has the focus (None for the buttons).
  void SetFocus(VolumeField field) { focus_ = field; }
  // A key typed into the location box: 0 when it is dropped (a blank), else the key upper-cased.
  static char32_t IndexKey(char32_t key);

  // The location box's list for the media format, and the place in it of the box's text (-1).
  const std::vector<FreeLocation>& FreeLocations() const { return locations_; }
  int FreeLocationRow(std::string_view text) const;
  // Changes whenever the list is built anew.
  uint32_t FreeLocationsRevision() const { return locationsRevision_; }

  // --- Validation ---
  // The timer's tick: validates when a change is pending and has settled. True when it ran.
  bool Tick();
  void Validate();
  bool ChangePending() const { return changePending_; }
  // Ready: the confirm button confirms; otherwise a click on it explains the problem.
  bool Ready() const { return invalid_ == VolumeField::None; }
  VolumeField InvalidField() const { return invalid_; }
  const std::string& Problem() const { return problem_; }
  // The location is that of another volume of the format.
  bool LocationTaken() const { return locationTaken_; }
  // The location box's rule on its own (format, prefix, number); empty when it passes.
  static std::optional<std::string> CheckIndexText(LibraryDB& library, std::string_view text,
                                                   std::string_view mediaFormat);

  // --- The disc association menu ---
  DiscAssociation Association() const;
  bool CanAssociateCurrent() const;
  bool ShowsOriginal() const;
  void Associate(DiscAssociation choice);
  uint32_t MediaId() const { return mediaId_; }
  uint32_t DiscId() const { return discId_; }
  // Leaving the title box: offers once to associate a changed volume with the disc of the same
  // title.
  void TitleExit();

  // --- Confirming ---
  struct ConfirmOutcome {
    bool close = false;
    VolumeField focus = VolumeField::None;  // where the focus goes when the dialog stays
  };
  // A click on the confirm button (or Enter): explains what is missing, or asks before taking a
  // location from another volume, or closes.
  ConfirmOutcome Confirm();
  // Writes the confirmed volume (and a disc's or the playlist's tracks); the volume number, 0 when
  // nothing was written. legacy: the library came from a legacy file (the reminder note).
  uint32_t AddVolume(bool legacy);

 private:
  std::string* Field(VolumeField field);  // null for None
  DVrec* GivenVolume() const;
  void Propose(int currentYear);
  void ProposeDisc();
  void RebuildFreeLocations();
  void Preselect();
  void CheckLocation();
  void SyncNotes();
  void MatchFocusedSpelling();
  bool DiscLocked() const;
  bool DiscLacksIds() const;
  void AddDiscTracks(uint32_t volume, const std::string& category, uint32_t year);
  void AddPlaylistTracks(uint32_t volume);
  void ProposeFolder();
  void AddFolderTracks(uint32_t volume, uint32_t year);
  void FillTimesFromDisc(uint32_t volume);

  LibraryDB& library_;
  PlaylistDB& playlist_;
  Prompts& prompts_;
  Clock& clock_;

  VolumeSource source_ = VolumeSource::Manual;
  bool modify_ = false;
  std::string presetTitle_;
  uint32_t volumeNumber_ = 0;
  std::optional<DiscInDrive> disc_;
  std::optional<AudioFolder> audioFolder_;

  std::string artist_, title_, mediaFormat_, index_, category_, year_, notes_, notesMemo_;
  std::string folder_;
  bool winampImport_ = false;
  bool autoEject_ = false;
  VolumeField focus_ = VolumeField::None;
  VolumeField notesChanged_ = VolumeField::None;

  uint32_t mediaId_ = 0, discId_ = 0;
  uint32_t initialMediaId_ = 0, initialDiscId_ = 0;
  bool associationAsked_ = false;
  bool canConfirm_ = true;

  bool changePending_ = false;
  uint32_t lastChangeMs_ = 0;
  VolumeField invalid_ = VolumeField::None;
  std::string problem_;
  bool locationTaken_ = false;

  std::vector<FreeLocation> locations_;
  std::string locationsFormat_;  // the media format the list was built for
  uint32_t locationsRevision_ = 0;
  bool preselect_ = false;
};

}  // namespace sonarium
