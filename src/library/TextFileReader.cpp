// Importing a sectioned text file: a first pass holds every section but the track sections and
// adds the volumes, a second pass reads the file again and adds the tracks one section at a time.
#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "library/FieldFormats.h"
#include "library/LDBhelper.h"
#include "library/LibraryDB.h"
#include "library/TextFile.h"
#include "library/TextSections.h"
#include "library/TrackImporter.h"
#include "platform/AsciiText.h"
#include "platform/Collation.h"
#include "platform/Progress.h"
#include "platform/TraceLogger.h"

namespace sonarium {
namespace {

constexpr size_t kMaxHeldSections = 70000;
constexpr size_t kMaxNameCharacters = 15;

bool IsTrackSection(std::string_view name) { return !name.empty() && (name[0] == 'T' || name[0] == 't'); }
bool IsVolumeSection(std::string_view name) { return !name.empty() && (name[0] == 'V' || name[0] == 'v'); }

// Digits only (at least one), as a number; false for anything else or beyond 64 bits.
bool ParseDigits(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

uint32_t ParseHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = ascii::HexDigitValue(text[i]);
    if (digit < 0) break;
    value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), UINT32_MAX);
  }
  return static_cast<uint32_t>(value);
}

uint32_t NonNegative(int32_t value) { return value < 0 ? 0 : static_cast<uint32_t>(value); }

// A time of the file; text that is no time counts as none rather than as a huge value.
uint32_t ParseFileTime(const EntryView* entry, int32_t base) {
  return entry == nullptr ? 0 : NonNegative(ParseTime(entry->value, base));
}

std::string FoldName(std::string_view name) {
  std::string folded;
  Collation::Fold(name, folded);
  return folded;
}

// Texts listed once by number (artists, composers, categories) and the references to them.
class NumberedTexts {
 public:
  // A block covers count numbers after the previous block; its section's entries whose key is the
  // letter and a number in range stand at that number (a single entry at the block's start).
  void AddBlock(uint64_t count, const TextSection* section, char letter) {
    const uint64_t first = next_;
    next_ += count;
    if (count == 0) return;
    blocks_.push_back({first, count, section});
    if (section == nullptr) return;
    if (section->entries.size() == 1) {
      texts_[first] = &section->entries[0].value;
      return;
    }
    for (const TextEntry& e : section->entries) {
      uint64_t number;
      if (e.key.size() < 2 || ascii::ToUpper(e.key[0]) != letter) continue;
      if (!ParseDigits(std::string_view(e.key).substr(1), number)) continue;
      if (number >= first && number < first + count) texts_[number] = &e.value;
    }
  }
  // A number that falls in a block whose section holds more entries than its offset there names
  // that entry; any other value is the text itself.
  std::string_view Resolve(std::string_view value) const {
    uint64_t number;
    if (!ParseDigits(value, number)) return value;
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), number,
                               [](uint64_t n, const Block& b) { return n < b.first; });
    if (it == blocks_.begin()) return value;
    const Block& block = *--it;
    if (number >= block.first + block.count || block.section == nullptr ||
        block.section->entries.size() <= number - block.first)
      return value;
    auto text = texts_.find(number);
    return text == texts_.end() ? std::string_view() : std::string_view(*text->second);
  }

 private:
  struct Block {
    uint64_t first;
    uint64_t count;
    const TextSection* section;
  };
  uint64_t next_ = 1;
  std::vector<Block> blocks_;
  std::unordered_map<uint64_t, const std::string*> texts_;
};

class TextImport {
 public:
  TextImport(LibraryDB& library, std::string_view bytes, ProgressSink& progress)
      : library_(library), bytes_(bytes), progress_(progress) {}

