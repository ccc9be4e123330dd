// The CD player page's controller: where a disc's data comes from (library, settings file,
// server), the server conversation through the page, submission readiness, adding the disc to the
// library, and the e-mail rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "cd/CdEmailRule.h"
#include "cd/CdPageRig.h"
#include "cd/CdPlayerIni.h"

namespace sonarium::test {
namespace {

// Each test builds a PageRig, inserts a disc, starts the page and advances it with Run for a time
// in milliseconds or RunUntil for a condition. The rig holds a simulated drive, library, settings
// file, prompts, view and host, with the controller and sequencer over them. Afterwards the test
// reads what the view, the prompts, the host and any fake server saw. Answers to questions are
// queued in advance with Answer, and Boxes lists the message boxes shown. Server tests pass a
// FakeCddbServer's address to the rig and read back the requests it recorded. kTwoTracks is the
// disc used where no server takes part.
constexpr const char* kTwoTracks = "1 2 40000 150 20000";

// A library volume for the disc, its tracks out of order, one with a subtitle.
uint32_t AddDiscToLibrary(LibraryDB& library, const char* toc) {
  // The volume carries both the media id and the disc id DiscIds derives from the TOC.
  const auto [mediaId, discId] = DiscIds(toc);
  const uint32_t volume = AddVolume(library, {.artist = "Lib Artist",
                                              .title = "Lib Title",
                                              .category = "Jazz Fusion",
                                              .year = 1999,
                                              .discId = discId,
                                              .mediaId = mediaId});
  // Track 2 is added before track 1. The grid still lists them by number, and track 1's subtitle
  // shows after a colon.
  AddTrack(library, volume, {.title = "Second", .index = TrackNumber(2)}, "Lib Artist");
  AddTrack(library, volume, {.title = "First", .index = TrackNumber(1), .subtitle = "Live"},
           "Lib Artist");
  return volume;
}

// A settings-file section keyed by the media id, with CRLF line ends and its two track titles
// numbered from 0.
std::string IniEntry(const char* toc, const std::string& title) {
  return IniSectionHeader(DiscIds(toc).first) + "\r\nARTIST=Ini Artist\r\nTITLE=" + title +
         "\r\nNUMTRACKS=2\r\n0=One\r\n1=Two\r\n";
}

TEST(CdPageSources, LibraryThenSettingsFileThenTheQuestion) {
  struct Case {
    const char* name;
    bool inLibrary;
    bool inIni;
    int source;
    const char* artist;
    const char* title;
    const char* track1;
    const char* caption;
    std::vector<std::string> boxes;
  };
  // Source 0 is the library, 1 the settings file and 2 the server question. The library wins when
  // both hold the disc, and only a library disc makes the caption "Update". With neither, the
  // artist reads "Various Artists" and the page asks about the server.
  const Case cases[] = {
      {"library", true, true, 0, "Lib Artist", "Lib Title", "First: Live", "Update", {}},
      {"settings file", false, true, 1, "Ini Artist", "Ini Title", "One", "Add", {}},
      {"neither",
       false,
       false,
       2,
       "Various Artists",
       "",
       "",
       "Add",
       {"CD not in your local database"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRig rig;
    if (c.inLibrary) AddDiscToLibrary(rig.library, kTwoTracks);
    if (c.inIni) rig.WriteIni(IniEntry(kTwoTracks, "Ini Title"));
    // Answering No keeps the page off line, which AccessOn confirms.
    rig.prompts.Answer(PromptAnswer::No);  // no server
    rig.backend.InsertDisc(MakeToc(kTwoTracks));
    rig.Start();
    rig.Run(1500);
    EXPECT_EQ(rig.view.source, c.source);
    EXPECT_EQ(rig.view.Field(CdField::Artist), c.artist);
    EXPECT_EQ(rig.view.Field(CdField::Title), c.title);
    EXPECT_EQ(rig.controller.GridText(1, 1), c.track1);
    EXPECT_EQ(rig.view.captions[CdControl::AddCd], c.caption);
    EXPECT_EQ(rig.Boxes(), c.boxes);
    EXPECT_FALSE(rig.controller.AccessOn());
  }
}

TEST(CdPageSources, LibraryFillKeepsTheCategoryAndRefreshesWhenTheLibraryChanges) {
  PageRig rig;
  rig.prompts.Answer(PromptAnswer::No);
  rig.backend.InsertDisc(MakeToc(kTwoTracks));
  rig.Start();
  rig.Run(1500);
  EXPECT_EQ(rig.view.captions[CdControl::AddCd], "Add");
  // The volume arrives in the library (the volume dialog saved it): the next step finds it, and
  // the user chooses the library as the source.
  const uint32_t volume = AddDiscToLibrary(rig.library, kTwoTracks);
  rig.Run(1000);
  EXPECT_EQ(rig.view.captions[CdControl::AddCd], "Update");
  rig.controller.OnSourceChosen(0);
  EXPECT_EQ(rig.info.Title(), "Lib Title");
  // The library's category becomes the genre, and the year is carried over as text.
  EXPECT_EQ(rig.info.Genre(), "Jazz Fusion");
  EXPECT_EQ(rig.info.Year(), "1999");
  EXPECT_EQ(rig.info.Category(), "Misc");  // no server categories known
  EXPECT_EQ(rig.controller.GridText(2, 1), "Second");

  // The volume is changed in the library while the page shows it: the sequencer's next step
  // shows the change by itself.
  sVolumeRec record;
  // The volume is read, changed and written back; the page gets no explicit refresh call.
  rig.library.ReadVolume(rig.library.VolumeById(volume), record);
  record.title = "Lib Title II";
  record.year = 2001;
  rig.library.ModifyVolume(volume, record);
  rig.Run(1000);
  EXPECT_EQ(rig.info.Title(), "Lib Title II");
  EXPECT_EQ(rig.view.Field(CdField::Title), "Lib Title II");
  EXPECT_EQ(rig.view.Field(CdField::Year), "2001");
}

// --- The server ---

struct ServerPage {
  // server is declared before rig, so its address exists when rig is built.
  FakeCddbServer server{StandardHandler()};
  PageRig rig{server.Address()};

  explicit ServerPage(const char* toc) {
    rig.backend.InsertDisc(MakeToc(toc));
    rig.prompts.Answer(PromptAnswer::Yes);  // "CD not in your local database": ask the server
    rig.Start();
  }
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const RecordedRequest& request : server.Requests()) {
      // Only the first 10 characters of cmd are kept, with '+' read as a space, so a read shows as
      // "cddb read " with its trailing space. POST requests are recorded as "submit".
      std::string command = request.Query("cmd").substr(0, 10);
      std::replace(command.begin(), command.end(), '+', ' ');
      commands.push_back(request.method == "POST" ? "submit" : command);
    }
    return commands;
  }
  // True once the query is done and no request is running; false if RunUntil's wait ends first.
  bool Settled() {
    return rig.RunUntil(
        [this] { return rig.controller.QueryDone() && !rig.controller.RequestRunning(); });
  }
};

TEST(CdPageServer, OneMatchIsReadAtOnce) {
  ServerPage page(kFranskeToc);
  ASSERT_TRUE(page.Settled());
  // Four requests: the site list, the categories, the query and the read of the single match.
  EXPECT_EQ(page.Commands(),
            (std::vector<std::string>{"sites", "cddb lscat", "cddb query", "cddb read "}));
  EXPECT_EQ(page.rig.view.source, 2);
  // The list holds the match plus "Please choose a title". With one match, index 0 is selected and
  // read at once.
  ASSERT_EQ(page.rig.view.titles.size(), 2u);
  EXPECT_EQ(page.rig.view.titles[1], "Please choose a title");
  EXPECT_EQ(page.rig.view.titleIndex, 0);
  EXPECT_FALSE(page.rig.info.Title().empty());
  EXPECT_EQ(page.rig.view.Field(CdField::Title), page.rig.info.Title());
  EXPECT_FALSE(page.rig.controller.GridText(1, 1).empty());
  EXPECT_TRUE(page.rig.view.checked[CdControl::AccessServer]);
  EXPECT_EQ(page.rig.view.status, "Ready");
  // The server used is stored as the current server, and the site list reaches the host.
  EXPECT_EQ(page.rig.host.settings[cd_setting::kCurrentServer], page.server.Address());
  EXPECT_FALSE(page.rig.host.servers.empty());
  EXPECT_EQ(page.rig.Boxes(), std::vector<std::string>{"CD not in your local database"});
}

TEST(CdPageServer, SeveralMatchesWaitForTheUsersChoice) {
  ServerPage page(kKingdomToc);
  ASSERT_TRUE(page.Settled());
  EXPECT_EQ(page.rig.view.titles.back(), "Please choose a title");
  // With several matches the selection rests on "Please choose a title", so nothing is read until
  // the user picks.
  EXPECT_EQ(page.rig.view.titleIndex, static_cast<int>(page.rig.view.titles.size()) - 1);
  EXPECT_EQ(page.rig.Boxes(), (std::vector<std::string>{"CD not in your local database",
                                                        "Multiple or Inexact Matches Found"}));
  EXPECT_EQ(page.Commands().size(), 3u);  // nothing read yet
  page.rig.controller.UpdateSubmitButton();
  EXPECT_EQ(page.rig.controller.SubmitReason(),
            "Please choose the remote title (if any) against which this submittal should be "
            "applied");
  // Choosing title 1 sends a read for that match.
  page.rig.controller.OnTitleChosen(1);
  ASSERT_TRUE(page.rig.RunUntil([&] { return !page.rig.controller.RequestRunning(); }));
  EXPECT_EQ(page.Commands().back(), "cddb read ");
  EXPECT_FALSE(page.rig.info.Title().empty());
}

TEST(CdPageServer, NoMatchStartsANewEntry) {
  ServerPage page(kUnknownToc);
  ASSERT_TRUE(page.Settled());
  // With no match the list offers only a new entry, the artist takes its default and the title
  // stays empty.
  EXPECT_EQ(page.rig.view.titles, std::vector<std::string>{"None (new CD entry)"});
  EXPECT_EQ(page.rig.view.Field(CdField::Artist), "Various Artists");
  EXPECT_TRUE(page.rig.info.Title().empty());
  EXPECT_EQ(page.rig.Boxes(),
            (std::vector<std::string>{"CD not in your local database", "No Match Found"}));
}

TEST(CdPageServer, ASilentServerTimesOutWhileThePlayerKeepsGoing) {
  FakeCddbServer server([](const RecordedRequest&) {
    // The server never answers and keeps the connection open.
    return FakeReply{{}, 0, FakeReply::End::KeepOpen};
  });
  PageRig rig(server.Address());
  rig.backend.InsertDisc(MakeToc(kFranskeToc));
  rig.prompts.Answer(PromptAnswer::Yes);
  rig.Start();
  rig.Run(1500);
  ASSERT_TRUE(rig.controller.RequestRunning());
  // Playing is started so the time display has something to advance.
  rig.sequencer.OnPlay();
  // 20 s of silence: every tick returns at once and the time display keeps moving meanwhile.
  const auto start = std::chrono::steady_clock::now();
  rig.Run(5000);
  // After Run(5000) the display shows at least four seconds, compared as mm:ss text.
  EXPECT_GE(rig.view.playerTime, "00:04");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.controller.RequestRunning(); }));
  // The request gives up within 8 real seconds, with player ticks still returning at once.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  // The next step after the failure shows the box and unticks server access.
  rig.Run(1100);
  EXPECT_EQ(rig.Boxes().back(), "Unable to access 127.0.0.1");
  EXPECT_EQ(rig.view.status, "Off line");
  EXPECT_FALSE(rig.view.checked[CdControl::AccessServer]);  // unticked by the next step
  EXPECT_FALSE(rig.controller.AccessOn());
}

