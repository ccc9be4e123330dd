/*
 * Holds the state behind the dialog that adds a library volume or changes one, whether it is typed
 * by hand, read from the disc in the drive, read from an audio folder, or made from the playlist.
 * The caller sets the mode, disc and folder, then calls Fill, which loads the boxes and proposes a
 * location. Edit records typing and stamps the clock, and Tick reruns Validate once kSettleMs have
 * passed without a change. Validate trims the boxes, keeps the free-location list matched to the
 * media format, finds the first missing required field and checks the index. Confirm reports
 * problems through Prompts and decides whether the dialog closes; AddVolume then writes the volume
 * and its source's tracks to LibraryDB.
 */
#include "dialogs/VolumeForm.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>

#include "dialogs/YearKeys.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/Collation.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "widgets/ComboCompletion.h"
#include "widgets/ControlRules.h"

namespace sonarium {
namespace {

// Fallback formats, used when no existing volume of the same kind supplies one.
constexpr std::string_view kDefaultDiscFormat = "Compact Disc";
constexpr std::string_view kDefaultFolderFormat = "Audio Files";
constexpr size_t kMaxSubtitleChars = 500;
// Help topic numbers returned by HelpTopic.
constexpr int kHelpNewVolume = 1080;
constexpr int kHelpNewVolumeFromFolder = 1085;
constexpr int kHelpVolumeDetails = 1100;

constexpr std::string_view kDataEntryTitle = "Data Entry Problem";
// RequiresData substitutes the %s itself; the text is never passed to printf.
constexpr std::string_view kRequiresData = "The %s field requires data (cannot be blank).";
constexpr std::string_view kMissingOrInvalid =
    "Required data is missing or invalid.  For additional help, click Help.";
constexpr std::string_view kTakenTitle = "Index Already Assigned";
constexpr std::string_view kTakenQuestion =
    "The Location Index you entered was already assigned to another volume.\r\n"
    "Do you want it assigned to this volume instead?";
constexpr std::string_view kLockedTitle = "Data Locked";
constexpr std::string_view kLockedNote =
    "You will be able to view this volume's details, but it cannot be updated from the CD while "
    "included in an active playlist.";
constexpr std::string_view kNoIdsTitle = "CD Not Identified";
constexpr std::string_view kNoIdsText =
    "This CD cannot be added: its media and disc identifiers could not be read.  Let the CD "
    "player read the disc, then add it again.";
constexpr std::string_view kTracksRefusedTitle = "Tracks Not Stored";
constexpr std::string_view kFolderNotesTitle = "Files of the Folder";
constexpr std::string_view kFolderNotesHead =
    "Not everything of this volume comes from the files' tags:";
constexpr std::string_view kAssociateQuestion =
    "Associate this volume with the current CD of the same title?";
constexpr std::string_view kLegacyReminder =
    "To keep this volume associated with its corresponding folder or physical CD medium, be sure "
    "to save your library as a .RLF file.";

// The key by which pools tell texts apart (letter case does not count).
std::string Folded(std::string_view text) {
  std::string folded;
  Collation::Fold(CleanPoolText(text, false), folded);
  return folded;
}

// Edit and Validate use this to tell a real change of media format from a change of letter case.
bool SameText(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

// A field fails when it is empty: its first character is not greater than a blank.
bool Missing(const std::string& text) { return text.empty() || ascii::IsBlank(text.front()); }

// The memo shows the notes one line per line, with the platform's line breaks.
std::string MemoOf(std::string_view oneLine) {
  std::string memo = UnescapeNotes(oneLine);
  std::string out;
  out.reserve(memo.size());
  for (size_t i = 0; i < memo.size(); ++i) {
    // Each CRLF pair loses its \r, so lines break on \n alone; a lone \r is kept.
    if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') continue;
    out += memo[i];
  }
  return out;
}

// Only the four required fields have labels. Any other field gives an empty label, and Confirm
// then falls back to the generic message.
std::string LabelOf(VolumeField field) {
  switch (field) {
    case VolumeField::Artist:
      return "Artist";
    case VolumeField::Title:
      return "Title";
    case VolumeField::Category:
      return "Category";
    case VolumeField::MediaFormat:
      return "Media Format";
    default:
      return {};
  }
}

std::string RequiresData(const std::string& label) {
  std::string text(kRequiresData);
  // kRequiresData holds exactly one %s, so find cannot return npos here.
  text.replace(text.find("%s"), 2, label);
  return text;
}

// The part of a disc track's title before its first ':' (for comparing with the next track).
std::string HeadBeforeColon(std::string_view title) {
  // "Suite: II" gives "Suite". A title with no colon is returned whole, trimmed.
  const size_t colon = title.find(':');
  return std::string(ascii::Trim(colon == std::string_view::npos ? title : title.substr(0, colon)));
}

}  // namespace

// Keeps references only, so all four services must outlive the form.
VolumeForm::VolumeForm(LibraryDB& library, PlaylistDB& playlist, Prompts& prompts, Clock& clock)
    : library_(library), playlist_(playlist), prompts_(prompts), clock_(clock) {}

// --- Before showing ---

void VolumeForm::SetMode(VolumeSource source, bool modify, std::string presetTitle,
                         uint32_t volumeNumber) {
  // Must be called before Fill. A volumeNumber of 0 means there is no given volume, and
  // GivenVolume then returns null.
  source_ = source;
  modify_ = modify;
  presetTitle_ = std::move(presetTitle);
  volumeNumber_ = volumeNumber;
}

void VolumeForm::SetDisc(std::optional<DiscInDrive> disc) { disc_ = std::move(disc); }

void VolumeForm::SetFolder(std::optional<AudioFolder> folder) { audioFolder_ = std::move(folder); }

DVrec* VolumeForm::GivenVolume() const {
  return volumeNumber_ != 0 ? library_.VolumeById(volumeNumber_) : nullptr;
}

bool VolumeForm::ShowsWinampImport(bool playerAvailable) const {
  // The Winamp import choice is offered only when adding a volume by hand and the player is
  // available.
  return playerAvailable && source_ == VolumeSource::Manual && !modify_;
}

std::string VolumeForm::Caption() const {
  const bool disc = source_ == VolumeSource::Disc;
  if (modify_) return disc ? "Update Current CD" : "Volume Details";
  if (disc) return "Add New CD";
  if (source_ == VolumeSource::Playlist) return "Convert Playlist to New Volume";
  if (source_ == VolumeSource::Folder) return "Add New Volume from Folder";
  return "Add New Volume";
}

std::string VolumeForm::ConfirmCaption() const { return modify_ ? "Update" : "Add"; }

int VolumeForm::HelpTopic() const {
  if (modify_) return kHelpVolumeDetails;
  return source_ == VolumeSource::Folder ? kHelpNewVolumeFromFolder : kHelpNewVolume;
}

// Resets all per-session state before Propose loads the values. The order matters: the initial
// disc ids are captured right after Propose, the free list is built before Preselect, and Validate
// runs last, so it sees the final values.
void VolumeForm::Fill(int currentYear) {
  for (VolumeField f : {VolumeField::Artist, VolumeField::Title, VolumeField::MediaFormat,
                        VolumeField::Index, VolumeField::Category, VolumeField::Year,
                        VolumeField::Notes, VolumeField::NotesMemo})
    Field(f)->clear();
  folder_.clear();
  mediaId_ = discId_ = 0;
  associationAsked_ = false;
  canConfirm_ = true;
  winampImport_ = false;
  focus_ = VolumeField::Title;
  notesChanged_ = VolumeField::None;
  invalid_ = VolumeField::None;
  problem_.clear();
  locationTaken_ = false;

  Propose(currentYear);
  // These initial ids are what ShowsOriginal and Associate(Original) restore against.
  initialMediaId_ = mediaId_;
  initialDiscId_ = discId_;

  // The location is proposed from the free locations of the format.
  const DVrec* given = GivenVolume();
  preselect_ = true;
  RebuildFreeLocations();
  // Here Preselect runs only when the given volume has a whole location; otherwise preselection
  // waits for Validate.
  if (given != nullptr && given->location / 10 != 0) Preselect();

  if (DiscLocked()) {
    // Updating from the disc replaces the volume's tracks, and the playlist refers to them.
    canConfirm_ = false;
    prompts_.Inform(kLockedTitle, kLockedNote);
  }
  TitleExit();
  Validate();

  if (source_ == VolumeSource::Folder && audioFolder_ && !audioFolder_->notes.empty()) {
    // What was not read from the tags is said before anything is added, never guessed silently.
    prompts_.Inform(kFolderNotesTitle, FolderNotesMessage(kFolderNotesHead, audioFolder_->notes));
  }
}

// The given volume's record is read when modifying, or when adding by hand (where it serves as a
// template). Disc or folder values then override it. The year falls back to the current year only
// for new volumes.
void VolumeForm::Propose(int currentYear) {
  uint32_t year = 0;
  DVrec* given = GivenVolume();
  if (given != nullptr && (modify_ || source_ == VolumeSource::Manual)) {
    sVolumeRec record;
    library_.ReadVolume(given, record);
    artist_ = record.artist;
    title_ = record.title;
    notes_ = record.notes;
    folder_ = record.folder;
    mediaFormat_ = record.mediaFormat;
    category_ = record.category;
    year = record.year;
    // Disc ids are copied only when modifying, so a template never hands its disc association to a
    // new volume.
    if (modify_) {
      mediaId_ = record.mediaId;
      discId_ = record.discId;
    }
  }
  if (source_ == VolumeSource::Disc) {
    if (disc_) {
      mediaId_ = disc_->mediaId;
      discId_ = disc_->discId;
      artist_ = disc_->artist;
      title_ = disc_->title;
      year = YearOfText(disc_->year);
      // A non-empty genre takes precedence over the disc's category.
      category_ = !disc_->genre.empty() ? disc_->genre : disc_->category;
      // Disc notes replace the record's notes only when the disc has extended data.
      if (!disc_->extendedData.empty()) notes_ = EscapeNotes(disc_->extendedData);
    }
    ProposeDisc();
  } else if (source_ == VolumeSource::Folder) {
    if (audioFolder_) {
      artist_ = audioFolder_->artist;
      title_ = audioFolder_->title;
      category_ = audioFolder_->genre;
      year = audioFolder_->year;
      folder_ = audioFolder_->folder;
    }
    ProposeFolder();
  } else if (!presetTitle_.empty() && !modify_) {
    title_ = presetTitle_;
  }
  // std::max keeps a negative current year from wrapping when cast to unsigned.
  if (year == 0 && !modify_) year = static_cast<uint32_t>(std::max(currentYear, 0));
  // A year of 0 shows as an empty box.
  year_ = year != 0 ? std::to_string(year) : std::string();
  notesMemo_ = MemoOf(notes_);
}

void VolumeForm::ProposeDisc() {
  // The format of the volume at hand when it came from a disc, else of the first volume that did.
  const DVrec* from = GivenVolume();
  // A mediaId of 0 means the volume did not come from a disc.
  if (from == nullptr || from->mediaId == 0) {
    from = nullptr;
    // Library positions run from 1 to VolumeCount, and the loop stops at the first volume with a
    // disc id.
    for (uint32_t p = 1; p <= library_.VolumeCount() && from == nullptr; ++p) {
      const DVrec* v = library_.VolumeAt(p, kWholeLibrary);
      if (v != nullptr && v->mediaId != 0) from = v;
    }
  }
  mediaFormat_ = from != nullptr ? std::string(library_.MediaFormats().TextOf(from->mediaFormat))
                                 : std::string(kDefaultDiscFormat);
}

void VolumeForm::ProposeFolder() {
  // The format of the first volume that is a folder, as a disc takes that of the first disc. A
  // disc whose tracks link to its rip has a folder too, yet is no folder volume.
  for (uint32_t p = 1; p <= library_.VolumeCount(); ++p) {
    const DVrec* v = library_.VolumeAt(p, kWholeLibrary);
    if (v != nullptr && v->folder && v->mediaId == 0) {
      mediaFormat_ = library_.MediaFormats().TextOf(v->mediaFormat);
      return;
    }
  }
  mediaFormat_ = kDefaultFolderFormat;
}

// --- The boxes ---

std::string* VolumeForm::Field(VolumeField field) {
  switch (field) {
    case VolumeField::Artist:
      return &artist_;
    case VolumeField::Title:
      return &title_;
    case VolumeField::MediaFormat:
      return &mediaFormat_;
    case VolumeField::Index:
      return &index_;
    case VolumeField::Category:
      return &category_;
    case VolumeField::Year:
      return &year_;
    case VolumeField::Notes:
      return &notes_;
    case VolumeField::NotesMemo:
      return &notesMemo_;
    case VolumeField::None:
      break;
  }
  return nullptr;
}

const std::string& VolumeForm::Text(VolumeField field) const {
  static const std::string kNone;
  // The const_cast only lets the non-const lookup be reused; Field changes nothing.
  const std::string* text = const_cast<VolumeForm*>(this)->Field(field);
  return text != nullptr ? *text : kNone;
}

// A change of format that is more than letter case clears the index and re-arms preselection, so
// Validate proposes a location from the new format's free list. The index is cut to kIndexMaxChars
// code points. A notes edit records which of the two notes boxes changed, so SyncNotes can copy it
// into the other. Every edit restarts the settle time used by Tick.
void VolumeForm::Edit(VolumeField field, std::string text) {
  if (field == VolumeField::None) return;
  if (field == VolumeField::MediaFormat && !SameText(text, mediaFormat_)) {
    // Another format: its own free locations are proposed.
    index_.clear();
    preselect_ = true;
  }
  if (field == VolumeField::Index)
    text = std::string(text::TruncateCodePoints(text, kIndexMaxChars));
  // When both notes boxes are edited before a sync, only the last one edited is copied.
  if (field == VolumeField::Notes || field == VolumeField::NotesMemo) notesChanged_ = field;
  *Field(field) = std::move(text);
  changePending_ = true;
  lastChangeMs_ = clock_.NowMs();
}

void VolumeForm::SetWinampImport(bool on) {
  if (on == winampImport_) return;
  winampImport_ = on;
  changePending_ = true;
  lastChangeMs_ = clock_.NowMs();
}

// Space is swallowed (0), control characters such as backspace pass through unchanged, and
// anything else is upper-cased with ICU.
char32_t VolumeForm::IndexKey(char32_t key) {
  if (key == U' ') return 0;
  if (key < 0x20) return key;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(key)));
}

