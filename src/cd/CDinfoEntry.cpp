// CDinfo: the disc entry, read from a server's xmcd answer and built into a submission.
#include <algorithm>
#include <climits>

#include "cd/CDinfo.h"
#include "cd/CddbRequest.h"
#include "cd/XmcdText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

constexpr const char* kReasonReset = "Insufficient data available for a valid submit";
constexpr const char* kReasonNoCategory = "No category selected";
constexpr const char* kReasonNoTrackTitle = "Missing track title";
constexpr const char* kReasonNoTrackArtist = "Missing track artist";
constexpr const char* kReasonNoTitle = "Missing CD title";
constexpr const char* kReasonNoArtist = "Missing CD artist";
constexpr const char* kReasonNoDisc = "Audio CD not detected";
constexpr const char* kReasonUnchanged = "No changed data to submit";
constexpr const char* kUnknownArtist = "Unknown Artist";

const std::string kEmpty;

bool IsBlank(std::string_view text) { return TrimText(text).empty(); }

std::string SlashToDash(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '/', '-');
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a == b || text::UpperLocale(a) == text::UpperLocale(b);
}

// A blank not preceded by '.' or ',': a gap between two words.
int WordGaps(std::string_view text) {
  int gaps = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ' ' && (i == 0 || (text[i - 1] != '.' && text[i - 1] != ','))) ++gaps;
  return gaps;
}

bool IsShortOneLiner(std::string_view text) {
  const size_t length = text::CodePointCount(text);
  return length >= 1 && length <= 99 && text.find_first_of("\r\n") == std::string_view::npos;
}

int ClampRevision(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX - 1));
}

}  // namespace

void CDinfo::ResetEntry() {
  CDDBcontext& c = *ctx_;
  c.submittable = c.fromSettingsFile = c.savePending = c.artistsFromExtras = false;
  c.separatorUsed.clear();
  c.genre.clear();
  c.year.clear();
  c.reason = kReasonReset;
  c.extendedData.clear();
  c.category.clear();
  c.artist.clear();
  c.title.clear();
  c.modified = true;
  const size_t count = static_cast<size_t>(c.trackCount);
  c.trackTitles.assign(count, {});
  c.trackArtists.assign(count, {});
  c.trackExtras.assign(count, {});
}

void CDinfo::ClearEntry() {
  ResetEntry();
  CDDBcontext& c = *ctx_;
  c.discIdText = "0";
  c.serverRevision = -1;
  c.newRevision = 0;
  c.submissionText.clear();
  c.submissionHeader.clear();
  c.submissionCategory.clear();
  c.baselineText.clear();
  c.baselineHeader.clear();
  c.serverCategory.clear();
  c.categoryWarning.clear();
  c.extrasLookLikeArtists = c.changedAgainstServer = c.transposed = false;
}

const std::string& CDinfo::Category() const { return ctx_->category; }
const std::string& CDinfo::Artist() const { return ctx_->artist; }
const std::string& CDinfo::Title() const { return ctx_->title; }
const std::string& CDinfo::Genre() const { return ctx_->genre; }
const std::string& CDinfo::Year() const { return ctx_->year; }
const std::string& CDinfo::ExtendedData() const { return ctx_->extendedData; }
int CDinfo::Revision() const { return ctx_->newRevision; }
int CDinfo::ServerRevision() const { return ctx_->serverRevision; }
const std::string& CDinfo::EntryDiscId() const { return ctx_->discIdText; }
const std::string& CDinfo::Reason() const { return ctx_->reason; }
bool CDinfo::IsModified() const { return ctx_->modified; }
bool CDinfo::Transposed() const { return ctx_->transposed; }
const std::string& CDinfo::SeparatorUsed() const { return ctx_->separatorUsed; }
bool CDinfo::FromSettingsFile() const { return ctx_->fromSettingsFile; }
const std::string& CDinfo::SubmissionText() const { return ctx_->submissionText; }
const std::string& CDinfo::SubmissionHeader() const { return ctx_->submissionHeader; }

const std::string& CDinfo::TrackTitle(int n) const {
  const auto& list = ctx_->trackTitles;
  return n >= 1 && static_cast<size_t>(n) <= list.size() ? list[static_cast<size_t>(n - 1)]
                                                         : kEmpty;
}

