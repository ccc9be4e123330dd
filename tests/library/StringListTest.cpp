#include "library/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Collation.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

using test::ScriptedPrompts;

// Every pool test runs under an explicit collation, whatever the machine's locale.
class StringListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
  }
  std::vector<std::string> Texts(const StringList& pool) {
    std::vector<std::string> out;
    for (uint32_t p = 1; p <= pool.Count(); ++p) out.emplace_back(pool.Text(p));
    return out;
  }
  CollationScope restore_;
  ScriptedPrompts prompts_;
};

TEST_F(StringListTest, CleansTextsOnAdd) {
  struct Case {
    const char* raw;
    bool loadMode;
    const char* stored;
  } cases[] = {
      {"  Abba  ", false, "  Abba"},
      {"  Abba  ", true, "  Abba__"},
      {"a\tb\x01", false, "ab"},
      {"a\tb\x01", true, "a_b_"},
      {"Abba \t ", false, "Abba"},
      {"Abba \t ", true, "Abba___"},
      {"Caf\xE9", false, "Café"},  // not UTF-8: read as Windows-1252
  };
  for (const auto& c : cases) {
    StringList pool(10, "Test");
    pool.Clear(c.loadMode);
    const uint32_t p = pool.Add(c.raw);
    ASSERT_EQ(p, 1u) << c.raw;
    EXPECT_EQ(pool.Text(p), c.stored) << c.raw;
  }
}

TEST_F(StringListTest, EqualTextsInAnotherCaseShareTheEntryAndTakeTheNewSpelling) {
  StringList pool(10, "Artists");
  EXPECT_EQ(pool.Add(""), 0u);          // consumes number 1
  EXPECT_EQ(pool.Add("   "), 0u);       // number 2
  const uint32_t abba = pool.Add("ABBA");  // number 3
  EXPECT_EQ(pool.Number(abba), 3u);
  EXPECT_EQ(pool.Add("abba"), abba);
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(pool.Text(abba), "abba");
  EXPECT_EQ(pool.Number(abba), 3u);
  EXPECT_EQ(pool.Text(0), "");
  EXPECT_EQ(pool.Text(2), "");
  EXPECT_EQ(pool.Number(0), 0u);
  EXPECT_EQ(pool.Find("ABBA"), abba);
  EXPECT_EQ(pool.Find("ABBA "), 0u);  // Find does not clean
  EXPECT_EQ(pool.Find(""), 0u);
}

// Caches of entries by their exact text rely on the revision: it must change with every change of
// an entry's text or an entry's going, whatever the path.
TEST_F(StringListTest, TheRevisionChangesWhenAnEntrysTextChangesOrItGoes) {
  StringList pool(10, "Artists");
  uint32_t seen = pool.Revision();
  auto changed = [&] {
    const bool different = pool.Revision() != seen;
    seen = pool.Revision();
    return different;
  };
  const TextRef abba = pool.Intern("Abba");
  pool.Intern("Queen");
  EXPECT_FALSE(changed());  // new entries leave every existing text as it was
  pool.Intern("Abba");
  EXPECT_FALSE(changed());
  EXPECT_EQ(pool.Intern("ABBA"), abba);
  EXPECT_TRUE(changed());   // respelled
  pool.Intern("ABBA ");     // cleans to the same spelling
  EXPECT_FALSE(changed());
  pool.RemoveRef(abba);
  EXPECT_TRUE(changed());
  pool.Remove(pool.Find("Queen"));
  EXPECT_TRUE(changed());
  pool.Intern("Yes");
  std::vector<bool> keep(pool.RefLimit(), false);
  pool.RemoveUnlisted(keep);
  EXPECT_TRUE(changed());
  pool.Intern("Yes");
  pool.Clear(false);
  EXPECT_TRUE(changed());
}