// An exact byte match against a listed location's text; -1 means the text is not listed.
int VolumeForm::FreeLocationRow(std::string_view text) const {
  for (size_t i = 0; i < locations_.size(); ++i)
    if (locations_[i].text == text) return static_cast<int>(i);
  return -1;
}

// --- Validation ---

bool VolumeForm::Tick() {
  // Returns true only when it validated, so the caller knows the state may have changed.
  if (!changePending_ || clock_.NowMs() - lastChangeMs_ < kSettleMs) return false;
  Validate();
  return true;
}

void VolumeForm::Validate() {
  changePending_ = false;
  problem_.clear();
  invalid_ = VolumeField::None;
  locationTaken_ = false;
  // A box is reassigned only when leading blanks were actually removed.
  for (std::string* box : {&title_, &artist_, &category_, &mediaFormat_}) {
    std::string trimmed = TrimLeadingBlanks(*box);
    if (trimmed.size() != box->size()) *box = std::move(trimmed);
  }

  // The list of free locations follows the format being typed (and any other change of it), so
  // the location below is checked against the format it will be stored with.
  if (focus_ == VolumeField::MediaFormat || !SameText(locationsFormat_, mediaFormat_)) {
    RebuildFreeLocations();
    Preselect();
  }

  // Category is required only for new volumes from a disc or folder, or with Winamp import.
  const bool needsCategory = !modify_ && (source_ == VolumeSource::Disc ||
                                          source_ == VolumeSource::Folder || winampImport_);
  for (VolumeField required : {VolumeField::Title, VolumeField::Artist, VolumeField::Category,
                               VolumeField::MediaFormat}) {
    // Only the first missing field, in the order Title, Artist, Category, MediaFormat, is
    // reported.
    if (required == VolumeField::Category && !needsCategory) continue;
    if (Missing(*Field(required))) {
      invalid_ = required;
      break;
    }
  }
  // An empty index is accepted; the index is checked only once every required field is present.
  if (invalid_ == VolumeField::None && !index_.empty()) CheckLocation();
  SyncNotes();
}