const std::string& CDinfo::TrackExtra(int n) const {
  const auto& list = ctx_->trackExtras;
  return n >= 1 && static_cast<size_t>(n) <= list.size() ? list[static_cast<size_t>(n - 1)]
                                                         : kEmpty;
}

std::string CDinfo::TrackArtist(int n, std::string_view fallback) const {
  const auto& list = ctx_->trackArtists;
  std::string artist =
      n >= 1 && static_cast<size_t>(n) <= list.size() ? list[static_cast<size_t>(n - 1)] : "";
  if (artist.empty() && !fallback.empty())
    return ctx_->artist.empty() ? std::string(fallback) : ctx_->artist;
  return artist;
}

void CDinfo::SetCategory(std::string_view text) {
  // The category names the submission's "Category:" header.
  ctx_->category = TrimText(RemoveControlCharacters(text));
  ctx_->modified = true;
}

void CDinfo::SetArtist(std::string_view text) {
  CDDBcontext& c = *ctx_;
  const bool wasVarious = IsVariousArtists();
  c.artist = TrimText(SlashToDash(text));
  c.modified = true;
  const bool anyTitle = std::any_of(c.trackTitles.begin(), c.trackTitles.end(),
                                    [](const std::string& t) { return !t.empty(); });
  if (!wasVarious && anyTitle) std::fill(c.trackArtists.begin(), c.trackArtists.end(), c.artist);
}

void CDinfo::SetTitle(std::string_view text) {
  ctx_->title = TrimText(SlashToDash(text));
  ctx_->modified = true;
}

void CDinfo::SetGenre(std::string_view text) {
  ctx_->genre = TrimText(text);
  ctx_->modified = true;
}

void CDinfo::SetYear(std::string_view text) {
  const int64_t year = LeadingNumber(TrimText(text));
  ctx_->year = year >= 1 && year <= 2999 ? std::to_string(year) : std::string();
  ctx_->modified = true;
}

void CDinfo::SetExtendedData(std::string_view text) {
  ctx_->extendedData = TrimText(text);
  ctx_->modified = true;
}

namespace {

void SetListItem(std::vector<std::string>& list, int n, std::string_view text, bool& modified) {
  if (n < 1 || static_cast<size_t>(n) > list.size()) return;
  list[static_cast<size_t>(n - 1)] = TrimText(text);
  modified = true;
}

}  // namespace

void CDinfo::SetTrackTitle(int n, std::string_view text) {
  SetListItem(ctx_->trackTitles, n, text, ctx_->modified);
}
void CDinfo::SetTrackArtist(int n, std::string_view text) {
  SetListItem(ctx_->trackArtists, n, text, ctx_->modified);
}
void CDinfo::SetTrackExtra(int n, std::string_view text) {
  SetListItem(ctx_->trackExtras, n, text, ctx_->modified);
}

std::string CDinfo::SelectMatch(int index) {
  CDDBcontext& c = *ctx_;
  c.selectedMatch = index;
  ResetEntry();
  if (index < 0 || static_cast<size_t>(index) >= c.matchLines.size()) {
    c.discIdText = "0";
    c.newRevision = 0;
    return c.discIdText;
  }
  const std::string& line = c.matchLines[static_cast<size_t>(index)];
  const std::string category = RemoveControlCharacters(GetWord(line, 1));
  if (text::CodePointCount(category) > 1) {
    const std::string_view first = text::TruncateCodePoints(category, 1);
    const std::string_view rest = std::string_view(category).substr(first.size());
    c.category = text::UpperLocale(first) + std::string(text::TruncateCodePoints(rest, 80));
  }
  c.discIdText = RemoveControlCharacters(GetWord(line, 2));
  const std::string discTitle = GetWord(line, 3, true);
  // Artist and title are parted by " / "; a bare "/" only when there is none, so that
  // "AC/DC / Back in Black" keeps its artist whole.
  size_t slash = discTitle.find(" / ");
  size_t width = 3;
  if (slash == std::string::npos) {
    slash = discTitle.find('/');
    width = 1;
  }
  if (slash != std::string::npos && slash >= 1) {
    c.artist = TrimText(std::string_view(discTitle).substr(0, slash));
    c.title = std::string(text::TruncateCodePoints(
        TrimText(std::string_view(discTitle).substr(slash + width)), 1000));
  } else {
    c.artist = c.title = discTitle;
  }
  return c.discIdText;
}