  std::optional<std::string> Run() {
    ReadHeldSections();
    const TextSection* counts = Section("COUNTS");
    if (counts == nullptr) return std::string(kNotALibraryMessage);
    const TextEntry* volumes = FindEntry(counts->entries, "volumes");
    const int32_t volumeCount = volumes != nullptr ? ParseNumber(volumes->value) : 0;
    if (volumeCount <= 0) return std::string(kNoVolumeCountMessage);
    media_ = Section("MEDIA");
    // An empty MEDIA section is what the writer gives a library whose volumes have no format.
    if (media_ == nullptr && !emptyMedia_) return std::string(kNoMediaFormatsMessage);
    if (media_ == nullptr) media_ = &noSection_;
    categoryList_ = Section("CATEGORIES");
    IndexNumberedTexts(*counts);
    progress_.Status("Reading Volumes...");
    progress_.Percent(0);
    if (!AddVolumes(static_cast<uint32_t>(volumeCount))) return std::nullopt;
    progress_.Status("Reading Tracks...");
    AddTracks();
    return std::nullopt;
  }

 private:
  struct ImportedVolume {
    uint32_t number;
    sVolumeRec record;
  };

  const TextSection* Section(std::string_view name) const {
    auto it = byName_.find(FoldName(name));
    return it == byName_.end() ? nullptr : &held_[it->second];
  }

  // First pass: every section but the track sections, in file order; empty and repeated ones go.
  void ReadHeldSections() {
    TextSectionReader reader(bytes_, LDBhelper::Of(library_).codePage);
    std::string_view name;
    EntryView entry;
    while (reader.NextSection(name)) {
      if (IsTrackSection(name)) {
        ++trackSections_;
        continue;
      }
      TextSection section{std::string(name), {}};
      while (reader.NextEntry(entry))
        section.entries.push_back({std::string(entry.key), std::string(entry.value)});
      if (section.entries.empty() && FoldName(section.name) == FoldName("MEDIA")) emptyMedia_ = true;
      if (section.entries.empty() || held_.size() >= kMaxHeldSections) continue;
      if (!byName_.emplace(FoldName(section.name), held_.size()).second) continue;
      held_.push_back(std::move(section));
    }
  }

  void IndexNumberedTexts(const TextSection& counts) {
    const size_t blocks = counts.entries.size() - 1;
    char name[32];
    for (size_t j = 1; j <= blocks; ++j) {
      std::snprintf(name, sizeof name, "Artists_%zu", j);
      artists_.AddBlock(BlockCount(counts, name), Section(name), 'A');
    }
    for (size_t j = 1; j <= blocks; ++j) {
      std::snprintf(name, sizeof name, "Composers_%zu", j);
      composers_.AddBlock(BlockCount(counts, name), Section(name), 'W');
    }
    if (const TextSection* categories = Section("CATEGORIES"))
      categories_.AddBlock(std::min<uint64_t>(categories->entries.size() + 1000, 65535), categories, 'C');
  }

  static uint64_t BlockCount(const TextSection& counts, const char* name) {
    const TextEntry* entry = FindEntry(counts.entries, name);
    return entry == nullptr ? 0 : NonNegative(ParseNumber(entry->value));
  }

  std::string_view Category(std::string_view value) const {
    // Only numbers up to the count of listed categories are references.
    uint64_t number;
    if (!ParseDigits(value, number) || categoryList_ == nullptr || number == 0 ||
        number > categoryList_->entries.size())
      return value;
    return categories_.Resolve(value);
  }

  template <typename Entry>
  static std::string_view Value(const std::vector<Entry>& entries, std::string_view key) {
    const Entry* entry = FindEntry(entries, key);
    return entry != nullptr ? std::string_view(entry->value) : std::string_view();
  }