// Accepts 3 to 8 single-byte characters: two letters, then digits with at most one point and at
// most one digit after it. The prefix must be free for the format according to PrefixFree, and the
// whole part must lie in 1..9999. "AB12.3" passes, while "AB1.23" and "A123" fail the format rule.
std::optional<std::string> VolumeForm::CheckIndexText(LibraryDB& library, std::string_view text,
                                                       std::string_view mediaFormat) {
  const size_t chars = text::CodePointCount(text);
  bool wellFormed = chars >= 3 && chars <= 8 && text.size() == chars && ascii::IsLetter(text[0]) &&
                    ascii::IsLetter(text[1]);
  if (wellFormed) {
    const std::string_view number = text.substr(2);
    const size_t point = number.find('.');
    for (size_t i = 0; i < number.size() && wellFormed; ++i)
      wellFormed = ascii::IsDigit(number[i]) || i == point;
    if (point != std::string_view::npos && number.size() - point - 1 > 1) wellFormed = false;
  }
  if (!wellFormed) return std::string(kIndexFormatMessage);
  if (!library.PrefixFree(CleanPoolText(mediaFormat, false), text.substr(0, 2)))
    return std::string(kIndexPrefixTakenMessage);
  const uint32_t whole = ParseVolumeIndex(text) / 10;
  if (whole < 1 || whole > 9999) return std::string(kIndexRangeMessage);
  return std::nullopt;
}