void CDinfo::ParseEntry(const std::vector<std::string>& lines) {
  CDDBcontext& c = *ctx_;
  const size_t count = static_cast<size_t>(c.trackCount);
  c.trackTitles.resize(std::max(c.trackTitles.size(), count));
  c.trackArtists.resize(std::max(c.trackArtists.size(), count));
  c.trackExtras.resize(std::max(c.trackExtras.size(), count));
  c.serverRevision = 0;
  size_t i = 1;
  for (; i < lines.size() && !lines[i].empty() && lines[i][0] == '#'; ++i)
    if (text::UpperLocale(GetWord(lines[i], 2)) == "REVISION:")
      c.serverRevision = ClampRevision(LeadingNumber(GetWord(lines[i], 3)));
  // The first line after the comments is DISCID, which is not read.
  const size_t start = i < lines.size() ? i + 1 : lines.size();
  c.year = ReadXmcdField(lines, start, "DYEAR");
  c.genre = ReadXmcdField(lines, start, "DGENRE");
  c.extendedData = ReadXmcdField(lines, start, "EXTD");
  for (size_t t = 0; t < count; ++t) {
    const std::string number = std::to_string(t);
    std::string title = ReadXmcdField(lines, start, "TTITLE" + number);
    if (!title.empty()) c.trackTitles[t] = std::move(title);
    c.trackExtras[t] = ReadXmcdField(lines, start, "EXTT" + number);
  }
  InferTrackArtists();
}

void CDinfo::InferTrackArtists() {
  CDDBcontext& c = *ctx_;
  const size_t count = std::min({static_cast<size_t>(c.trackCount), c.trackTitles.size(),
                                 c.trackArtists.size(), c.trackExtras.size()});
  bool allSlash = true, allDash = true, allSemicolon = true, allParenthesis = true;
  bool shortExtras = true;
  for (size_t t = 0; t < count; ++t) {
    const std::string& title = c.trackTitles[t];
    allSlash = allSlash && title.find('/') != std::string::npos;
    allDash = allDash && title.find('-') != std::string::npos;
    allSemicolon = allSemicolon && title.find(';') != std::string::npos;
    const std::string trimmed = TrimText(title);
    allParenthesis = allParenthesis && title.find('(') != std::string::npos &&
                     !trimmed.empty() && trimmed.back() == ')';
    shortExtras = shortExtras && IsShortOneLiner(c.trackExtras[t]);
  }
  for (size_t t = 0; t < count; ++t) {
    if (allSlash) {
      SplitTrackTitle(t, '/');
    } else if (shortExtras) {
      c.trackArtists[t] = c.trackExtras[t];
      c.trackExtras[t].clear();
      c.extrasLookLikeArtists = c.artistsFromExtras = true;
    } else if (allDash) {
      SplitTrackTitle(t, '-');
    } else if (allParenthesis) {
      SplitTrackTitle(t, '(');
    } else if (allSemicolon) {
      SplitTrackTitle(t, ';');
    } else {
      c.trackArtists[t] = c.artist;
    }
  }
  c.transposed = LooksTransposed();
  if (c.transposed) SwapArtistsAndTitles();
}

void CDinfo::SplitTrackTitle(size_t track, char separator) {
  CDDBcontext& c = *ctx_;
  const std::string& title = c.trackTitles[track];
  const std::string spaced = std::string(" ") + separator + " ";
  // " c ", else " c", else the last c: the index of the separator character and the form found.
  std::string form = spaced;
  size_t at = title.find(form);
  if (at == std::string::npos) {
    form = spaced.substr(0, 2);
    at = title.find(form);
  }
  if (at != std::string::npos) {
    ++at;
  } else {
    form = std::string(1, separator);
    at = title.rfind(separator);
    if (at == std::string::npos) return;
  }
  const std::string left = TrimText(std::string_view(title).substr(0, at));
  // The whole of the right part: a title may run over several continuation lines.
  std::string right = TrimText(std::string_view(title).substr(at + 1));
  if (separator == '(') {
    const size_t close = right.rfind(')');
    if (close != std::string::npos && close >= 1) right = TrimText(right.substr(0, close));
  }
  if (separator == '/') {
    c.trackArtists[track] = left;
    c.trackTitles[track] = right;
  } else {
    c.trackArtists[track] = right;
    c.trackTitles[track] = left;
  }
  if (c.separatorUsed.empty() || c.separatorUsed.size() > form.size()) c.separatorUsed = form;
}

