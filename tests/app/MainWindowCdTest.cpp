// The CD Player page in the window, with the simulated drive: the disc's tracks in the grid, typing
// into the grid and the disc boxes, adding the disc through the volume dialog, the player
// buttons, the CD menu, and the page's picture from the command line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "app/support/WindowFixture.h"
#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdBackend.h"
#include "cd/CdPageController.h"
#include "cd/CdPlayerIni.h"
#include "cd/CdSequencer.h"
#include "cd/CddbTestRig.h"
#include "cd/DigitalCdBackend.h"
#include "cd/FakeCddbServer.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/ui/CdTrackGrid.h"
#include "cd/ui/TCDreader.h"
#include "library/LibraryDB.h"
#include "platform/ui/QtPrompts.h"
#include "widgets/ui/ControlUtilities.h"

namespace sonarium::test {
namespace {

namespace fs = std::filesystem;

// Three tracks of 3:20, 2:40 and 4:39.
constexpr const char* kDisc = "toc 1 3 48150 150 15150 27150\n";

// The disc's media id and disc id.
std::pair<uint32_t, uint32_t> IdsOf(const char* disc) {
  ManualClock clock;
  SimulatedCdBackend backend(clock);
  CdToc toc;
  EXPECT_FALSE(ParseSimulatedDisc(disc, toc));
  backend.InsertDisc(toc);
  CDdevice device(backend, clock);
  EXPECT_TRUE(device.Open(SimulatedCdBackend::kDriveName));
  CDinfo info(device);
  info.ReadDisc();
  return {info.MediaId(), info.DiscId()};
}

uint32_t MediaIdOf(const char* disc) { return IdsOf(disc).first; }

// Answers every message box that opens, through its window, after the time a user takes to read
// it (the page's timer and the sockets go on in the box's event loop meanwhile): with Return, or
// with a click on its button. Records the boxes' titles.
class BoxAnswerer {
 public:
  enum class By { Return, Mouse };
  explicit BoxAnswerer(int readingMs = 400) {
    QObject::connect(&timer_, &QTimer::timeout, [this, readingMs] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        current_ = nullptr;
        return;
      }
      if (box != current_) {
        current_ = box;
        titles.push_back(box->windowTitle().toStdString());
        shown_.start();
        return;
      }
      if (shown_.elapsed() < readingMs) return;
      current_ = nullptr;
      if (by == By::Return) {
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
      } else {
        QAbstractButton* button = box->buttons().value(0);
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(box, button->rect().center()));
      }
    });
    timer_.start(20);
  }
  // No box has been open for this long.
  bool Quiet(int ms) const {
    return QApplication::activeModalWidget() == nullptr && quiet_.elapsed() >= ms;
  }
  void WaitUntilQuiet(int ms = 2500) {
    quiet_.start();
    const bool quiet = QTest::qWaitFor(
        [&] {
          if (QApplication::activeModalWidget() != nullptr) quiet_.start();
          return Quiet(ms);
        },
        20000);
    EXPECT_TRUE(quiet) << "boxes kept coming";
  }

  By by = By::Return;
  std::vector<std::string> titles;

 private:
  QTimer timer_;
  QElapsedTimer shown_;
  QElapsedTimer quiet_;
  QMessageBox* current_ = nullptr;
};

class MainWindowCdTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteFileOrDie(dir_.File("disc.txt"), kDisc);
    setenv(kSimulatedCdVariable, dir_.File("disc.txt").c_str(), 1);
    // The drive plays by itself (no sound server in tests); no server is ever reached.
    QtSettingsStore settings(QString::fromStdString(dir_.File("sonarium.conf")));
    settings.WriteText(kCdPlaybackSetting, "analog");
    settings.WriteText("CDsCurrentURL", "127.0.0.1:9");
  }
  void TearDown() override {
    unsetenv(kSimulatedCdVariable);
    WindowTest::TearDown();
  }

  // The disc's entry in the CD player settings file, so that the page finds it there.
  void WriteEntry() {
    WriteFileOrDie(dir_.File("cdplayer.ini"),
                   IniSectionHeader(MediaIdOf(kDisc)) +
                       "\r\nARTIST=Ini Artist\r\nTITLE=Ini Title\r\nNUMTRACKS=3\r\n0=One\r\n"
                       "1=Two\r\n2=Three\r\n");
  }

  // The window on the CD Player page, its disc read and shown.
  std::unique_ptr<TMainForm> StartOnCdPage() {
    auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
    reader_ = window->CdReader();
    prompts_.Forget();  // the first start's note
    if (reader_ == nullptr) return window;
    window->ShowPage(MainPage::CdPlayer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->Grid().TrackRows() == 3; }, 5000));
    QApplication::setActiveWindow(window.get());
    return window;
  }

  // A library that knows the disc: "Lib Title" by "Lib Artist", tracks "Lib 1" to "Lib 3".
  std::string DiscLibrary() {
    const std::string library = dir_.File("discs.RLF");
    ScriptedPrompts quiet;
    ManualClock clock;
    LibraryDB db(quiet, clock, dir_.Path());
    const auto [mediaId, discId] = IdsOf(kDisc);
    const uint32_t volume = AddVolume(db, {.artist = "Lib Artist",
                                           .title = "Lib Title",
                                           .prefix = "CD",
                                           .location = 10,
                                           .discId = discId,
                                           .mediaId = mediaId});
    for (uint32_t n = 1; n <= 3; ++n)
      AddTrack(db, volume,
               {.title = "Lib " + std::to_string(n), .index = TrackNumber(n), .category = "Rock"},
               "Lib Artist");
    bool legacy = false;
    EXPECT_FALSE(db.Save(library, legacy));
    return library;
  }
  void UseServer(const std::string& address) {
    QtSettingsStore(QString::fromStdString(dir_.File("sonarium.conf")))
        .WriteText("CDsCurrentURL", address);
  }

  static QPoint CentreOf(QWidget* widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
  }
  static void Click(QWidget* widget) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, CentreOf(widget));
  }
  QPoint Cell(int row, int column) const {
    CdTrackGrid& grid = reader_->Grid();
    const QRect rect = grid.visualRect(grid.model()->index(row - 1, column));
    return grid.viewport()->mapTo(grid.window(), rect.center());
  }
  static void Type(QWidget* window, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(window->windowHandle(), *c);
  }
  static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
  }

  // An item of the CD menu, its states brought up to date as opening the menu does.
  // Opens the CD menu with Alt+C and picks an item by its mnemonic, as a user at the keyboard.
  static void ChooseFromCdMenu(TMainForm& window, Qt::Key mnemonic) {
    QApplication::setActiveWindow(&window);
    Key(&window, Qt::Key_C, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu->windowHandle(), mnemonic);
  }
  static QAction* CdMenuItem(TMainForm& window, const char* name) {
    for (QAction* menuAction : window.menuBar()->actions()) {
      if (menuAction->text() != "&CD") continue;
      emit menuAction->menu()->aboutToShow();
      for (QAction* action : menuAction->menu()->actions())
        if (action->objectName() == QLatin1String(name)) return action;
    }
    return nullptr;
  }

  TCDreader* reader_ = nullptr;
};

TEST_F(MainWindowCdTest, ThePageShowsTheDiscsTracksAndTakesOverTheMenus) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
  EXPECT_TRUE(tabs->isTabVisible(static_cast<int>(MainPage::CdPlayer)));
  CdTrackGrid& grid = reader_->Grid();
  const char* expected[3][4] = {
      {"1.", "One", "3:20", ""}, {"2.", "Two", "2:40", ""}, {"3.", "Three", "4:39", ""}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(grid.item(row, column)->text().toStdString(), expected[row][column]);
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Track Title");
  EXPECT_EQ(reader_->Field(CdField::Title)->text(), "Ini Title");
  EXPECT_EQ(reader_->Field(CdField::Artist)->text(), "Ini Artist");
  EXPECT_EQ(reader_->findChild<QComboBox*>(QStringLiteral("SourceSelect"))->currentIndex(), 1);
  EXPECT_EQ(window->StatusPanel(0), "Total CD time = 10:40");
  // One drive: no drive selector.
  EXPECT_FALSE(reader_->DriveSelect()->isVisibleTo(reader_));
  for (const ShownPrompt& shown : prompts_.Shown())
    ADD_FAILURE() << shown.title << ": " << shown.text;

  // The CD menu instead of Edit and Sorting; no printing; F1 opens the player's page.
  const auto menuShown = [&](const char* name) {
    for (QAction* action : window->menuBar()->actions())
      if (action->text() == QLatin1String(name)) return action->isVisible();
    return false;
  };
  EXPECT_TRUE(menuShown("&CD"));
  EXPECT_FALSE(menuShown("&Edit"));
  EXPECT_FALSE(menuShown("&Sorting"));
  EXPECT_FALSE(window->Action(MainAction::FilePrint)->isEnabled());
  EXPECT_EQ(help::PageTopic(MainPage::CdPlayer), help::kCdPlayer);
  EXPECT_TRUE(window->Action(MainAction::ViewAutoDetect)->isVisible());
  window->ShowPage(MainPage::Tracks);
  window->RunPendingWork();
  EXPECT_TRUE(window->Action(MainAction::FilePrint)->isEnabled());
  EXPECT_TRUE(menuShown("&Edit"));
  EXPECT_FALSE(menuShown("&CD"));
  EXPECT_NE(window->StatusPanel(0), "Total CD time = 10:40");
  // Back on the page, its status is shown again.
  window->ShowPage(MainPage::CdPlayer);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window->StatusPanel(0) == "Total CD time = 10:40"; }, 2000));
  Stop(window);
}

