// Export and copy against golden texts: every layout over a small library whose texts need
// quoting (commas, quotes, line breaks in notes, Cyrillic and Japanese), the file encodings, and a
// file whose writing fails at the end.
#include "exchange/DelimitedExport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "views/ViewsFixture.h"

namespace sonarium {
namespace {

using test::TrackSpec;
using test::VolumeSpec;

class DelimitedExportTest : public test::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    AddVolume({.artist = "Simon & Garfunkel",
               .title = "Bridge, Over Troubled Water",
               .prefix = "CD",
               .location = 120,
               .category = "Folk",
               .year = 1970,
               .notes = "Recorded in \"New York\"\\nRemastered, 2001"});
    AddTrack({.title = "The Boxer",
              .index = 2 * 4,
              .time = 308,
              .category = "Folk",
              .year = 1969,
              .composer = "Paul Simon",
              .notes = "Line one\\nLine \"two\", with comma"});
    AddTrack({.title = "Cecilia, \"live\"",
              .index = 3 * 4,
              .time = 45,
              .category = "Folk",
              .year = 1970,
              .leadIn = 6,
              .subtitle = "Encore",
              .folder = "/music/s&g",
              .fileName = "03 Cecilia.flac"});
    AddVolume({.artist = "Мумий Тролль",
               .title = "Морская",
               .format = "Vinyl LP",
               .prefix = "LP",
               .location = 35,
               .category = "Rock",
               .discId = 0x0A0B0C0D});
    AddTrack({.title = "Утекай",
              .index = 1 * 4,
              .time = 225,
              .category = "Rock",
              .year = 1997,
              .bpm = 120});
    AddVolume({.artist = "坂本龍一", .title = "音楽図鑑", .format = "Audio Files"});
    AddTrack({.title = "Tibetan Dance", .time = 300, .category = "Electronic", .year = 1984});
    ShowEverything();
    SyncRowCount(context_, ListPage::Tracks);
    SyncRowCount(context_, ListPage::Volumes);
  }

  std::string Export(ListPage page, ExportLayout layout, ExportForm form,
                     bool everyColumn = false) {
    GridColumns columns = columns_.Page(page);
    if (everyColumn) columns.mainCount = columns.count;
    std::string out;
    WriteExport(context_, page, ExportColumnsOf(layout, columns), form, {},
                [&](std::string_view bytes) {
                  out.append(bytes);
                  return true;
                });
    return out;
  }

  ListContext context_{db_, columns_};
};

TEST_F(DelimitedExportTest, GenericTrackListAsCommaSeparatedText) {
  // Quotes doubled and the field quoted; a comma quoted; the subtitle joined to the title; times
  // in the list's short form; nothing else quoted, Cyrillic and Japanese as they are.
  EXPECT_EQ(
      Export(ListPage::Tracks, ExportLayout::Tracks, ExportForm::Comma),
      "ARTIST,TRACK_TITLE,CATEGORY,COMPOSER,YEAR,TIME,INTRO,BPM,NO.,INDEX,LOCATION,"
      "MEDIA_FORMAT,VOLUME_ARTIST,VOLUME_TITLE,FOLDER,FILE_NAME\r\n"
      "Simon & Garfunkel,\"Cecilia, \"\"live\"\": Encore\",Folk,,1970,:45,:05,,3,CD0012,"
      "CD0012-3,Compact Disc,Simon & Garfunkel,\"Bridge, Over Troubled Water\",/music/s&g,"
      "03 Cecilia.flac\r\n"
      "Simon & Garfunkel,The Boxer,Folk,Paul Simon,1969,5:08,,,2,CD0012,CD0012-2,Compact Disc,"
      "Simon & Garfunkel,\"Bridge, Over Troubled Water\",,\r\n"
      "Мумий Тролль,Утекай,Rock,,1997,3:45,,120,1,LP0003.5,LP0003.5-1,Vinyl LP,Мумий Тролль,"
      "Морская,,\r\n"
      "坂本龍一,Tibetan Dance,Electronic,,1984,5:00,,,,,,Audio Files,坂本龍一,音楽図鑑,,\r\n");
}