void VolumeForm::CheckLocation() {
  if (auto message = CheckIndexText(library_, index_, mediaFormat_)) {
    problem_ = std::move(*message);
    invalid_ = VolumeField::Index;
    return;
  }
  // A format not yet in the pool has no stored volumes, so its location cannot be taken.
  if (!library_.MediaFormats().FindRef(CleanPoolText(mediaFormat_, false))) return;
  const uint32_t code = ParseVolumeIndex(index_);
  // The list is in location order: the last run starting at or before the code decides.
  auto after = std::upper_bound(locations_.begin(), locations_.end(), code,
                                [](uint32_t c, const FreeLocation& e) { return c < e.first; });
  // With runs 10..50 and 70..70, code 60 lands after the first run's end and is taken; code 5
  // finds no run at or before it and is taken too.
  const bool free = after != locations_.begin() && code <= std::prev(after)->last;
  // Only Confirm's question and AddVolume use this; a taken location does not make the form
  // invalid.
  locationTaken_ = !free;
}

void VolumeForm::RebuildFreeLocations() {
  locations_.clear();
  // Validate compares this against the format text to tell when the list is stale.
  locationsFormat_ = mediaFormat_;
  // Incremented on every rebuild, including one that ends with an empty list.
  ++locationsRevision_;
  const std::string name = CleanPoolText(mediaFormat_, false);
  StringList& formats = library_.MediaFormats();
  const TextRef format = formats.FindRef(name);
  if (!format) return;
  const std::string prefix = library_.IndexPrefix(formats.PositionOf(format));
  // An unknown format, or a prefix that is not two code points long, leaves the list empty.
  if (text::CodePointCount(prefix) != 2) return;
  // When modifying, the volume's own number is passed, so its current location can be listed as
  // free.
  const StringList& ranges = library_.FreeLocationRanges(name, modify_ ? volumeNumber_ : 0);
  const uint32_t count = ranges.Count();
  locations_.reserve(count);
  for (uint32_t p = 1; p <= count; ++p) {
    const std::string_view entry = ranges.Text(p);
    // An entry is one start number, optionally followed by text ending in the last number of the
    // run. The shown text is prefix plus start, and last comes from the word after the final
    // blank.
    const size_t blank = entry.find(' ');
    FreeLocation location;
    const std::string_view start = entry.substr(0, blank);
    location.text = prefix + std::string(start);
    location.first = ParseVolumeIndexNumber(start);
    location.last = location.first;
    if (blank != std::string_view::npos) {
      location.rangeEnd = std::string(entry.substr(blank));
      location.last = ParseVolumeIndexNumber(entry.substr(entry.rfind(' ') + 1));
    }
    locations_.push_back(std::move(location));
  }
}

