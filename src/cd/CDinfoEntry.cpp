// CDinfo: the disc entry, read from a server's xmcd answer and built into a submission.
#include <algorithm>

#include "cd/CDinfo.h"
#include "cd/CddbRequest.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// s.reason holds one of these texts: the most recent reason ValidateEntry, CheckSubmittable or
// MarkServerEntry chose.
constexpr const char* kReasonReset = "Insufficient data available for a valid submit";
constexpr const char* kReasonNoCategory = "No category selected";
constexpr const char* kReasonNoTrackTitle = "Missing track title";
constexpr const char* kReasonNoTrackArtist = "Missing track artist";
constexpr const char* kReasonNoTitle = "Missing CD title";
constexpr const char* kReasonNoArtist = "Missing CD artist";
constexpr const char* kReasonNoDisc = "Audio CD not detected";
constexpr const char* kReasonUnchanged = "No changed data to submit";

// The accessors return references, so out-of-range track lookups need an empty string that lives
// for the whole program.
const std::string kEmpty;

// Every '/' becomes '-', so "AC/DC" becomes "AC-DC"; the disc artist and title then hold no slash.
std::string SlashToDash(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '/', '-');
  return out;
}

}  // namespace


// Clears the entry's texts and makes one empty track per audio track. It keeps the disc id text,
// the read revision, the next revision, and the submission and baseline texts; ClearEntry forgets
// those too. Setting modified makes the next CheckSubmittable validate again.
void CDinfo::ResetEntry() {
  EntryState& s = ctx_->entry;
  DiscEntry& e = s.value;
  s.submittable = s.fromSettingsFile = s.savePending = s.artistsFromExtras = false;
  s.separatorUsed.clear();
  e.genre.clear();
  e.year.clear();
  s.reason = kReasonReset;
  e.extendedData.clear();
  e.category.clear();
  e.artist.clear();
  e.title.clear();
  s.modified = true;
  e.tracks.assign(static_cast<size_t>(ctx_->disc.trackCount), {});
}

// A revision of -1 means no server entry was read, so BuildSubmission's -1 + 1 makes the next
// submission revision 0.
void CDinfo::ClearEntry() {
  ResetEntry();
  EntryState& s = ctx_->entry;
  s.value.discIdText = "0";
  s.value.revision = -1;
  s.newRevision = 0;
  s.submissionText.clear();
  s.submissionHeader.clear();
  s.submissionCategory.clear();
  s.baselineText.clear();
  s.baselineHeader.clear();
  s.serverCategory.clear();
  s.categoryWarning.clear();
  s.extrasLookLikeArtists = s.changedAgainstServer = s.transposed = false;
}

const DiscEntry& CDinfo::Entry() const { return ctx_->entry.value; }
const std::string& CDinfo::Category() const { return ctx_->entry.value.category; }
const std::string& CDinfo::Artist() const { return ctx_->entry.value.artist; }
const std::string& CDinfo::Title() const { return ctx_->entry.value.title; }
const std::string& CDinfo::Genre() const { return ctx_->entry.value.genre; }
const std::string& CDinfo::Year() const { return ctx_->entry.value.year; }
const std::string& CDinfo::ExtendedData() const { return ctx_->entry.value.extendedData; }
int CDinfo::Revision() const { return ctx_->entry.newRevision; }
int CDinfo::ServerRevision() const { return ctx_->entry.value.revision; }
const std::string& CDinfo::EntryDiscId() const { return ctx_->entry.value.discIdText; }
const std::string& CDinfo::Reason() const { return ctx_->entry.reason; }
bool CDinfo::IsModified() const { return ctx_->entry.modified; }
bool CDinfo::Transposed() const { return ctx_->entry.transposed; }
const std::string& CDinfo::SeparatorUsed() const { return ctx_->entry.separatorUsed; }
bool CDinfo::FromSettingsFile() const { return ctx_->entry.fromSettingsFile; }
const std::string& CDinfo::SubmissionText() const { return ctx_->entry.submissionText; }
const std::string& CDinfo::SubmissionHeader() const { return ctx_->entry.submissionHeader; }

// The bound is the entry's track vector, which may be longer than the disc's track count after
// ParseEntry.
const std::string& CDinfo::TrackTitle(int n) const {
  const auto& tracks = ctx_->entry.value.tracks;
  if (n < 1 || static_cast<size_t>(n) > tracks.size()) return kEmpty;
  return tracks[static_cast<size_t>(n - 1)].title;
}

const std::string& CDinfo::TrackExtra(int n) const {
  const auto& tracks = ctx_->entry.value.tracks;
  if (n < 1 || static_cast<size_t>(n) > tracks.size()) return kEmpty;
  return tracks[static_cast<size_t>(n - 1)].extra;
}

