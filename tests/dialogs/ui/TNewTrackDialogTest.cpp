/*
 * Drives TNewTrackDialog through its real event loop with scripted keyboard and mouse input, then
 * checks what the boxes show and which tracks the database ends up holding. Each test hands Run a
 * list of steps. Every time the dialog emits opened, the next step is taken from the queue and
 * played against the visible window, so one step matches one showing of the dialog. The clock is
 * advanced by hand and prompts are recorded, so settle delays, tap tempo and message boxes can be
 * checked without real waits or clicks.
 */
#include "dialogs/ui/TNewTrackDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/NameOrder.h"
#include "library/LibraryDB.h"
#include "playlist/PlaylistDB.h"
#include "views/ViewsFixture.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

using F = TrackField;

// The dialog as the main window runs it: Execute shows it modally, once per track; each showing
// is played by the next step of a script, with input sent through the dialog's window.
class TNewTrackDialogTest : public test::ViewsTest {
 protected:
  // Connected before any test runs, so the very first showing inside Execute already finds its
  // step.
  void SetUp() override {
    ViewsTest::SetUp();
    QObject::connect(&dialog_, &TNewTrackDialog::opened, &dialog_, [this] {
      // Keys and clicks go to the window handle, so each step first waits until the dialog is the
      // active window; a failed ASSERT here only returns from this handler.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
      if (steps_.empty()) {
        // An extra showing fails the test and is rejected, so that Execute can return instead of
        // waiting for input that never comes.
        ADD_FAILURE() << "the dialog came back once more than the script expected";
        dialog_.reject();
        return;
      }
      // Popped before it runs, so the emptiness check below tells whether any step remains after
      // this one.
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
      // A step that left the dialog open ends it, so a failing test cannot hang.
      if (dialog_.isVisible() && steps_.empty() && !keepOpen_) dialog_.reject();
    });
  }

  // Runs Execute with the script and returns its result; Execute returns once the steps, or the
  // rejects in the opened handler, end the dialog.
  TrackEntryResult Run(const TrackEntryRequest& request,
                       std::vector<std::function<void()>> steps) {
    steps_.assign(steps.begin(), steps.end());
    const TrackEntryResult result = dialog_.Execute(request);
    // Leftover steps mean the dialog stopped showing earlier than the script assumed.
    EXPECT_TRUE(steps_.empty()) << "the dialog stopped before the script ended";
    return result;
  }

  QWindow* Window() { return dialog_.windowHandle(); }
  // Keys are sent to the dialog's window, so they reach whichever widget has the focus, as a real
  // keypress would.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }
  void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(Window(), *c);
  }
  // Converts the widget's centre into dialog coordinates, which mouse events on the window expect.
  QPoint CentreOf(const QWidget* widget) {
    return widget->mapTo(&dialog_, widget->rect().center());
  }
  void Click(const QWidget* widget) {
    QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(widget));
  }
  // Lets the validation timer run after the change has settled.
  void Settle() {
    // Advancing the fake clock by 100 ms lets the dialog's delay expire, and the 120 ms real wait
    // runs the event loop so the pending check is carried out.
    clock_.Advance(100);
    QTest::qWait(120);
  }
  // Reads a box's text according to its kind; any other kind of widget yields an empty string.
  QString Shown(F field) const {
    QWidget* box = dialog_.Box(field);
    if (auto* combo = qobject_cast<VirtualComboBox*>(box)) return combo->text();
    if (auto* edit = qobject_cast<QLineEdit*>(box)) return edit->text();
    return {};
  }
  // The box or button that has the focus.
  QWidget* Focused() const {
    QWidget* focus = QApplication::focusWidget();
    // Maps the focus widget to the field box that is it or contains it, since a combo box keeps
    // the focus in an inner line edit; a button or other widget is returned as it is.
    for (size_t i = 0; i < kTrackFieldCount; ++i) {
      QWidget* box = dialog_.Box(static_cast<F>(i));
      if (box == focus || box->isAncestorOf(focus)) return box;
    }
    return focus;
  }
  // Lists a volume's tracks in their stored order; contents positions run from 1 to ContentsCount
  // inclusive.
  std::vector<sTrackRec> Contents(uint32_t volume) {
    db_.SelectVolume(volume);
    std::vector<sTrackRec> out;
    for (uint32_t p = 1; p <= db_.ContentsCount(); ++p) {
      out.emplace_back();
      db_.ReadTrack(db_.ContentsAt(p), out.back());
    }
    return out;
  }

  test::CountingBeeper beeper_;
  // Built on the same database as the dialog, so appending a track here is what makes that track
  // locked when the dialog opens it.
  PlaylistDB playlist_{db_};
  // One dialog object serves every showing within a test.
  TNewTrackDialog dialog_{db_, prompts_, beeper_, clock_};
  std::deque<std::function<void()>> steps_;
  // When set, the opened handler leaves the dialog open after the last step instead of rejecting
  // it.
  bool keepOpen_ = false;
};

