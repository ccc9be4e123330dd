// Fuzz target: a server's answer to the CD data client, as raw bytes from the socket. The first
// byte chooses where the answer is split in two; the reader must judge the answer the same way
// whole, split there, and byte by byte (traps otherwise), stay within its size cap, and the lists
// of the answer (sites, categories, matches) must be read without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cd/CddbAnswers.h"
#include "cd/HttpAnswerReader.h"
#include "cd/XmcdText.h"

namespace {

using namespace sonarium;

constexpr uint64_t kCap = 16 * 1024;

struct Judgement {
  HttpAnswerReader::Outcome outcome;
  int status;
  int code;
  std::string body;
  bool listEnded;
  bool emptyBody;
};

Judgement Judge(const HttpAnswerReader& reader) {
  return {reader.State(), reader.HttpStatus(), reader.CddbCode(), reader.Body(),
          reader.CddbComplete(), reader.EmptyBody()};
}

bool Same(const Judgement& a, const Judgement& b) {
  return a.outcome == b.outcome && a.status == b.status && a.code == b.code && a.body == b.body &&
         a.listEnded == b.listEnded && a.emptyBody == b.emptyBody;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = answer.empty() ? 0 : (data[0] * answer.size()) / 255;

  HttpAnswerReader whole(kCap);
  whole.Feed(answer);
  whole.EndOfStream();
  HttpAnswerReader halves(kCap);
  halves.Feed(answer.substr(0, split));
  halves.Feed(answer.substr(split));
  halves.EndOfStream();
  const Judgement judged = Judge(whole);
  if (!Same(judged, Judge(halves))) __builtin_trap();
  if (answer.size() <= 2048) {
    HttpAnswerReader bytewise(kCap);
    for (char c : answer) bytewise.Feed(std::string_view(&c, 1));
    bytewise.EndOfStream();
    if (!Same(judged, Judge(bytewise))) __builtin_trap();
  }
  if (whole.BytesReceived() > kCap) __builtin_trap();

  // What the client does with a judged answer.
  whole.ProxyRealm();
  whole.ViaText();
  const std::vector<std::string> lines = SplitTextLines(whole.Body(), text::CodePage{"ISO-8859-1"});
  ParseSites(lines, "gnudb.gnudb.org", "/~cddb/cddb.cgi");
  ParseCategories(whole.Code(), lines);
  ParseMatches(whole.Code(), lines);
  return 0;
}