bool CDinfo::LooksTransposed() const {
  const CDDBcontext& c = *ctx_;
  if (c.separatorUsed.empty() || c.separatorUsed == " / ") return false;
  const size_t count = std::min({static_cast<size_t>(c.trackCount), c.trackTitles.size(),
                                 c.trackArtists.size()});
  if (count == 0) return false;
  int sameArtists = 0, sameTitles = 0, artistGaps = 0, titleGaps = 0;
  for (size_t t = 0; t < count; ++t) {
    if (t > 0 && SameIgnoringCase(c.trackArtists[t], c.trackArtists[0])) ++sameArtists;
    if (t > 0 && SameIgnoringCase(c.trackTitles[t], c.trackTitles[0])) ++sameTitles;
    artistGaps += WordGaps(c.trackArtists[t]);
    titleGaps += WordGaps(c.trackTitles[t]);
  }
  if (sameTitles != sameArtists) return sameTitles > sameArtists;
  return artistGaps > titleGaps;
}

void CDinfo::SwapArtistsAndTitles() {
  CDDBcontext& c = *ctx_;
  const size_t count = std::min(c.trackTitles.size(), c.trackArtists.size());
  for (size_t t = 0; t < count; ++t) std::swap(c.trackTitles[t], c.trackArtists[t]);
  c.modified = true;
}

void CDinfo::SetListArtists(bool listArtists) {
  CDDBcontext& c = *ctx_;
  const int count = static_cast<int>(c.trackExtras.size());
  if (!listArtists && c.artistsFromExtras &&
      std::all_of(c.trackExtras.begin(), c.trackExtras.end(),
                  [](const std::string& e) { return e.empty(); })) {
    c.artistsFromExtras = false;
    for (int n = 1; n <= count; ++n) {
      c.trackExtras[static_cast<size_t>(n - 1)] = TrackArtist(n);
      if (static_cast<size_t>(n) <= c.trackArtists.size())
        c.trackArtists[static_cast<size_t>(n - 1)].clear();
    }
  } else if (listArtists && !c.artistsFromExtras && c.extrasLookLikeArtists &&
             std::all_of(c.trackExtras.begin(), c.trackExtras.end(), [](const std::string& e) {
               return e.find_first_of("\r\n") == std::string::npos;
             })) {
    c.artistsFromExtras = true;
    for (int n = 1; n <= count && static_cast<size_t>(n) <= c.trackArtists.size(); ++n) {
      c.trackArtists[static_cast<size_t>(n - 1)] = c.trackExtras[static_cast<size_t>(n - 1)];
      c.trackExtras[static_cast<size_t>(n - 1)].clear();
    }
  }
}

bool CDinfo::IsVariousArtists() const {
  const CDDBcontext& c = *ctx_;
  return std::any_of(c.trackArtists.begin(), c.trackArtists.end(), [&](const std::string& a) {
    return !a.empty() && a != c.artist;
  });
}

void CDinfo::BuildSubmission() {
  CDDBcontext& c = *ctx_;
  const std::string discId = DiscIdText(c.discId);
  c.newRevision = c.serverRevision + 1;
  if (c.discIdText != discId || (!c.newEntryAddress.empty() && c.email == c.newEntryAddress))
    c.newRevision = 0;
  std::string text = "# xmcd\r\n# Track frame offsets:\r\n";
  for (uint32_t offset : c.frameOffsets) text += "# " + std::to_string(offset) + "\r\n";
  text += "#\r\n# Disc length: " + std::to_string(c.discSeconds) + " seconds\r\n# Revision: " +
          std::to_string(c.newRevision) + "\r\n# Submitted via: " + c.submittedVia + "\r\n";
  AppendXmcdField(text, "DISCID", discId);
  AppendXmcdField(text, "DTITLE", c.artist + " / " + c.title);
  if (c.protocolLevel >= 5) {
    AppendXmcdField(text, "DYEAR", c.year);
    AppendXmcdField(text, "DGENRE", c.genre);
  }
  const bool various = IsVariousArtists();
  for (int n = 1; n <= c.trackCount; ++n) {
    std::string title = TrackTitle(n);
    if (title.empty()) title = "Track " + std::to_string(n);
    if (various) title = TrackArtist(n, kUnknownArtist) + " / " + title;
    AppendXmcdField(text, "TTITLE" + std::to_string(n - 1), title);
  }
  AppendXmcdField(text, "EXTD", c.extendedData);
  for (int n = 1; n <= c.trackCount; ++n)
    AppendXmcdField(text, "EXTT" + std::to_string(n - 1), TrackExtra(n));
  text += "PLAYORDER=\r\n";
  c.submissionText = std::move(text);
  c.submissionCategory = c.category;
  // The header names the disc the body describes: a server files the entry under it.
  c.submissionHeader = "Category: " + AsciiLower(RemoveControlCharacters(c.category)) +
                       "\r\nDiscid: " + discId + "\r\n";
}