TEST_F(MainWindowCdTest, WithoutADriveThereIsNoPage) {
  unsetenv(kSimulatedCdVariable);
  if (!CreateCdBackend(SystemClock())->FindDrives().empty()) GTEST_SKIP() << "a real drive";
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  EXPECT_EQ(window->CdReader(), nullptr);
  auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
  EXPECT_FALSE(tabs->isTabVisible(static_cast<int>(MainPage::CdPlayer)));
  EXPECT_FALSE(window->Action(MainAction::ViewAutoDetect)->isVisible());
  Stop(window);
}

TEST_F(MainWindowCdTest, TypingInTheGridAndTheTitleBoxReachesTheEntry) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  CDinfo& info = reader_->Info();
  CdTrackGrid& grid = reader_->Grid();

  // Track 2's title, typed over in place; Tab goes on to the track's artist (the time is not the
  // user's to change), or to the next title without the artist column.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kTitle));
  Type(window.get(), "Second");
  Key(window.get(), Qt::Key_Tab);
  EXPECT_EQ(info.TrackTitle(2), "Second");
  EXPECT_EQ(grid.currentRow(), grid.ArtistShown() ? 1 : 2);
  EXPECT_EQ(grid.currentColumn(), grid.ArtistShown() ? CdTrackGrid::kArtist : CdTrackGrid::kTitle);
  if (grid.ArtistShown()) {
    Type(window.get(), "Guest");
    Key(window.get(), Qt::Key_Tab);
    EXPECT_EQ(info.TrackArtist(2), "Guest");
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentColumn(), CdTrackGrid::kTitle);
  }
  // Shift+Tab goes back over the editable cells only.
  Key(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), grid.ArtistShown() ? CdTrackGrid::kArtist : CdTrackGrid::kTitle);

  // The disc's title: typed, then committed when the box is left.
  QLineEdit* title = reader_->Field(CdField::Title);
  Click(title);
  Key(window.get(), Qt::Key_A, Qt::ControlModifier);
  Type(window.get(), "New Title");
  Key(window.get(), Qt::Key_Tab);
  EXPECT_EQ(info.Title(), "New Title");
  // And after the typing pause, without leaving the box.
  Click(title);
  Key(window.get(), Qt::Key_End);
  Type(window.get(), " II");
  EXPECT_TRUE(QTest::qWaitFor([&] { return info.Title() == "New Title II"; }, 3000));

  // The changed entry can be written to the settings file from the CD menu.
  QAction* write = CdMenuItem(*window, "CdWriteIni");
  ASSERT_NE(write, nullptr);
  EXPECT_TRUE(write->isEnabled());
  ChooseFromCdMenu(*window, Qt::Key_W);
  const std::string ini = ReadFileOrDie(dir_.File("cdplayer.ini"));
  EXPECT_NE(ini.find("TITLE=New Title II"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Second"), std::string::npos) << ini;
  Stop(window);
}

TEST_F(MainWindowCdTest, AddOpensTheVolumeDialogForTheDiscAndTheButtonThenReadsUpdate) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  auto* drive = dynamic_cast<SimulatedCdBackend*>(&reader_->Backend());
  ASSERT_NE(drive, nullptr);
  QPushButton* add = reader_->Button(CdControl::AddCd);
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsReady(add); }, 3000));
  EXPECT_EQ(add->text(), "Add");
  const uint32_t volumesBefore = window->Library().VolumeCount();

  // The dialog is answered as the user answers it: its title box holds the disc's title;
  // "Auto-Eject" is ticked when the round asks for it.
  bool autoEject = false;
  bool answered = false;
  int waited = 0;
  QString caption;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    // A dialog that did not take the answer is closed, so that the test ends.
    if (answered) {
      if (++waited == 50) Key(dialog, Qt::Key_Escape);
      return;
    }
    answered = true;
    caption = dialog->windowTitle();
    // The drive is the dialog's while it is open: the player leaves it alone.
    EXPECT_TRUE(reader_->Controller().DeviceHeldByDialog());
    QCheckBox* eject = nullptr;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == "Auto-Eject") eject = box;
    EXPECT_TRUE(eject != nullptr && eject->isVisible());
    if (eject != nullptr && eject->isChecked() != autoEject)
      QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                        eject->mapTo(dialog, QPoint(6, eject->height() / 2)));
    Key(dialog, Qt::Key_Return);
  });
  const auto addThroughDialog = [&] {
    answered = false;
    waited = 0;
    answer.start(20);
    Click(add);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answered && QApplication::activeModalWidget() == nullptr; }, 5000));
    answer.stop();
    window->RunPendingWork();
  };

  addThroughDialog();
  EXPECT_EQ(caption, "Add New CD");
  LibraryDB& library = window->Library();
  ASSERT_EQ(library.VolumeCount(), volumesBefore + 1);
  const DVrec* volume =
      library.FindVolumeByIds(reader_->Info().MediaId(), reader_->Info().DiscId());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(library.VolumeTitles().TextOf(volume->title), "Ini Title");
  EXPECT_FALSE(reader_->Controller().DeviceHeldByDialog());
  EXPECT_FALSE(drive->TrayOpen());  // "Auto-Eject" was not ticked

  window->ShowPage(MainPage::CdPlayer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return add->text() == "Update"; }, 3000));

  // Updating with "Auto-Eject" ticked: the volume's contents are shown and the disc comes out
  // once the dialog has let go of the drive.
  autoEject = true;
  addThroughDialog();
  EXPECT_EQ(library.VolumeCount(), volumesBefore + 1);
  EXPECT_EQ(window->ActivePage(), MainPage::VolumeContents);
  EXPECT_TRUE(QTest::qWaitFor([&] { return drive->TrayOpen(); }, 3000));
  Stop(window);
}

