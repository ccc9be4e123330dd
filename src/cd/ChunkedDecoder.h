#pragma once
// Incremental decoder of the HTTP/1.1 chunked transfer coding. It keeps its place between calls,
// so the result is the same however the input is split. Chunk sizes are read strictly: hex digits
// only, extensions after ';' ignored, sizes beyond the limit rejected rather than wrapped.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

class ChunkedDecoder {
 public:
  // The largest chunk size accepted; a larger one is a framing error. Far above any answer a
  // client keeps, far below the point where the arithmetic could overflow.
  static constexpr uint64_t kMaxChunkSize = uint64_t{1} << 40;

  // Decodes what it can of input, appending chunk data to out. Bytes after the end of the coding
  // are ignored; after an error nothing more is read.
  void Feed(std::string_view input, std::string& out);

  // The zero-size chunk that ends the data was read.
  bool LastChunkSeen() const { return lastChunk_; }
  // The trailer section after it ended as well.
  bool Done() const { return state_ == State::Done; }
  bool Failed() const { return state_ == State::Error; }
  // What was wrong with the coding, when Failed().
  const std::string& Error() const { return error_; }

 private:
  enum class State { Size, Extension, SizeLineEnd, Data, DataCR, DataLF, Trailer, Done, Error };
  void Fail(std::string message);
  void EndSizeLine();

  State state_ = State::Size;
  uint64_t size_ = 0;       // of the chunk being read
  int digits_ = 0;          // hex digits of the size line so far
  uint64_t remaining_ = 0;  // data bytes of the current chunk still to come
  size_t trailerLine_ = 0;  // characters of the current trailer line
  bool lastChunk_ = false;
  std::string error_;
};

}  // namespace sonarium