TEST(CdPageServer, ShowingThePageConnectsWhenTheOptionSaysSo) {
  // The host's autoConnect option decides whether PageShown ticks server access. When it does, the
  // query runs without asking the user.
  for (const bool autoConnect : {false, true}) {
    SCOPED_TRACE(autoConnect);
    FakeCddbServer server{StandardHandler()};
    PageRig rig(server.Address());
    rig.host.autoConnect = autoConnect;
    rig.backend.InsertDisc(MakeToc(kFranskeToc));
    rig.Start();
    rig.sequencer.PageShown();
    EXPECT_EQ(rig.view.hints[CdControl::TitleSelect], "Select title (if any) from remote server");
    EXPECT_EQ(rig.view.checked[CdControl::AccessServer], autoConnect);
    if (autoConnect) {
      ASSERT_TRUE(rig.RunUntil([&] { return rig.controller.QueryDone(); }));
      EXPECT_TRUE(rig.prompts.Shown().empty());  // no question: the server was asked at once
    }
  }
}

// --- Submission ---

TEST(CdPageSubmit, ReadyOnlyWithEveryConditionMet) {
  struct Case {
    const char* name;
    std::function<void(ServerPage&)> change;
    const char* reason;  // empty: ready
  };
  const Case cases[] = {
      {"edited", [](ServerPage& p) { p.rig.controller.OnFieldLeft(CdField::Title, "Better"); }, ""},
      {"unchanged", [](ServerPage&) {}, "No changed data to submit"},
      {"no e-mail",
       [](ServerPage& p) {
         // The address is cleared both in the settings and in the page's box.
         p.rig.host.settings[cd_setting::kEmail] = "";
         p.rig.controller.OnFieldLeft(CdField::Email, "");
         p.rig.controller.OnFieldLeft(CdField::Title, "Better");
       },
       "The CD data server needs to know how to notify you if there is any problem with your "
       "submittal.\r\nPlease fill in the \"E-Mail\" box"},
      {"off line",
       [](ServerPage& p) {
         p.rig.controller.OnAccessServerClicked(false);
         p.rig.controller.OnFieldLeft(CdField::Title, "Better");
       },
       "Not connected to server"},
      {"no title", [](ServerPage& p) { p.rig.controller.OnFieldLeft(CdField::Title, ""); },
       "Missing CD title"},
  };
  // Each case starts from a settled page holding one read match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerPage page(kFranskeToc);
    ASSERT_TRUE(page.Settled());
    c.change(page);
    page.rig.controller.OnSubmitClicked();
    // The Submit control is ready only when no reason applies. Otherwise no POST goes out, the
    // last request stays the read, and a prompt shows the reason with a full stop.
    EXPECT_EQ(page.rig.view.ready[CdControl::Submit], std::string(c.reason).empty());
    if (std::string(c.reason).empty()) {
      ASSERT_TRUE(page.rig.RunUntil([&] { return !page.rig.controller.RequestRunning(); }));
      EXPECT_EQ(page.Commands().back(), "submit");
      EXPECT_EQ(page.rig.Boxes().back(), "CD Data Submittal Complete");
    } else {
      EXPECT_EQ(page.Commands().back(), "cddb read ");
      EXPECT_EQ(page.rig.prompts.Shown().back().title, "Unable to submit!");
      EXPECT_EQ(page.rig.prompts.Shown().back().text, std::string(c.reason) + ".");
    }
  }
}