TEST_F(MainWindowCdTest, ThePlayerButtonsAndTheCdMenuFollowThePlayer) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  QPushButton* play = reader_->Button(CdControl::Play);
  QPushButton* pause = reader_->Button(CdControl::Pause);
  QPushButton* stop = reader_->Button(CdControl::Stop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play->isEnabled(); }, 3000));
  EXPECT_FALSE(pause->isEnabled());
  EXPECT_FALSE(stop->isEnabled());

  Click(play);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pause->isEnabled() && !play->isEnabled(); }, 3000));
  EXPECT_TRUE(stop->isEnabled());
  EXPECT_EQ(reader_->Sequencer().CurrentTrack(), 1);

  Click(pause);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play->isEnabled() && !pause->isEnabled(); }, 3000));
  EXPECT_TRUE(stop->isEnabled());

  // The menu offers what the buttons offer.
  const auto item = [&](const char* name) { return CdMenuItem(*window, name); };
  ASSERT_NE(item("CdPlay"), nullptr);
  EXPECT_TRUE(item("CdPlay")->isEnabled());
  EXPECT_FALSE(item("CdPause")->isEnabled());
  EXPECT_TRUE(item("CdStop")->isEnabled());
  EXPECT_FALSE(item("CdWriteIni")->isEnabled());  // the entry is as the file has it
  EXPECT_EQ(item("CdRefresh")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));

  ChooseFromCdMenu(*window, Qt::Key_S);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play->isEnabled() && !stop->isEnabled(); }, 3000));
  EXPECT_FALSE(pause->isEnabled());

  // Enter in the grid plays the selected track.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kTitle));
  Key(window.get(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pause->isEnabled(); }, 3000));
  EXPECT_EQ(reader_->Sequencer().CurrentTrack(), 2);
  Click(stop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pause->isEnabled(); }, 3000));

  // A press on track 3's number plays track 3.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(3, CdTrackGrid::kNumber));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pause->isEnabled(); }, 3000));
  EXPECT_EQ(reader_->Sequencer().CurrentTrack(), 3);
  Stop(window);
}

TEST_F(MainWindowCdTest, AProxysQuestionForCredentialsIsAskedInThePasswordDialog) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  QString title;
  QTimer::singleShot(0, window.get(), [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    title = dialog->windowTitle();
    Type(dialog, "ann");
    Key(dialog, Qt::Key_Tab);
    Type(dialog, "s3cret");
    Key(dialog, Qt::Key_Return);
    if (dialog->isVisible()) dialog->close();  // the test fails instead of waiting on the dialog
  });
  ProxyCredentials entered;
  EXPECT_TRUE(reader_->Controller().AskProxyCredentials("squid.lan", "Staff", entered));
  EXPECT_EQ(title, "Enter Network Password");
  EXPECT_EQ(entered.user, "ann");
  EXPECT_EQ(entered.password, "s3cret");
  Stop(window);
}

TEST_F(MainWindowCdTest, DoubleClickingATrackCellHintsAtTheNumberCellOnce) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  for (int time = 0; time < 2; ++time)
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kTime));
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Hint");
  EXPECT_EQ(prompts_.Shown()[0].text, "Double-click on the track number cell to play this track.");
  Stop(window);
}

TEST_F(MainWindowCdTest, ThePageFollowsTheWindowsEntryColourAndDialogFont) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  QWidget* boxes[] = {reader_->Field(CdField::Title), reader_->Field(CdField::Year),
                      reader_->findChild<QPlainTextEdit*>(QStringLiteral("CDextra")),
                      reader_->findChild<QComboBox*>(QStringLiteral("Categories")),
                      &reader_->Grid()};
  const auto colours = [&](QPalette::ColorRole role) {
    std::vector<std::string> names;
    for (QWidget* box : boxes) names.push_back(box->palette().color(role).name().toStdString());
    return names;
  };
  const auto all = [&](const QColor& colour) {
    return std::vector<std::string>(std::size(boxes), colour.name().toStdString());
  };

  // A dark custom colour: the boxes take it, with white text; the black displays stay black.
  const QColor navy(20, 30, 110);
  AnswerNextDialog<QColorDialog>([&](QColorDialog* d) { TypeColour(d, navy); });
  ChooseFromMenuBar(*window, Qt::Key_V, {"&Data Entry Box Colors", "&Custom..."});
  EXPECT_EQ(colours(QPalette::Base), all(navy));
  EXPECT_EQ(colours(QPalette::Text), all(Qt::white));
  EXPECT_EQ(reader_->Status()->palette().color(QPalette::Window), QColor(Qt::black));
  ChooseFromMenuBar(*window, Qt::Key_V, {"&Data Entry Box Colors", "&Standard"});
  EXPECT_EQ(colours(QPalette::Base), all(QApplication::palette().color(QPalette::Base)));

  // The dialog font: bold until "Light Dialog Fonts" is chosen.
  QLabel* titleLabel = nullptr;
  for (QLabel* label : reader_->findChildren<QLabel*>())
    if (label->text() == "CD &Title:") titleLabel = label;
  ASSERT_NE(titleLabel, nullptr);
  EXPECT_TRUE(titleLabel->font().bold());
  ChooseFromMenuBar(*window, Qt::Key_V, {"&Options", "&Light Dialog Fonts"});
  EXPECT_FALSE(titleLabel->font().bold());
  Stop(window);
}

