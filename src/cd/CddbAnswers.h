#pragma once
// The lists inside CDDB answers: server sites, categories and query matches, taken from the
// answer's lines (the status line first) as the CD player shows them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonarium {

struct SiteList {
  std::vector<std::string> lines;  // raw site entries: host, protocol, port, path, ...
  std::vector<std::string> names;  // host + " (" + description + ")"
};

// The HTTP sites on port 80 of a sites answer whose host and path can be used safely; the current
// host is added (as host, port 80 and the path) when the server did not list it.
SiteList ParseSites(const std::vector<std::string>& lines, std::string_view currentHost,
                    std::string_view path);

// The eleven categories of the CDDB protocol, for servers that do not know the lscat command.
const std::vector<std::string>& BuiltInCategories();

// The categories of an lscat answer: 210 gives the listed ones, 500 the built-in ones, any other
// code nothing (a failure).
std::optional<std::vector<std::string>> ParseCategories(int code,
                                                        const std::vector<std::string>& lines);

struct MatchList {
  std::vector<std::string> lines;   // category, disc id, disc title
  std::vector<std::string> titles;  // what the title list shows
};

// The matches of a query answer: 200 one exact match, 210 or 211 a list, 202 none; any other code
// nothing (a failure).
std::optional<MatchList> ParseMatches(int code, const std::vector<std::string>& lines);

}  // namespace sonarium
