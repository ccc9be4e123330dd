#include "dialogs/NameOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace sonarium {
namespace {

TEST(NameOrderTest, RotatesTheLeadingCapitalisedWords) {
  struct Case {
    const char* text;
    const char* toggled;
  };
  const Case cases[] = {
      {"The Beatles", "Beatles, The"},
      {"Beatles, The", "The Beatles"},
      {"John Lennon and friends", "Lennon, John and friends"},
      {"Lennon, John and friends", "John Lennon and friends"},
      {"Elvis Aaron Presley", "Aaron Presley, Elvis"},
      {"Aaron Presley, Elvis", "Presley, Elvis Aaron"},  // a rotation, not a reversal
      // Nothing to rotate: one capitalised word, none at the start, a digit or mark first.
      {"Madonna live", "Madonna live"},
      {"the Beatles", "the Beatles"},
      {"10cc Greatest", "10cc Greatest"},
      {"Madonna", "Madonna"},
      {"", ""},
      // Blanks around and between the words collapse.
      {"  The   Beatles  ", "Beatles, The"},
      // Upper case beyond ASCII counts; title-case and caseless letters do not.
      {"\xC3\x89" "dith Piaf", "Piaf, \xC3\x89" "dith"},
      {"\xC3\xA9" "dith Piaf", "\xC3\xA9" "dith Piaf"},
      {"\xE6\x9D\xB1 Kyoto", "\xE6\x9D\xB1 Kyoto"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToggleNameOrder(c.text), c.toggled) << c.text;
}

TEST(NameOrderTest, TogglingTwiceGivesBackTwoWordNames) {
  for (const char* name : {"The Beatles", "Ella Fitzgerald", "John Lennon and friends"})
    EXPECT_EQ(ToggleNameOrder(ToggleNameOrder(name)), name);
}

TEST(NameOrderTest, RestOfTheNameIsCutAtAThousandCharacters) {
  const std::string rest(1200, 'x');
  const std::string toggled = ToggleNameOrder("The X" + rest);
  EXPECT_EQ(toggled, "X" + std::string(999, 'x') + ", The");
}

TEST(NameOrderTest, CaretFollowsTheWordItStoodIn) {
  struct Case {
    const char* text;
    size_t caret;
    size_t moved;
  };
  const Case cases[] = {
      // In the first word (or right after it): to where that word now begins.
      {"The Beatles", 0, 9},
      {"The Beatles", 2, 9},
      {"The Beatles", 3, 9},
      // Further on: left by the first word and its blank.
      {"The Beatles", 6, 2},   // "The Be|atles" -> "Be|atles, The"
      {"The Beatles", 11, 7},  // the end of "Beatles"
      {"Beatles, The", 12, 3},
      {"Beatles, The", 4, 4},  // "Beatles" now begins at 4
      // Leading blanks that the toggle removes do not count.
      {"  The Beatles", 8, 2},
      // Unchanged text keeps the caret.
      {"Madonna live", 9, 9},
  };
  for (const Case& c : cases) {
    const NameOrderEdit edit = ToggleNameOrder(c.text, c.caret);
    EXPECT_EQ(edit.caret, c.moved) << c.text << " caret " << c.caret;
  }
}

TEST(NameOrderTest, CaretCountsCharactersNotBytes) {
  // "Émile Zola": the caret after "Zo" is character 8 (byte 9); it moves left by "Émile ".
  const NameOrderEdit edit = ToggleNameOrder("\xC3\x89mile Zola", 8);
  EXPECT_EQ(edit.text, "Zola, \xC3\x89mile");
  EXPECT_EQ(edit.caret, 2u);
  // In the first word: to its start in "Zola, Émile".
  EXPECT_EQ(ToggleNameOrder("\xC3\x89mile Zola", 3).caret, 6u);
}

}  // namespace
}  // namespace sonarium
