#pragma once
// The main window under test: library files written by the library itself, a window started on
// one with scripted boxes and dialogs, a settings file in a temporary folder, and helpers that
// read cells and click headers as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "exchange/PlayerPlaylist.h"
#include "library/LibraryDB.h"
#include "platform/Collation.h"
#include "platform/TickClock.h"
#include "platform/ui/QtSettingsStore.h"
#include "playlist/PlaylistSession.h"
#include "support/RecordBuilder.h"
#include "support/TestSupport.h"
#include "views/ui/ListGrid.h"
#include "views/ui/ListModel.h"

namespace sonarium::test {

// No outside player: the window's tests never reach a player on the desktop's session bus.
class AbsentPlayerPlaylist final : public PlayerPlaylist {
 public:
  std::string Name() const override { return "Audacious"; }
  bool IsRunning() override { return false; }
  bool IsAvailable() override { return false; }
  bool IsPlaying() override { return false; }
  bool ReadInterruptsPlay() const override { return false; }
  std::vector<PlayerEntry> ReadPlaylist() override { return {}; }
  std::string IncompleteHint() const override { return {}; }
};

// File dialogs answered from a script; an empty answer cancels.
class ScriptedDialogs final : public LibraryFileDialogs, public PlaylistFileDialogs {
 public:
  std::deque<std::string> answers;
  int asked = 0;
  std::string AskOpenPath(const std::string&) override { return Next(); }
  std::string AskSavePath(const std::string&, const std::string&) override { return Next(); }
  std::string DocumentsFolder() override { return {}; }
  std::string AskRecallPath(const std::string&, const std::string& startFolder) override {
    recallFolder = startFolder;
    return Next();
  }
  std::string recallFolder;

 private:
  std::string Next() {
    ++asked;
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct TrackData {
  const char* artist;
  const char* title;
  uint32_t time;
  uint32_t number = 0;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Collation::SetLocale("en_US"); }

  // A library file of the kind its name says: one volume per artist ("<artist> Live", CD0001 and
  // on), ABBA's tracks in the Pop category, the others in Rock. A legacy file is written in page.
  std::string MakeLibrary(const std::string& name, const std::vector<TrackData>& tracks,
                          const text::CodePage& page = {}) {
    ScriptedPrompts quiet;
    ManualClock clock;
    LibraryDB library(quiet, clock, dir_.Path());
    library.SetLegacyCodePage(page);
    for (const TrackData& t : tracks) {
      uint32_t volume = 0;
      for (uint32_t v = 1; v <= library.VolumeCount(); ++v)
        if (library.Artists().TextOf(library.VolumeAt(v, 0)->artist) == t.artist)
          volume = library.VolumeAt(v, 0)->volumeId;
      if (volume == 0)
        volume = test::AddVolume(library, {.artist = t.artist,
                                           .title = std::string(t.artist) + " Live",
                                           .prefix = "CD",
                                           .location = (library.VolumeCount() + 1) * 10});
      test::AddTrack(library, volume,
                     {.title = t.title,
                      .artist = t.artist,
                      .index = TrackNumber(t.number),
                      .time = t.time,
                      .category = std::string(t.artist) == "ABBA" ? "Pop" : "Rock"});
    }
    bool legacy = false;
    EXPECT_FALSE(library.Save(dir_.File(name), legacy));
    return dir_.File(name);
  }

  std::unique_ptr<TMainForm> Start(const std::string& library) {
    settings_ = std::make_unique<QtSettingsStore>(QString::fromStdString(dir_.File("sonarium.conf")));
    StartOptions options;
    options.commandLineLibrary = library;
    options.splash = false;
    options.cdSettingsFile = dir_.File("cdplayer.ini");
    WindowPorts ports;
    ports.prompts = promptsPort_ != nullptr ? promptsPort_ : &prompts_;
    ports.beeper = &beeper_;
    ports.fileDialogs = &dialogs_;
    ports.playlistDialogs = &dialogs_;
    ports.settings = settings_.get();
    ports.player = player_;
    ports.playerPlaylist = playerPlaylist_ != nullptr ? playerPlaylist_ : &absentPlayer_;
    ports.chooseAudioFolder = chooseAudioFolder_;
    auto window = std::make_unique<TMainForm>(options, ports);
    window->show();
    QApplication::setActiveWindow(window.get());
    window->RunPendingWork();
    // A first start (no settings yet) opens the manual's introduction after its note: closed
    // again, as the user does, and the window active once more.
    if (window->Help() != nullptr) window->Help()->close();
    QApplication::setActiveWindow(window.get());
    window->resize(1000, 700);
    window->RunPendingWork();
    return window;
  }

  // Opens a menu of the menu bar with Alt and its mnemonic, then clicks the items along path (a
  // submenu's caption, then its item), as a user with the mouse.
  static void ChooseFromMenuBar(TMainForm& window, Qt::Key mnemonic,
                                std::initializer_list<const char*> path) {
    QApplication::setActiveWindow(&window);
    QTest::keyClick(window.windowHandle(), mnemonic, Qt::AltModifier);
    for (const char* caption : path) {
      QMenu* menu = nullptr;
      QAction* item = nullptr;
      const bool open = QTest::qWaitFor(
          [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu != nullptr)
              for (QAction* action : menu->actions())
                if (action->text() == QLatin1String(caption)) item = action;
            return item != nullptr;
          },
          2000);
      ASSERT_TRUE(open) << "no menu with " << caption;
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                        menu->actionGeometry(item).center());
    }
    QApplication::processEvents();
  }