TEST_F(StringListTest, PositionsFollowCollationAndShiftWhileNumbersStay) {
  StringList pool(10, "Artists");
  pool.Add("Cream");
  pool.Add("Beatles");
  const TextRef cream = pool.FindRef("cream");
  EXPECT_EQ(pool.PositionOf(cream), 2u);
  pool.Add("Abba");
  EXPECT_EQ(pool.PositionOf(cream), 3u);
  EXPECT_EQ(Texts(pool), (std::vector<std::string>{"Abba", "Beatles", "Cream"}));
  EXPECT_EQ(pool.Number(1), 3u);
  EXPECT_EQ(pool.Number(3), 1u);
  pool.Remove(1);
  EXPECT_EQ(pool.PositionOf(cream), 2u);
  EXPECT_EQ(pool.NumberOfRef(cream), 1u);
  pool.Remove(0);
  pool.Remove(9);
  EXPECT_EQ(pool.Count(), 2u);
  // Accents: sorted with their base letter under a locale collation.
  pool.Add("Édith Piaf");
  pool.Add("Eagles");
  pool.Add("Zappa");
  EXPECT_EQ(Texts(pool), (std::vector<std::string>{"Beatles", "Cream", "Eagles", "Édith Piaf", "Zappa"}));
}

TEST_F(StringListTest, AsciiCollationComparesUpperCasedBytes) {
  Collation::SetMode(CollationMode::Ascii);
  StringList pool(10, "Test");
  for (const char* t : {"_x", "Zed", "abc", "ABD", "zed"}) pool.Add(t);
  EXPECT_EQ(Texts(pool), (std::vector<std::string>{"abc", "ABD", "zed", "_x"}));
}

// Random interning and removal checked against a simple model: the order, the positions, the
// numbers and Find must agree whichever way the pool derived its order.
TEST_F(StringListTest, MatchesAModelUnderRandomChanges) {
  std::mt19937 rng(12345);
  const std::vector<std::string> alphabet = {"a", "B", "c", "é", "E", " ", "z", "Ö", "o", "1", "ß", "ss"};
  auto randomText = [&] {
    std::string s;
    const int n = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  StringList pool(10, "Test");
  std::map<std::string, std::pair<std::string, uint32_t>> model;  // folded -> (spelling, number)
  uint32_t serial = 0;
  for (int round = 0; round < 60; ++round) {
    // Batches of varying size exercise both ways of ordering new entries.
    const int batch = round % 7 == 0 ? 400 : 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < batch; ++i) {
      const std::string text = randomText();
      const TextRef ref = pool.Intern(text);
      ++serial;
      std::string cleaned = text;
      while (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
      if (cleaned.empty()) {
        EXPECT_FALSE(ref);
        continue;
      }
      std::string folded;
      Collation::Fold(cleaned, folded);
      auto [it, inserted] = model.try_emplace(folded, cleaned, serial);
      if (!inserted) it->second.first = cleaned;
      EXPECT_EQ(pool.TextOf(ref), cleaned);
    }
    if (round % 3 == 1 && pool.Count() > 0) {
      const uint32_t position = 1 + static_cast<uint32_t>(rng() % pool.Count());
      std::string folded;
      Collation::Fold(pool.Text(position), folded);
      model.erase(folded);
      pool.Remove(position);
    }
    std::vector<std::pair<std::string, uint32_t>> expected;
    for (const auto& [folded, entry] : model) expected.push_back(entry);
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      return Collation::Compare(a.first, b.first) < 0;
    });
    ASSERT_EQ(pool.Count(), expected.size());
    for (uint32_t p = 1; p <= pool.Count(); ++p) {
      ASSERT_EQ(pool.Text(p), expected[p - 1].first) << "position " << p;
      ASSERT_EQ(pool.Number(p), expected[p - 1].second);
      ASSERT_EQ(pool.Find(expected[p - 1].first), p);
      ASSERT_EQ(pool.PositionOf(pool.RefAt(p)), p);
    }
  }
}