  bool AddVolumes(uint32_t declared) {
    std::vector<const TextSection*> sections;
    for (const TextSection& s : held_)
      if (IsVolumeSection(s.name)) sections.push_back(&s);
    // The declared count may be anything: the volumes end where their sections do.
    const size_t count = std::min<size_t>(declared, sections.size());
    uint32_t refused = 0;
    int shown = -1;
    for (size_t v = 0; v < count; ++v) {
      const TextSection& s = *sections[v];
      sVolumeRec record = VolumeRecord(s);
      const uint32_t number = library_.AddVolume(record);
      if (number == 0) ++refused;
      else AdoptPrefix(number, record.indexPrefix);
      const std::string key(text::TruncateCodePoints(std::string_view(s.name).substr(1), kMaxNameCharacters));
      volumes_.emplace(key, ImportedVolume{number, std::move(record)});
      const int percent = static_cast<int>((v + 1) * 100 / count);
      if (percent != shown && !progress_.Percent(shown = percent)) return false;
    }
    if (refused != 0)
      library_.GetPrompts().Warn("Limit Reached", "Cannot have more than 40000 volumes.  " +
                                                      std::to_string(refused) +
                                                      " volumes of the file were not added.");
    return true;
  }

  sVolumeRec VolumeRecord(const TextSection& s) {
    sVolumeRec r;
    const std::string_view location = Value(s.entries, "L");
    if (text::CodePointCount(location) > 1) {
      const std::string prefix = VolumeIndexPrefix(location);
      r.location = ParseVolumeIndex(location);
      const std::string* format = nullptr;
      for (const TextEntry& e : media_->entries)
        if (ascii::EqualsNoCase(e.key, prefix)) {
          format = &e.value;
          break;
        }
      r.mediaFormat = format != nullptr ? *format : "???";
      r.indexPrefix = AcceptedPrefix(r.mediaFormat, prefix);
    }
    r.artist = std::string(artists_.Resolve(Value(s.entries, "A")));
    if (r.artist.empty()) r.artist = "???";
    r.title = Value(s.entries, "T");
    if (r.title.empty()) r.title = "???";
    r.notes = Value(s.entries, "N");
    r.folder = Value(s.entries, "P");
    r.year = NonNegative(ParseNumber(Value(s.entries, "Y")));
    r.discId = ParseHex(Value(s.entries, "D"));
    r.mediaId = ParseHex(Value(s.entries, "M"));
    r.category = std::string(Category(Value(s.entries, "C")));
    return r;
  }

  // A prefix of the file is taken only when it is two ASCII letters that no other format holds;
  // otherwise the format keeps its own, or IndexPrefix assigns one.
  std::string AcceptedPrefix(const std::string& format, const std::string& prefix) {
    const bool letters =
        prefix.size() == 2 && ascii::IsLetter(prefix[0]) && ascii::IsLetter(prefix[1]);
    if (letters && library_.PrefixFree(format, prefix)) return prefix;
    const uint32_t position = library_.MediaFormats().Find(format);
    return position != 0 ? library_.StoredPrefix(position) : std::string();
  }

  // A format whose volumes have no location still takes the prefix the file gives it.
  void AdoptPrefix(uint32_t volumeNumber, const std::string& prefix) {
    const DVrec* v = library_.VolumeById(volumeNumber);
    const uint32_t position = library_.PositionOf(Pool::MediaFormats, v->mediaFormat);
    if (position == 0) return;
    if (text::CodePointCount(library_.StoredPrefix(position)) < 2 && !prefix.empty())
      library_.SetIndexPrefix(position, prefix);
  }

  // A track section's entries by their one-letter keys (the first of each), which are all it has.
  class TrackEntries {
   public:
    void Clear() {
      entries_.clear();
      first_.fill(-1);
    }
    void Add(const EntryView& entry) {
      if (entry.key.size() == 1) {
        const char c = entry.key[0];
        const int slot = (c >= 'a' ? c - 'a' : c - 'A');
        if (slot >= 0 && slot < 26 && first_[slot] < 0) first_[slot] = static_cast<int>(entries_.size());
      }
      entries_.push_back(entry);
    }
    const EntryView* Find(char key) const {
      const int at = first_[key - 'A'];
      return at < 0 ? nullptr : &entries_[at];
    }
    std::string_view Value(char key) const {
      const EntryView* entry = Find(key);
      return entry != nullptr ? entry->value : std::string_view();
    }