// Never overwrites a typed index. A volume being modified in its own format shows its stored
// index. Otherwise the proposal needs preselect_, a two-letter prefix and a non-empty list. It
// picks the first free location, or, after a given volume, the first free place after it that is a
// whole number or shares its whole part.
void VolumeForm::Preselect() {
  if (!index_.empty()) return;
  StringList& formats = library_.MediaFormats();
  const TextRef format = formats.FindRef(CleanPoolText(mediaFormat_, false));
  if (!format) return;
  const std::string prefix = library_.IndexPrefix(formats.PositionOf(format));
  const DVrec* given = GivenVolume();
  const bool hasLocation =
      given != nullptr && given->mediaFormat == format && given->location / 10 != 0;
  if (modify_ && hasLocation) {
    index_ = prefix + FormatVolumeIndexNumber(given->location);
    return;
  }
  if (!preselect_ || prefix.size() != 2 || !ascii::IsLetter(prefix[0]) ||
      !ascii::IsLetter(prefix[1]) || locations_.empty())
    return;
  const FreeLocation* pick = &locations_.front();
  if (hasLocation) {
    // The next free place after the given volume: a whole number, or a decimal of its own number.
    for (const FreeLocation& l : locations_) {
      if (l.first > given->location &&
          (l.first % 10 == 0 || l.first / 10 == given->location / 10)) {
        pick = &l;
        break;
      }
    }
  }
  index_ = pick->text;
  // Cleared only after a pick, so a later validation can still propose a location if this one
  // found none.
  preselect_ = false;
}

void VolumeForm::SyncNotes() {
  // notes_ holds the escaped single-line form, and notesMemo_ the multi-line form shown in the
  // memo.
  if (notesChanged_ == VolumeField::Notes) notesMemo_ = MemoOf(notes_);
  if (notesChanged_ == VolumeField::NotesMemo) notes_ = EscapeNotes(notesMemo_);
  notesChanged_ = VolumeField::None;
}

// --- The disc association ---

DiscAssociation VolumeForm::Association() const {
  // An id of 0 on either side means no association; matching both ids of the disc in the drive
  // means Current.
  if (mediaId_ == 0 || discId_ == 0) return DiscAssociation::None;
  if (disc_ && disc_->mediaId == mediaId_ && disc_->discId == discId_)
    return DiscAssociation::Current;
  return DiscAssociation::Original;
}

bool VolumeForm::CanAssociateCurrent() const { return disc_ && disc_->HasBothIds(); }

