/*
 * Decodes the chunked coding as a byte-at-a-time state machine whose position lives in the
 * members, so Feed may be called with any split of the input. A size line leads to the Data state,
 * which copies whole spans into the output, then to the line ending after the data, and back to
 * Size. A zero size moves on to the trailer, where an empty line ends decoding. A framing error
 * sets the Error state and its message, and Feed reads nothing more after that.
 */
#include "cd/ChunkedDecoder.h"

#include <algorithm>

#include "platform/AsciiText.h"

namespace sonarium {

void ChunkedDecoder::Fail(std::string message) {
  state_ = State::Error;
  error_ = std::move(message);
}

void ChunkedDecoder::EndSizeLine() {
  if (size_ == 0) {
    lastChunk_ = true;
    state_ = State::Trailer;
    trailerLine_ = 0;
  } else {
    remaining_ = size_;
    state_ = State::Data;
  }
}

void ChunkedDecoder::Feed(std::string_view input, std::string& out) {
  size_t i = 0;
  while (i < input.size()) {
    const char c = input[i];
    switch (state_) {
      case State::Size: {
        const int digit = ascii::HexDigitValue(c);
        if (digit >= 0) {
          // The limit is checked after each digit. Because size_ is at most 2^40 before the
          // multiply, the result stays far below 2^64.
          size_ = size_ * 16 + static_cast<uint64_t>(digit);
          ++digits_;
          if (size_ > kMaxChunkSize) return Fail("a chunk size is too large");
        } else if (digits_ == 0) {
          return Fail("a chunk size line does not start with a hexadecimal digit");
        } else if (c == ';' || c == ' ' || c == '\t') {
          state_ = State::Extension;
        } else if (c == '\r') {
          state_ = State::SizeLineEnd;
        } else if (c == '\n') {
          EndSizeLine();
        } else {
          return Fail("a chunk size holds a character that is not a hexadecimal digit");
        }
        ++i;
        break;
      }
      // Everything up to the '\n' is skipped, including a '\r' before it.
      case State::Extension:
        // Chunk extensions carry nothing this client uses.
        if (c == '\n') EndSizeLine();
        ++i;
        break;
      case State::SizeLineEnd:
        if (c != '\n') return Fail("a chunk size line does not end with CR LF");
        EndSizeLine();
        ++i;
        break;
      case State::Data: {
        // Data is copied in bulk, at most up to the end of this input; take is never zero because
        // a zero size never enters Data.
        const size_t take =
            static_cast<size_t>(std::min<uint64_t>(remaining_, input.size() - i));
        out.append(input.data() + i, take);
        remaining_ -= take;
        i += take;
        if (remaining_ == 0) state_ = State::DataCR;
        break;
      }
      case State::DataCR:
        // A bare LF after the data is also accepted. Any other byte means the chunk ran past its
        // declared size.
        if (c == '\r') {
          state_ = State::DataLF;
        } else if (c == '\n') {
          state_ = State::Size;
        } else {
          return Fail("a chunk is longer than its size says");
        }
        // The size is reset here, ready for the next size line.
        size_ = 0;
        digits_ = 0;
        ++i;
        break;
      case State::DataLF:
        if (c != '\n') return Fail("a chunk is not followed by CR LF");
        state_ = State::Size;
        ++i;
        break;
      case State::Trailer:
        if (c == '\n') {
          // An empty line, with a '\r' allowed, ends the trailer. Trailer header lines are skipped
          // without being parsed.
          if (trailerLine_ == 0) {
            state_ = State::Done;
            return;
          }
          trailerLine_ = 0;
        } else if (c != '\r') {
          ++trailerLine_;
        }
        ++i;
        break;
      // Feed returns at once, so bytes after the end of the coding or after an error are ignored.
      case State::Done:
      case State::Error:
        return;
    }
  }
}

}  // namespace sonarium