std::string CDinfo::TrackArtist(int n, std::string_view fallback) const {
  return ctx_->entry.value.TrackArtist(n, fallback);
}

void CDinfo::SetCategory(std::string_view text) {
  // The category names the submission's "Category:" header.
  ctx_->entry.value.category = ascii::Trim(RemoveControlCharacters(text));
  ctx_->entry.modified = true;
}

// Various-artists status is taken before the artist changes. On a single-artist disc with at least
// one track title, every track's artist follows the new disc artist.
void CDinfo::SetArtist(std::string_view text) {
  DiscEntry& e = ctx_->entry.value;
  const bool wasVarious = e.IsVariousArtists();
  e.artist = ascii::Trim(SlashToDash(text));
  ctx_->entry.modified = true;
  const bool anyTitle = std::any_of(e.tracks.begin(), e.tracks.end(),
                                    [](const DiscTrack& t) { return !t.title.empty(); });
  if (!wasVarious && anyTitle)
    for (DiscTrack& track : e.tracks) track.artist = e.artist;
}

void CDinfo::SetTitle(std::string_view text) {
  ctx_->entry.value.title = ascii::Trim(SlashToDash(text));
  ctx_->entry.modified = true;
}

void CDinfo::SetGenre(std::string_view text) {
  ctx_->entry.value.genre = ascii::Trim(text);
  ctx_->entry.modified = true;
}

// A number outside 1..2999 leaves the year empty; "3000" and "0" both clear it.
void CDinfo::SetYear(std::string_view text) {
  const int64_t year = LeadingNumber(ascii::Trim(text));
  ctx_->entry.value.year = year >= 1 && year <= 2999 ? std::to_string(year) : std::string();
  ctx_->entry.modified = true;
}

void CDinfo::SetExtendedData(std::string_view text) {
  ctx_->entry.value.extendedData = ascii::Trim(text);
  ctx_->entry.modified = true;
}

namespace {

// One helper for the three track texts, selected by member pointer. An out-of-range track is
// ignored and does not mark the entry modified.
void SetTrackText(EntryState& entry, int n, std::string DiscTrack::*field, std::string_view text) {
  auto& tracks = entry.value.tracks;
  if (n < 1 || static_cast<size_t>(n) > tracks.size()) return;
  tracks[static_cast<size_t>(n - 1)].*field = ascii::Trim(text);
  entry.modified = true;
}

}  // namespace

void CDinfo::SetTrackTitle(int n, std::string_view text) {
  SetTrackText(ctx_->entry, n, &DiscTrack::title, text);
}
void CDinfo::SetTrackArtist(int n, std::string_view text) {
  SetTrackText(ctx_->entry, n, &DiscTrack::artist, text);
}
void CDinfo::SetTrackExtra(int n, std::string_view text) {
  SetTrackText(ctx_->entry, n, &DiscTrack::extra, text);
}

// The index is recorded even when out of range. An out-of-range index gives disc id "0" and
// revision 0, so the submission starts a new entry. ResetEntry keeps the previously read revision.
std::string CDinfo::SelectMatch(int index) {
  CddbConversation& server = ctx_->server;
  EntryState& s = ctx_->entry;
  DiscEntry& e = s.value;
  server.selectedMatch = index;
  ResetEntry();
  if (index < 0 || static_cast<size_t>(index) >= server.matchLines.size()) {
    e.discIdText = "0";
    s.newRevision = 0;
    return e.discIdText;
  }
  const std::string& line = server.matchLines[static_cast<size_t>(index)];
  const std::string category = RemoveControlCharacters(GetWord(line, 1));
  // The category is set only when it has more than one code point: "rock" becomes "Rock", capped
  // at 81 code points. A one-character category stays empty, as the reset left it.
  if (text::CodePointCount(category) > 1) {
    const std::string_view first = text::TruncateCodePoints(category, 1);
    const std::string_view rest = std::string_view(category).substr(first.size());
    e.category = text::UpperLocale(first) + std::string(text::TruncateCodePoints(rest, 80));
  }
  e.discIdText = RemoveControlCharacters(GetWord(line, 2));
  // Word 3 and everything after it make up the disc title, which is split into artist and title.
  SplitDiscTitle(GetWord(line, 3, true), e.artist, e.title);
  return e.discIdText;
}

