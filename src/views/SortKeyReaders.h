#pragma once
// The sort keys of tracks and volumes as integer columns, read from the records through the
// pools' rank tables (private to the sort).
#include <bit>
#include <cstdint>
#include <vector>

#include "library/LibraryDB.h"
#include "library/SortState.h"

namespace sonarium {

class SortKeyReaderBase {
 public:
  size_t ColumnCount() const { return columns_.size(); }
  int Bits(size_t column) const { return columns_[column].bits; }
  bool Descending() const { return descending_; }

 protected:
  struct Column {
    SortKey key;
    uint8_t part;  // VolumeIndex reads the volume's place, then the track number
    uint8_t bits;
  };
  explicit SortKeyReaderBase(LibraryDB& library);

  static uint64_t RankOf(const std::vector<uint32_t>* ranks, TextRef ref) {
    return ref.id < ranks->size() ? (*ranks)[ref.id] : 0;
  }
  static uint8_t BitsOf(const StringList& pool) {
    return static_cast<uint8_t>(std::bit_width(pool.Count()));
  }
  // The volume's column value; 0 when the volume is missing.
  uint64_t VolumeValue(DVrec* v, SortKey key) const;
  uint8_t VolumeBits(SortKey key) const;

  LibraryDB& library_;
  std::vector<Column> columns_;
  bool descending_ = false;
  const std::vector<uint32_t>* artists_;
  const std::vector<uint32_t>* volumeTitles_;
  const std::vector<uint32_t>* formats_;
  const std::vector<uint32_t>* volumeNotes_;
  const std::vector<uint32_t>* categories_;
};

class TrackKeyReader : public SortKeyReaderBase {
 public:
  explicit TrackKeyReader(LibraryDB& library);
  uint64_t Value(const DTrec* t, size_t column) const;

 private:
  uint8_t BitsFor(SortKey key) const;
  const std::vector<uint32_t>* composers_;
  const std::vector<uint32_t>* titles_;
  const std::vector<uint32_t>* subtitles_;
  const std::vector<uint32_t>* trackNotes_;
  const std::vector<uint32_t>* folders_;
  const std::vector<uint32_t>* fileNames_;
};

class VolumeKeyReader : public SortKeyReaderBase {
 public:
  explicit VolumeKeyReader(LibraryDB& library);
  uint64_t Value(const DVrec* v, size_t column) const {
    return VolumeValue(const_cast<DVrec*>(v), columns_[column].key);
  }
};

}  // namespace sonarium