TEST_F(TNewTrackDialogTest, TracksAreTypedFromTheKeyboardAloneOneAfterAnother) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  // Three showings: the first two store a track each with Return, and the third ends the run with
  // Escape.
  const TrackEntryResult result = Run(
      {.volume = volume},
      {[&] {
         EXPECT_EQ(dialog_.windowTitle(), "Add New Track");
         EXPECT_EQ(dialog_.ConfirmButton()->text(), "Add");
         EXPECT_EQ(Focused(), dialog_.Box(F::Title));
         EXPECT_EQ(Shown(F::Index), "1");
         EXPECT_EQ(Shown(F::Artist), "Abba");
         EXPECT_EQ(Shown(F::Category), "Pop");
         Type("Waterloo");
         Key(Qt::Key_Tab);  // subtitle
         Key(Qt::Key_Tab);
         Type("Andersson");
         Key(Qt::Key_Tab);  // category
         Key(Qt::Key_Tab);
         EXPECT_EQ(Focused(), dialog_.Box(F::Time));
         // The time is typed in two parts to show that the box keeps earlier text while more
         // digits follow; 2:42 is 2*60+42 = 162 seconds, as stored below.
         Type("2:4");
         Type("2");
         Key(Qt::Key_Tab);
         EXPECT_EQ(Shown(F::Time), "2:42");
         Key(Qt::Key_Tab);
         Type("147");
         Key(Qt::Key_Return);
       },
       [&] {
         // Back for the next track, proposed from the one before.
         EXPECT_EQ(Shown(F::Index), "2");
         EXPECT_EQ(Shown(F::Title), "");
         EXPECT_EQ(Shown(F::Composer), "Andersson");
         // The cancel button reads Done while the title is empty and Cancel once a title has been
         // typed; each caption is checked only after Settle lets the change be processed.
         Settle();
         EXPECT_EQ(dialog_.CancelButton()->text(), "Done");
         Type("SOS");
         Settle();
         EXPECT_EQ(dialog_.CancelButton()->text(), "Cancel");
         Key(Qt::Key_Return);
       },
       [&] { Key(Qt::Key_Escape); }});

  EXPECT_EQ(result.stored, 2u);
  const std::vector<sTrackRec> tracks = Contents(volume);
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].title, "Waterloo");
  // Indexes are stored shifted left by two, so track 1 is 4 and track 2 is 8; the low bits hold a
  // suffix, as kTrackSuffixB shows in a later test.
  EXPECT_EQ(tracks[0].index, 1u << 2);
  EXPECT_EQ(tracks[0].composer, "Andersson");
  EXPECT_EQ(tracks[0].time, 162u);
  EXPECT_EQ(tracks[0].bpm, 147u);
  EXPECT_EQ(tracks[0].artist, "Abba");
  EXPECT_EQ(tracks[0].category, "Pop");
  EXPECT_EQ(tracks[1].title, "SOS");
  EXPECT_EQ(tracks[1].index, 2u << 2);
  // lastTrack points at the record of the second and last track stored.
  ASSERT_NE(result.lastTrack, nullptr);
  EXPECT_EQ(Title(result.lastTrack), "SOS");
}

