/*
 * Holds the track dialog's state apart from any window, with one text per TrackField in texts_,
 * indexed by the enum value. SetMode followed by Fill prepares each showing. The editing methods
 * change texts and call Changed, which stamps the clock so that Tick runs Validate once kSettleMs
 * have passed. Confirm validates and reports the first empty required box. Store builds the record
 * through Record and then adds the track, or modifies it in place and passes ticked fields on to
 * the tracks after it. RunTrackEntry repeats this cycle while Continue holds.
 */
#include "dialogs/TrackForm.h"

#include <algorithm>

#include "dialogs/NameOrder.h"
#include "dialogs/TrackFieldRules.h"
#include "dialogs/YearKeys.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/Beeper.h"
#include "platform/Prompts.h"
#include "platform/TextCodec.h"
#include "platform/TickClock.h"
#include "widgets/ComboCompletion.h"
#include "widgets/ControlRules.h"

namespace sonarium {
namespace {

// The label's caption as a message names the field: without its accelerator mark and colon.
std::string FieldName(std::string_view label) {
  std::string name;
  // Removes every '&' and ':', wherever they stand: "Trac&k No.:" becomes "Track No.".
  for (char c : label)
    if (c != '&' && c != ':') name.push_back(c);
  return name;
}

// The boxes where ToggleNameOrder applies.
bool IsNameBox(TrackField field) {
  switch (field) {
    case TrackField::Artist:
    case TrackField::Composer:
    case TrackField::Title:
    case TrackField::Subtitle:
    case TrackField::NotesLine:
      return true;
    default:
      return false;
  }
}

// Uses the singular sentence for exactly one track and the plural sentence for any other count.
std::string SkippedText(uint32_t skipped) {
  if (skipped == 1)
    return "1 track after this one was not changed: it is included in an active playlist.";
  return std::to_string(skipped) +
         " tracks after this one were not changed: they are included in an active playlist.";
}

}  // namespace

TrackForm::TrackForm(LibraryDB& library, Prompts& prompts, Beeper& beeper, Clock& clock)
    : library_(library),
      prompts_(prompts),
      beeper_(beeper),
      clock_(clock),
      currentYear_(YearKeys::ThisYear()) {}

std::string_view TrackForm::Caption() const { return modify_ ? "Track Details" : "Add New Track"; }

std::string_view TrackForm::ConfirmCaption() const { return modify_ ? "Update" : "Add"; }

int TrackForm::HelpTopic() const { return modify_ ? 1110 : 1090; }

// A null result marks a box with no pool, and MatchSpelling then leaves that box alone.
StringList* TrackForm::PoolOf(TrackField field) const {
  switch (field) {
    case TrackField::Artist: return &library_.Artists();
    case TrackField::Title: return &library_.TrackTitles();
    case TrackField::Subtitle: return &library_.Subtitles();
    case TrackField::Composer: return &library_.Composers();
    case TrackField::Category: return &library_.Categories();
    case TrackField::NotesLine: return &library_.TrackNotes();
    default: return nullptr;
  }
}

std::string_view TrackForm::LabelOf(TrackField field) {
  switch (field) {
    case TrackField::Index: return "Trac&k No.:";
    case TrackField::Artist: return "&Artist:";
    case TrackField::Title: return "&Title:";
    case TrackField::Subtitle: return "&Subtitle:";
    case TrackField::Composer: return "Com&poser:";
    case TrackField::Category: return "&Category:";
    case TrackField::Time: return "Tim&e:";
    case TrackField::Intro: return "&Intro:";
    case TrackField::Tempo: return "BP&M:";
    case TrackField::Year: return "&Year:";
    case TrackField::FileName: return "&File Name:";
    case TrackField::NotesLine: return "&Notes:";
    // The memo box has no label. The trailing return covers values outside the enum.
    case TrackField::NotesMemo: return "";
  }
  return "";
}

// --- Showing ---

void TrackForm::SetMode(uint32_t volumeNumber, DTrec* track, bool modify) {
  // Only stores the mode. Fill must follow before the texts match the new track.
  volume_ = volumeNumber;
  track_ = track;
  modify_ = modify;
}

void TrackForm::Fill(const DiscInDrive* disc) {
  disc_ = disc;
  discTimeApplied_ = false;
  options_ = {};
  locked_ = false;
  // Continuing is on only when adding. A changed track is shown once.
  continue_ = !modify_;
  texts_ = {};
  focused_.reset();
  failing_.reset();
  notesEdited_.reset();
  // Without a reference track, a new track proposes index 1.
  MutableText(TrackField::Index) = "1";

  std::string notes, folder, fileName;
  uint32_t year = 0;
  if (track_ != nullptr) {
    sTrackRec r;
    library_.ReadTrack(track_, r);
    uint32_t code = r.index;
    // When adding after a track, the proposal is the index after that track's, for example 12
    // becomes 13.
    if (!modify_ && code != 0) NextTrackIndex(code);
    MutableText(TrackField::Index) = FormatTrackIndex(code);
    // Time, intro, tempo and title are loaded only when changing a track. A new track takes the
    // reference track's artist, composer, subtitle, category, notes and file.
    if (modify_) {
      MutableText(TrackField::Time) = FormatDuration(r.time, 0, 0);
      // An intro of 0 means no intro and leaves the box empty. Any other intro is formatted with
      // base 1.
      if (r.leadIn != 0) MutableText(TrackField::Intro) = FormatDuration(r.leadIn, 1, 0);
      if (r.bpm != 0) MutableText(TrackField::Tempo) = std::to_string(r.bpm);
      MutableText(TrackField::Title) = r.title;
      // A track held by a playlist is locked: Confirm never lets the dialog close, and Store does
      // not modify it.
      if (track_->playlistCount != 0) {
        locked_ = true;
        prompts_.Inform(kDataLockedTitle, kDataLockedText);
      }
    }
    MutableText(TrackField::Artist) = r.artist;
    MutableText(TrackField::Composer) = r.composer;
    MutableText(TrackField::Subtitle) = r.subtitle;
    MutableText(TrackField::Category) = r.category;
    notes = r.notes;
    folder = r.folder;
    fileName = r.fileName;
    year = r.year;
  }
  // Runs after the index is set, so that the disc time belongs to the proposed track.
  ApplyDiscTime();

  // The volume's artist and category fill only empty boxes. Its year is used only for a new track
  // with no year of its own.
  if (DVrec* v = library_.VolumeById(volume_)) {
    if (Text(TrackField::Artist).empty())
      MutableText(TrackField::Artist) = library_.Artists().TextOf(v->artist);
    if (Text(TrackField::Category).empty())
      MutableText(TrackField::Category) = library_.Categories().TextOf(v->category);
    if (!modify_ && year == 0) year = v->year;
  }
  if (year > 0) MutableText(TrackField::Year) = std::to_string(year);
  // Joined with '/'. Record splits the path again at the last '/'.
  MutableText(TrackField::FileName) = folder.empty() ? fileName : folder + "/" + fileName;
  proposedFolder_ = folder;
  MutableText(TrackField::NotesLine) = notes;
  MutableText(TrackField::NotesMemo) = UnescapeNotes(notes);
  // Sets failing_ and the cancel caption for the first showing.
  Validate();
}

// The playing time of the disc track the index names, while the volume is the disc in the drive.
void TrackForm::ApplyDiscTime() {
  const DVrec* v = library_.VolumeById(volume_);
  // Applies only when the volume has a media id and the disc in the drive matches both its media
  // id and its disc id.
  if (v == nullptr || v->mediaId == 0 || disc_ == nullptr) return;
  if (disc_->mediaId != v->mediaId || disc_->discId != v->discId) return;
  // A time the user entered or the record supplied stays. Once the disc has set the time, later
  // index changes overwrite it.
  if (!Text(TrackField::Time).empty() && !discTimeApplied_) return;
  const int k = static_cast<int>(LeadingTrackNumber(Text(TrackField::Index)));
  const int n = disc_->TrackCount();
  // An index past the disc's last track empties the time. With 10 tracks on the disc, "12A" reads
  // as track 12 and gives "".
  MutableText(TrackField::Time) = k <= n ? FormatDuration(disc_->TrackSeconds(k), 0, 0) : "";
  // Entering the disc's last track turns continuing off, so the loop ends after this track.
  if (k == n) continue_ = false;  // the disc's last track is being entered
  discTimeApplied_ = true;
}

// --- Editing ---

void TrackForm::Changed() {
  changePending_ = true;
  // Tick measures the settle delay from this time.
  lastChangeMs_ = clock_.NowMs();
}

TrackForm::Edited TrackForm::Edit(TrackField field, std::string_view text, size_t caret) {
  Edited out{std::string(text), caret};
  switch (field) {
    case TrackField::Year:
    case TrackField::Tempo: {
      const size_t max = field == TrackField::Year ? kYearChars : kTempoChars;
      BoxText digits = DigitsOnly(text, caret);
      digits.text.resize(std::min(digits.text.size(), max));
      // For example, "1234" typed in the tempo box becomes "123". The caret is clamped to the
      // shortened text.
      out = {digits.text, std::min(digits.caret, digits.text.size())};
      break;
    }
    case TrackField::Time:
    case TrackField::Intro: {
      const bool intro = field == TrackField::Intro;
      // The length limit counts code points and is applied before CutToTime, so an overlong paste
      // is trimmed first.
      const std::string_view limited =
          text::TruncateCodePoints(text, intro ? kIntroTimeChars : kPlayingTimeChars);
      out.text = CutToTime(limited, intro ? kIntroTimeBase : kPlayingTimeBase);
      out.caret = std::min(caret, out.text.size());
      break;
    }
    case TrackField::NotesLine:
    case TrackField::NotesMemo:
      // Records which notes box leads, so SyncNotes copies it into the other.
      notesEdited_ = field;
      break;
    default:
      break;
  }
  // The stored text is the one after the box's rule, and the caller gets the same text back.
  MutableText(field) = out.text;
  Changed();
  return out;
}

void TrackForm::Focus(std::optional<TrackField> field) {
  // Re-focusing the same box applies no leaving rule and does not restart the settle delay.
  if (focused_ == field) return;
  if (focused_) {
    std::string& text = MutableText(*focused_);
    switch (*focused_) {
      case TrackField::Time:
        text = TimeOnLeave(text, kPlayingTimeBase);
        break;
      case TrackField::Intro:
        text = TimeOnLeave(text, kIntroTimeBase);
        break;
      case TrackField::Index:
        text = CutTrackIndex(text);
        // CutTrackIndex drops foreign characters silently. Characters dropped afterwards beep once
        // each.
        for (size_t n = CutTrackIndexOnLeave(text); n > 0; --n)
          beeper_.Beep(BeepKind::Exclamation);
        break;
      default:
        // Boxes without a pool pass through MatchSpelling unchanged.
        MatchSpelling(*focused_);
        break;
    }
  }
  focused_ = field;
  // Also runs when the focus leaves every box, so validation follows a leaving rule.
  Changed();
}

// A text equal to a pool entry apart from letter case takes the entry's spelling.
void TrackForm::MatchSpelling(TrackField field) {
  StringList* pool = PoolOf(field);
  if (pool == nullptr) return;
  if (auto spelling = ComboCompletion(pool).MatchPoolSpelling(Text(field)))
    MutableText(field) = std::move(*spelling);
}

bool TrackForm::StepKey(TrackField field, char32_t key) {
  std::optional<std::string> stepped;
  switch (field) {
    // Each box has its own key handler. The other boxes return false, and the key is left for
    // ordinary typing.
    case TrackField::Index: stepped = TrackIndexKey(Text(field), key); break;
    case TrackField::Year: stepped = YearKeys(currentYear_).Apply(Text(field), key); break;
    case TrackField::Tempo: stepped = NumberBoxKey(Text(field), key, kMaxTempo); break;
    default: break;
  }
  if (!stepped) return false;
  MutableText(field) = std::move(*stepped);
  Changed();
  return true;
}

void TrackForm::StepArrow(TrackField field, int delta) {
  // Boxes other than index and year get no change and no Changed call.
  if (delta == 0) return;
  if (field == TrackField::Index) {
    MutableText(field) = StepTrackIndex(Text(field), delta);
  } else if (field == TrackField::Year) {
    const int year = YearKeys(currentYear_).Step(static_cast<int>(YearOfText(Text(field))), delta);
    // A step that ends at 0 or below empties the year box.
    MutableText(field) = year > 0 ? std::to_string(year) : std::string();
  } else {
    return;
  }
  Changed();
}

void TrackForm::TapTempo() {
  // The first tap, or a tap after a long gap, shows "0".
  MutableText(TrackField::Tempo) = std::to_string(tempo_.Tap(clock_.NowMs()));
  Changed();
}

void TrackForm::ToggleNameOrder(TrackField field) {
  if (!IsNameBox(field)) return;
  MutableText(field) = sonarium::ToggleNameOrder(Text(field));
  // Only the one-line notes box takes part in notes syncing.
  if (field == TrackField::NotesLine) notesEdited_ = field;
  Changed();
}

void TrackForm::ChooseFile(std::string_view path) {
  MutableText(TrackField::FileName) = std::string(path);
  Changed();
}

// --- Validation ---

bool TrackForm::Tick() {
  // The unsigned subtraction stays correct across a clock wrap. The delay must strictly exceed
  // kSettleMs.
  if (!changePending_ || clock_.NowMs() - lastChangeMs_ <= kSettleMs) return false;
  Validate();
  return true;
}

void TrackForm::SyncNotes() {
  // The box edited last overwrites the other. The marker is then cleared, so a later sync copies
  // nothing.
  if (notesEdited_ == TrackField::NotesLine)
    MutableText(TrackField::NotesMemo) = UnescapeNotes(Text(TrackField::NotesLine));
  else if (notesEdited_ == TrackField::NotesMemo)
    MutableText(TrackField::NotesLine) = EscapeNotes(Text(TrackField::NotesMemo));
  notesEdited_.reset();
}

void TrackForm::Validate() {
  changePending_ = false;
  for (TrackField field : {TrackField::Title, TrackField::Subtitle, TrackField::Artist,
                           TrackField::Composer, TrackField::Category, TrackField::FileName}) {
    std::string& text = MutableText(field);
    // Trims only when the text starts with a blank, so most texts are not copied.
    if (!text.empty() && ascii::IsBlank(text.front())) text = TrimLeadingBlanks(text);
  }
  failing_.reset();
  // Checked in this order, so an empty Title is reported before Artist or Category.
  for (TrackField field : {TrackField::Title, TrackField::Artist, TrackField::Category}) {
    if (Text(field).empty()) {
      failing_ = field;
      break;
    }
  }
  MutableText(TrackField::Index) = CutTrackIndex(Text(TrackField::Index));
  // Cancelling a new track whose title is still empty is how the user ends a volume.
  cancelCaption_ = !modify_ && failing_ == TrackField::Title ? "Done" : "Cancel";
  // While the index box has the focus, the disc time follows each index change.
  if (focused_ == TrackField::Index) ApplyDiscTime();
  // Runs last, so both notes boxes agree once validation ends.
  SyncNotes();
}

// --- Confirming ---

std::optional<TrackField> TrackForm::Confirm() {
  // The focused box has not been left, so its spelling is matched here.
  if (focused_) MatchSpelling(*focused_);
  Validate();
  // A locked track never passes. No message is shown here, because Fill already told the user.
  if (locked_) return focused_.value_or(TrackField::Title);
  if (!failing_) return std::nullopt;
  std::string message;
  switch (*failing_) {
    case TrackField::Title:
    case TrackField::Artist:
    case TrackField::Category: {
      message = std::string(kFieldRequired);
      // Fills in the field name, as in "The Title field requires data (cannot be blank).".
      message.replace(message.find("%s"), 2, FieldName(LabelOf(*failing_)));
      break;
    }
    default:
      message = std::string(kInvalidData);
      break;
  }
  prompts_.Warn(kProblemTitle, message);
  return failing_;
}

sTrackRec TrackForm::Record() const {
  sTrackRec r;
  r.volumeId = volume_;
  r.index = ParseTrackIndex(Text(TrackField::Index));
  // A negative parse result is stored as 0.
  r.year = static_cast<uint32_t>(std::max(ParseNumber(Text(TrackField::Year)), 0));
  r.time = StoredTime(Text(TrackField::Time), kPlayingTimeBase);
  r.leadIn = StoredTime(Text(TrackField::Intro), kIntroTimeBase);
  r.bpm = static_cast<uint32_t>(std::max(ParseNumber(Text(TrackField::Tempo)), 0));
  r.artist = Text(TrackField::Artist);
  r.composer = Text(TrackField::Composer);
  r.title = Text(TrackField::Title);
  r.subtitle = Text(TrackField::Subtitle);
  r.category = Text(TrackField::Category);
  // Notes come from the memo box. Store calls SyncNotes first, so an edit in the one-line box is
  // carried into the memo.
  r.notes = EscapeNotes(Text(TrackField::NotesMemo));
  const std::string& file = Text(TrackField::FileName);
  // "music/a/b.wav" gives folder "music/a" and file "b.wav". Without a slash the folder stays
  // empty.
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) {
    r.fileName = file;
  } else {
    r.folder = file.substr(0, slash);
    r.fileName = file.substr(slash + 1);
  }
  return r;
}

