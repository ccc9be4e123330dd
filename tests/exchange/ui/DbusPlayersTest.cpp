// The Audacious and MPRIS adapters and the choice between the players, against stand-in players
// (fake_player_service) on the test's private session bus. The stand-ins log every call they
// receive; the tests check what arrived, in which order, and that paths survive unchanged.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "exchange/PlayTracks.h"
#include "exchange/ui/AudaciousPlayer.h"
#include "exchange/ui/DbusPlayerSupport.h"
#include "exchange/ui/DesktopPlayer.h"
#include "exchange/ui/MprisPlayer.h"
#include "support/TestSupport.h"

namespace sonarium {
namespace {

const std::string kOdd = "/music/A B/it's \"quoted\" #1 100%.flac";
const std::string kPlain = "/music/plain.flac";
const char kAudacious[] = "org.atheme.audacious";
const char kMpris[] = "org.mpris.MediaPlayer2.fake";

class DbusPlayersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& process : players_) {
      process->kill();
      process->waitForFinished(2000);
    }
    // A player the adapter started itself is asked to go.
    if (ServiceRuns(bus_, kAudacious))
      CallPlayer(bus_, kAudacious, "/org/atheme/audacious", "org.atheme.audacious", "Quit");
  }

  // Starts a stand-in and waits until its bus name is there.
  void Run(const QString& kind, QStringList options, const QString& name) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(FAKE_PLAYER_SERVICE,
                   QStringList{"--kind", kind, "--log", Log(), "--name", name} + options);
    ASSERT_TRUE(process->waitForStarted(3000));
    players_.push_back(std::move(process));
    ASSERT_TRUE(WaitFor(name)) << name.toStdString() << " did not appear";
  }

  // Waits until the bus name is there (or, with present false, gone).
  bool WaitFor(const QString& name, bool present = true) {
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
      if (ServiceRuns(bus_, name) == present) return true;
      QThread::msleep(20);
    }
    return false;
  }

  QString Log() const { return QString::fromStdString(dir_.File("calls.log")); }

  // The calls received, without the read-only questions.
  std::vector<std::string> Changes() const {
    static const QStringList kQuestions{"Length",    "Position",     "Playing",
                                        "Status",    "SongFilename", "SongTitle",
                                        "SongTuple", "Get",          "GetTracksMetadata"};
    QFile file(Log());
    std::vector<std::string> calls;
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QString text = QString::fromUtf8(line);
      if (!text.isEmpty() && !kQuestions.contains(text.section('\t', 0, 0)))
        calls.push_back(text.toStdString());
    }
    return calls;
  }

  // How many calls of the method arrived.
  int Calls(const QString& method) const {
    QFile file(Log());
    if (!file.open(QIODevice::ReadOnly)) return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (QString::fromUtf8(line).section('\t', 0, 0) == method) ++count;
    return count;
  }

  static QString Entry(const std::string& path, const QString& rest = "||||1000") {
    return FileUri(path) + rest;
  }

  std::vector<std::string> Paths(AudaciousPlayer& player) {
    std::vector<std::string> paths;
    for (const PlayerEntry& entry : player.ReadPlaylist()) paths.push_back(entry.path);
    return paths;
  }

  test::TempDir dir_;
  QDBusConnection bus_ = QDBusConnection::sessionBus();
  std::vector<std::unique_ptr<QProcess>> players_;
};

TEST_F(DbusPlayersTest, FileUrisKeepEveryCharacterOfThePath) {
  for (const std::string& path :
       {kOdd, kPlain, std::string("/music/Ünïcødé/曲.ogg"), std::string("/music/a+b;c=d?e.mp3")}) {
    EXPECT_EQ(LocalPath(FileUri(path)), path);
  }
  EXPECT_EQ(LocalPath("http://radio.example/stream"), "");
  EXPECT_EQ(LocalPath("/plain/path.flac"), "/plain/path.flac");
}