bool VolumeForm::ShowsOriginal() const {
  // The original association is offered only when the volume started with both ids and they differ
  // from the disc in the drive, or no disc is present.
  if (initialMediaId_ == 0 || initialDiscId_ == 0) return false;
  return !disc_ || disc_->mediaId != initialMediaId_ || disc_->discId != initialDiscId_;
}

void VolumeForm::Associate(DiscAssociation choice) {
  switch (choice) {
    case DiscAssociation::None:
      mediaId_ = discId_ = 0;
      break;
    case DiscAssociation::Current:
      // A request for Current is ignored unless the disc in the drive has both ids.
      if (!CanAssociateCurrent()) return;
      mediaId_ = disc_->mediaId;
      discId_ = disc_->discId;
      break;
    case DiscAssociation::Original:
      mediaId_ = initialMediaId_;
      discId_ = initialDiscId_;
      break;
  }
}

void VolumeForm::TitleExit() {
  // Asks at most once per Fill, and only when modifying an unassociated volume whose title matches
  // the disc's title regardless of letter case.
  if (!modify_ || associationAsked_ || !CanAssociateCurrent()) return;
  if (mediaId_ != 0 && discId_ != 0) return;
  if (!SameText(title_, disc_->title)) return;
  associationAsked_ = true;
  if (prompts_.AskYesNo("Query", kAssociateQuestion)) Associate(DiscAssociation::Current);
}

// --- Confirming ---

bool VolumeForm::DiscLocked() const {
  // Only an update from the disc is locked, and only while the volume has tracks in the playlist.
  if (source_ != VolumeSource::Disc || !modify_) return false;
  const DVrec* volume = GivenVolume();
  return volume != nullptr && volume->playlistCount != 0;
}

bool VolumeForm::DiscLacksIds() const {
  // Adding a new CD needs both ids of the disc in the drive.
  return source_ == VolumeSource::Disc && !modify_ && !CanAssociateCurrent();
}

// The focused box may not have had its completion applied yet, so its text is replaced here by the
// pool's spelling. Year, Index and NotesMemo have no pool and are left alone.
void VolumeForm::MatchFocusedSpelling() {
  const StringList* pool = nullptr;
  switch (focus_) {
    case VolumeField::Artist:
      pool = &library_.Artists();
      break;
    case VolumeField::Title:
      pool = &library_.VolumeTitles();
      break;
    case VolumeField::MediaFormat:
      pool = &library_.MediaFormats();
      break;
    case VolumeField::Category:
      pool = &library_.Categories();
      break;
    case VolumeField::Notes:
      pool = &library_.VolumeNotes();
      break;
    default:
      return;
  }
  if (auto spelling = ComboCompletion(pool).MatchPoolSpelling(*Field(focus_))) {
    // The same entry in the pool's spelling: nothing that validation looks at changes.
    *Field(focus_) = std::move(*spelling);
    // Flags the notes change so the memo picks up the new spelling.
    if (focus_ == VolumeField::Notes) notesChanged_ = VolumeField::Notes;
  }
}

// Checks run in order: lock, disc ids, spelling, any pending validation, notes sync, readiness,
// then the taken-location question. The message is the index problem if there is one, else the
// missing field's label, else the generic text. The returned focus names the box to return to.
VolumeForm::ConfirmOutcome VolumeForm::Confirm() {
  ConfirmOutcome outcome;
  if (!canConfirm_) {
    prompts_.Inform(kLockedTitle, kLockedNote);
    return outcome;
  }
  if (DiscLacksIds()) {
    prompts_.Warn(kNoIdsTitle, kNoIdsText);
    return outcome;
  }
  MatchFocusedSpelling();
  if (changePending_) Validate();
  SyncNotes();
  if (!Ready()) {
    std::string message = problem_;
    if (message.empty()) {
      const std::string label = LabelOf(invalid_);
      message = label.empty() ? std::string(kMissingOrInvalid) : RequiresData(label);
    }
    prompts_.Warn(kDataEntryTitle, message);
    outcome.focus = invalid_;
    return outcome;
  }
  // Answering yes leaves locationTaken_ set, so AddVolume takes the location from the volume that
  // holds it.
  if (locationTaken_ && !prompts_.AskYesNo(kTakenTitle, kTakenQuestion)) {
    outcome.focus = VolumeField::Index;
    return outcome;
  }
  outcome.close = true;
  return outcome;
}

