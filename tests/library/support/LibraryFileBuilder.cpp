/*
 * Assembles native and legacy library files as byte strings: LF-terminated header lines and
 * counted pool blocks, then fixed-size little-endian records, and for native files a CRC-32
 * trailer and an optional extension block. Each spec field turns on one fault, such as a changed
 * signature, declared counts that differ from the records, records cut short, a flipped CRC bit or
 * a damaged extension. ParseAnnotatedHex separately turns hand-written hex with comments and
 * quoted text into bytes.
 */
#include "support/LibraryFileBuilder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace sonarium::test {
namespace {

// Low byte first; bits above 16 are dropped, so callers pass values that fit.
void U16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so the four bytes come out least significant first.
void U32(std::string& out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}

void Zeros(std::string& out, size_t n) { out.append(n, '\0'); }

// A count line and then each line, all ending in LF only; an empty list is just "0\n".
void Block(std::string& out, const Lines& lines) {
  out += std::to_string(lines.size()) + "\n";
  for (const auto& line : lines) out += line + "\n";
}

// The CRC covers the magic and text lines; DamagedCrc flips its lowest bit so it no longer
// matches, while WrongMagic keeps a valid CRC over a different version line.
std::string ExtensionBlock(Extension kind) {
  if (kind == Extension::None) return {};
  std::string block = kind == Extension::WrongMagic ? "SONARIUM-EXTENSION 9\n" : "SONARIUM-EXTENSION 1\n";
  block += "text=UTF-8\n";
  uint32_t crc = TestCrc32(block);
  if (kind == Extension::DamagedCrc) crc ^= 1;
  char line[24];
  // "crc=" plus eight uppercase hex digits, LF and the terminating NUL fit in the 24-byte buffer.
  std::snprintf(line, sizeof line, "crc=%08X\n", crc);
  return block + line;
}

}  // namespace

// Each byte is XORed into the low bits, then shifted out bit by bit; 0u - (crc & 1) is all ones
// only when the low bit is set, so the polynomial is applied just then. Starts from all ones and
// returns the complement.
uint32_t TestCrc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string BuildNativeFile(const NativeSpec& s) {
  // The explicit length 15 is the whole literal; the two headers differ only in their last digit,
  // 1 when badSignature is set.
  std::string out = s.badSignature ? "0\n\n0\n0\n0\n0\n0\n1\n" : std::string("0\n\n0\n0\n0\n0\n0\n0\n", 15);
  // mediaCountLine replaces the count with any text while the lines still follow, so a non-number
  // or a count above the lines can be written.
  if (s.mediaCountLine) {
    out += *s.mediaCountLine + "\n";
    for (const auto& line : s.mediaFormats) out += line + "\n";
  } else {
    Block(out, s.mediaFormats);
  }
  out += s.prefixBytes + "\n";
  for (const Lines* lines : {&s.categories, &s.performanceTypes, &s.labels, &s.artists, &s.composers,
                             &s.volumeTitles, &s.trackTitles, &s.folders, &s.fileNames, &s.volumeNotes,
                             &s.trackNotes, &s.subtitles, &s.reservedA, &s.reservedB})
    Block(out, *lines);
  // The declared counts default to the real numbers of records.
  out += std::to_string(s.declaredVolumes.value_or(static_cast<uint32_t>(s.volumes.size()))) + "\n";
  out += std::to_string(s.declaredTracks.value_or(static_cast<uint32_t>(s.tracks.size()))) + "\n";
  std::string records;
  // 36 bytes per volume and 60 per track, with unset fields zeroed; the track's tempo bytes fall
  // at offsets 54 and 55.
  for (const NativeVolume& v : s.volumes) {
    U32(records, v.discId);
    U32(records, v.mediaId);
    Zeros(records, 6);
    U16(records, v.yearField);
    U16(records, v.folder);
    Zeros(records, 2);
    U16(records, v.artist);
    Zeros(records, 2);
    U16(records, v.title);
    U16(records, v.locationNumber);
    U16(records, v.locationDigit);
    U16(records, v.notes);
    records.push_back(static_cast<char>(v.mediaFormat));
    Zeros(records, 1);
    U16(records, v.category);
  }
  for (const NativeTrack& t : s.tracks) {
    Zeros(records, 8);
    U16(records, t.yearField);
    Zeros(records, 2);
    U32(records, t.subtitle);
    U32(records, t.title);
    U32(records, t.fileName);
    U32(records, t.notes);
    U16(records, t.folder);
    Zeros(records, 12);
    U16(records, t.artist);
    U16(records, t.composer);
    U16(records, t.volume);
    U16(records, t.packedIndex);
    U16(records, t.time);
    U16(records, t.intro);
    records.push_back(static_cast<char>(t.tempoHalf));
    records.push_back(static_cast<char>(t.tempoLowBit));
    Zeros(records, 2);
    U16(records, t.category);
  }
  // min keeps the cut from going past the start; a cut file returns before the CRC and extension
  // are added.
  if (s.cutBytes != 0) {
    records.resize(records.size() - std::min(s.cutBytes, records.size()));
    return out + records;  // a cut file has no trailer either
  }
  out += records;
  if (s.noTrailer) return out;
  // The CRC covers everything written so far, header and records; wrongCrc flips bit 16 of it.
  U32(out, TestCrc32(out) ^ (s.wrongCrc ? 0x00010000u : 0u));
  return out + ExtensionBlock(s.extension);
}

// Four pool blocks after the media block, 7-byte volume records and 12-byte track records, no
// signature or trailer; a cutBytes of 0 leaves the records whole.
std::string BuildLegacyFile(const LegacySpec& s) {
  std::string out;
  Block(out, s.mediaFormats);
  out += s.prefixBytes + "\n";
  for (const Lines* lines : {&s.categories, &s.artists, &s.volumeTitles, &s.trackTitles}) Block(out, *lines);
  out += std::to_string(s.declaredVolumes.value_or(static_cast<uint32_t>(s.volumes.size()))) + "\n";
  out += std::to_string(s.declaredTracks.value_or(static_cast<uint32_t>(s.tracks.size()))) + "\n";
  std::string records;
  for (const LegacyVolume& v : s.volumes) {
    U16(records, v.artist);
    U16(records, v.title);
    U16(records, v.locationNumber);
    records.push_back(static_cast<char>(v.mediaFormat));
  }
  for (const LegacyTrack& t : s.tracks) {
    U16(records, t.artist);
    U16(records, t.title);
    U16(records, t.time);
    U16(records, t.year);
    U16(records, t.volume);
    records.push_back(static_cast<char>(t.number));
    records.push_back(static_cast<char>(t.category));
  }
  records.resize(records.size() - std::min(s.cutBytes, records.size()));
  return out + records;
}

// Hex digits must come in adjacent pairs; inside quotes, any escaped character other than n and r
// stands for itself, which gives the backslash and quote escapes.
std::string ParseAnnotatedHex(const std::string& text) {
  std::string out;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
          out.push_back(text[i]);
          continue;
        }
        const char e = text[++i];
        out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e);
      }
      // Reaching the end without a closing quote is an error.
      if (i >= text.size()) throw std::runtime_error("unterminated text in hex file");
      ++i;
    } else if (hex(c) >= 0) {
      if (i + 1 >= text.size() || hex(text[i + 1]) < 0) throw std::runtime_error("odd hex digit");
      out.push_back(static_cast<char>(hex(c) * 16 + hex(text[i + 1])));
      i += 2;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else {
      throw std::runtime_error(std::string("unexpected character in hex file: ") + c);
    }
  }
  return out;
}

}  // namespace sonarium::test