TEST_F(TNewTrackDialogTest, TabVisitsTheBoxesInTheirOrder) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  Run({.volume = volume}, {[&] {
        // From the title, two Backtabs reach the index box, the first in the order.
        Key(Qt::Key_Backtab);
        Key(Qt::Key_Backtab);
        // Falls back to the first push button when none has the Browse caption, so the comparison
        // fails instead of holding a null pointer.
        auto* browse = dialog_.findChild<QPushButton*>();
        for (QPushButton* b : dialog_.findChildren<QPushButton*>())
          if (b->text() == "&Browse...") browse = b;
        // The option boxes are hidden while adding.
        const std::vector<QWidget*> expected = {
            dialog_.Box(F::Index),     dialog_.Box(F::Artist),    dialog_.Box(F::Title),
            dialog_.Box(F::Subtitle),  dialog_.Box(F::Composer),  dialog_.Box(F::Category),
            dialog_.Box(F::Time),      dialog_.Box(F::Intro),     dialog_.Box(F::Tempo),
            dialog_.TapButton(),       dialog_.Box(F::Year),      dialog_.Box(F::FileName),
            browse,                    dialog_.Box(F::NotesLine), dialog_.Box(F::NotesMemo),
            dialog_.ConfirmButton(),   dialog_.CancelButton(),
        };
        std::vector<QWidget*> visited;
        // One Tab per expected widget, with the focus recorded before each press, so the last
        // press lands past the cancel button and is not checked.
        for (size_t i = 0; i < expected.size(); ++i) {
          visited.push_back(Focused());
          Key(Qt::Key_Tab);
        }
        EXPECT_EQ(visited, expected);
        Key(Qt::Key_Escape);
      }});
}

TEST_F(TNewTrackDialogTest, AConfirmThatIsNotReadyExplainsInsteadOfClosing) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  const TrackEntryResult result = Run(
      {.volume = volume},
      {[&] {
         Type("Waterloo");
         Key(Qt::Key_Backtab);  // artist, its text selected whole
         // Backspace over the whole selection empties the artist, which leaves the dialog not
         // ready.
         Key(Qt::Key_Backspace);
         Settle();
         // Not ready shows in the button's look while it stays enabled, so Return and clicks still
         // reach it and can explain.
         EXPECT_FALSE(IsReady(dialog_.ConfirmButton()));
         EXPECT_TRUE(dialog_.ConfirmButton()->isEnabled());
         Key(Qt::Key_Tab);  // title again
         Key(Qt::Key_Return);
         ASSERT_EQ(prompts_.Shown().size(), 1u);
         EXPECT_EQ(prompts_.Shown()[0].title, "Data Entry Problem");
         EXPECT_EQ(prompts_.Shown()[0].text,
                   "The Artist field requires data (cannot be blank).");
         EXPECT_TRUE(dialog_.isVisible());
         // The explanation moves the focus to the box that lacks data.
         EXPECT_EQ(Focused(), dialog_.Box(F::Artist));
         // A click explains as well.
         Click(dialog_.ConfirmButton());
         EXPECT_EQ(prompts_.Shown().size(), 2u);
         EXPECT_TRUE(dialog_.isVisible());
         // Typing completes from the pool; Enter then confirms.
         QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(dialog_.Box(F::Artist)));
         // One letter completes to the artist the volume brought into the pool.
         Type("a");
         EXPECT_EQ(Shown(F::Artist), "Abba");
         Settle();
         EXPECT_TRUE(IsReady(dialog_.ConfirmButton()));
         Key(Qt::Key_Return);
       },
       [&] { Click(dialog_.CancelButton()); }});
  // Cancel on the second showing stores nothing more, so the count stays at 1.
  EXPECT_EQ(result.stored, 1u);
  ASSERT_NE(result.lastTrack, nullptr);
  EXPECT_EQ(db_.Artists().TextOf(result.lastTrack->artist), "Abba");
}

