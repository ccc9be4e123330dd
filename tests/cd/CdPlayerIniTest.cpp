// The CD player settings file: the entry written and read back, other discs and unknown keys
// kept, duplicate sections, the rules for empty values, encodings and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cd/CDinfo.h"
#include "cd/CdPlayerIni.h"
#include "cd/CdTestDrive.h"
#include "support/TestSupport.h"

namespace sonarium::test {
namespace {

// The table of contents every SettingsDisc drive is built from; its media id gives kHeader.
constexpr const char* kToc = "1 3 40000 150 15000 30000";
constexpr const char* kHeader = "[93E00]";  // the media id of kToc

// Pairs a temporary settings file with a drive holding kToc and a CDinfo that has read the disc.
// Tests write the file, then call Reread to see it as a fresh CDinfo would.
struct SettingsDisc {
  TempDir dir;
  std::string path = dir.File("cdplayer.ini");
  CdTestDrive drive{MakeToc(kToc)};
  // Held by pointer so Reread can replace it with a new CDinfo on the same drive.
  std::unique_ptr<CDinfo> info;

  explicit SettingsDisc(SettingsFileEncoding encoding = SettingsFileEncoding::Utf8) {
    info = std::make_unique<CDinfo>(drive.device);
    info->SetSettingsFile(path, encoding);
    info->ReadDisc();
  }
  void WriteFile(std::string_view text) { WriteFileOrDie(path, text); }
  std::string File() const { return ReadFileOrDie(path); }
  // As the player does after a disc change: a fresh entry, its section read again.
  CDinfo& Reread() {
    // Reread always uses UTF-8, whatever encoding the constructor was given.
    info = std::make_unique<CDinfo>(drive.device);
    info->SetSettingsFile(path, SettingsFileEncoding::Utf8);
    info->ReadDisc();
    info->ReloadSection();
    return *info;
  }
  void FillEntry() {
    CDinfo& e = *info;
    e.SetArtist("Band");
    e.SetTitle("Album");
    e.SetCategory("Rock");
    e.SetGenre("Indie");
    e.SetYear("1997");
    e.SetTrackTitle(1, "One");
    e.SetTrackTitle(2, "Two");
    e.SetTrackTitle(3, "Three");
  }
  // Returns nullopt on success and an error text otherwise. Without force, an entry that was
  // already in the file is left as it is.
  std::optional<std::string> Save(bool force) {
    info->CheckSubmittable();  // the player's submit check marks the entry for saving
    return info->SaveEntry(force);
  }
};

// Splits file text into lines through DecodeIniText with default options, failing the test if it
// reports an error. The expected vectors below show that line endings and the leading mark are not
// part of the lines.
std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  EXPECT_EQ(DecodeIniText(text, {}, lines), std::nullopt);
  return lines;
}

// A round trip: the saved text is checked for exact key order and CRLF endings, then a fresh
// CDinfo reads every field back. The notes hold a CRLF, a backslash and a tab and run past seventy
// characters, so they go through escaping and the EXTD_ pieces.
TEST(CdPlayerIni, EntryWrittenIsTheEntryRead) {
  SettingsDisc disc;
  disc.FillEntry();
  const std::string notes =
      "Recorded live.\r\nA long note about the recording that runs past seventy characters, "
      "with a backslash \\ and\ta tab.";
  disc.info->SetExtendedData(notes);
  disc.info->SetTrackExtra(2, "Composer: Someone");
  ASSERT_EQ(disc.Save(false), std::nullopt);

  const std::string text = disc.File();
  // rfind starting at position 0 can only match at the very start, so this checks that the file
  // begins with the UTF-8 mark and a CRLF.
  EXPECT_EQ(text.rfind(std::string(kIniUtf8Mark) + "\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\n[93E00]\r\nNUMTRACKS=3\r\nARTIST=Band\r\nTITLE=Album\r\nYEAR=1997\r\n"
                      "GENRE=Indie\r\nCATEGORY=Rock\r\n0=One\r\n1=Two\r\n2=Three\r\nEXTD_0="),
            std::string::npos)
      << text;
  // Track extras are numbered from zero in the file: track 2 is written under EXTT1.
  EXPECT_NE(text.find("EXTT1_0=Composer: Someone\r\n"), std::string::npos);

  CDinfo& read = disc.Reread();
  EXPECT_TRUE(read.HasEntry(true));
  read.LoadEntry();
  EXPECT_TRUE(read.FromSettingsFile());
  EXPECT_EQ(read.Artist(), "Band");
  EXPECT_EQ(read.Title(), "Album");
  EXPECT_EQ(read.Category(), "Rock");
  EXPECT_EQ(read.Genre(), "Indie");
  EXPECT_EQ(read.Year(), "1997");
  EXPECT_EQ(read.ExtendedData(), notes);
  EXPECT_EQ(read.TrackTitle(3), "Three");
  EXPECT_EQ(read.TrackExtra(2), "Composer: Someone");
  // A track with no artist of its own reads the disc artist.
  EXPECT_EQ(read.TrackArtist(1), "Band");
}

TEST(CdPlayerIni, VariousArtistsTravelInTheTitles) {
  SettingsDisc disc;
  disc.FillEntry();
  disc.info->SetArtist("Various");
  disc.info->SetTrackArtist(1, "Alpha");
  disc.info->SetTrackArtist(2, "Beta");
  disc.info->SetTrackArtist(3, "Gamma");
  disc.info->SetTrackTitle(3, "");
  // Each title is written as artist, separator, title. Track 3's empty title is written as Track
  // 3, and reading splits the parts back and records the separator.
  ASSERT_EQ(disc.Save(true), std::nullopt);
  EXPECT_NE(disc.File().find("0=Alpha / One\r\n1=Beta / Two\r\n2=Gamma / Track 3\r\n"),
            std::string::npos);
  CDinfo& read = disc.Reread();
  read.LoadEntry();
  EXPECT_EQ(read.TrackArtist(2), "Beta");
  EXPECT_EQ(read.TrackTitle(2), "Two");
  EXPECT_EQ(read.SeparatorUsed(), " / ");
  EXPECT_TRUE(read.IsVariousArtists());
}

// The disc's section header and keys are in lower case here, yet SectionLines finds the section
// with its lines unchanged, so matching ignores case.
TEST(CdPlayerIni, OtherDiscsCommentsAndUnknownKeysAreKept) {
  SettingsDisc disc;
  disc.WriteFile(
      "; written by hand\r\n[1A2B]\r\nartist=Other\r\n0=Song\r\n\r\n\r\n"
      "[93e00]\r\nPLAYCOUNT=12\r\nartist=Old Band\r\n0=Old One\r\n\r\n"
      "[FFFF]\r\nTITLE=Last\r\n");
  CDinfo& read = disc.Reread();
  EXPECT_EQ(read.SectionLines(),
            (std::vector<std::string>{"PLAYCOUNT=12", "artist=Old Band", "0=Old One"}));
  disc.FillEntry();
  ASSERT_EQ(disc.Save(true), std::nullopt);
  // The disc's section and the blank lines before it are gone; the new one comes last, after
  // one empty line, with the unknown key kept.
  EXPECT_EQ(FileLines(disc.File()),
            (std::vector<std::string>{"; written by hand", "[1A2B]", "artist=Other", "0=Song",
                                      "[FFFF]", "TITLE=Last", "", kHeader, "PLAYCOUNT=12",
                                      "ARTIST=Band", "0=One", "NUMTRACKS=3", "TITLE=Album",
                                      "YEAR=1997", "GENRE=Indie", "CATEGORY=Rock", "1=Two",
                                      "2=Three"}));
}

// Two sections carry the disc's header with another between them. Saving leaves one header and
// neither stale artist, and a reread finds the saved entry.
TEST(CdPlayerIni, EverySectionOfTheDiscIsReplaced) {
  SettingsDisc disc;
  disc.WriteFile("[93E00]\r\nARTIST=Stale\r\n0=Stale\r\n[1]\r\nX=1\r\n[93E00]\r\nARTIST=Newer\r\n");
  disc.Reread();
  disc.FillEntry();
  ASSERT_EQ(disc.Save(true), std::nullopt);
  const std::vector<std::string> lines = FileLines(disc.File());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kHeader), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ARTIST=Stale"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ARTIST=Newer"), 0);
  CDinfo& read = disc.Reread();
  read.LoadEntry();
  EXPECT_EQ(read.Artist(), "Band");
}