TrackStored TrackForm::Store(bool legacy) {
  SyncNotes();
  const sTrackRec record = Record();
  TrackStored stored;
  if (modify_) {
    // Changed in place: the record keeps its identity, so nothing is lost when the library refuses
    // the new values, and the playlist's references stay good.
    if (locked_ || track_ == nullptr || !library_.ModifyTrack(track_, record)) return stored;
    stored.track = track_;
    // Runs only after the track itself was modified.
    ApplyToFollowing(record, stored);
  } else {
    // A new track never touches the tracks after it.
    stored.track = library_.AddTrack(record);
    if (stored.track == nullptr) return stored;
  }
  // The reminder appears only when a field the legacy file cannot keep holds a value.
  if (legacy && (record.leadIn != 0 || record.bpm != 0 || !record.fileName.empty() ||
                 !record.composer.empty()))
    prompts_.Inform(kReminderTitle, kLegacyReminder);
  return stored;
}

void TrackForm::ApplyToFollowing(const sTrackRec& record, TrackStored& stored) {
  auto ticked = [&](FollowingOption option) { return Option(option); };
  // With nothing ticked, the volume is neither selected nor scanned.
  if (std::none_of(options_.begin(), options_.end(), [](bool on) { return on; })) return;
  const uint32_t volume = track_->volumeId;

  // The targets are listed before any of them changes: a change can reorder the contents.
  library_.SelectVolume(volume);
  uint32_t position = 0;
  // Positions are 1-based. A position of 0 means the track was not found, and the target list
  // stays empty.
  for (uint32_t p = 1; p <= library_.ContentsCount() && position == 0; ++p)
    if (library_.ContentsAt(p) == track_) position = p;
  std::vector<DTrec*> targets;
  for (uint32_t p = position + 1; position != 0 && p <= library_.ContentsCount(); ++p)
    targets.push_back(library_.ContentsAt(p));

  for (DTrec* target : targets) {
    // Tracks held by a playlist are counted and left unchanged.
    if (target->playlistCount != 0) {
      ++stored.skippedLocked;
      continue;
    }
    sTrackRec values;
    library_.ReadTrack(target, values);
    if (ticked(FollowingOption::Artist)) values.artist = record.artist;
    if (ticked(FollowingOption::Composer)) values.composer = record.composer;
    if (ticked(FollowingOption::Category)) values.category = record.category;
    if (ticked(FollowingOption::Notes)) values.notes = record.notes;
    if (ticked(FollowingOption::Year)) values.year = record.year;
    // Only successful modifications are counted.
    if (library_.ModifyTrack(target, values)) ++stored.following;
  }

  const bool names = ticked(FollowingOption::Artist) || ticked(FollowingOption::Category);
  // The volume changes only when the edited track is first in the volume and artist, category or
  // year is ticked. Composer and notes alone leave it as it is.
  if (position == 1 && (names || ticked(FollowingOption::Year))) {
    DVrec* v = library_.VolumeById(volume);
    sVolumeRec values;
    library_.ReadVolume(v, values);
    // What the volume stores, not what it derives from its tracks, unless it takes a new value.
    values.category = library_.Categories().TextOf(v->category);
    values.year = v->year;
    if (ticked(FollowingOption::Year)) values.year = record.year;
    if (names) {
      values.artist = record.artist;
      values.category = record.category;
    }
    library_.ModifyVolume(volume, values);
    stored.volumeChanged = true;
  }
  // One message covers all skipped tracks.
  if (stored.skippedLocked != 0) prompts_.Inform(kDataLockedTitle, SkippedText(stored.skippedLocked));
}

// --- The main window's loop ---

TrackEntryResult RunTrackEntry(TrackForm& form, const TrackEntryRequest& request,
                               const std::function<bool()>& show) {
  TrackEntryResult result;
  DTrec* track = request.track;
  // The dialog is shown at least once.
  do {
    // After each store, the track just stored becomes the reference, so the next new track follows
    // it.
    form.SetMode(request.volume, track, request.modify);
    form.Fill(request.disc);
    if (!show()) break;
    // Asked only after confirmation. False ends the loop before anything is stored.
    if (request.canEditLibrary && !request.canEditLibrary()) break;
    const TrackStored stored = form.Store(request.legacy);
    // A locked track or a refusal by the library ends the loop.
    if (stored.track == nullptr) break;
    ++result.stored;
    result.lastTrack = track = stored.track;
    result.following += stored.following;
    result.skippedLocked += stored.skippedLocked;
    result.volumeChanged = result.volumeChanged || stored.volumeChanged;
  } while (form.Continue());
  return result;
}

}  // namespace sonarium
