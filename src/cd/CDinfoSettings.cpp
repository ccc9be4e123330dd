// CDinfo: the disc entry in the CD player settings file.
#include <algorithm>

#include "cd/CDinfo.h"
#include "cd/XmcdText.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

// The fallback track artist in the "artist / title" lines saved for a various-artists disc.
constexpr const char* kUnknownArtist = "Unknown Artist";

// A case-insensitive "EXT" prefix covers the EXTD_n and EXTTn_m piece keys, whose empty values
// delete the key.
bool StartsWithExt(std::string_view key) {
  return key.size() >= 3 && (key[0] == 'E' || key[0] == 'e') && (key[1] == 'X' || key[1] == 'x') &&
         (key[2] == 'T' || key[2] == 't');
}

// A value on one INI line: a line break inside it would start a line of its own, which could
// even be a section header of another disc.
std::string OneLineValue(std::string_view text) {
  std::string value(text);
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  return value;
}

}  // namespace

std::string CDinfo::DefaultSettingsFilePath() { return paths::ConfigDir() + "cdplayer.ini"; }

// An empty setting means the program's own file in UTF-8; any given path is treated as shared and
// written in the legacy code page.
void CDinfo::ConfigureSettingsFile(const std::string& configuredPath) {
  if (configuredPath.empty())
    SetSettingsFile({}, SettingsFileEncoding::Utf8);
  else
    SetSettingsFile(configuredPath, SettingsFileEncoding::Legacy);
}

void CDinfo::SetSettingsFile(std::string path, SettingsFileEncoding encoding) {
  ctx_->settingsFile.path = std::move(path);
  ctx_->settingsFile.encoding = encoding;
}

std::string CDinfo::SettingsFilePath() const {
  return ctx_->settingsFile.path.empty() ? DefaultSettingsFilePath() : ctx_->settingsFile.path;
}

const std::vector<std::string>& CDinfo::SectionLines() const {
  return ctx_->settingsFile.sectionLines;
}

// A read error is returned before anything changes, so sectionLines keeps its previous content.
// The section is found by the media id header.
std::optional<std::string> CDinfo::LoadSection(bool remove, std::vector<std::string>* fileLines) {
  SettingsFileState& file = ctx_->settingsFile;
  std::vector<std::string> lines;
  if (auto error = ReadIniFile(SettingsFilePath(), file.codePage, lines)) return error;
  const std::string header = IniSectionHeader(ctx_->disc.mediaId);
  file.sectionLines = FindIniSection(lines, header);
  // Every section of the disc goes, not just the first: a stale copy left in front would be
  // what other players read.
  if (remove) RemoveIniSections(lines, header);
  if (fileLines != nullptr) *fileLines = std::move(lines);
  return std::nullopt;
}

// The lines are cleared first, so without a media id, or after a read error that is only traced,
// the section is empty.
void CDinfo::ReloadSection() {
  ctx_->settingsFile.sectionLines.clear();
  if (ctx_->disc.mediaId == 0) return;
  if (auto error = LoadSection(false, nullptr)) SONARIUM_TRACE("ReloadSection: " + *error);
}

// An empty value deletes an EXT key. For other keys it keeps an existing value, or appends "KEY="
// when the key is absent. Writing "EXTD_3" empty after pieces 0..2 removes a leftover fourth
// piece.
void CDinfo::SetSectionValue(std::string_view key, std::string_view value) {
  std::vector<std::string>& lines = ctx_->settingsFile.sectionLines;
  const int index = FindIniKey(lines, key);
  if (value.empty()) {
    if (StartsWithExt(key)) {
      if (index >= 0) lines.erase(lines.begin() + index);
      return;
    }
    if (index >= 0) return;  // an empty value never overwrites a stored one
  }
  std::string line = std::string(key) + "=" + std::string(value);
  if (index >= 0)
    lines[static_cast<size_t>(index)] = std::move(line);
  else
    lines.push_back(std::move(line));
}

// Track keys are zero-based: track 1 is key "0". Strict needs artist, title and every track title;
// loose needs any single track title.
bool CDinfo::HasEntry(bool strict) const {
  const auto& lines = ctx_->settingsFile.sectionLines;
  const int count = ctx_->disc.trackCount;
  if (strict) {
    if (IniValue(lines, "ARTIST").empty() || IniValue(lines, "TITLE").empty()) return false;
    for (int i = 0; i < count; ++i)
      if (IniValue(lines, std::to_string(i)).empty()) return false;
    return true;
  }
  for (int i = 0; i < count; ++i)
    if (!IniValue(lines, std::to_string(i)).empty()) return true;
  return false;
}