  // The modal dialog of type D that opens next is answered by answer (through its window), and
  // closed with Return when the answer left it open. Nothing is answered after five seconds, so a
  // dialog that never came cannot be answered in a later test.
  template <typename D>
  static void AnswerNextDialog(std::function<void(D*)> answer) {
    auto* timer = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      if (dialog == nullptr && waited->elapsed() < 5000) return;
      timer->stop();
      timer->deleteLater();
      delete waited;
      if (dialog == nullptr) return;
      answer(dialog);
      if (dialog->isVisible()) QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    timer->start(10);
  }

  // Clicks into a box of a dialog, selects what it holds and types text over it.
  static void RetypeInDialog(QWidget* dialog, QWidget* box, const QString& text) {
    QWindow* window = dialog->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, box->mapTo(dialog, box->rect().center()));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
  }

  // Chooses a colour in the colour dialog as a user can: its HTML box takes "#rrggbb".
  static void TypeColour(QColorDialog* dialog, const QColor& colour) {
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>())
      if (box->isVisible() && box->text().startsWith(QLatin1Char('#')))
        return RetypeInDialog(dialog, box, colour.name());
    ADD_FAILURE() << "the colour dialog has no HTML box";
  }

  // Closes the window as the user does; the settings file is written when its store goes.
  void Stop(std::unique_ptr<TMainForm>& window) {
    window->close();
    window.reset();
    settings_.reset();
  }

  static QString Cell(TMainForm& w, MainPage page, int row, int columnId) {
    ListModel& model = w.Grid(page).Model();
    return model.data(model.index(row - 1, model.Columns().PositionOf(columnId))).toString();
  }

  static QPoint HeaderCentre(TMainForm& w, MainPage page, int columnId) {
    QHeaderView* header = w.Grid(page).horizontalHeader();
    const int position = w.Grid(page).Model().Columns().PositionOf(columnId);
    return {header->sectionViewportPosition(position) + header->sectionSize(position) / 2, header->height() / 2};
  }

  TempDir dir_;
  ScriptedPrompts prompts_;
  Prompts* promptsPort_ = nullptr;  // the boxes the window shows; prompts_ when null
  CountingBeeper beeper_;
  PlayerControl* player_ = nullptr;  // the desktop's opener when null
  PlayerPlaylist* playerPlaylist_ = nullptr;  // no player when null
  AbsentPlayerPlaylist absentPlayer_;
  std::function<std::string()> chooseAudioFolder_;  // the file dialog when unset
  ScriptedDialogs dialogs_;
  std::unique_ptr<QtSettingsStore> settings_;
};

}  // namespace sonarium::test