// Repeats Confirm's lock and disc-id checks, builds the record, enforces the volume limit, writes
// the volume and adds tracks from its source. Returns the volume number, or 0 when nothing was
// stored.
uint32_t VolumeForm::AddVolume(bool legacy) {
  if (DiscLocked()) {
    prompts_.Inform(kLockedTitle, kLockedNote);
    return 0;
  }
  if (DiscLacksIds()) {
    prompts_.Warn(kNoIdsTitle, kNoIdsText);
    return 0;
  }
  SyncNotes();
  sVolumeRec record;
  record.location = ParseVolumeIndex(index_);
  record.indexPrefix = VolumeIndexPrefix(index_);
  record.artist = artist_;
  record.title = title_;
  record.category = category_;
  record.mediaFormat = mediaFormat_;
  // SyncNotes has just run, so the memo and the notes agree.
  record.notes = EscapeNotes(notesMemo_);
  // A changed volume keeps its folder; a new one has none until its tracks give it one, except
  // the folder it is made from.
  record.folder = modify_ || source_ == VolumeSource::Folder ? folder_ : std::string();
  record.year = YearOfText(year_);
  record.mediaId = mediaId_;
  record.discId = discId_;

  // The limit is checked before anything changes: a full library would otherwise take the
  // location from the volume that holds it and then refuse the new one.
  const auto limitReached = [this] {
    char text[64];
    std::snprintf(text, sizeof text, "Cannot have more than %u volumes.",
                  static_cast<unsigned>(LibraryDB::kMaxVolumes));
    library_.LimitReached(text);
  };
  if (!modify_ && library_.VolumeCount() >= LibraryDB::kMaxVolumes) {
    limitReached();
    return 0;
  }
  // A volume being modified that has vanished from the library stores nothing.
  if (modify_ && GivenVolume() == nullptr) return 0;
  if (locationTaken_)
    library_.ClearConflictingLocations(record.location, CleanPoolText(mediaFormat_, false));
  uint32_t number = 0;
  if (modify_) {
    library_.ModifyVolume(volumeNumber_, record);
    number = volumeNumber_;
  } else {
    number = library_.AddVolume(record);
    // A refusal from AddVolume is reported as the volume limit.
    if (number == 0) {
      limitReached();
      return 0;
    }
  }

  // Disc tracks are added only when the disc has both ids; folder tracks only for new volumes.
  if (source_ == VolumeSource::Disc && CanAssociateCurrent())
    AddDiscTracks(number, category_, record.year);
  else if (source_ == VolumeSource::Playlist)
    AddPlaylistTracks(number);
  else if (source_ == VolumeSource::Folder && audioFolder_ && !modify_)
    AddFolderTracks(number, record.year);

  library_.SelectVolume(number);
  // FillTimesFromDisc itself checks that the volume is associated with the disc in the drive.
  if (source_ != VolumeSource::Playlist) FillTimesFromDisc(number);

  if (legacy && (record.mediaId != 0 || record.discId != 0 || !record.folder.empty()))
    prompts_.Inform("Reminder", kLegacyReminder);
  return number;
}

// Stores each disc track as number k with index k*4, updating the first matching track when
// modifying and adding the others. Refused tracks are counted and reported in one warning at the
// end.
void VolumeForm::AddDiscTracks(uint32_t volume, const std::string& category, uint32_t year) {
  const DiscInDrive& disc = *disc_;
  DVrec* v = library_.VolumeById(volume);
  if (v == nullptr) return;
  int refused = 0;
  std::string previousTitle;
  for (int k = 1; k <= disc.TrackCount(); ++k) {
    // A changed volume's track of this number (the one added first) takes the disc's values in
    // place, so a refused change loses nothing; further tracks of the same number go.
    std::vector<DTrec*> existing;
    if (modify_)
      for (DTrec* t = v->firstTrack; t != nullptr; t = t->nextInVolume)
        if (t->index / 4 == static_cast<uint32_t>(k)) existing.insert(existing.begin(), t);
    sTrackRec record;
    // Reading the existing record keeps its category, year and any other fields not set below.
    if (!existing.empty()) library_.ReadTrack(existing.front(), record);
    record.volumeId = volume;
    record.index = static_cast<uint32_t>(k) * 4;
    record.time = disc.TrackSeconds(k);
    record.artist = disc.TrackArtist(k, artist_);
    record.notes = EscapeNotes(disc.TrackExtra(k));

    // "Suite: I", "Suite: II": a title shared with a neighbour becomes the title, the rest the
    // subtitle.
    const std::string title(disc.TrackTitle(k));
    // Splitting needs a colon followed by a space; a bare colon keeps the whole title.
    const size_t colon = title.find(": ");
    if (colon == std::string::npos) {
      record.title = title;
      record.subtitle.clear();
    } else {
      record.title = title;
      const std::string head(ascii::Trim(std::string_view(title).substr(0, colon)));
      // For "Suite: I" followed by "Suite: II", track 1 matches its successor's head and track 2
      // matches previousTitle, so both get the title "Suite" with subtitles "I" and "II".
      if (colon != 0 && !head.empty() &&
          (head == previousTitle || head == HeadBeforeColon(disc.TrackTitle(k + 1)))) {
        record.title = head;
        // The subtitle is capped at kMaxSubtitleChars code points.
        record.subtitle = std::string(text::TruncateCodePoints(
            ascii::Trim(std::string_view(title).substr(colon + 2)), kMaxSubtitleChars));
      }
    }
    previousTitle = record.title;
    // A new track takes the volume's category and year; an existing track keeps its own values if
    // they are set.
    if (record.category.empty()) record.category = category;
    if (record.year == 0) record.year = year;

    bool stored = false;
    if (!existing.empty()) {
      stored = library_.ModifyTrack(existing.front(), record);
      // Duplicate tracks are deleted only after the update succeeded.
      if (stored)
        for (size_t i = 1; i < existing.size(); ++i) library_.DeleteTrack(existing[i], false);
    } else {
      stored = library_.AddTrack(record) != nullptr;
    }
    if (!stored) ++refused;
  }
  if (refused != 0) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%d of the disc's %d tracks could not be stored: a track needs a title, an "
                  "artist and a category.",
                  refused, disc.TrackCount());
    prompts_.Warn(kTracksRefusedTitle, text);
  }
}