// Texts that arrive in order (as a library file lists them) are taken as they are; one out of
// place anywhere must still end up where the collation puts it.
TEST_F(StringListTest, TextsArrivingInOrderOrNearlySoEndSorted) {
  const std::vector<std::string> sorted = {"Abba", "abbey", "Beatles", "Bee Gees", "Édith", "Eels", "zebra"};
  for (size_t misplaced = 0; misplaced <= sorted.size(); ++misplaced) {
    std::vector<std::string> arriving = sorted;
    if (misplaced < sorted.size()) std::swap(arriving[misplaced], arriving[(misplaced + 3) % sorted.size()]);
    StringList pool(10, "Test");
    pool.Clear(true);
    for (const auto& t : arriving) pool.Add(t);
    EXPECT_EQ(Texts(pool), sorted) << "misplaced " << misplaced;
    for (uint32_t n = 1; n <= arriving.size(); ++n)
      EXPECT_EQ(pool.Text(pool.PositionOf(pool.FindRef(arriving[n - 1]))), arriving[n - 1]);
  }
}

TEST_F(StringListTest, FindPrefixReportsTheRunOfMatches) {
  StringList pool(10, "Artists");
  for (const char* t : {"Cream", "Bee Gees", "Abba", "Beatles"}) pool.Add(t);
  struct Case {
    const char* text;
    uint32_t count, first, last;
  } cases[] = {
      {"BE", 2, 2, 3}, {"be", 2, 2, 3}, {"Z", 0, 4, 4}, {"Abba", 1, 1, 1},
      {"C", 1, 4, 4},  {"0", 0, 0, 0},  {"Bee G", 1, 3, 3},
  };
  for (const auto& c : cases) {
    uint32_t first = 99, last = 99;
    EXPECT_EQ(pool.FindPrefix(c.text, &first, &last), c.count) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
  uint32_t first = 0;
  EXPECT_EQ(pool.FindPrefix("BE", &first, nullptr), 1u);  // without last: stops at the first
  EXPECT_EQ(first, 2u);
}

// An exact pool (audio file folders and names) keeps texts that differ only in letter case apart
// and never respells one; its order stays the collation's, spellings of one text by their bytes,
// whichever way and in whichever order they arrive. A folded pool keeps the latest spelling.
TEST_F(StringListTest, ExactPoolsKeepEachSpellingFoldedPoolsOnlyTheLatest) {
  struct Case {
    PoolCase textCase;
    bool oneByOne;  // positions read after each add (merged in) or only at the end (sorted)
    bool loadMode;
  } cases[] = {
      {PoolCase::Exact, true, false},   {PoolCase::Exact, false, false},
      {PoolCase::Exact, false, true},   {PoolCase::Folded, true, false},
      {PoolCase::Folded, false, false},
  };
  const std::vector<std::string> exactOrder = {"Abba.flac", "SONG.FLAC", "Song.flac", "song.flac",
                                               "Zed.flac"};
  std::vector<std::string> arriving = exactOrder;
  std::sort(arriving.begin(), arriving.end());  // every order of arrival, from the first
  do {
    for (const auto& c : cases) {
      const bool exact = c.textCase == PoolCase::Exact;
      StringList pool(10, "File Names", c.textCase);
      pool.Clear(c.loadMode);
      // Enough other entries that a single new one is merged into the order, not sorted with it.
      if (c.oneByOne)
        for (int i = 0; i < 100; ++i) pool.Add("track " + std::to_string(1000 + i) + ".flac");
      std::string latest;
      for (const auto& text : arriving) {
        const uint32_t position = pool.Add(text);
        if (c.oneByOne) {
          ASSERT_EQ(pool.Text(position), text);
        }
        if (text.starts_with("s") || text.starts_with("S")) latest = text;
      }
      std::vector<std::string> texts;
      for (const auto& t : Texts(pool))
        if (!t.starts_with("track")) texts.push_back(t);
      const std::vector<std::string> expected =
          exact ? exactOrder : std::vector<std::string>{"Abba.flac", latest, "Zed.flac"};
      ASSERT_EQ(texts, expected) << arriving[0] << arriving[1] << arriving[2] << arriving[3];

      // Find is exact in an exact pool; adding a spelling again changes nothing.
      const uint32_t count = pool.Count();
      const uint32_t song = pool.Find("Song.flac");
      ASSERT_NE(song, 0u);
      EXPECT_EQ(pool.Text(song), exact ? "Song.flac" : latest);
      EXPECT_EQ(pool.Find("sOng.flac") != 0, !exact);
      const uint32_t number = pool.Number(song);
      EXPECT_EQ(pool.Add("Song.flac"), song);
      if (exact) {
        EXPECT_EQ(pool.Add("song.flac"), song + 1);
        EXPECT_EQ(pool.Text(song), "Song.flac");
      }
      EXPECT_EQ(pool.Count(), count);
      EXPECT_EQ(pool.Number(song), number);

      // Prefix search and filters ignore letter case in both: all spellings form one run.
      uint32_t first = 0, last = 0;
      EXPECT_EQ(pool.FindPrefix("song", &first, &last), exact ? 3u : 1u);
      EXPECT_EQ(pool.Text(first), exact ? "SONG.FLAC" : pool.Text(song));
      EXPECT_EQ(last, first + (exact ? 2 : 0));
      pool.ApplyFilterExpression("SONG.flac", 1);
      EXPECT_EQ(pool.Count(1), exact ? 3u : 1u);
      pool.ApplyFilterExpression("^song.FLAC", 2);
      EXPECT_EQ(pool.Count(2), pool.Count() - pool.Count(1));
    }
  } while (std::next_permutation(arriving.begin(), arriving.end()));
}

TEST_F(StringListTest, FilterExpressionsSelectEntries) {
  StringList pool(10, "Categories");
  for (const char* t : {"Rock", "Hard Rock", "Pop", "Live Rock", "Beat", "Big Beat Live", "Jazz",
                        "The Beatles", "theatre"})
    pool.Add(t);
  struct Case {
    const char* expression;
    std::set<std::string> selected;
  } cases[] = {
      {"ROCK", {"Rock"}},
      {"=beat=", {"Beat", "Big Beat Live", "The Beatles"}},
      {"the..", {"The Beatles", "theatre"}},
      {"^=live=", {"Rock", "Hard Rock", "Pop", "Beat", "Jazz", "The Beatles", "theatre"}},
      {"=rock= || =pop=", {"Rock", "Hard Rock", "Live Rock", "Pop"}},
      {"=rock= && ^=live=", {"Rock", "Hard Rock"}},
      {"  ^ =rock=  ", {"Pop", "Beat", "Big Beat Live", "Jazz", "The Beatles", "theatre"}},
      {"rock ||", {"Rock"}},
      {"=ROCK", {"Rock", "Hard Rock", "Live Rock"}},
      {"B=T", {"Beat"}},
      {"nothing", {}},
      {"", {"Rock", "Hard Rock", "Pop", "Live Rock", "Beat", "Big Beat Live", "Jazz", "The Beatles",
            "theatre"}},
  };
  for (const auto& c : cases) {
    pool.ApplyFilterExpression(c.expression, 3);
    std::set<std::string> selected;
    for (uint32_t p = 1; p <= pool.Count(); ++p)
      if (pool.IsSelected(p, 1 << 2)) selected.emplace(pool.Text(p));
    EXPECT_EQ(selected, c.selected) << c.expression;
    EXPECT_EQ(pool.Count(3), c.selected.size()) << c.expression;
    // The selection list holds the same entries in pool order.
    std::vector<std::string> listed;
    for (uint32_t i = 1; i <= pool.Count(3); ++i) listed.emplace_back(pool.SelectedText(i, 3));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
      return Collation::Compare(a, b) < 0;
    })) << c.expression;
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), c.selected) << c.expression;
    // Other sets are untouched.
    EXPECT_EQ(pool.Count(1), 0u);
  }
  // No text (position 0) is selected only by a pattern that matches everything.
  pool.ApplyFilterExpression("", 2);
  EXPECT_TRUE(pool.IsSelected(0, 2));
  pool.ApplyFilterExpression("rock", 2);
  EXPECT_FALSE(pool.IsSelected(0, 2));
}