TEST_F(DbusPlayersTest, AudaciousIdleAppendsPlaysTheFirstNewFileAndDropsOlderCopies) {
  Run("audacious", {"--entry", Entry(kPlain), "--status", "stopped"}, kAudacious);
  AudaciousPlayer player(bus_, {}, 2000);
  ASSERT_TRUE(player.IsRunning());
  EXPECT_EQ(player.PlayingFile(), "");
  EXPECT_EQ(player.AppendFiles({kOdd, kPlain}), std::nullopt);

  const std::vector<std::string> expected{
      "AddList\t" + FileUri(kOdd).toStdString() + "\t" + FileUri(kPlain).toStdString(), "Jump\t1",
      "Play", "Delete\t0"};
  EXPECT_EQ(Changes(), expected);
  EXPECT_EQ(Paths(player), (std::vector<std::string>{kOdd, kPlain}));
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.PlayingFile(), kOdd);
}

TEST_F(DbusPlayersTest, AudaciousPlayingKeepsItsTrackAndOnlyAppends) {
  Run("audacious",
      {"--entry", Entry("/music/a.flac"), "--entry", Entry(kOdd), "--entry", Entry(kPlain),
       "--position", "1", "--status", "playing"},
      kAudacious);
  AudaciousPlayer player(bus_, {}, 2000);
  EXPECT_EQ(player.PlayingFile(), kOdd);
  // What plays now is never removed; the older copy of the other file is.
  EXPECT_EQ(player.AppendFiles({kPlain, kOdd}), std::nullopt);
  const std::vector<std::string> expected{
      "AddList\t" + FileUri(kPlain).toStdString() + "\t" + FileUri(kOdd).toStdString(),
      "Delete\t2"};
  EXPECT_EQ(Changes(), expected);
  EXPECT_EQ(Paths(player), (std::vector<std::string>{"/music/a.flac", kOdd, kPlain, kOdd}));
  EXPECT_EQ(player.PlayingFile(), kOdd);
}

TEST_F(DbusPlayersTest, AudaciousAddingInTheBackgroundIsAwaitedBeforePlay) {
  Run("audacious", {"--add-delay-ms", "300"}, kAudacious);
  AudaciousPlayer player(bus_, {}, 3000);
  EXPECT_EQ(player.AppendFiles({kOdd, kPlain}), std::nullopt);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(player.PlayingFile(), kOdd);
}

TEST_F(DbusPlayersTest, AudaciousPlaylistIsReadWithTitlesTagsAndLengths) {
  Run("audacious",
      {"--entry", Entry(kOdd, "|ELO - Mr. Blue Sky|ELO|Mr. Blue Sky|303999"), "--entry",
       Entry(kPlain, "|plain|||"),  // length not known yet
       "--entry", "http://radio.example/stream|Radio||| 0", "--status", "paused"},
      kAudacious);
  AudaciousPlayer player(bus_, {}, 2000);
  EXPECT_FALSE(player.IsPlaying());  // paused
  const std::vector<PlayerEntry> entries = player.ReadPlaylist();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, kOdd);
  EXPECT_EQ(entries[0].title, "ELO - Mr. Blue Sky");
  EXPECT_EQ(entries[0].artist, "ELO");
  EXPECT_EQ(entries[0].tagTitle, "Mr. Blue Sky");
  EXPECT_EQ(entries[0].seconds, 303);
  EXPECT_EQ(entries[1].path, kPlain);
  EXPECT_EQ(entries[1].seconds, -1);
  EXPECT_EQ(entries[2].path, "");  // a stream is no audio file
  // Reading changes nothing in the player.
  EXPECT_EQ(Changes(), std::vector<std::string>{});
}

TEST_F(DbusPlayersTest, AudaciousThatStopsAnsweringIsAskedNoFurther) {
  // Each unanswered call would hold the program for the call time-out.
  Run("audacious",
      {"--entry", Entry("/music/a.flac"), "--entry", Entry(kOdd), "--entry", Entry(kPlain),
       "--status", "playing", "--refuse", "SongFilename"},
      kAudacious);
  AudaciousPlayer player(bus_, {}, 2000);
  EXPECT_TRUE(player.ReadPlaylist().empty());
  EXPECT_EQ(Calls("SongFilename"), 1);
  EXPECT_EQ(Calls("SongTitle"), 0);

  // Adding works; the clean-up of older copies stops at the first unanswered question.
  EXPECT_EQ(player.AppendFiles({kPlain}), std::nullopt);
  EXPECT_EQ(Calls("SongFilename"), 2);
  EXPECT_EQ(Changes(), std::vector<std::string>{"AddList\t" + FileUri(kPlain).toStdString()});
}

