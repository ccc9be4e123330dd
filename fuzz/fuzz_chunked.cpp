// Fuzz target: the chunked transfer decoder on arbitrary bytes. The first byte chooses where the
// input is split; whole, split and byte by byte must give the same data and the same verdict
// (traps otherwise), and the data can never be longer than the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cd/ChunkedDecoder.h"

namespace {

struct Decoded {
  std::string data;
  bool failed;
  bool lastChunk;
  bool done;
};

template <typename FeedAll>
Decoded Decode(FeedAll feed) {
  sonarium::ChunkedDecoder decoder;
  Decoded result;
  feed(decoder, result.data);
  result.failed = decoder.Failed();
  result.lastChunk = decoder.LastChunkSeen();
  result.done = decoder.Done();
  return result;
}

bool Same(const Decoded& a, const Decoded& b) {
  return a.data == b.data && a.failed == b.failed && a.lastChunk == b.lastChunk && a.done == b.done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = input.empty() ? 0 : (data[0] * input.size()) / 255;
  const Decoded whole = Decode([&](sonarium::ChunkedDecoder& d, std::string& out) { d.Feed(input, out); });
  const Decoded halves = Decode([&](sonarium::ChunkedDecoder& d, std::string& out) {
    d.Feed(input.substr(0, split), out);
    d.Feed(input.substr(split), out);
  });
  const Decoded bytewise = Decode([&](sonarium::ChunkedDecoder& d, std::string& out) {
    for (char c : input) d.Feed(std::string_view(&c, 1), out);
  });
  if (!Same(whole, halves) || !Same(whole, bytewise)) __builtin_trap();
  if (whole.data.size() > input.size()) __builtin_trap();
  if (whole.done && (!whole.lastChunk || whole.failed)) __builtin_trap();
  return 0;
}