// Copies each playlist track's record into the volume, numbered by its playlist position. A null
// entry is skipped but still uses up its number, and the loop stops at the first refusal.
void VolumeForm::AddPlaylistTracks(uint32_t volume) {
  for (uint32_t k = 1; k <= playlist_.Count(); ++k) {
    const DTrec* track = playlist_.TrackAt(k);
    if (track == nullptr) continue;
    sTrackRec record;
    library_.ReadTrack(track, record);
    record.volumeId = volume;
    // Track numbers end at 9999; later entries of a longer playlist go unnumbered.
    record.index = k <= kTrackIndexMax ? k * 4 : 0;
    if (library_.AddTrack(record) == nullptr) break;  // the library has said why
  }
}

// Adds one track per folder file, filling gaps in the tags from the volume. The loop stops once
// the library's track limit is reached, and the refusal warning is shown only when the limit did
// not cause it.
void VolumeForm::AddFolderTracks(uint32_t volume, uint32_t year) {
  const AudioFolder& folder = *audioFolder_;
  size_t refused = 0;
  for (const AudioFolderTrack& track : folder.tracks) {
    sTrackRec record;
    record.volumeId = volume;
    record.index = track.number * 4;
    record.time = track.seconds;
    record.bpm = track.bpm;
    // What a file's tags do not say, the volume as confirmed says.
    record.year = track.year != 0 ? track.year : year;
    record.artist = !track.artist.empty() ? track.artist : artist_;
    record.category = !track.genre.empty() ? track.genre : category_;
    record.title = track.title;
    record.composer = track.composer;
    record.notes = track.notes;
    record.folder = folder.folder;
    record.fileName = track.fileName;
    if (library_.AddTrack(record) == nullptr) {
      ++refused;
      // At the limit, the library has already reported the problem, so no further track is tried.
      if (library_.TrackCount() >= LibraryDB::kMaxTracks) break;  // the library has said why
    }
  }
  if (refused != 0 && library_.TrackCount() < LibraryDB::kMaxTracks) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%zu of the folder's %zu tracks could not be stored: a track needs a title, an "
                  "artist and a category.",
                  refused, folder.tracks.size());
    prompts_.Warn(kTracksRefusedTitle, text);
  }
}

void VolumeForm::FillTimesFromDisc(uint32_t volume) {
  // Only a volume associated with the disc in the drive takes its times, and only when the
  // library's contents view shows this volume.
  if (!CanAssociateCurrent() || mediaId_ != disc_->mediaId || discId_ != disc_->discId) return;
  std::vector<DTrec*> untimed;
  const uint32_t count = library_.ContentsVolume() == volume ? library_.ContentsCount() : 0;
  for (uint32_t p = 1; p <= count; ++p) {
    DTrec* t = library_.ContentsAt(p);
    const uint32_t n = t->index / 4;
    // A track in the playlist is locked against changes.
    if (t->time == 0 && t->playlistCount == 0 && n >= 1 &&
        n <= static_cast<uint32_t>(disc_->TrackCount()))
      untimed.push_back(t);
  }
  // Tracks are collected before any change, so no track is modified while the contents positions
  // are being walked.
  for (DTrec* t : untimed) {
    sTrackRec record;
    library_.ReadTrack(t, record);
    record.time = disc_->TrackSeconds(static_cast<int>(t->index / 4));
    library_.ModifyTrack(t, record);
  }
}

}  // namespace sonarium
