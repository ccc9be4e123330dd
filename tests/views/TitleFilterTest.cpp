// Text filters as users type them into the title field: case-insensitive in the user's language,
// accent-sensitive, with the special upper cases of German and Turkish.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ViewsFixture.h"

namespace sonarium {
namespace {

using Titles = std::vector<std::string>;

class TitleFilterTest : public test::ViewsTest {
 protected:
  void Build() {
    AddVolume({.artist = "Various", .title = "Mix"});
    for (const char* title : {"Straße", "Café del Mar", "Cafe Society", "istanbul", "Izmir",
                              "Ölmez", "HEARTBEAT", "Sweetheart"})
      AddTrack({.title = title});
    ShowEverything();
  }
  Titles Matching(const std::string& typed) {
    filters_.Edit(FilterField::TrackTitle, typed);
    filters_.Run(db_);
    Titles titles = TrackRows();
    std::sort(titles.begin(), titles.end());
    return titles;
  }
};

TEST_F(TitleFilterTest, PatternsMatchWithoutRegardToCase) {
  Collation::SetLocale("de_DE");
  Build();
  struct Case {
    const char* typed;
    Titles titles;
  } cases[] = {
      {"=heart=", {"HEARTBEAT", "Sweetheart"}},
      {"=HEART", {"Sweetheart"}},
      {"heart=", {"HEARTBEAT"}},
      {"=strasse=", {"Straße"}},
      {"=caf\xC3\xA9=", {"Café del Mar"}},
      {"caf=", {"Cafe Society", "Café del Mar"}},
      {"=\xC3\xB6lmez", {"Ölmez"}},
      {"ist=", {"istanbul"}},
      {"iz=", {"Izmir"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Matching(c.typed), c.titles) << c.typed;
}

TEST_F(TitleFilterTest, TurkishUpperCasesTheDottedI) {
  Collation::SetLocale("tr_TR");
  Build();
  // "i" upper-cases to a dotted capital there, which an ASCII "I" is not.
  EXPECT_EQ(Matching("ist="), (Titles{"istanbul"}));
  EXPECT_EQ(Matching("iz="), Titles{});
  EXPECT_EQ(Matching("Iz="), (Titles{"Izmir"}));
}

}  // namespace
}  // namespace sonarium