// A process under Audacious's name that claims the longest playlist there is: the import reads
// only the entries it has, at most what a library can take, with texts cut at 500 characters;
// adding files does not overflow the length or walk the claimed list.
TEST_F(DbusPlayersTest, AudaciousClaimingAHugePlaylistIsReadOnlyAsFarAsItHasEntries) {
  const QString longTitle(600, QChar('t'));
  Run("audacious",
      {"--entry", Entry(kPlain, "|" + longTitle + "|ELO||1000"), "--length", "2147483647"},
      kAudacious);
  AudaciousPlayer player(bus_, {}, 300);
  // A run that does not end in time is ended by taking the stand-in away.
  const auto within = [this](auto call) {
    auto done = std::async(std::launch::async, call);
    const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!inTime)
      for (auto& process : players_) process->kill();
    done.wait();
    return inTime;
  };
  std::vector<PlayerEntry> entries;
  ASSERT_TRUE(within([&] { entries = player.ReadPlaylist(); }));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, kPlain);
  EXPECT_EQ(entries[0].title, std::string(500, 't'));
  std::optional<std::string> appended;
  ASSERT_TRUE(within([&] { appended = player.AppendFiles({kOdd}); }));
  EXPECT_LT(Calls("SongFilename"), 10);
}

TEST_F(DbusPlayersTest, AudaciousThatWillNotPlayTheAddedFilesIsReported) {
  Run("audacious", {"--entry", Entry("/music/a.flac"), "--status", "stopped", "--refuse", "Play"},
      kAudacious);
  AudaciousPlayer player(bus_, {}, 2000);
  EXPECT_EQ(player.AppendFiles({kPlain}), "Audacious does not answer.");
  const std::vector<std::string> expected{"AddList\t" + FileUri(kPlain).toStdString(), "Jump\t1",
                                          "Play"};
  EXPECT_EQ(Changes(), expected);
}

TEST_F(DbusPlayersTest, AudaciousIsStartedWithItsArgumentListAndAwaited) {
  const std::vector<std::string> command{FAKE_PLAYER_SERVICE, "--kind", "audacious", "--log",
                                         Log().toStdString()};
  AudaciousPlayer player(bus_, command, 3000);
  EXPECT_TRUE(player.Installed());
  EXPECT_FALSE(player.IsRunning());
  EXPECT_EQ(player.Start(), std::nullopt);
  EXPECT_TRUE(player.IsRunning());

  EXPECT_FALSE(AudaciousPlayer(bus_, {"sonarium-no-such-player"}, 300).Installed());
  // A program that ends without ever answering on the bus.
  CallPlayer(bus_, kAudacious, "/org/atheme/audacious", "org.atheme.audacious", "Quit");
  ASSERT_TRUE(WaitFor(kAudacious, false));
  AudaciousPlayer silent(bus_, {"true"}, 300);
  EXPECT_EQ(silent.Start(), "Audacious took longer than expected to start up.");
}

TEST_F(DbusPlayersTest, MprisTrackListAppendsInOrderAfterTheLastTrack) {
  Run("mpris", {"--entry", Entry("/music/a.flac"), "--status", "stopped"}, kMpris);
  MprisPlayer player(bus_, kMpris);
  ASSERT_TRUE(player.TakesLists());
  EXPECT_EQ(player.AppendFiles({kOdd, kPlain}), std::nullopt);
  const std::vector<std::string> expected{
      "AddTrack\t" + FileUri(kOdd).toStdString() + "\t/org/fake/track/1\ttrue",
      "AddTrack\t" + FileUri(kPlain).toStdString() + "\t/org/fake/track/2\tfalse"};
  EXPECT_EQ(Changes(), expected);
  EXPECT_EQ(player.PlayingFile(), kOdd);
}