TEST_F(MainWindowCdTest, StartingInTheCdPlayerSwitchesAutoDetectOn) {
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  ASSERT_NE(window->CdReader(), nullptr);
  ASSERT_TRUE(window->Action(MainAction::ViewAutoDetect)->isChecked());  // the built-in setting
  ChooseFromMenuBar(*window, Qt::Key_V, {"&Options", "&Auto-detect CDs"});
  ASSERT_FALSE(window->Action(MainAction::ViewAutoDetect)->isChecked());
  ChooseFromMenuBar(*window, Qt::Key_V, {"&Starting View", "&CD Player"});
  ASSERT_TRUE(window->Action(MainAction::StartCdPlayer)->isChecked());
  Stop(window);
  window = Start("");
  EXPECT_EQ(window->ActivePage(), MainPage::CdPlayer);
  EXPECT_TRUE(window->Action(MainAction::ViewAutoDetect)->isChecked());
  Stop(window);
}

TEST_F(MainWindowCdTest, CtrlF5ReadsADiscTheDriveDidNotReport) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  auto* drive = dynamic_cast<SimulatedCdBackend*>(&reader_->Backend());
  ASSERT_NE(drive, nullptr);
  // Another disc, put in without the drive saying so: the player goes on showing the first.
  CdToc other;
  ASSERT_FALSE(ParseSimulatedDisc("toc 1 5 60150 150 10150 20150 30150 40150\n", other));
  drive->InsertDisc(other);
  const int queries = drive->StatusQueries();
  ASSERT_TRUE(QTest::qWaitFor([&] { return drive->StatusQueries() >= queries + 5; }, 3000));
  EXPECT_EQ(reader_->Grid().TrackRows(), 3);

  Key(window.get(), Qt::Key_F5, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->Grid().TrackRows() == 5; }, 3000));
  Stop(window);
}

TEST_F(MainWindowCdTest, PlayAfterPauseGoesOnWhereItPausedWhateverTheServerDidMeanwhile) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  auto* drive = dynamic_cast<SimulatedCdBackend*>(&reader_->Backend());
  ASSERT_NE(drive, nullptr);
  QPushButton* play = reader_->Button(CdControl::Play);
  QPushButton* pause = reader_->Button(CdControl::Pause);
  auto* time = reader_->findChild<QLabel*>(QStringLiteral("PlayerTime"));
  // Track 2 (from frame 15150) from its number cell, paused after two seconds.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kNumber));
  ASSERT_TRUE(QTest::qWaitFor([&] { return time->text() >= "00:02"; }, 5000));
  Click(pause);
  ASSERT_TRUE(QTest::qWaitFor([&] { return play->isEnabled(); }, 3000));
  const QString pausedAt = time->text();
  // "Connect to:" ticked: the server is tried (nothing answers on 127.0.0.1:9) and gives up.
  auto* access = reader_->findChild<QCheckBox*>(QStringLiteral("AccessServer"));
  Click(access);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts_.Shown().empty(); }, 5000));
  QTest::qWait(1500);
  EXPECT_EQ(time->text(), pausedAt);

  Click(play);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pause->isEnabled(); }, 3000));
  EXPECT_EQ(reader_->Sequencer().CurrentTrack(), 2);
  EXPECT_GE(drive->PlayFrom(), 15150u + 2 * 75) << "played from the start of the track";
  EXPECT_GE(time->text(), pausedAt);
  Stop(window);
}