TEST_F(StringListTest, MapsLoadedNumbersAndRepairsFaultyOnesOnce) {
  StringList pool(10, "Artists");
  pool.Clear(true);
  pool.Add("Abba");     // 1
  pool.Add("Cream");    // 2
  pool.Add("ABBA");     // 3: the same entry as 1 in another spelling
  pool.Add("");         // 4: an empty line
  pool.EndLoad(prompts_);
  EXPECT_FALSE(pool.LoadMode());
  EXPECT_EQ(pool.MapLoadedNumber(2, true, prompts_), 2u);
  EXPECT_EQ(pool.MapLoadedNumber(3, true, prompts_), 1u);  // merged spellings keep their records
  EXPECT_EQ(pool.MapLoadedNumber(0, false, prompts_), 0u);
  EXPECT_EQ(pool.MapLoadedNumber(4, false, prompts_), 0u);
  EXPECT_TRUE(prompts_.Shown().empty());

  EXPECT_EQ(pool.MapLoadedNumber(0, true, prompts_), 2u);  // required: faulty, the last entry
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Re-Indexing Fault Detected");
  EXPECT_EQ(prompts_.Shown()[0].text,
            "An inconsistency was detected while re-indexing Artists.  The following data will be "
            "used as a default substitute to repair the fault:\r\n\r\n    \"Cream\"");
  EXPECT_EQ(pool.MapLoadedNumber(77, true, prompts_), 2u);  // silently the second time
  EXPECT_EQ(prompts_.Shown().size(), 1u);

  StringList empty(10, "Composers");
  empty.Clear(true);
  empty.EndLoad(prompts_);
  EXPECT_EQ(empty.MapLoadedNumber(5, false, prompts_), 0u);
  ASSERT_EQ(prompts_.Shown().size(), 2u);
  EXPECT_EQ(prompts_.Shown()[1].text,
            "An inconsistency was detected while re-indexing Composers.  The data appears to have "
            "been extraneous and has been deleted as part of the repair process.");
}