// The track list only grows, so earlier titles past the count survive. A track's title is replaced
// only when the answer has a non-empty one. Its notes are always replaced, and track artists are
// inferred afresh.
void CDinfo::ParseEntry(const std::vector<std::string>& lines) {
  EntryState& s = ctx_->entry;
  DiscEntry& e = s.value;
  const size_t count = static_cast<size_t>(ctx_->disc.trackCount);
  e.tracks.resize(std::max(e.tracks.size(), count));
  // Disc id, artist and title come from the match line, which SelectMatch has read.
  DiscEntry read = DiscEntry::FromXmcd(lines, count, 1);
  e.revision = read.revision;
  e.year = std::move(read.year);
  e.genre = std::move(read.genre);
  e.extendedData = std::move(read.extendedData);
  for (size_t t = 0; t < count; ++t) {
    DiscTrack& track = read.tracks[t];
    if (!track.title.empty()) e.tracks[t].title = std::move(track.title);
    e.tracks[t].extra = std::move(track.extra);
  }
  InferTrackArtists();
}

// The flags from extras are only ever set here, never cleared. A transposed result marks the entry
// modified so the swap back counts as a change to submit.
void CDinfo::InferTrackArtists() {
  EntryState& s = ctx_->entry;
  const TrackArtistsFound found = s.value.FindTrackArtists(s.separatorUsed);
  if (found.fromExtras) s.extrasLookLikeArtists = s.artistsFromExtras = true;
  s.transposed = found.transposed;
  if (s.transposed) s.modified = true;  // the swap back is a change
}

bool CDinfo::LooksTransposed() const {
  return ctx_->entry.value.LooksTransposed(ctx_->entry.separatorUsed);
}

void CDinfo::SwapArtistsAndTitles() {
  ctx_->entry.value.SwapArtistsAndTitles();
  ctx_->entry.modified = true;
}

// Moves track artists between the artist field and the notes. Turning the list off moves them back
// only if they came from the notes and every note is now empty. Turning it on needs notes that
// looked like artists and contain no line break, so no multi-line note becomes an artist.
void CDinfo::SetListArtists(bool listArtists) {
  EntryState& s = ctx_->entry;
  auto& tracks = s.value.tracks;
  if (!listArtists && s.artistsFromExtras &&
      std::all_of(tracks.begin(), tracks.end(),
                  [](const DiscTrack& t) { return t.extra.empty(); })) {
    s.artistsFromExtras = false;
    for (DiscTrack& track : tracks) {
      track.extra = track.artist;
      track.artist.clear();
    }
  } else if (listArtists && !s.artistsFromExtras && s.extrasLookLikeArtists &&
             std::all_of(tracks.begin(), tracks.end(), [](const DiscTrack& t) {
               return t.extra.find_first_of("\r\n") == std::string::npos;
             })) {
    s.artistsFromExtras = true;
    for (DiscTrack& track : tracks) {
      track.artist = track.extra;
      track.extra.clear();
    }
  }
}

bool CDinfo::IsVariousArtists() const { return ctx_->entry.value.IsVariousArtists(); }

// The next revision is the read revision plus one: revision 3 gives 4, and none read (-1) gives 0.
// It drops to 0 when the entry's disc id is not the drive's, or when the e-mail is the configured
// new-entry address. Empty titles become "Track N", numbered from 1.
void CDinfo::BuildSubmission() {
  const DriveDisc& disc = ctx_->disc;
  const CddbConversation& server = ctx_->server;
  EntryState& s = ctx_->entry;
  const std::string discId = DiscIdText(disc.numbers.discId);
  s.newRevision = s.value.revision + 1;
  if (s.value.discIdText != discId ||
      (!server.newEntryAddress.empty() && server.email == server.newEntryAddress))
    s.newRevision = 0;
  // The entry as the server is to file it: under the disc in the drive, with the revision it
  // makes, and a title for every track.
  DiscEntry submitted = s.value;
  submitted.discIdText = discId;
  submitted.revision = s.newRevision;
  submitted.tracks.resize(static_cast<size_t>(disc.trackCount));
  for (size_t t = 0; t < submitted.tracks.size(); ++t)
    if (submitted.tracks[t].title.empty())
      submitted.tracks[t].title = "Track " + std::to_string(t + 1);
  s.submissionText = submitted.ToXmcd(disc.numbers, server.submittedVia, server.protocolLevel);
  s.submissionCategory = s.value.category;
  // The header names the disc the body describes: a server files the entry under it.
  s.submissionHeader = "Category: " + ascii::ToLower(RemoveControlCharacters(s.value.category)) +
                       "\r\nDiscid: " + discId + "\r\n";
}