TEST_F(TNewTrackDialogTest, NumberBoxesStepTapAndKeepTheirForm) {
  const uint32_t volume = AddVolume({.artist = "The Beatles", .title = "1", .category = "Pop"});
  const TrackEntryResult result = Run(
      {.volume = volume},
      {[&] {
         Key(Qt::Key_Backtab);
         Key(Qt::Key_Backtab);
         EXPECT_EQ(Focused(), dialog_.Box(F::Index));
         // Plus steps the index from its proposed 1 to 2; a letter followed by plus gives the
         // suffix B, which is stored below as (2 << 2) | kTrackSuffixB.
         Type("+");
         EXPECT_EQ(Shown(F::Index), "2");
         Type("a");
         Type("+");
         EXPECT_EQ(Shown(F::Index), "2B");

         Click(dialog_.Box(F::Time));
         // The x is refused, and leaving the box pads the seconds to two digits, so 3:2 becomes
         // 3:02.
         Type("3:2x");
         EXPECT_EQ(Shown(F::Time), "3:2");
         Key(Qt::Key_Tab);
         EXPECT_EQ(Shown(F::Time), "3:02");
         // Entering a time box selects its text, so typing replaces it.
         Click(dialog_.Box(F::Time));
         QApplication::processEvents();
         // The stored time is that of the last entry: 2:05 is 2*60+5 = 125 seconds.
         Type("2:5");
         EXPECT_EQ(Shown(F::Time), "2:5");
         Key(Qt::Key_Tab);
         EXPECT_EQ(Shown(F::Time), "2:05");

         Click(dialog_.Box(F::Year));
         Type("T");
         // T fills in the form's current year and selects it, so the next key replaces the whole
         // year.
         EXPECT_EQ(Shown(F::Year), QString::number(dialog_.Form().CurrentYear()));
         // x is not a digit, so once the selection is removed nothing is inserted; the year stays
         // empty and is stored as 0.
         Type("x");  // the year was selected whole: typing replaces it, digits only
         EXPECT_EQ(Shown(F::Year), "");

         // Four taps 500 ms apart on the fake clock give 60000 / 500 = 120 beats per minute.
         for (int i = 0; i < 4; ++i) {
           Click(dialog_.TapButton());
           clock_.Advance(500);
         }
         EXPECT_EQ(Shown(F::Tempo), "120");

         // A double click on the artist swaps its name order as ToggleNameOrder does.
         QTest::mouseDClick(Window(), Qt::LeftButton, {}, CentreOf(dialog_.Box(F::Artist)));
         EXPECT_EQ(Shown(F::Artist).toStdString(), ToggleNameOrder("The Beatles"));

         QString startFolder = "not asked";
         // The chooser is replaced so that no real file dialog opens; it records the start folder
         // it is given, which is empty for a new track.
         dialog_.SetFileChooser([&](QWidget*, const QString& folder) {
           startFolder = folder;
           return QStringLiteral("/music/beatles/help.flac");
         });
         for (QPushButton* b : dialog_.findChildren<QPushButton*>())
           if (b->text() == "&Browse...") Click(b);
         EXPECT_EQ(startFolder, "");
         // The chosen path is shown whole and is split when stored, into folder /music/beatles and
         // file name help.flac.
         EXPECT_EQ(Shown(F::FileName), "/music/beatles/help.flac");

         Click(dialog_.Box(F::Title));
         Type("Help");
         Key(Qt::Key_Return);
       },
       [&] { Key(Qt::Key_Escape); }});
  ASSERT_EQ(result.stored, 1u);
  sTrackRec r;
  db_.ReadTrack(result.lastTrack, r);
  EXPECT_EQ(r.index, (2u << 2) | kTrackSuffixB);
  EXPECT_EQ(r.time, 125u);
  EXPECT_EQ(r.bpm, 120u);
  EXPECT_EQ(r.folder, "/music/beatles");
  EXPECT_EQ(r.fileName, "help.flac");
  EXPECT_EQ(r.year, 0u);
  EXPECT_EQ(r.artist, ToggleNameOrder("The Beatles"));
}