void CDinfo::MarkServerEntry() {
  CDDBcontext& c = *ctx_;
  BuildSubmission();
  c.baselineText = c.submissionText;
  c.baselineHeader = c.submissionHeader;
  c.serverCategory = c.submissionCategory;
  c.reason = kReasonUnchanged;
  c.categoryWarning =
      "Please submit any changes against this existing CD title using the original category (" +
      c.serverCategory + "), even if you believe a different category would have been better";
  c.changedAgainstServer = c.modified = false;
  c.submittable = c.savePending = true;
}

bool CDinfo::ValidateEntry(bool allowMissingDiscTexts, bool allowMissingTrackTitles) {
  CDDBcontext& c = *ctx_;
  const size_t count = static_cast<size_t>(c.trackCount);
  const bool discTextsOk = !IsBlank(c.title) && !IsBlank(c.artist);
  const bool acceptable = c.discId != 0 && c.trackCount != 0 && c.trackTitles.size() >= count &&
                          c.trackArtists.size() >= count &&
                          (allowMissingDiscTexts || discTextsOk);
  if (!acceptable) {
    c.reason = IsBlank(c.title) ? kReasonNoTitle
               : !IsBlank(c.artist) ? kReasonNoDisc
                                    : kReasonNoArtist;
    return false;
  }
  const bool various = IsVariousArtists();
  bool allTitles = true, allArtists = true;
  for (size_t t = 0; t < count; ++t) {
    allTitles = allTitles && !IsBlank(c.trackTitles[t]);
    allArtists = allArtists && (!various || !IsBlank(c.trackArtists[t]));
  }
  if (!allTitles)
    c.reason = kReasonNoTrackTitle;
  else if (!allArtists)
    c.reason = kReasonNoTrackArtist;
  return allArtists && (allowMissingTrackTitles || allTitles);
}

uint32_t CDinfo::CheckSubmittable() {
  CDDBcontext& c = *ctx_;
  if (c.modified) {
    const bool hasCategory = !IsBlank(c.category);
    if (!hasCategory) c.reason = kReasonNoCategory;
    const bool valid = ValidateEntry(false, false);
    c.savePending = true;
    c.submittable = hasCategory && valid;
    if (c.submittable) {
      BuildSubmission();
      c.changedAgainstServer =
          c.submissionText != c.baselineText || c.submissionHeader != c.baselineHeader;
      if (!c.changedAgainstServer) c.reason = kReasonUnchanged;
    }
    c.modified = false;
  }
  return c.submittable ? c.discId : 0;
}

std::optional<std::string> CDinfo::WhyNotSubmittable() {
  CDDBcontext& c = *ctx_;
  const bool allowed = CheckSubmittable() != 0 && !c.submittedVia.empty() &&
                       !c.noteText.empty() && c.changedAgainstServer && c.trackCount != 0 &&
                       !c.category.empty();
  if (!allowed) return c.reason;
  if (c.newRevision > 0 && c.submissionCategory != c.serverCategory) return c.categoryWarning;
  return std::nullopt;
}

bool CDinfo::IsComplete() {
  CDDBcontext& c = *ctx_;
  const bool complete = c.savePending && c.trackCount >= 1 && !c.artist.empty() && !c.title.empty();
  if (!complete) c.savePending = false;
  return complete;
}

void CDinfo::MarkSaved() {
  CheckSubmittable();
  ctx_->savePending = false;
}

}  // namespace sonarium