TEST_F(DelimitedExportTest, EveryColumnAsTabSeparatedTextFlattensNotes) {
  const std::string text = Export(ListPage::Tracks, ExportLayout::Tracks, ExportForm::Tab, true);
  // The generic columns, then the page's other columns in its order; notes on one line.
  const std::string header =
      "ARTIST\tTRACK_TITLE\tCATEGORY\tCOMPOSER\tYEAR\tTIME\tINTRO\tBPM\tNO.\tINDEX\tLOCATION\t"
      "MEDIA_FORMAT\tVOLUME_ARTIST\tVOLUME_TITLE\tFOLDER\tFILE_NAME\tTRACK_SUBTITLE\tTRACK_NOTES\t"
      "GRP_TIME\tVOLUME_NOTES\tVOLUME_CATEGORY\tVOL_TIME\tVOL_YR\tDISC_ID\tMEDIA_ID\r\n";
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_NE(
      text.find("\tThe Boxer\tFolk\tPaul Simon\t1969\t5:08\t\t\t2\tCD0012\tCD0012-2\tCompact "
                "Disc\tSimon & Garfunkel\tBridge, Over Troubled Water\t\t\t\tLine one; Line "
                "\"two\", with comma\t5:08\tRecorded in \"New York\"; Remastered, 2001\tFolk\t"
                "5:54\t1970\t\t\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\tУтекай\tRock\t\t1997\t3:45\t\t120\t1\tLP0003.5\tLP0003.5-1\tVinyl LP\t"
                      "Мумий Тролль\tМорская\t\t\t\t\t3:45\t\tRock\t3:45\t1997\t0A0B0C0D\t\r\n"),
            std::string::npos)
      << text;
  // One line per row and the header: no line break of a note starts a line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

TEST_F(DelimitedExportTest, VolumeListAndUploadLayouts) {
  EXPECT_EQ(
      Export(ListPage::Volumes, GenericLayoutOf(ListPage::Volumes), ExportForm::Comma),
      "VOLUME_ARTIST,VOLUME_TITLE,VOLUME_CATEGORY,VOL_YR,VOL_TIME,INDEX,MEDIA_FORMAT\r\n"
      "Simon & Garfunkel,\"Bridge, Over Troubled Water\",Folk,1970,5:54,CD0012,Compact Disc\r\n"
      "Мумий Тролль,Морская,Rock,1997,3:45,LP0003.5,Vinyl LP\r\n"
      "坂本龍一,音楽図鑑,Electronic,1984,5:00,,Audio Files\r\n");
  // Deckmate: no header, the year as a five-year span.
  EXPECT_EQ(Export(ListPage::Tracks, ExportLayout::Deckmate, ExportForm::Comma),
            "Simon & Garfunkel,\"Cecilia, \"\"live\"\": Encore\",Folk,1970-1974,CD0012-3\r\n"
            "Simon & Garfunkel,The Boxer,Folk,1965-1969,CD0012-2\r\n"
            "Мумий Тролль,Утекай,Rock,1995-1999,LP0003.5-1\r\n"
            "坂本龍一,Tibetan Dance,Electronic,1980-1984,\r\n");
  // Setcrafter: the export names, the comment from the notes or the composer, the path name.
  EXPECT_EQ(
      Export(ListPage::Tracks, ExportLayout::Setcrafter, ExportForm::Comma),
      "Artist,Title,Album,Track,Year,Time,BPM,ID,Intro,Genre,Media,Comment,Filename\r\n"
      "Simon & Garfunkel,\"Cecilia, \"\"live\"\": Encore\",\"Bridge, Over Troubled Water\",3,"
      "1970,:45,,CD0012-3,:05,Folk,Compact Disc,,/music/s&g/03 Cecilia.flac\r\n"
      "Simon & Garfunkel,The Boxer,\"Bridge, Over Troubled Water\",2,1969,5:08,,CD0012-2,,Folk,"
      "Compact Disc,\"Line one; Line \"\"two\"\", with comma\",\r\n"
      "Мумий Тролль,Утекай,Морская,1,1997,3:45,120,LP0003.5-1,,Rock,Vinyl LP,,\r\n"
      "坂本龍一,Tibetan Dance,音楽図鑑,,1984,5:00,,,,Electronic,Audio Files,,\r\n");
}

TEST(DelimitedExportRules, FiveYearSpansNamesAndForms) {
  struct Case {
    const char* year;
    const char* span;
  } cases[] = {
      {"1984", "1980-1984"}, {"1987", "1985-1989"}, {"3", "3"}, {"", ""}, {" 2000x", "2000-2004"}};
  for (const Case& c : cases) EXPECT_EQ(FiveYearSpan(c.year), c.span) << c.year;
  EXPECT_EQ(FormOfName("tracks.csv"), ExportForm::Comma);
  EXPECT_EQ(FormOfName("LIST.CSV.txt"), ExportForm::Comma);
  EXPECT_EQ(FormOfName("list.txt"), ExportForm::Tab);
  EXPECT_EQ(UpperHeading("Grp Time"), "GRP_TIME");
}

TEST_F(DelimitedExportTest, IdenticalConsecutiveLinesAreWrittenOnce) {
  // Two recordings of one song that differ only in what Deckmate does not export (a volume
  // without a location shows no location).
  AddVolume({.artist = "Echo", .title = "Twice"});
  AddTrack({.title = "Same", .time = 100, .category = "Pop", .year = 1990});
  AddTrack({.title = "Same", .time = 200, .category = "Pop", .year = 1991});
  ShowEverything();
  SyncRowCount(context_, ListPage::Tracks);
  const std::string text = Export(ListPage::Tracks, ExportLayout::Deckmate, ExportForm::Comma);
  ASSERT_EQ(columns_.Page(ListPage::Tracks).rowCount, 6);
  size_t count = 0;
  for (size_t at = 0; (at = text.find("Echo,Same,Pop,1990-1994,\r\n", at)) != std::string::npos;
       ++at)
    ++count;
  EXPECT_EQ(count, 1u) << text;
}

TEST_F(DelimitedExportTest, ClipboardCopiesInBothForms) {
  // Main columns of the Volumes page, normal text: notes as stored, short times.
  EXPECT_EQ(ClipboardCopy(context_, ListPage::Volumes, false, CopyForm::Normal),
            "VOLUME_ARTIST\tVOLUME_TITLE\tVOLUME_CATEGORY\tVOL_YR\tINDEX\r\n"
            "Simon & Garfunkel\tBridge, Over Troubled Water\tFolk\t1970\tCD0012\r\n"
            "Мумий Тролль\tМорская\tRock\t1997\tLP0003.5\r\n"
            "坂本龍一\t音楽図鑑\tElectronic\t1984\t\r\n");
  // Every column, spreadsheet form: times wide and wrapped, identifiers wrapped, notes as stored.
  const std::string sheet = ClipboardCopy(context_, ListPage::Volumes, true, CopyForm::Spreadsheet);
  EXPECT_EQ(sheet,
            "VOLUME_ARTIST\tVOLUME_TITLE\tVOLUME_CATEGORY\tVOL_YR\tINDEX\tVOL_TIME\tMEDIA_FORMAT\t"
            "VOLUME_NOTES\tDISC_ID\tMEDIA_ID\r\n"
            "Simon & Garfunkel\tBridge, Over Troubled Water\tFolk\t1970\tCD0012\t=T(\"0:05:54\")\t"
            "Compact Disc\tRecorded in \"New York\"\\nRemastered, 2001\t\t\r\n"
            "Мумий Тролль\tМорская\tRock\t1997\tLP0003.5\t=T(\"0:03:45\")\tVinyl LP\t\t"
            "=T(\"0A0B0C0D\")\t\r\n"
            "坂本龍一\t音楽図鑑\tElectronic\t1984\t\t=T(\"0:05:00\")\tAudio Files\t\t\t\r\n");
  // A track time of 45 seconds in the spreadsheet form.
  const std::string tracks =
      ClipboardCopy(context_, ListPage::Tracks, false, CopyForm::Spreadsheet);
  EXPECT_NE(tracks.find("\t=T(\"0:45\")\t"), std::string::npos) << tracks;
  // An empty list: the header line alone.
  Filter(FilterField::TrackTitle, "=nothing of the kind");
  SyncRowCount(context_, ListPage::Tracks);
  EXPECT_EQ(ClipboardCopy(context_, ListPage::Tracks, false, CopyForm::Normal),
            "ARTIST\tTRACK_TITLE\tTIME\tYEAR\tLOCATION\r\n");
}

TEST_F(DelimitedExportTest, FileEncodings) {
  test::TempDir dir;
  const std::string path = dir.File("tracks.csv");
  const ExportColumns columns =
      ExportColumnsOf(ExportLayout::Volumes, columns_.Page(ListPage::Volumes));
  const std::string plain = Export(ListPage::Volumes, ExportLayout::Volumes, ExportForm::Comma);

  ASSERT_EQ(ExportToFile(context_, ListPage::Volumes, columns, ExportForm::Comma, {}, path),
            std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), plain);

  ExportEncoding mark{.kind = ExportEncoding::Kind::Utf8WithMark, .codePage = {}};
  ASSERT_EQ(ExportToFile(context_, ListPage::Volumes, columns, ExportForm::Comma, mark, path),
            std::nullopt);
  EXPECT_EQ(test::ReadFileOrDie(path), "\xEF\xBB\xBF" + plain);

  // Windows-1251 holds the Cyrillic texts; the Japanese ones become question marks.
  ExportEncoding legacy{.kind = ExportEncoding::Kind::Legacy, .codePage = {"windows-1251"}};
  ASSERT_EQ(ExportToFile(context_, ListPage::Volumes, columns, ExportForm::Comma, legacy, path),
            std::nullopt);
  const std::string bytes = test::ReadFileOrDie(path);
  EXPECT_NE(
      bytes.find("\r\n\xCC\xF3\xEC\xE8\xE9 \xD2\xF0\xEE\xEB\xEB\xFC,\xCC\xEE\xF0\xF1\xEA\xE0\xFF,"
                 "Rock,"),
      std::string::npos);
  EXPECT_NE(bytes.find("\r\n????,????,Electronic,"), std::string::npos);
}

// Fails the close of the file being written (as a full disk on a network file system reports).
class FailingClose final : public FileOps {
 public:
  int Close(int fd) override {
    FileOps::System().Close(fd);
    errno = EIO;
    return -1;
  }
};

TEST_F(DelimitedExportTest, AFailingCloseIsReportedAndKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("volumes.csv");
  test::WriteFileOrDie(path, "old contents\r\n");
  FailingClose ops;
  const ExportColumns columns =
      ExportColumnsOf(ExportLayout::Volumes, columns_.Page(ListPage::Volumes));
  EXPECT_EQ(ExportToFile(context_, ListPage::Volumes, columns, ExportForm::Comma, {}, path, ops),
            "Error writing to " + path);
  EXPECT_EQ(test::ReadFileOrDie(path), "old contents\r\n");
}

}  // namespace
}  // namespace sonarium
