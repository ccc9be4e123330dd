/*
 * Checks ConfigRecord against records built byte by byte with the ConfigBytes helpers. Each field
 * is set at its own offset, read back through the record's accessors, and Bytes() is compared with
 * what was stored. TakeStored reports whether the whole record was taken. In every case shown,
 * Bytes() comes back ConfigRecord::kSize long, and SetFont changes both what Font returns and what
 * Bytes() writes.
 */
#include "app/config/ConfigRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "app/config/ConfigBytes.h"

namespace sonarium {
namespace {

using test::BlankRecord;
using test::GetLe;
using test::PutFont;
using test::PutLe;

TEST(ConfigRecordTest, FieldsSitAtTheirOffsets) {
  std::string bytes = BlankRecord(4);
  // Offset 12 holds the window state: 2 reads as Maximised here, while 7 in the next test falls
  // back to Normal.
  PutLe(bytes, 12, 2, 1);
  // A negative edge is stored as its 32-bit two's complement, so -8 goes in as 0xFFFFFFF8 and
  // reads back as -8.
  PutLe(bytes, test::kAtPlacementLeft, static_cast<uint32_t>(-8), 4);
  PutLe(bytes, test::kAtPlacementTop, 30, 4);
  PutLe(bytes, test::kAtPlacementWidth, 1000, 4);
  PutLe(bytes, test::kAtPlacementHeight, 700, 4);
  PutLe(bytes, test::kAtFlagsA, 0x81, 1);
  PutLe(bytes, test::kAtFlagsB, 0x42, 1);
  PutLe(bytes, test::kAtStartingView, 3, 1);
  PutLe(bytes, test::kAtShownPage, 1, 1);
  PutLe(bytes, test::kAtProxyPort, 3128, 4);
  // Layouts are 36 bytes each from offset 92, so index 2 (Volume Contents) starts at 164. Four
  // layouts fill the space up to the widths at 236.
  PutLe(bytes, test::kAtTracksLayout + 36 * 2, 29, 1);  // Volume Contents layout
  PutLe(bytes, test::kAtWidths + 28, 77, 1);
  // Colours are 4 bytes each from 268, so slot 4 is at 284; this stored value reads back as
  // kColourWindow.
  PutLe(bytes, test::kAtColours + 4 * 4, 0x80000005, 4);  // Playlist list
  // Fonts are 60 bytes each from 296, so slot 13 (Print Items) is at 1076 and ends at 1136. The
  // stored 0x00FF0000 reads back as RgbColour(0, 0, 255).
  PutFont(bytes, test::kAtFonts + 60 * 13, 0x00FF0000, 9, "Times New Roman", true, false, 0);
  // The gap time is a signed 16-bit value: 0xFFFB is -5.
  PutLe(bytes, test::kAtGapTime, 0xFFFB, 2);

  ConfigRecord record;
  ASSERT_TRUE(record.TakeStored(bytes));
  EXPECT_EQ(record.GetWindowState(), WindowState::Maximised);
  EXPECT_EQ(record.GetPlacement(), (ScreenRect{-8, 30, 1000, 700}));
  EXPECT_EQ(record.FlagsA(), 0x81);
  EXPECT_EQ(record.FlagsB(), 0x42);
  EXPECT_EQ(record.GetStartingView(), StartingView::MostRecent);
  EXPECT_EQ(record.GetShownPage(), ShownPage::Volumes);
  EXPECT_EQ(record.ProxyPort(), 3128u);
  EXPECT_EQ(record.Layout(ListPage::VolumeContents)[0], 29);
  EXPECT_EQ(record.Widths()[28], 77);
  EXPECT_EQ(record.Colour(ColourSlot::PlaylistList), kColourWindow);
  const FontRecord items = record.Font(FontSlot::PrintItems);
  EXPECT_EQ(items.colour, RgbColour(0, 0, 255));
  EXPECT_EQ(items.size, 9);
  EXPECT_EQ(items.face, "Times New Roman");
  EXPECT_TRUE(items.bold);
  EXPECT_FALSE(items.italic);
  EXPECT_EQ(items.charset, 0);
  EXPECT_EQ(record.GapTime(), -5);
  // Written back byte for byte.
  EXPECT_EQ(record.Bytes(), bytes);
}

TEST(ConfigRecordTest, ValuesOutsideTheirRangeReadAsTheDefault) {
  std::string bytes = BlankRecord(4);
  // 7, 9 and 5 are out of range for their fields, so each reads as its default instead of being
  // rejected.
  PutLe(bytes, 12, 7, 1);
  PutLe(bytes, test::kAtStartingView, 9, 1);
  PutLe(bytes, test::kAtShownPage, 5, 1);
  ConfigRecord record;
  ASSERT_TRUE(record.TakeStored(bytes));
  EXPECT_EQ(record.GetWindowState(), WindowState::Normal);
  EXPECT_EQ(record.GetStartingView(), StartingView::Tracks);
  EXPECT_EQ(record.GetShownPage(), ShownPage::Other);
}

TEST(ConfigRecordTest, FaceNamesAreCutAndDecoded) {
  std::string bytes = BlankRecord(4);
  // 47 bytes without a terminating NUL: the 46 allowed are taken.
  PutFont(bytes, test::kAtFonts, 0, 10, std::string(47, 'W'), false, false, 1);
  // A face written by the Windows program in Windows-1252.
  PutFont(bytes, test::kAtFonts + 60, 0, 10, "Caf\xE9 Sans", false, false, 1);
  ConfigRecord record;
  ASSERT_TRUE(record.TakeStored(bytes));
  // Slot 0 is PageTabs, at 296. With no NUL among the 47 bytes, the read stops at 46.
  EXPECT_EQ(record.Font(FontSlot::PageTabs).face, std::string(46, 'W'));
  EXPECT_EQ(record.Font(FontSlot::TracksList).face, "Caf\xC3\xA9 Sans");

  // Writing cuts to 46 bytes without splitting a character, and ends the name with a NUL.
  FontRecord font;
  font.size = 10;
  // 45 ASCII bytes plus the two-byte é make 47, past the 46-byte limit. The cut therefore drops
  // the whole character and the "yy", rather than keeping the first byte of é.
  font.face = std::string(45, 'x') + "\xC3\xA9" + "yy";
  record.SetFont(FontSlot::VolumesList, font);
  const std::string written = record.Bytes();
  EXPECT_EQ(record.Font(FontSlot::VolumesList).face, std::string(45, 'x'));
  // VolumesList is slot 2, at 296 + 120; face bytes 45 and 46 are both NUL, so the name ends where
  // the cut was made.
  EXPECT_EQ(written[test::kAtFonts + 120 + 8 + 45], '\0');
  EXPECT_EQ(written[test::kAtFonts + 120 + 8 + 46], '\0');
}

TEST(ConfigRecordTest, OnlyAVersion4RecordIsTakenWhole) {
  struct Case {
    const char* what;
    std::string stored;
    bool taken;
    bool headerTaken;
  } cases[] = {
      {"version 4", BlankRecord(4), true, true},
      {"version 4, longer", BlankRecord(4, 1200), true, true},
      {"version 3", BlankRecord(3), false, true},
      {"version 4 cut short", BlankRecord(4, 1147), false, true},
      {"shorter than the header", BlankRecord(4, 83), false, false},
      {"empty", std::string(), false, false},
  };
  for (Case& c : cases) {
    // Marks in the header (reserved, offset 8) and beyond it (reserved, offset 1136).
    if (c.stored.size() > 8) c.stored[8] = 'H';
    // Offset 8 lies in the first 84 bytes, which are taken even from a record that is not taken
    // whole. Offset 1136 lies beyond them and survives only when the whole record is taken.
    if (c.stored.size() > 1136) c.stored[1136] = 'T';
    ConfigRecord record;
    // The longer record is taken, yet Bytes() is still only kSize long.
    EXPECT_EQ(record.TakeStored(c.stored), c.taken) << c.what;
    const std::string bytes = record.Bytes();
    EXPECT_EQ(bytes.size(), ConfigRecord::kSize) << c.what;
    EXPECT_EQ(bytes[8] == 'H', c.headerTaken) << c.what;
    EXPECT_EQ(bytes[1136] == 'T', c.taken) << c.what;
  }
}

}  // namespace
}  // namespace sonarium