// --- Adding to the library ---

TEST(CdPageAdd, TheVolumeDialogGetsTheDiscAndHoldsTheDrive) {
  for (const bool inLibrary : {false, true}) {
    SCOPED_TRACE(inLibrary);
    PageRig rig;
    // When the disc is not in the library, the dialog gets volume id 0.
    const uint32_t volume = inLibrary ? AddDiscToLibrary(rig.library, kTwoTracks) : 0;
    rig.WriteIni(IniEntry(kTwoTracks, "Ini Title"));
    rig.backend.InsertDisc(MakeToc(kTwoTracks));
    rig.Start();
    rig.Run(1500);
    EXPECT_EQ(rig.view.captions[CdControl::AddCd], inLibrary ? "Update" : "Add");
    rig.controller.OnAddCdClicked();
    ASSERT_EQ(rig.host.dialogs.size(), 1u);
    const FakePageHost::Opened& opened = rig.host.dialogs[0];
    EXPECT_EQ(opened.volumeId, volume);
    EXPECT_EQ(opened.disc.mediaId, rig.info.MediaId());
    EXPECT_EQ(opened.disc.title, inLibrary ? "Lib Title" : "Ini Title");
    EXPECT_EQ(opened.disc.TrackCount(), 2);
    // While the dialog is open the player leaves the drive alone.
    EXPECT_TRUE(rig.device.IsHeld());
    EXPECT_FALSE(rig.view.On(CdControl::AddCd));
    // No status queries reach the drive in 3000 ms while the dialog holds it.
    const int queries = rig.backend.StatusQueries();
    rig.Run(3000);
    EXPECT_EQ(rig.backend.StatusQueries(), queries);
    // done() is the dialog's close callback; it releases the drive and enables the button again.
    opened.done();
    EXPECT_FALSE(rig.device.IsHeld());
    EXPECT_TRUE(rig.view.On(CdControl::AddCd));
    // The entry was written to the settings file first.
    EXPECT_NE(ReadFileOrDie(rig.IniPath()).find(inLibrary ? "TITLE=Lib Title" : "TITLE=Ini Title"),
              std::string::npos);
  }
}