// Builds the submission from the entry just read and keeps it as the baseline. CheckSubmittable
// later compares new submissions against it, so an unedited entry counts as unchanged.
void CDinfo::MarkServerEntry() {
  EntryState& s = ctx_->entry;
  BuildSubmission();
  s.baselineText = s.submissionText;
  s.baselineHeader = s.submissionHeader;
  s.serverCategory = s.submissionCategory;
  s.reason = kReasonUnchanged;
  // WhyNotSubmittable returns this only for a revision above 0 whose category differs from the
  // server's.
  s.categoryWarning =
      "Please submit any changes against this existing CD title using the original category (" +
      s.serverCategory + "), even if you believe a different category would have been better";
  s.changedAgainstServer = s.modified = false;
  s.submittable = s.savePending = true;
}

// The disc-level check fails without a disc id, a track count or enough track slots, and without
// title and artist unless that is allowed. Its reason is chosen this way: a blank title gives
// "Missing CD title", a present artist means the title was fine so the disc is missing, and
// otherwise the artist is missing.
bool CDinfo::ValidateEntry(EntryLeniency leniency) {
  const bool allowMissingDiscTexts = leniency.allowMissingDiscTexts;
  const bool allowMissingTrackTitles = leniency.allowMissingTrackTitles;
  const DriveDisc& disc = ctx_->disc;
  EntryState& s = ctx_->entry;
  const DiscEntry& e = s.value;
  const size_t count = static_cast<size_t>(disc.trackCount);
  const bool discTextsOk = !ascii::IsAllBlank(e.title) && !ascii::IsAllBlank(e.artist);
  const bool acceptable = disc.numbers.discId != 0 && disc.trackCount != 0 &&
                          e.tracks.size() >= count && (allowMissingDiscTexts || discTextsOk);
  if (!acceptable) {
    s.reason = ascii::IsAllBlank(e.title)     ? kReasonNoTitle
               : !ascii::IsAllBlank(e.artist) ? kReasonNoDisc
                                              : kReasonNoArtist;
    return false;
  }
  const bool various = e.IsVariousArtists();
  // Track artists are required only on a various-artists entry. The reason is set even when
  // leniency lets missing titles pass, but missing artists always fail.
  bool allTitles = true, allArtists = true;
  for (size_t t = 0; t < count; ++t) {
    allTitles = allTitles && !ascii::IsAllBlank(e.tracks[t].title);
    allArtists = allArtists && (!various || !ascii::IsAllBlank(e.tracks[t].artist));
  }
  if (!allTitles)
    s.reason = kReasonNoTrackTitle;
  else if (!allArtists)
    s.reason = kReasonNoTrackArtist;
  return allArtists && (allowMissingTrackTitles || allTitles);
}

// Revalidates only after a change and otherwise returns the cached result. A missing category's
// reason may be overwritten by ValidateEntry's. With no baseline, any built submission differs
// from the empty baseline and counts as changed.
uint32_t CDinfo::CheckSubmittable() {
  EntryState& s = ctx_->entry;
  if (s.modified) {
    const bool hasCategory = !ascii::IsAllBlank(s.value.category);
    if (!hasCategory) s.reason = kReasonNoCategory;
    const bool valid = ValidateEntry();
    s.savePending = true;
    s.submittable = hasCategory && valid;
    if (s.submittable) {
      BuildSubmission();
      s.changedAgainstServer =
          s.submissionText != s.baselineText || s.submissionHeader != s.baselineHeader;
      if (!s.changedAgainstServer) s.reason = kReasonUnchanged;
    }
    s.modified = false;
  }
  return s.submittable ? ctx_->disc.numbers.discId : 0;
}

// Beyond submittability, this needs submitted-via and note texts, a real change against the
// server, tracks and a category.
std::optional<std::string> CDinfo::WhyNotSubmittable() {
  const CddbConversation& server = ctx_->server;
  const EntryState& s = ctx_->entry;
  const bool allowed = CheckSubmittable() != 0 && !server.submittedVia.empty() &&
                       !server.noteText.empty() && s.changedAgainstServer &&
                       ctx_->disc.trackCount != 0 && !s.value.category.empty();
  if (!allowed) return s.reason;
  if (s.newRevision > 0 && s.submissionCategory != s.serverCategory) return s.categoryWarning;
  return std::nullopt;
}

// Has a side effect: an incomplete entry clears savePending, so SaveEntry will skip it until
// something sets savePending again.
bool CDinfo::IsComplete() {
  EntryState& s = ctx_->entry;
  const bool complete = s.savePending && ctx_->disc.trackCount >= 1 && !s.value.artist.empty() &&
                        !s.value.title.empty();
  if (!complete) s.savePending = false;
  return complete;
}

// CheckSubmittable runs first because it sets savePending when the entry was modified; clearing it
// afterwards leaves nothing pending.
void CDinfo::MarkSaved() {
  CheckSubmittable();
  ctx_->entry.savePending = false;
}

}  // namespace sonarium
