/*
 * Tests the completion rules behind the combo boxes, without any widget. The rules covered are
 * key-by-key autocompletion against a pool of strings, case-insensitive searches in pool order,
 * taking the pool's spelling for a typed text, and cutting long list entries while still choosing
 * them whole. Two free functions are tested as well: placing a drop-down list above or below its
 * box, and stripping the filter placeholder and a trailing "=". The fixture pins the locale and
 * the collation mode so that ordering and case folding are the same on every machine.
 */
#include "widgets/ComboCompletion.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "library/StringList.h"
#include "platform/Collation.h"

namespace sonarium {
namespace {

class ComboCompletionTest : public ::testing::Test {
 protected:
  // restore_ is constructed before SetUp changes the locale and mode.
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
  }
  void Fill(std::initializer_list<const char*> texts) {
    for (const char* t : texts) pool_.Add(t);
  }
  CollationScope restore_;
  StringList pool_{16, "Artists"};
};

TEST_F(ComboCompletionTest, TypedKeysCompleteFromThePool) {
  Fill({"Beatles", "Rolling Stones", "Roxy Music", "Édith Piaf", "Strasser"});
  const ComboCompletion completion(&pool_);
  // An EditState holds the text and two positions. Typing "r" into an empty box gives the
  // 14-character entry with the typed part ending at 1, and the completed rest runs from 1 to 14.
  // keyAfter is the key passed on to the box, where 0 means the key was taken. An empty edit means
  // the text is left as it was.
  struct Case {
    const char* what;
    EditState before;
    char32_t key;
    bool shift;
    char32_t keyAfter;
    std::optional<EditState> edit;
  } cases[] = {
      {"first letter upper-cased and completed", {"", 0, 0}, U'r', false, 0,
       EditState{"Rolling Stones", 14, 1}},
      {"next letter keeps the completion", {"Rolling Stones", 14, 1}, U'o', false, 0,
       EditState{"Rolling Stones", 14, 2}},
      {"a letter that leads elsewhere", {"Rolling Stones", 14, 2}, U'x', false, 0,
       EditState{"Roxy Music", 10, 3}},
      {"typed case kept, the rest from the pool", {"ROL", 3, 3}, U'l', false, 0,
       EditState{"ROLling Stones", 14, 4}},
      {"Backspace removes the completed part first", {"Rolling Stones", 14, 2}, kBackspaceKey,
       false, kBackspaceKey, EditState{"Ro", 2, 2}},
      {"Backspace without a selection", {"Ro", 2, 2}, kBackspaceKey, false, kBackspaceKey,
       std::nullopt},
      {"blank at the start is dropped", {"", 0, 0}, U' ', false, 0, std::nullopt},
      {"blank later is typed", {"Rolling", 7, 7}, U' ', false, 0,
       EditState{"Rolling Stones", 14, 8}},
      {"Shift keeps the case the keyboard gave", {"", 0, 0}, U'r', true, 0,
       EditState{"rolling Stones", 14, 1}},
      {"accented letter upper-cased by the locale", {"", 0, 0}, U'é', false, 0,
       EditState{"Édith Piaf", 10, 1}},
      {"no entry begins so", {"Rolling Stones", 14, 2}, U'q', false, U'q', std::nullopt},
      {"caret before the end: only the start rule", {"oxy", 0, 0}, U'r', false, U'R',
       std::nullopt},
      {"caret in the middle: left alone", {"Ro", 1, 1}, U'x', false, U'x', std::nullopt},
      // Collation pairs "ß" with "ss"; completing would garble the text.
      {"prefix that only collation matches", {"Stra", 4, 4}, U'ß', false, U'ß', std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case starts from its own state, so one case never depends on the result of another.
    const KeyCompletion out = completion.AutoCompleteKey(c.before, c.key, c.shift);
    EXPECT_EQ(out.key, c.keyAfter) << c.what;
    EXPECT_EQ(out.edit, c.edit) << c.what;
  }
  // Without a pool only the start rule applies.
  const KeyCompletion plain = ComboCompletion(nullptr).AutoCompleteKey({"", 0, 0}, U'r', false);
  EXPECT_EQ(plain.key, U'R');
  EXPECT_FALSE(plain.edit.has_value());
}

TEST_F(ComboCompletionTest, SearchesFollowThePoolOrderInAnyCase) {
  Fill({"Abba", "Beatles", "Bee Gees", "Beach Boys", "Cream"});
  // Rows: 0 Abba, 1 Beach Boys, 2 Beatles, 3 Bee Gees, 4 Cream.
  const ComboCompletion completion(&pool_);
  struct Case {
    long start;
    const char* text;
    long row;
  } prefix[] = {
      {-1, "be", 1}, {0, "BE", 1}, {2, "be", 2}, {3, "be", 3}, {4, "be", -1},
      {-1, "bee", 3}, {-1, "zz", -1}, {-1, "", -1},
  };
  for (const Case& c : prefix)
    EXPECT_EQ(completion.FindString(c.start, c.text), c.row) << c.start << " " << c.text;
  // FirstPrefixRow ignores case just as FindString does.
  EXPECT_EQ(completion.FirstPrefixRow("bEa"), 1);
  EXPECT_EQ(completion.FirstPrefixRow("x"), -1);
  // An exact search ignores case but needs the whole entry; "Beat" is only a prefix.
  EXPECT_EQ(completion.FindStringExact("beatles"), 2);
  EXPECT_EQ(completion.FindStringExact("Beat"), -1);
  EXPECT_EQ(completion.RowText(4), "Cream");
  // Rows outside the pool, above or below it, give empty text.
  EXPECT_EQ(completion.RowText(5), "");
  EXPECT_EQ(completion.RowText(-1), "");
  EXPECT_EQ(ComboCompletion(nullptr).FindString(-1, "a"), -1);
}

TEST_F(ComboCompletionTest, LeavingTakesThePoolSpellingOfAnEqualText) {
  Fill({"Rolling Stones", "AC/DC"});
  const ComboCompletion completion(&pool_);
  // A spelling is returned only when it differs from the typed text. Identical text, a prefix or
  // an empty text give nullopt.
  EXPECT_EQ(completion.MatchPoolSpelling("rolling stones"), "Rolling Stones");
  EXPECT_EQ(completion.MatchPoolSpelling("ac/dc"), "AC/DC");
  EXPECT_EQ(completion.MatchPoolSpelling("Rolling"), std::nullopt);  // a prefix only
  EXPECT_EQ(completion.MatchPoolSpelling("Rolling Stones"), std::nullopt);
  EXPECT_EQ(completion.MatchPoolSpelling(""), std::nullopt);
}

TEST_F(ComboCompletionTest, LongEntriesAreShownCutButChosenWhole) {
  const std::string longText = "N" + std::string(4999, 'o');
  pool_.Add(longText);
  const ComboCompletion completion(&pool_);
  const std::string shown = completion.ListItemText(0);
  // The shown text is cut to kMaxListItemChars and ends with '=', while RowText keeps all 5000
  // characters.
  EXPECT_EQ(shown.size(), kMaxListItemChars);
  EXPECT_EQ(shown.back(), '=');
  EXPECT_EQ(completion.RowText(0), longText);
  EXPECT_EQ(TextAfterListChoice(completion.RowText(0), "typed").text, longText);
  // A row beyond the pool gives back what the box held when the list opened.
  const ListChoice empty = TextAfterListChoice(completion.RowText(7), "typed");
  EXPECT_EQ(empty.text, "typed");
  EXPECT_TRUE(empty.selectAll);
}

// The list opens below when the box's middle, y + box / 2 in integer arithmetic, lies above half
// the screen. For example, 489 + 10 = 499 is below 500, so the list opens below. The rows are the
// space on that side less 8 pixels, divided by the row height.
TEST(DropDownFitTest, OpensOnTheSideWithTheBoxsMiddleAwayFromTheScreenEdge) {
  struct Case {
    int screen, y, box, row;
    DropDownFit fit;
  } cases[] = {
      {1000, 100, 20, 16, {54, true}},   // (1000 - 100 - 20 - 8) / 16 below
      {1000, 800, 20, 16, {49, false}},  // (800 - 8) / 16 above
      {1000, 490, 20, 16, {30, false}},  // middle exactly at half: above
      {1000, 489, 21, 16, {30, true}},   // 500 > 489 + 10
      {40, 5, 20, 16, {1, true}},        // never less than one row
  };
  for (const Case& c : cases) {
    const DropDownFit fit = FitDropDown(c.screen, c.y, c.box, c.row);
    EXPECT_EQ(fit.rows, c.fit.rows) << c.y;
    EXPECT_EQ(fit.below, c.fit.below) << c.y;
  }
}

TEST(FilterPositionTextTest, PlaceholderAndTypedEqualsSignAreLeftOut) {
  // The placeholder string gives an empty position text. Only one "=" is removed, and only at the
  // end.
  EXPECT_EQ(FilterPositionText("\xC2\xB7" "any" "\xC2\xB7"), "");
  EXPECT_EQ(FilterPositionText("bea="), "bea");
  EXPECT_EQ(FilterPositionText("=love="), "=love");
  EXPECT_EQ(FilterPositionText("Cream"), "Cream");
}

}  // namespace
}  // namespace sonarium