TEST(CdPageAdd, NothingToAddSaysWhy) {
  struct Case {
    const char* name;
    const char* toc;  // none: no disc
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"no disc", nullptr, {"Nothing to Add!"}},
      {"blank title", kTwoTracks, {"CD not in your local database", "New CD Entry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRig rig;
    // No server, so the only sources are the library and the settings file, and neither has the
    // disc.
    rig.prompts.Answer(PromptAnswer::No);
    if (c.toc != nullptr) rig.backend.InsertDisc(MakeToc(c.toc));
    rig.Start();
    rig.Run(1500);
    // Answers the question the Add click raises, if any.
    rig.prompts.Answer(PromptAnswer::No);
    rig.controller.OnAddCdClicked();
    EXPECT_EQ(rig.Boxes(), c.boxes);
    EXPECT_TRUE(rig.host.dialogs.empty());
  }
}

// --- E-mail ---

TEST(CdPageEmail, AcceptedAddresses) {
  // Addresses are trimmed, and CR, LF and tab inside are removed. A missing part, a double or
  // extra "@", a "+" or no "@" at all give an empty result.
  const std::pair<const char*, const char*> cases[] = {
      {"  jane@example.org ", "jane@example.org"},
      {"@example.org", ""},
      {"jane@", ""},
      {"jane@@example.org", ""},
      {"jane@a@b", ""},
      {"jane+cd@example.org", ""},
      {"janeexample.org", ""},
      {"jane@exam\r\nple.org\t", "jane@example.org"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(AcceptedEmail(text), expected) << text;
}

TEST(CdPageEmail, FallsBackToTheEnvironmentAndSaysWhyAPlusIsRefused) {
  std::map<std::string, std::string> environment{{"EMAIL", "env@example.org"}};
  // lookup reads from the map, so tests can change it without touching the process environment.
  const EnvironmentLookup lookup = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(ChooseEmail("me@example.org", lookup).address, "me@example.org");
  EXPECT_EQ(ChooseEmail("", lookup).address, "env@example.org");
  // A "+" address is refused and EMAIL is used instead. The refusal text quotes "+" and names the
  // replacement.
  const EmailChoice plus = ChooseEmail("me+cd@example.org", lookup);
  EXPECT_EQ(plus.address, "env@example.org");
  ASSERT_TRUE(plus.refusal);
  EXPECT_NE(plus.refusal->find("\"+\""), std::string::npos);
  EXPECT_NE(plus.refusal->find("env@example.org is used instead"), std::string::npos);
  // A text without "@" is rejected without a refusal message; only a "+" gets one.
  EXPECT_FALSE(ChooseEmail("nonsense", lookup).refusal);
  environment.clear();
  // With no EMAIL entry and nothing typed, the address is empty.
  EXPECT_EQ(ChooseEmail("", lookup).address, "");

  // On the page: the box shows the address used, the server gets it and the setting keeps it.
  PageRig rig;
  rig.environment["EMAIL"] = "env@example.org";
  rig.Start();
  // Nothing is judged while the address is being typed.
  rig.controller.OnFieldEdited(CdField::Email, "me+cd@example.org");
  rig.Run(1000);
  EXPECT_TRUE(rig.prompts.Shown().empty());
  // Typing changes nothing stored; the earlier address stays in info.
  EXPECT_EQ(rig.info.Email(), "jane@example.org");
  // Leaving the box judges the text: the refusal box appears, and the replacement is shown, stored
  // in info and kept in the settings.
  rig.controller.OnFieldLeft(CdField::Email, "me+cd@example.org");
  EXPECT_EQ(rig.Boxes(), std::vector<std::string>{"E-mail Address Not Used"});
  EXPECT_EQ(rig.view.Field(CdField::Email), "env@example.org");
  EXPECT_EQ(rig.info.Email(), "env@example.org");
  EXPECT_EQ(rig.host.settings[cd_setting::kEmail], "env@example.org");
}

}  // namespace
}  // namespace sonarium::test
