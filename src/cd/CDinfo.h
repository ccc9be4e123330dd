#pragma once
// CDinfo: what the program knows about the disc in the drive. It identifies the disc (media id,
// CDDB disc id, offsets and lengths), holds the disc entry (a DiscEntry: category, artist, title,
// genre, year, notes and per-track title, artist and notes) with the rules for reading a server's
// entry and deciding on a submission, and keeps the entry in step with the CD player settings
// file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CDDBcontext.h"

namespace sonarium {

class CDdevice;
class ConversationLog;

struct CDinfoOptions {
  std::string clientName = "Sonarium";
  std::string clientVersion;
  std::string commentText;      // follows the version in "# Submitted via:"
  std::string noteText;         // sent with submissions
  std::string newEntryAddress;  // submitting with this e-mail forces revision 0
  text::CodePage codePage;      // of settings files and answers in a legacy encoding
};

// What CDinfo::ValidateEntry lets an entry lack; by default nothing.
struct EntryLeniency {
  bool allowMissingDiscTexts = false;  // the disc's title or artist
  bool allowMissingTrackTitles = false;
};

class CDinfo {
 public:
  explicit CDinfo(CDdevice& device, CDinfoOptions options = {});
  ~CDinfo();
  CDinfo(const CDinfo&) = delete;
  CDinfo& operator=(const CDinfo&) = delete;

  // Where the conversation log lines go; none drops them.
  void SetConversationLog(ConversationLog* log);

  // --- Disc identification ---
  // Reads the disc in the drive and recomputes its numbers; a new disc id clears the query
  // results and the entry. Returns the disc id.
  uint32_t ReadDisc();
  // Forgets the disc.
  void ResetMedia();
  uint32_t MediaId() const;
  uint32_t DiscId() const;
  int TrackCount() const;
  uint32_t PlayingSeconds() const;
  uint32_t DiscSeconds() const;
  // Audio track n (1..count); 0 outside.
  uint32_t TrackSeconds(int n) const;
  uint32_t FrameOffset(int n) const;
  // "cddb query ID COUNT OFFSET... SECONDS", blank-separated; empty for disc id 0.
  std::string QueryCommand() const;

  // --- What the server conversation gives the entry ---
  // Trimmed, without control characters (as the category, and the options given at construction).
  void SetEmail(std::string_view email);
  const std::string& Email() const;
  void SetProtocolLevel(int level);
  int ProtocolLevel() const;
  const std::string& SubmittedVia() const;
  const std::string& NoteText() const;
  // The matches of a query: lines "category discid disc title" and their display titles.
  void SetMatches(std::vector<std::string> lines, std::vector<std::string> titles);
  const std::vector<std::string>& MatchLines() const;
  const std::vector<std::string>& MatchTitles() const;
  int SelectedMatch() const;
  void ClearQueryResults();
  // A query starts: the entry's disc id becomes the computed one.
  void BeginQuery();

  // --- The disc entry ---
  void ResetEntry();
  // The whole entry; the accessors below read the same fields.
  const DiscEntry& Entry() const;
  const std::string& Category() const;
  const std::string& Artist() const;
  const std::string& Title() const;
  const std::string& Genre() const;
  const std::string& Year() const;
  const std::string& ExtendedData() const;
  int Revision() const;        // the revision of the next submission
  int ServerRevision() const;  // of the entry read; -1 when none was read
  const std::string& EntryDiscId() const;
  const std::string& TrackTitle(int n) const;
  const std::string& TrackExtra(int n) const;
  // The track's artist; when it has none and fallback is not empty, the disc artist, else
  // fallback.
  std::string TrackArtist(int n, std::string_view fallback = {}) const;

  void SetCategory(std::string_view text);
  void SetArtist(std::string_view text);
  void SetTitle(std::string_view text);
  void SetGenre(std::string_view text);
  void SetYear(std::string_view text);
  void SetExtendedData(std::string_view text);
  void SetTrackTitle(int n, std::string_view text);
  void SetTrackArtist(int n, std::string_view text);
  void SetTrackExtra(int n, std::string_view text);

  // Chooses match 'index' (none when out of range); returns the entry's disc id text.
  std::string SelectMatch(int index);
  // Fills the entry from a read answer's lines, the status line first.
  void ParseEntry(const std::vector<std::string>& lines);
  // The entry just read is the server's: the baseline that later changes are measured against.
  void MarkServerEntry();
  // The submission is UTF-8 text; the server client encodes it for the server before sending.
  void BuildSubmission();
  const std::string& SubmissionText() const;
  const std::string& SubmissionHeader() const;
  bool ValidateEntry(EntryLeniency leniency = {});
  // The disc id when the entry may be submitted, else 0.
  uint32_t CheckSubmittable();
  // Nothing when a submission is allowed, else why not.
  std::optional<std::string> WhyNotSubmittable();
  const std::string& Reason() const;
  bool IsComplete();
  void MarkSaved();
  bool IsModified() const;
  bool IsVariousArtists() const;
  bool LooksTransposed() const;
  void SwapArtistsAndTitles();
  void SetListArtists(bool listArtists);
  bool Transposed() const;
  const std::string& SeparatorUsed() const;
  bool FromSettingsFile() const;

  // --- The CD player settings file ---
  // $XDG_CONFIG_HOME/sonarium/cdplayer.ini
  static std::string DefaultSettingsFilePath();
  // The user's setting: empty for the program's own file (UTF-8), else a file shared with a
  // Windows installation (its legacy code page).
  void ConfigureSettingsFile(const std::string& configuredPath);
  void SetSettingsFile(std::string path, SettingsFileEncoding encoding);
  std::string SettingsFilePath() const;
  // Reads the file and takes the disc's section lines from it; with remove, the lines returned
  // in fileLines no longer hold any section of the disc.
  std::optional<std::string> LoadSection(bool remove, std::vector<std::string>* fileLines);
  void ReloadSection();
  void SetSectionValue(std::string_view key, std::string_view value);
  const std::vector<std::string>& SectionLines() const;
  bool HasEntry(bool strict) const;
  void LoadEntry();
  // Writes the entry into the file when due; reports a failure to read or write it.
  std::optional<std::string> SaveEntry(bool force);

 private:
  void ClearEntry();
  void InferTrackArtists();
  void WriteLog(std::string_view text);

  CDdevice& device_;
  std::unique_ptr<CDDBcontext> ctx_;
};

}  // namespace sonarium