// Before LoadEntry the extended data is empty; LoadEntry joins EXTD_0 to EXTD_2 into aaabbbccc.
// Empty values do not erase stored ones: track 1's empty title and the empty year keep 0=Kept One
// and YEAR=1980, while track 3 is written under key 2.
TEST(CdPlayerIni, EmptyValuesKeepWhatIsStored) {
  SettingsDisc disc;
  disc.WriteFile("[93E00]\r\nARTIST=Band\r\nTITLE=Album\r\n0=Kept One\r\n1=Kept Two\r\n"
                 "YEAR=1980\r\nEXTD_0=aaa\r\nEXTD_1=bbb\r\nEXTD_2=ccc\r\n");
  CDinfo& read = disc.Reread();
  EXPECT_EQ(read.ExtendedData(), "");
  read.LoadEntry();
  EXPECT_EQ(read.ExtendedData(), "aaabbbccc");
  read.SetTrackTitle(1, "");
  read.SetTrackTitle(3, "New Three");
  read.SetYear("");
  read.SetExtendedData("short");
  read.CheckSubmittable();
  ASSERT_EQ(read.SaveEntry(false), std::nullopt);  // loaded from the file: saved back
  const std::string text = disc.File();
  EXPECT_NE(text.find("0=Kept One\r\n"), std::string::npos);
  EXPECT_NE(text.find("YEAR=1980\r\n"), std::string::npos);
  EXPECT_NE(text.find("2=New Three\r\n"), std::string::npos);
  // Only the piece right after the new last one is cleared; reading stops at the gap.
  EXPECT_NE(text.find("EXTD_0=short\r\n"), std::string::npos);
  EXPECT_EQ(text.find("EXTD_1="), std::string::npos);
  EXPECT_NE(text.find("EXTD_2=ccc\r\n"), std::string::npos);
  CDinfo& again = disc.Reread();
  again.LoadEntry();
  EXPECT_EQ(again.ExtendedData(), "short");
}