TEST_F(StringListTest, ReportsOrphansWithTheFirstOne) {
  struct Case {
    std::vector<const char*> texts;
    std::vector<uint32_t> referenced;
    const char* message;  // null: no orphans
  } cases[] = {
      {{"Zebra", "Abba", "Mango"},
       {2},
       "2 orphaned text strings were found in the list of Artists, beginning with:\r\n\r\n"
       "    \"Zebra\"\r\n\r\nThe orphaned data will be removed now, but this will not become "
       "permanent until the next time you save changes."},
      {{"Zebra", "Abba"},
       {1},
       "1 orphaned text string was found in the list of Artists\r\n\r\n    \"Abba\"\r\n\r\nThe "
       "orphaned data will be removed now, but this will not become permanent until the next "
       "time you save changes."},
      {{"Zebra", "Abba"}, {1, 2}, nullptr},
  };
  for (const auto& c : cases) {
    ScriptedPrompts prompts;
    StringList pool(10, "Artists");
    pool.Clear(true);
    for (const char* t : c.texts) pool.Add(t);
    pool.EndLoad(prompts);
    for (uint32_t n : c.referenced) pool.MapLoadedNumber(n, true, prompts);
    EXPECT_EQ(pool.CheckOrphans(prompts), c.message != nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(prompts.Shown().empty());
    } else {
      ASSERT_EQ(prompts.Shown().size(), 1u);
      EXPECT_EQ(prompts.Shown()[0].title, "Warning");
      EXPECT_EQ(prompts.Shown()[0].text, c.message);
    }
    EXPECT_FALSE(pool.CheckOrphans(prompts));  // the map is gone
  }
}

TEST_F(StringListTest, ClearResetsEntriesAndNumbersButKeepsMaxLength) {
  StringList pool(10, "Test");
  pool.Add("a rather long text");
  pool.ApplyFilterExpression("", 1);
  ASSERT_EQ(pool.Count(1), 1u);
  pool.ClearModified();
  pool.Clear(false);
  EXPECT_TRUE(pool.Modified());
  EXPECT_EQ(pool.Count(), 0u);
  EXPECT_EQ(pool.Count(1), 0u);
  EXPECT_EQ(pool.MaxLength(), 18u);
  EXPECT_EQ(pool.Number(pool.Add("x")), 1u);
}

}  // namespace
}  // namespace sonarium
