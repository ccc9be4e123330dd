#pragma once
// Builds native and legacy library files byte by byte from declarative test data, following the
// published record layouts, without any production code, so that readers are tested against an
// independent picture of the format. Every switch breaks the file in one known way.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonarium::test {

// Pool lines are raw bytes: UTF-8, Windows-1252 or anything else a test needs.
using Lines = std::vector<std::string>;

// A native volume record, numbers as stored (1-based pool line numbers, 0 for none).
struct NativeVolume {
  uint32_t discId = 0;
  uint32_t mediaId = 0;
  uint16_t yearField = 0;  // bits 0..11 the year
  uint16_t folder = 0;
  uint16_t artist = 1;
  uint16_t title = 1;
  uint16_t locationNumber = 0;
  uint16_t locationDigit = 0;
  uint16_t notes = 0;
  uint8_t mediaFormat = 1;
  uint16_t category = 0;
};

struct NativeTrack {
  uint16_t yearField = 0;
  uint32_t subtitle = 0;
  uint32_t title = 1;
  uint32_t fileName = 0;
  uint32_t notes = 0;
  uint16_t folder = 0;
  uint16_t artist = 1;
  uint16_t composer = 0;
  uint16_t volume = 1;
  uint16_t packedIndex = 0;
  uint16_t time = 0;
  uint16_t intro = 0;
  uint8_t tempoHalf = 0;   // byte 54
  uint8_t tempoLowBit = 0; // byte 55
  uint16_t category = 1;
};

enum class Extension { None, Utf8, DamagedCrc, WrongMagic };

struct NativeSpec {
  Lines mediaFormats{"CD"};
  std::string prefixBytes = "CD";  // written as given, then an LF
  Lines categories{"Rock"}, performanceTypes, labels, artists{"Abba"}, composers,
      volumeTitles{"Gold"}, trackTitles{"Waterloo"}, folders, fileNames, volumeNotes, trackNotes,
      subtitles, reservedA, reservedB;
  std::vector<NativeVolume> volumes{NativeVolume{}};
  std::vector<NativeTrack> tracks{NativeTrack{}};

  // Faults.
  bool badSignature = false;
  std::optional<uint32_t> declaredVolumes;  // count lines that differ from the records
  std::optional<uint32_t> declaredTracks;
  std::optional<std::string> mediaCountLine; // e.g. "x" or a count above the lines
  size_t cutBytes = 0;                       // removed from the end of the records
  bool wrongCrc = false;
  bool noTrailer = false;
  Extension extension = Extension::None;
};

std::string BuildNativeFile(const NativeSpec& spec);

struct LegacyVolume {
  uint16_t artist = 1;
  uint16_t title = 1;
  uint16_t locationNumber = 0;
  uint8_t mediaFormat = 1;
};

struct LegacyTrack {
  uint16_t artist = 1;
  uint16_t title = 1;
  uint16_t time = 0;
  uint16_t year = 0;
  uint16_t volume = 1;
  uint8_t number = 0;
  uint8_t category = 1;
};

struct LegacySpec {
  Lines mediaFormats{"CD"};
  std::string prefixBytes = "CD";
  Lines categories{"Rock"}, artists{"Abba"}, volumeTitles{"Gold"}, trackTitles{"Waterloo"};
  std::vector<LegacyVolume> volumes{LegacyVolume{}};
  std::vector<LegacyTrack> tracks{LegacyTrack{}};
  std::optional<uint32_t> declaredVolumes;
  std::optional<uint32_t> declaredTracks;
  size_t cutBytes = 0;
};

std::string BuildLegacyFile(const LegacySpec& spec);

// The reflected CRC-32 of IEEE 802.3, computed bit by bit.
uint32_t TestCrc32(const std::string& bytes);

// Bytes of an annotated hex file: pairs of hex digits, "quoted text" (\n, \r, \\ and \" escapes),
// and comments from '#' to the end of the line.
std::string ParseAnnotatedHex(const std::string& text);

}  // namespace sonarium::test