// A failed lookup says why, in the system's words and with the server's address, and the
// library's data of the disc stays shown.
TEST_F(MainWindowCdTest, AFailedLookupSaysWhyAndTheLibrarysDataStays) {
  FakeCddbServer server([](const RecordedRequest& request) {
    if (request.Query("cmd").starts_with("cddb+query+")) return FakeReply{{HttpAnswer(500, "")}};
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request))}};
  });
  UseServer(server.Address());
  auto window = Start(DiscLibrary());
  reader_ = window->CdReader();
  ASSERT_NE(reader_, nullptr);
  window->ShowPage(MainPage::CdPlayer);
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->Grid().TrackRows() == 3; }, 5000));
  prompts_.Forget();
  const auto shown = [&] {
    return reader_->Field(CdField::Title)->text().toStdString() + " | " +
           std::to_string(reader_->Grid().TrackRows()) + " | " +
           reader_->Grid().item(0, CdTrackGrid::kTitle)->text().toStdString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == "Lib Title | 3 | Lib 1"; }, 3000)) << shown();
  const auto lookUp = [&](const char* site) {
    QLineEdit* box = reader_->Field(CdField::Site);
    Click(box);
    Key(window.get(), Qt::Key_A, Qt::ControlModifier);
    Type(window.get(), site);
    Key(window.get(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts_.Shown().empty(); }, 5000));
    QTest::qWait(1500);  // the steps after it
  };

  // The server fails the query with HTTP 500 and no text.
  lookUp(server.Address().c_str());
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Server Error");
  EXPECT_NE(prompts_.Shown()[0].text.find("HTTP status 500"), std::string::npos)
      << prompts_.Shown()[0].text;
  EXPECT_EQ(shown(), "Lib Title | 3 | Lib 1");

  // Nothing listens: the system's reason and the address, no socket error number.
  prompts_.Forget();
  lookUp("127.0.0.1:9");
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].text, "Connection refused by 127.0.0.1:9.");
  EXPECT_EQ(shown(), "Lib Title | 3 | Lib 1");
  Stop(window);
}

// An entry read from the server for a disc of one artist unticks "List artists", and the grid
// has no track artist column then.
TEST_F(MainWindowCdTest, AServerEntryOfOneArtistListsNoTrackArtists) {
  WriteFileOrDie(dir_.File("disc.txt"), std::string("toc ") + kFranskeToc + "\n");
  FakeCddbServer server(StandardHandler());
  UseServer(server.Address());
  prompts_.Answer(PromptAnswer::Yes);  // "CD not in your local database": ask the server
  auto window = Start(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}));
  reader_ = window->CdReader();
  ASSERT_NE(reader_, nullptr);
  window->ShowPage(MainPage::CdPlayer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 4; }, 8000));
  QTest::qWait(500);
  auto* listArtists = reader_->findChild<QCheckBox*>(QStringLiteral("ListArtists"));
  EXPECT_EQ(reader_->Field(CdField::Title)->text(), "Con Spirito");
  EXPECT_FALSE(listArtists->isChecked());
  EXPECT_FALSE(reader_->Grid().ArtistShown());
  Stop(window);
}

// The e-mail box emptied: the system's address ($EMAIL) if there is one, else none (the server's
// greeting then uses the placeholder); never the address the user just removed.
TEST_F(MainWindowCdTest, AnEmptiedEmailBoxNeverBringsBackTheRemovedAddress) {
  const char* saved = std::getenv("EMAIL");
  const std::string savedEmail = saved != nullptr ? saved : "";
  unsetenv("EMAIL");
  FakeCddbServer server(StandardHandler());
  UseServer(server.Address());
  QtSettingsStore(QString::fromStdString(dir_.File("sonarium.conf")))
      .WriteText("EMailAddress", "old@example.org");
  auto window = Start(DiscLibrary());
  reader_ = window->CdReader();
  ASSERT_NE(reader_, nullptr);
  window->ShowPage(MainPage::CdPlayer);
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->Grid().TrackRows() == 3; }, 5000));
  QLineEdit* email = reader_->Field(CdField::Email);
  EXPECT_EQ(email->text(), "old@example.org");

  // Emptied and left; then a lookup (Enter in the server box) greets the server.
  const auto emptyAndLookUp = [&] {
    Click(email);
    Key(window.get(), Qt::Key_A, Qt::ControlModifier);
    Key(window.get(), Qt::Key_Delete);
    Type(window.get(), "a");
    Key(window.get(), Qt::Key_Backspace);
    Key(window.get(), Qt::Key_Tab);
    QTest::qWait(300);
    const size_t before = server.Requests().size();
    Click(reader_->Field(CdField::Site));
    Key(window.get(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() > before; }, 5000));
    QTest::qWait(1000);
    return server.Requests().at(before).Query("hello");
  };
  const std::string placeholderHello = emptyAndLookUp();
  EXPECT_EQ(email->text(), "");
  EXPECT_EQ(placeholderHello.substr(0, placeholderHello.find("+Sonarium")), "anonymous+localhost");

  setenv("EMAIL", "env@example.org", 1);
  const std::string environmentHello = emptyAndLookUp();
  EXPECT_EQ(email->text(), "env@example.org");
  EXPECT_EQ(environmentHello.substr(0, environmentHello.find("+Sonarium")), "env+example.org");
  unsetenv("EMAIL");
  Click(email);
  Key(window.get(), Qt::Key_A, Qt::ControlModifier);
  Key(window.get(), Qt::Key_Delete);
  Key(window.get(), Qt::Key_Tab);
  QTest::qWait(300);
  EXPECT_EQ(email->text(), "");
  Stop(window);
  // The stored address is the one in use: none.
  QtSettingsStore settings(QString::fromStdString(dir_.File("sonarium.conf")));
  EXPECT_EQ(settings.ReadText("EMailAddress").value_or(""), "");
  if (!savedEmail.empty()) setenv("EMAIL", savedEmail.c_str(), 1);
}

