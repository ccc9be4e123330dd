#include "cd/CddbAnswers.h"

#include "cd/ServerAddress.h"
#include "cd/XmcdText.h"
#include "platform/AsciiText.h"
#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// A site entry the client may connect to: a valid host (with an optional port) and a safe path.
bool IsUsableSite(const std::string& line) {
  // Word 1 is the host, with an optional port, and word 4 the script path.
  return ParseServerAddress(GetWord(line, 1)).has_value() && IsSafeScriptPath(GetWord(line, 4));
}

std::string CategoryName(const std::string& line) {
  const std::string_view first = text::TruncateCodePoints(line, 1);
  const std::string_view rest = std::string_view(line).substr(first.size());
  // The first code point is upper-cased by locale and the rest is kept to 80 code points, so
  // "rock" becomes "Rock".
  return text::UpperLocale(first) + std::string(text::TruncateCodePoints(rest, 80));
}

bool StartsWithDot(const std::string& line) { return !line.empty() && line[0] == '.'; }

}  // namespace

SiteList ParseSites(const std::vector<std::string>& lines, std::string_view currentHost,
                    std::string_view path) {
  SiteList sites;
  bool currentListed = false;
  // Starts at 1 to skip the status line; only entries whose word 3 is 80 are kept.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (GetWord(line, 3) != "80" || !IsUsableSite(line)) continue;
    const std::string host = GetWord(line, 1);
    sites.lines.push_back(line);
    sites.names.push_back(host + " (" + GetWord(line, 7, true) + ")");
    // Hosts are compared without regard to case when deciding whether the current host was listed.
    currentListed = currentListed || ascii::EqualsNoCase(host, currentHost);
  }
  if (!currentListed) {
    sites.lines.push_back(std::string(currentHost) + " 80 " + std::string(path));
    sites.names.emplace_back(currentHost);
  }
  return sites;
}

const std::vector<std::string>& BuiltInCategories() {
  static const std::vector<std::string> kCategories = {
      "Blues", "Classical", "Country", "Data",   "Folk",      "Jazz",
      "Misc",  "Newage",    "Reggae",  "Rock",   "Soundtrack"};
  return kCategories;
}

std::optional<std::vector<std::string>> ParseCategories(int code,
                                                        const std::vector<std::string>& lines) {
  // A server that does not know lscat answers 500, so the built-in list stands in.
  if (code == 500) return BuiltInCategories();
  if (code != 210) return std::nullopt;
  std::vector<std::string> categories;
  // i + 1 < size leaves out the last line, and a line starting with a dot ends the list earlier;
  // empty lines are skipped.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    if (StartsWithDot(lines[i])) break;
    if (!lines[i].empty()) categories.push_back(CategoryName(lines[i]));
  }
  return categories;
}

std::optional<MatchList> ParseMatches(int code, const std::vector<std::string>& lines) {
  MatchList matches;
  // Code 202 gives an empty list rather than nullopt, so no match is not a failure.
  if (code == 202) return matches;
  if (code == 200 && !lines.empty()) {
    // An exact match comes on the status line itself: words 2 and 4 give its line and title.
    matches.lines.push_back(GetWord(lines[0], 2, true));
    matches.titles.push_back(GetWord(lines[0], 4, true));
    return matches;
  }
  if (code != 210 && code != 211) return std::nullopt;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (StartsWithDot(lines[i])) break;
    matches.lines.push_back(lines[i]);
    // The shown title carries the category in brackets after it, such as "Title [rock]".
    matches.titles.push_back(GetWord(lines[i], 3, true) + " [" + GetWord(lines[i], 1) + "]");
  }
  return matches;
}

}  // namespace sonarium