// Values pass through the same setters as user edits, so they are trimmed and normalized the same
// way. A missing category becomes "Misc", and the genre falls back to the category. Notes are
// stored as read, without trimming.
void CDinfo::LoadEntry() {
  const auto& lines = ctx_->settingsFile.sectionLines;
  if (lines.empty()) return;
  ResetEntry();
  // After the reset, which clears it: a later save must know the entry came from the file.
  ctx_->entry.fromSettingsFile = true;
  DiscEntry& e = ctx_->entry.value;
  SetArtist(IniValue(lines, "ARTIST"));
  SetTitle(IniValue(lines, "TITLE"));
  SetGenre(IniValue(lines, "GENRE"));
  SetYear(IniValue(lines, "YEAR"));
  SetExtendedData(IniPiecedValue(lines, "EXTD"));
  const std::string category = IniValue(lines, "CATEGORY");
  SetCategory(category.empty() ? "Misc" : category);
  if (e.genre.empty()) SetGenre(e.category);
  // One track per audio track, as the reset made them.
  for (size_t i = 0; i < e.tracks.size(); ++i) {
    SetTrackTitle(static_cast<int>(i + 1), IniValue(lines, std::to_string(i)));
    e.tracks[i].extra = IniPiecedValue(lines, "EXTT" + std::to_string(i));
  }
  InferTrackArtists();
}

// Writes only when the entry came from the file, when forced, or when the file has no track titles
// for the disc. There must be a media id and a complete entry, and IsComplete may clear
// savePending. A failed read or write sets savePending again so a later save retries.
std::optional<std::string> CDinfo::SaveEntry(bool force) {
  EntryState& s = ctx_->entry;
  const DiscEntry& e = s.value;
  SettingsFileState& file = ctx_->settingsFile;
  const DriveDisc& disc = ctx_->disc;
  if (!(s.fromSettingsFile || force || !HasEntry(false)) || disc.mediaId == 0 || !IsComplete())
    return std::nullopt;
  s.savePending = false;
  std::vector<std::string> fileLines;
  if (auto error = LoadSection(true, &fileLines)) {
    s.savePending = true;
    return "The CD player settings file was not saved. " + *error;
  }
  // sectionLines still holds the disc's old section, so these calls update its keys. Empty year,
  // genre and category are skipped and keep whatever the file had.
  SetSectionValue("NUMTRACKS", std::to_string(disc.trackCount));
  SetSectionValue("ARTIST", OneLineValue(e.artist));
  SetSectionValue("TITLE", OneLineValue(e.title));
  if (!e.year.empty()) SetSectionValue("YEAR", OneLineValue(e.year));
  if (!e.genre.empty()) SetSectionValue("GENRE", OneLineValue(e.genre));
  if (!e.category.empty()) SetSectionValue("CATEGORY", OneLineValue(e.category));
  const bool various = IsVariousArtists();
  // On a various-artists disc each title is stored as "artist / title", and an empty title becomes
  // "Track N"; track 2 gives "... / Track 2".
  for (int n = 1; n <= disc.trackCount; ++n) {
    std::string value = TrackTitle(n);
    if (various)
      value = TrackArtist(n, kUnknownArtist) + " / " +
              (value.empty() ? "Track " + std::to_string(n) : value);
    SetSectionValue(std::to_string(n - 1), OneLineValue(value));
  }
  // After the pieces, an empty piece at the next index erases one left over from a longer earlier
  // save.
  if (!e.extendedData.empty()) {
    const std::vector<std::string> pieces = XmcdPieces(e.extendedData);
    for (size_t j = 0; j < pieces.size(); ++j)
      SetSectionValue("EXTD_" + std::to_string(j), pieces[j]);
    SetSectionValue("EXTD_" + std::to_string(pieces.size()), "");
  }
  for (int i = 0; i < disc.trackCount; ++i) {
    const std::string extra = TrackExtra(i + 1);
    const std::string prefix = "EXTT" + std::to_string(i) + "_";
    // An artist that an earlier save kept in the track's notes is taken out again; a missing
    // first piece holds no artist.
    bool artistStored = false;
    // The artist is compared case-insensitively with the first stored piece. When they match, that
    // piece came from an earlier save, so no notes are written and piece 0 is erased.
    if (various) {
      const std::string stored = UnescapeXmcd(IniValue(file.sectionLines, prefix + "0"));
      const std::string artist = TrackArtist(i + 1);
      artistStored = !stored.empty() &&
                     (stored == artist || text::UpperLocale(stored) == text::UpperLocale(artist));
    }
    if (extra.empty() && !artistStored) continue;
    std::vector<std::string> pieces;
    if (!artistStored) pieces = XmcdPieces(extra);
    for (size_t j = 0; j < pieces.size(); ++j)
      SetSectionValue(prefix + std::to_string(j), pieces[j]);
    SetSectionValue(prefix + std::to_string(pieces.size()), "");
  }
  // All old sections were removed by LoadSection, so the disc's section goes at the end of the
  // file after one blank line.
  fileLines.emplace_back();
  fileLines.push_back(IniSectionHeader(disc.mediaId));
  fileLines.insert(fileLines.end(), file.sectionLines.begin(), file.sectionLines.end());
  if (auto error = WriteIniFile(SettingsFilePath(), fileLines, file.encoding, file.codePage)) {
    s.savePending = true;
    return "The CD player settings file was not saved. " + *error;
  }
  return std::nullopt;
}

}  // namespace sonarium