TEST_F(TNewTrackDialogTest, ATrackInThePlaylistOpensWithoutAConfirmButton) {
  const uint32_t volume = AddVolume({.artist = "Abba", .title = "Gold", .category = "Pop"});
  DTrec* track = AddTrack({.title = "Waterloo", .index = 1 << 2, .category = "Pop"});
  ASSERT_TRUE(playlist_.AppendTrack(track));
  std::vector<int> helpTopics;
  // Records each help request with its topic number.
  QObject::connect(&dialog_, &TNewTrackDialog::helpRequested,
                   [&](int topic) { helpTopics.push_back(topic); });
  const TrackEntryResult result =
      Run({.volume = volume, .track = track, .modify = true},
          {[&] {
            // A playlist track opens read-only: a Data Locked message comes first, the confirm
            // button is hidden, and typed text followed by Return leaves the dialog open.
            EXPECT_EQ(dialog_.windowTitle(), "Track Details");
            EXPECT_FALSE(dialog_.ConfirmButton()->isVisible());
            ASSERT_EQ(prompts_.Shown().size(), 1u);
            EXPECT_EQ(prompts_.Shown()[0].title, "Data Locked");
            Type("!");
            Key(Qt::Key_Return);
            EXPECT_TRUE(dialog_.isVisible());
            for (QPushButton* b : dialog_.findChildren<QPushButton*>())
              if (b->text() == "Help") Click(b);
            EXPECT_EQ(helpTopics, std::vector<int>{1110});
            Key(Qt::Key_Escape);
          }});
  // Nothing is stored, and the title keeps its old text.
  EXPECT_EQ(result.stored, 0u);
  EXPECT_EQ(Title(track), "Waterloo");
}

TEST_F(TNewTrackDialogTest, AChangedTrackHandsItsArtistOnThroughTheOptionBox) {
  const uint32_t volume = AddVolume({.artist = "Various", .title = "Hits", .category = "Pop"});
  DTrec* first = AddTrack({.title = "One", .artist = "X", .index = 1 << 2});
  DTrec* second = AddTrack({.title = "Two", .artist = "Y", .index = 2 << 2});
  const TrackEntryResult result =
      Run({.volume = volume, .track = first, .modify = true},
          {[&] {
            EXPECT_EQ(dialog_.ConfirmButton()->text(), "Update");
            // The artist option box passes a changed artist on to the tracks that follow; it
            // starts unchecked.
            QCheckBox* option = dialog_.OptionBox(FollowingOption::Artist);
            ASSERT_TRUE(option->isVisible());
            EXPECT_FALSE(option->isChecked());
            Key(Qt::Key_Backtab);  // artist, its text selected whole
            Type("Queen");
            Click(option);
            EXPECT_TRUE(option->isChecked());
            Key(Qt::Key_Return);
          }});
  EXPECT_EQ(result.stored, 1u);
  // One following track, the second, took the new artist, and the volume's own artist changed too,
  // as volumeChanged reports.
  EXPECT_EQ(result.following, 1u);
  EXPECT_TRUE(result.volumeChanged);
  EXPECT_EQ(db_.Artists().TextOf(first->artist), "Queen");
  EXPECT_EQ(db_.Artists().TextOf(second->artist), "Queen");
  EXPECT_EQ(db_.Artists().TextOf(db_.VolumeById(volume)->artist), "Queen");
}

}  // namespace
}  // namespace sonarium