   private:
    std::vector<EntryView> entries_;
    std::array<int, 26> first_{};
  };

  // Second pass: the track sections, read again from the start of the file.
  void AddTracks() {
    TextSectionReader reader(bytes_, LDBhelper::Of(library_).codePage);
    std::string_view name;
    TrackEntries entries;
    EntryView entry;
    uint32_t done = 0;
    int shown = -1;
    progress_.Percent(0);
    while (done < trackSections_ && reader.NextSection(name)) {
      if (!IsTrackSection(name)) continue;
      entries.Clear();
      while (reader.NextEntry(entry)) entries.Add(entry);
      ++done;
      AddTrack(entries);
      const int percent = static_cast<int>(uint64_t{done} * 100 / trackSections_);
      if (percent != shown && !progress_.Percent(shown = percent)) return;
    }
  }

  void AddTrack(const TrackEntries& s) {
    const EntryView* volumeName = s.Find('V');
    if (volumeName == nullptr) return;
    auto found = volumes_.find(std::string(volumeName->value));
    if (found == volumes_.end() || found->second.number == 0) return;
    const sVolumeRec& volume = found->second.record;
    ImportedTrackTexts texts;
    texts.category = Category(s.Value('C'));
    // Views only: a "?:" of a literal and a string would make a temporary string.
    const std::string_view unknown = "???";
    if (texts.category.empty()) texts.category = volume.category.empty() ? unknown : std::string_view(volume.category);
    texts.artist = artists_.Resolve(s.Value('A'));
    if (texts.artist.empty()) texts.artist = volume.artist.empty() ? unknown : std::string_view(volume.artist);
    texts.composer = composers_.Resolve(s.Value('W'));
    texts.title = s.Value('T');
    if (texts.title.empty()) texts.title = unknown;
    texts.subtitle = s.Value('S');
    texts.folder = s.Value('P');
    if (texts.folder.empty()) texts.folder = volume.folder;
    texts.fileName = s.Value('F');
    texts.notes = s.Value('R');
    const EntryView* year = s.Find('Y');
    importer_.Add(found->second.number, texts, ParseTrackIndex(s.Value('N')),
                  ParseFileTime(s.Find('E'), 0),
                  year != nullptr ? NonNegative(ParseNumber(year->value)) : volume.year,
                  ParseFileTime(s.Find('L'), 1), NonNegative(ParseNumber(s.Value('B'))));
  }

  LibraryDB& library_;
  std::string_view bytes_;
  ProgressSink& progress_;
  std::vector<TextSection> held_;
  std::unordered_map<std::string, size_t> byName_;
  uint32_t trackSections_ = 0;
  const TextSection* media_ = nullptr;
  bool emptyMedia_ = false;
  const TextSection noSection_;
  NumberedTexts artists_, composers_, categories_;
  std::unordered_map<std::string, ImportedVolume> volumes_;
  const TextSection* categoryList_ = nullptr;
  TrackImporter importer_{library_};
};

}  // namespace

std::optional<std::string> LoadTextBytes(LibraryDB& library, std::string_view bytes,
                                         ProgressSink* progress) {
  NoProgress none;
  ProgressSink& sink = progress != nullptr ? *progress : none;
  sink.Begin("Text File Read Status");
  std::string converted;
  TextImport import(library, text::StripByteOrderMark(bytes, converted), sink);
  auto result = import.Run();
  sink.End();
  return result;
}

std::optional<std::string> LoadText(LibraryDB& library, const std::string& path,
                                    ProgressSink* progress) {
  SONARIUM_TRACE("LoadText: entry");
  std::string bytes;
  bool readOnly = false;
  if (auto error = ReadLibraryFile(path, bytes, readOnly)) return error;
  auto result = LoadTextBytes(library, bytes, progress);
  SONARIUM_TRACE("LoadText: exit");
  return result;
}

}  // namespace sonarium