// As with Audacious: a paused file is the one the user hears next (not added again, not jumped
// away from), and older copies of the added files leave the list, all but the one that plays.
TEST_F(DbusPlayersTest, MprisPausedKeepsItsTrackAndDropsOlderCopies) {
  Run("mpris",
      {"--entry", Entry("/music/a.flac"), "--entry", Entry(kOdd), "--entry", Entry(kPlain),
       "--position", "1", "--status", "paused"},
      kMpris);
  MprisPlayer player(bus_, kMpris);
  EXPECT_EQ(player.PlayingFile(), kOdd);
  test::CountingBeeper beeper;
  test::ScriptedPrompts prompts;
  PlayFiles({kPlain, kOdd}, player, beeper, prompts);
  EXPECT_TRUE(prompts.Shown().empty());
  const std::vector<std::string> expected{
      "AddTrack\t" + FileUri(kPlain).toStdString() + "\t/org/fake/track/3\tfalse",
      "RemoveTrack\t/org/fake/track/3"};
  EXPECT_EQ(Changes(), expected);
  EXPECT_EQ(player.PlayingFile(), kOdd);
}

// A browser on the bus is no player for files: the choice goes to one that takes file URIs and
// can play, whatever the names' order.
TEST_F(DbusPlayersTest, TheMprisPlayerChosenTakesFilesAndCanPlay) {
  Run("mpris", {"--schemes", "http,https"}, "org.mpris.MediaPlayer2.aa_browser");
  Run("mpris", {"--cannot-play"}, "org.mpris.MediaPlayer2.bb_idle");
  Run("mpris", {}, "org.mpris.MediaPlayer2.zz_player");
  DesktopPlayer desktop(bus_, {"sonarium-no-such-player"}, "sonarium-no-such-opener");
  EXPECT_TRUE(desktop.TakesLists());
  EXPECT_EQ(desktop.Chosen(), "org.mpris.MediaPlayer2.zz_player");
}

TEST_F(DbusPlayersTest, MprisWithoutTrackListOpensTheFirstFile) {
  Run("mpris", {"--no-tracklist"}, kMpris);
  MprisPlayer player(bus_, kMpris);
  EXPECT_FALSE(player.TakesLists());
  test::CountingBeeper beeper;
  test::ScriptedPrompts prompts;
  PlayFiles({kOdd, kPlain}, player, beeper, prompts);
  EXPECT_EQ(Changes(), std::vector<std::string>{"OpenUri\t" + FileUri(kOdd).toStdString()});
  EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(DbusPlayersTest, TheRunningPlayerIsChosenAndNoneIsStartedUnasked) {
  const std::vector<std::string> audacious{FAKE_PLAYER_SERVICE, "--kind", "audacious", "--log",
                                           Log().toStdString()};
  {
    DesktopPlayer nothing(bus_, {"sonarium-no-such-player"}, "sonarium-no-such-opener");
    EXPECT_FALSE(nothing.TakesLists());
    EXPECT_EQ(nothing.Chosen(), "sonarium-no-such-opener");
    EXPECT_FALSE(nothing.Audacious().IsAvailable());
  }
  DesktopPlayer desktop(bus_, audacious, "sonarium-no-such-opener", 3000);
  // Installed, not running: offered for import, yet not started by looking.
  EXPECT_TRUE(desktop.Audacious().IsAvailable());
  EXPECT_TRUE(desktop.TakesLists());
  EXPECT_EQ(desktop.Chosen(), "audacious");
  EXPECT_FALSE(ServiceRuns(bus_, kAudacious));

  Run("mpris", {}, kMpris);
  EXPECT_TRUE(desktop.TakesLists());
  EXPECT_EQ(desktop.Chosen(), kMpris);

  // Play starts Audacious only when no player runs; here the MPRIS player takes the files.
  test::CountingBeeper beeper;
  test::ScriptedPrompts prompts;
  PlayFiles({kPlain}, desktop, beeper, prompts);
  EXPECT_FALSE(ServiceRuns(bus_, kAudacious));
  EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(DbusPlayersTest, PlayStartsAudaciousWhenNoPlayerRuns) {
  const std::vector<std::string> audacious{FAKE_PLAYER_SERVICE, "--kind", "audacious", "--log",
                                           Log().toStdString()};
  DesktopPlayer desktop(bus_, audacious, "sonarium-no-such-opener", 3000);
  test::CountingBeeper beeper;
  test::ScriptedPrompts prompts;
  PlayFiles({kOdd}, desktop, beeper, prompts);
  EXPECT_TRUE(prompts.Shown().empty());
  ASSERT_TRUE(ServiceRuns(bus_, kAudacious));
  EXPECT_EQ(desktop.Chosen(), "audacious");
  EXPECT_EQ(desktop.Audacious().PlayingFile(), kOdd);
}

}  // namespace
}  // namespace sonarium