// A section without CATEGORY counts for HasEntry(false) but not HasEntry(true), and loading it
// fills both category and genre with Misc.
TEST(CdPlayerIni, MissingCategoryReadsAsMisc) {
  SettingsDisc disc;
  disc.WriteFile("[93E00]\r\nARTIST=Band\r\nTITLE=Album\r\n0=One\r\n");
  CDinfo& read = disc.Reread();
  EXPECT_TRUE(read.HasEntry(false));
  EXPECT_FALSE(read.HasEntry(true));
  read.LoadEntry();
  EXPECT_EQ(read.Category(), "Misc");
  EXPECT_EQ(read.Genre(), "Misc");
}

TEST(CdPlayerIni, AnotherPlayersEntryIsOnlyOverwrittenWhenForced) {
  SettingsDisc disc;
  disc.WriteFile("[93E00]\r\nARTIST=Theirs\r\nTITLE=Theirs\r\n0=Their One\r\n");
  disc.Reread();
  disc.FillEntry();  // say, an entry from a server
  // Without force the save reports no error but leaves ARTIST=Theirs; only the forced save writes
  // the new entry.
  ASSERT_EQ(disc.Save(false), std::nullopt);
  EXPECT_NE(disc.File().find("ARTIST=Theirs"), std::string::npos);
  ASSERT_EQ(disc.Save(true), std::nullopt);
  EXPECT_NE(disc.File().find("ARTIST=Band"), std::string::npos);
}

// A title holding CR and LF plus text shaped like a header and a key must not start new lines. The
// test checks only that no line equals those pieces, not how the breaks are encoded.
TEST(CdPlayerIni, LineBreaksInAValueStayOnItsLine) {
  SettingsDisc disc;
  disc.FillEntry();
  disc.info->SetTrackTitle(1, "One\r\n[1A2B]\nARTIST=Injected");
  ASSERT_EQ(disc.Save(true), std::nullopt);
  for (const std::string& line : FileLines(disc.File())) {
    EXPECT_NE(line, "[1A2B]");
    EXPECT_NE(line, "ARTIST=Injected");
  }
}

