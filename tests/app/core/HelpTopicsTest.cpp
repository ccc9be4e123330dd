/*
 * Checks the help manual on disk against the program's topic table. ReadManual scans every .html
 * file in the manual folder with regular expressions, collecting the anchors each page defines and
 * the links it makes; Broken resolves one link against that map and the file system. The fixture
 * loads the manual once per test and stops the test when there is no folder or no pages. The tests
 * check that each topic reaches its page and anchor, that two pages carry the titles the
 * first-start note quotes, and that every link resolves and every page can be reached from
 * index.html.
 */
#include "app/core/HelpTopics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace sonarium::test {
namespace {

namespace fs = std::filesystem;

// One page of the manual: its anchors and the links it makes (href and src, as written).
struct Page {
  std::set<std::string> anchors;
  std::vector<std::string> links;
};

std::map<std::string, Page> ReadManual(const std::string& dir) {
  // Both patterns scan raw text, not parsed HTML, and match only double-quoted values; capture
  // group 1 is the value itself.
  static const std::regex kAnchor(R"re(\b(?:name|id)\s*=\s*"([^"]*)")re");
  static const std::regex kLink(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re");
  std::map<std::string, Page> pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    // Pages are keyed by bare file name, the form in which links and topics name them; a page with
    // no anchors or links still gets an entry.
    Page& page = pages[entry.path().filename().string()];
    for (std::sregex_iterator m(html.begin(), html.end(), kAnchor), end; m != end; ++m)
      page.anchors.insert((*m)[1]);
    for (std::sregex_iterator m(html.begin(), html.end(), kLink), end; m != end; ++m)
      page.links.push_back((*m)[1]);
  }
  return pages;
}

// Empty when the link (relative to the manual's folder) leads somewhere, else why not.
std::string Broken(const std::string& link, const std::string& from, const std::string& dir,
                   const std::map<std::string, Page>& pages) {
  // Any colon, as in a scheme such as http: or mailto:, or a leading slash counts as leaving the
  // manual.
  if (link.find(':') != std::string::npos || link.starts_with("/"))
    return "leads out of the manual (the help window shows only its own pages)";
  const size_t hash = link.find('#');
  const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
  const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
  // A link such as "#top" has an empty file part and so points into its own page: "#top" on
  // intro.html needs an anchor top in intro.html.
  const std::string target = file.empty() ? from : file;
  // The file check goes to the disk, so a link to an image or other non-HTML file passes without
  // being in pages.
  if (!fs::is_regular_file(fs::path(dir) / target)) return "no file " + target;
  if (anchor.empty()) return {};
  const auto page = pages.find(target);
  // Only .html files are in the map, so an anchor on any other kind of file is always reported
  // missing.
  if (page == pages.end() || page->second.anchors.count(anchor) == 0)
    return "no anchor #" + anchor + " in " + target;
  return {};
}

class HelpTopicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = help::ManualDir();
    // An ASSERT in SetUp ends the test here, since none of the checks below could mean anything
    // without the folder.
    ASSERT_FALSE(dir_.empty()) << "the shared folder is missing";
    pages_ = ReadManual(dir_);
    ASSERT_FALSE(pages_.empty()) << "no pages in " << dir_;
  }
  std::string dir_;
  std::map<std::string, Page> pages_;
};

TEST_F(HelpTopicsTest, EveryTopicLeadsToAPageAndItsPlaceOnIt) {
  std::set<int> numbers;
  for (const help::Topic& topic : help::Topics()) {
    // insert's second member is false when the number was already present, which flags a duplicate
    // topic.
    EXPECT_TRUE(numbers.insert(topic.number).second) << "topic " << topic.number << " twice";
    // Topic pages are resolved as if linked from index.html, so a topic given as "#anchor" alone
    // would be looked for on the contents page.
    EXPECT_EQ(Broken(std::string(topic.page), "index.html", dir_, pages_), "")
        << "topic " << topic.number;
  }
  // What the windows ask for: F1 on every page, the first-start note, the Help menu.
  for (MainPage page : {MainPage::Tracks, MainPage::Volumes, MainPage::VolumeContents,
                        MainPage::Playlist, MainPage::CdPlayer})
    EXPECT_NE(help::FindTopic(help::PageTopic(page)), nullptr) << static_cast<int>(page);
  for (int topic : {help::kContents, help::kIntroduction, help::kConcepts})
    EXPECT_NE(help::FindTopic(topic), nullptr) << topic;
  // A number with no topic gives null rather than some fallback topic.
  EXPECT_EQ(help::FindTopic(4242), nullptr);
}

TEST_F(HelpTopicsTest, TheFirstStartNoteNamesPagesThatCarryThoseTitles) {
  // The note asks the user to read "Library Concepts and Overview", referenced near the end of
  // the "Introduction".
  const auto title = [this](int topic) {
    // FindTopic's result is used without a null check; only the two topics named below are passed
    // in.
    std::ifstream in(fs::path(dir_) / std::string(help::FindTopic(topic)->page));
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string html = text.str();
    // Only the first h1 is read, and only when it holds no nested tag; otherwise the lambda
    // returns an empty title.
    return std::regex_search(html, m, std::regex("<h1>([^<]*)</h1>")) ? m[1].str() : "";
  };
  EXPECT_EQ(title(help::kConcepts), "Library Concepts and Overview");
  EXPECT_EQ(title(help::kIntroduction), "Introduction");
  const auto& links = pages_.at("introduction.html").links;
  // The introduction must link to "concepts.html" written exactly so, with no anchor.
  EXPECT_NE(std::find(links.begin(), links.end(), "concepts.html"), links.end());
}

TEST_F(HelpTopicsTest, EveryLinkOfTheManualResolvesAndEveryPageIsReachable) {
  for (const auto& [name, page] : pages_)
    for (const std::string& link : page.links)
      EXPECT_EQ(Broken(link, name, dir_, pages_), "") << name << " links to " << link;
  // From the contents, by following links, every page can be reached.
  std::set<std::string> reached{"index.html"};
  // Depth-first walk from the contents page; reached records each page once, so links that form
  // cycles still end the loop.
  std::vector<std::string> pending{"index.html"};
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    // operator[] adds an empty entry for a linked page that is not on disk; that link was already
    // reported as broken above.
    for (const std::string& link : pages_[name].links) {
      // With no '#', find gives npos and substr keeps the whole link; an anchor-only link yields
      // an empty name, which is skipped for not ending in .html.
      const std::string file = link.substr(0, link.find('#'));
      if (file.ends_with(".html") && reached.insert(file).second) pending.push_back(file);
    }
  }
  for (const auto& [name, page] : pages_)
    EXPECT_TRUE(reached.count(name)) << name << " is unreachable";
}

}  // namespace
}  // namespace sonarium::test