// The track and time displays follow what the player does: Stop, a row chosen while stopped,
// Eject.
TEST_F(MainWindowCdTest, TheTrackAndTimeDisplaysFollowStopARowAndEject) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  auto* track = reader_->findChild<QLabel*>(QStringLiteral("PlayerTrack"));
  auto* time = reader_->findChild<QLabel*>(QStringLiteral("PlayerTime"));
  const auto shown = [&] { return (track->text() + " " + time->text()).toStdString(); };
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kNumber));
  ASSERT_TRUE(QTest::qWaitFor([&] { return time->text() >= "00:02"; }, 5000));
  EXPECT_EQ(track->text(), "2");

  Click(reader_->Button(CdControl::Stop));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "2 00:00"; }, 3000)) << shown();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(3, CdTrackGrid::kTitle));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "3 00:00"; }, 3000)) << shown();

  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, Cell(2, CdTrackGrid::kNumber));
  ASSERT_TRUE(QTest::qWaitFor([&] { return time->text() >= "00:02"; }, 5000));
  Click(reader_->Button(CdControl::Eject));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "1 00:00"; }, 3000)) << shown();
  Stop(window);
}

// The server's lookups as the user starts them: each action through the window, every box a real
// message box answered through its window, and the requests the stand-in server receives counted.
// A disc the library knows, a server that knows no match, "Connect to:" unticked at first.
TEST_F(MainWindowCdTest, EachUserActionStartsAtMostOneLookup) {
  FakeCddbServer server(StandardHandler(), 120000);
  UseServer(server.Address());
  const std::string library = DiscLibrary();
  QtPrompts boxes;
  promptsPort_ = &boxes;
  BoxAnswerer answerer;
  auto window = Start(library);
  reader_ = window->CdReader();
  ASSERT_NE(reader_, nullptr);
  window->ShowPage(MainPage::CdPlayer);
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->Grid().TrackRows() == 3; }, 5000));
  answerer.WaitUntilQuiet(1500);
  EXPECT_EQ(reader_->Field(CdField::Title)->text(), "Lib Title");

  size_t seen = 0;
  // The commands the server received since the last call.
  const auto received = [&] {
    std::vector<std::string> commands;
    const std::vector<RecordedRequest> requests = server.Requests();
    for (size_t i = seen; i < requests.size(); ++i) {
      std::string command = requests[i].Query("cmd").substr(0, 10);
      std::replace(command.begin(), command.end(), '+', ' ');
      commands.push_back(command);
    }
    seen = requests.size();
    return commands;
  };
  const auto boxesSince = [&](size_t& from) {
    std::vector<std::string> titles(answerer.titles.begin() + static_cast<long>(from),
                                    answerer.titles.end());
    from = answerer.titles.size();
    return titles;
  };
  size_t shown = answerer.titles.size();  // the first start's note
  EXPECT_EQ(received(), std::vector<std::string>{});
  auto* access = reader_->findChild<QCheckBox*>(QStringLiteral("AccessServer"));
  ASSERT_FALSE(access->isChecked());
  const std::vector<std::string> noMatch{"No Match Found"};

  // Enter in the server box: one whole lookup, one box; answered with Return, nothing follows.
  Click(reader_->Field(CdField::Site));
  Key(window.get(), Qt::Key_Return);
  answerer.WaitUntilQuiet();
  EXPECT_EQ(received(), (std::vector<std::string>{"sites", "cddb lscat", "cddb query"}));
  EXPECT_EQ(boxesSince(shown), noMatch);
  EXPECT_TRUE(access->isChecked());

  // Leaving the server box (for the e-mail box) chooses nothing.
  Click(reader_->Field(CdField::Email));
  answerer.WaitUntilQuiet(1500);
  EXPECT_EQ(received(), std::vector<std::string>{});

  // Enter again, its box answered with the mouse.
  answerer.by = BoxAnswerer::By::Mouse;
  Click(reader_->Field(CdField::Site));
  Key(window.get(), Qt::Key_Return);
  answerer.WaitUntilQuiet();
  EXPECT_EQ(received(), (std::vector<std::string>{"sites", "cddb lscat", "cddb query"}));
  EXPECT_EQ(boxesSince(shown), noMatch);

  // Unticking "Connect to:" asks nothing; ticking it asks for the disc again, once.
  Click(access);
  answerer.WaitUntilQuiet(1500);
  EXPECT_FALSE(access->isChecked());
  EXPECT_EQ(received(), std::vector<std::string>{});
  answerer.by = BoxAnswerer::By::Return;
  Click(access);
  answerer.WaitUntilQuiet();
  EXPECT_TRUE(access->isChecked());
  EXPECT_EQ(received(), std::vector<std::string>{"cddb query"});
  EXPECT_EQ(boxesSince(shown), noMatch);

  // Choosing a source from the list shows what is there: no match to read, nothing asked.
  auto* source = reader_->findChild<QComboBox*>(QStringLiteral("SourceSelect"));
  const auto choose = [&](QComboBox* list, int index) {
    // On its arrow: the middle of an editable box is its edit field.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      list->mapTo(window.get(), QPoint(list->width() - 6, list->height() / 2)));
    QWidget* popup = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()); }, 2000));
    QAbstractItemView* view = list->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {},
                      view->viewport()->mapTo(popup, item.center()));
  };
  for (int index : {2, 0}) {
    choose(source, index);
    answerer.WaitUntilQuiet(1500);
    EXPECT_EQ(source->currentIndex(), index);
    EXPECT_EQ(received(), std::vector<std::string>{});
  }
  EXPECT_EQ(reader_->Field(CdField::Title)->text(), "Lib Title");

  // A server that knows the disc: the lookup ends without a box, the focus stays in the server
  // box, and leaving the box afterwards is no new choice.
  char discId[16];
  std::snprintf(discId, sizeof discId, "%08x", IdsOf(kDisc).second);
  server.SetHandler([&discId](const RecordedRequest& request) {
    const std::string body = request.Query("cmd").starts_with("cddb+query+")
                                 ? "200 rock " + std::string(discId) + " Lib Artist / Lib Title\r\n"
                                 : StandardCddbBody(request);
    return FakeReply{{HttpAnswer(200, body)}};
  });
  Click(reader_->Field(CdField::Site));
  Key(window.get(), Qt::Key_Return);
  answerer.WaitUntilQuiet();
  EXPECT_EQ(received(), (std::vector<std::string>{"sites", "cddb lscat", "cddb query"}));
  EXPECT_EQ(boxesSince(shown), std::vector<std::string>{});
  Click(reader_->Field(CdField::Email));
  answerer.WaitUntilQuiet(1500);
  EXPECT_EQ(received(), std::vector<std::string>{});
  // Once more, from the e-mail box to the server box and back.
  Key(window.get(), Qt::Key_Tab);
  Click(reader_->Field(CdField::Site));
  Key(window.get(), Qt::Key_Return);
  answerer.WaitUntilQuiet();
  EXPECT_EQ(received(), (std::vector<std::string>{"sites", "cddb lscat", "cddb query"}));
  Click(reader_->Field(CdField::Email));
  answerer.WaitUntilQuiet(1500);
  EXPECT_EQ(received(), std::vector<std::string>{});

  // The server chosen from the box's list: one lookup.
  auto* sites = reader_->findChild<QComboBox*>(QStringLiteral("SiteSelect"));
  ASSERT_EQ(sites->itemText(sites->count() - 1).toStdString(), server.Address());
  choose(sites, sites->count() - 1);
  answerer.WaitUntilQuiet();
  EXPECT_EQ(received(), (std::vector<std::string>{"sites", "cddb lscat", "cddb query"}));
  EXPECT_EQ(boxesSince(shown), std::vector<std::string>{});
  Stop(window);
}