// With the folder missing, the error names the path and the entry stays complete, so it is saved
// again later.
TEST(CdPlayerIni, FailuresAreReportedAndNothingIsOverwritten) {
  SettingsDisc disc;
  disc.FillEntry();
  disc.info->SetSettingsFile(disc.dir.File("missing/cdplayer.ini"), SettingsFileEncoding::Utf8);
  const auto error = disc.Save(true);
  ASSERT_NE(error, std::nullopt);
  EXPECT_NE(error->find("missing/cdplayer.ini"), std::string::npos) << *error;
  EXPECT_TRUE(disc.info->IsComplete());  // still to be saved

  // A file that cannot be read is not replaced by one holding only this disc.
  std::filesystem::create_directory(disc.dir.File("folder.ini"));
  disc.info->SetSettingsFile(disc.dir.File("folder.ini"), SettingsFileEncoding::Utf8);
  EXPECT_NE(disc.info->SaveEntry(true), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(disc.dir.File("folder.ini")));

  // Nor is a UTF-16 file, which could not be written back as it was.
  const std::string utf16("\xFF\xFE[\0001\0]\0", 8);
  WriteFileOrDie(disc.path, utf16);
  disc.info->SetSettingsFile(disc.path, SettingsFileEncoding::Utf8);
  EXPECT_NE(disc.info->SaveEntry(true), std::nullopt);
  // The file's bytes are unchanged after the failed save.
  EXPECT_EQ(disc.File(), utf16);
}

TEST(CdPlayerIni, WindowsFileKeepsItsCodePage) {
  // In legacy encoding no UTF-8 mark is written, lines from the file keep their bytes, and the
  // UTF-8 artist is converted on writing and converted back on reading.
  SettingsDisc disc(SettingsFileEncoding::Legacy);
  disc.WriteFile("[1A2B]\r\nARTIST=Bj\xF6rk\r\n");
  disc.FillEntry();
  disc.info->SetArtist("Mot\xC3\xB6rhead");
  ASSERT_EQ(disc.Save(true), std::nullopt);
  const std::string text = disc.File();
  EXPECT_EQ(text.find(kIniUtf8Mark), std::string::npos);
  EXPECT_NE(text.find("ARTIST=Bj\xF6rk\r\n"), std::string::npos);
  EXPECT_NE(text.find("ARTIST=Mot\xF6rhead\r\n"), std::string::npos);
  CDinfo& read = disc.Reread();
  read.LoadEntry();
  EXPECT_EQ(read.Artist(), "Mot\xC3\xB6rhead");

  // The program's own file is UTF-8, its old legacy lines included.
  SettingsDisc own;
  // A file that starts with these bytes is read as UTF-8. Its legacy line is rewritten as UTF-8,
  // and the bytes are not found anywhere in the saved file.
  own.WriteFile("\xEF\xBB\xBF[1A2B]\r\nARTIST=Bj\xF6rk\r\n");
  own.FillEntry();
  ASSERT_EQ(own.Save(true), std::nullopt);
  EXPECT_NE(own.File().find("ARTIST=Bj\xC3\xB6rk\r\n"), std::string::npos);
  EXPECT_EQ(own.File().find("\xEF\xBB\xBF"), std::string::npos);
}

// XDG_CONFIG_HOME is pointed at a temporary folder and restored at the end, or unset if it was
// absent. An empty configured path resolves under that folder; any other path is used as given.
TEST(CdPlayerIni, ConfiguredPathDecidesFileAndEncoding) {
  TempDir config;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  CdTestDrive drive(MakeToc(kToc));
  CDinfo info(drive.device);
  info.ConfigureSettingsFile("");
  EXPECT_EQ(info.SettingsFilePath(), config.Path() + "sonarium/cdplayer.ini");
  info.ConfigureSettingsFile("/mnt/windows/cdplayer.ini");
  EXPECT_EQ(info.SettingsFilePath(), "/mnt/windows/cdplayer.ini");
  if (old != nullptr)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Key names match regardless of case (extt0_0 counts), index 01 is not index 1, other keys' pieces
// are ignored, and reading stops at the missing index 3, so e is dropped and the result is abc.
TEST(CdPlayerIni, PiecedValuesReadUpToTheFirstGap) {
  const std::vector<std::string> section = {"EXTT0_1=b", "extt0_0=a", "EXTT0_2=c",
                                            "EXTT0_01=x", "EXTT1_0=other", "EXTT0_4=e"};
  EXPECT_EQ(IniPiecedValue(section, "EXTT0"), "abc");
  // An escaped \n in a piece reads back as CRLF.
  EXPECT_EQ(IniPiecedValue({"EXTD_0=one\\ntwo", "EXTD_1="}, "EXTD"), "one\r\ntwo");
  // With no lines, the value is empty.
  EXPECT_EQ(IniPiecedValue({}, "EXTD"), "");
}

}  // namespace
}  // namespace sonarium::test