// Takes the addresses the desktop would open.
class UrlCatcher final : public QObject {
  Q_OBJECT

 public:
  std::vector<std::string> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

TEST_F(MainWindowCdTest, FindMusicOnTheWebOpensTheRelatedLinksPage) {
  WriteEntry();
  auto window = StartOnCdPage();
  ASSERT_NE(reader_, nullptr);
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
  ChooseFromCdMenu(*window, Qt::Key_F);
  settings_->WriteText("RelatedLinksURL", "https://example.org/discs?from=sonarium");
  ChooseFromCdMenu(*window, Qt::Key_F);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(catcher.opened, (std::vector<std::string>{"https://musicbrainz.org/",
                                                      "https://example.org/discs?from=sonarium"}));
  Stop(window);
}

TEST_F(MainWindowCdTest, TheCommandLineDrawsTheCdPlayerPage) {
  unsetenv(kSimulatedCdVariable);  // the program brings its own disc
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QString::fromLatin1(kSimulatedCdVariable));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                     QString::fromStdString(dir_.File("config")));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(dir_.File("state")));
  QProcess process;
  process.setProcessEnvironment(environment);
  const std::string picture = dir_.File("cd.png");
  process.start(QStringLiteral(SONARIUM_PROGRAM),
                {QStringLiteral("--screenshot"), QString::fromStdString(picture),
                 QStringLiteral("--page"), QStringLiteral("cd"),
                 QString::fromStdString(MakeLibrary("music.RLF", {{"Queen", "Mustapha", 180}}))});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  ASSERT_TRUE(fs::exists(picture));
  EXPECT_EQ(ReadFileOrDie(picture).substr(1, 3), "PNG");
  // The user's settings file was not touched.
  EXPECT_FALSE(fs::exists(dir_.File("config/sonarium/cdplayer.ini")));
}

}  // namespace
}  // namespace sonarium::test

#include "MainWindowCdTest.moc"
