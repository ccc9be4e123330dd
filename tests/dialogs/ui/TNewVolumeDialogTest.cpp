/*
 * Exercises TNewVolumeDialog with real key and mouse events, checking the texts it shows, the
 * prompts it raises and the volumes that AddVolume stores afterwards. Most tests show the dialog
 * through Prepare and show, without Execute's modal loop, so input can be sent one line at a time;
 * one test runs Execute with its script queued on a zero-delay timer. Boxes are found by their
 * tool tips. Settle moves the fake clock past the form's delay and waits until no change is
 * pending before texts or readiness are checked.
 */
#include "dialogs/ui/TNewVolumeDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

#include "../DialogsFixture.h"
#include "widgets/ui/ControlUtilities.h"
#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

using test::TrackNumber;
using test::TrackSpec;
using test::VolumeSpec;

class TNewVolumeDialogTest : public test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // A fixed current year gives the year keys known results: t gives 2024.
    dialog_.SetCurrentYear(2024);
  }
  void TearDown() override {
    // A dialog left open by a failing test is closed, so it does not stay shown after the test.
    if (dialog_.isVisible()) dialog_.reject();
  }

  // Shows the dialog for the request as Execute does, without its modal loop.
  void Show(const VolumeDialogRequest& request) {
    // Prepare fills the dialog for the request before it is shown; activation is awaited because
    // keys are sent to the window.
    dialog_.Prepare(request);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  QWindow* Window() const { return dialog_.windowHandle(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Window(), key, mods);
  }
  void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(Window(), *c);
  }
  // Selects the whole text of the box with the focus.
  void SelectAll() {
    // End followed by Shift+Home selects from the end of the text back to its start.
    Key(Qt::Key_End);
    Key(Qt::Key_Home, Qt::ShiftModifier);
  }
  // Lets the validation timer run once the last change has settled.
  void Settle() {
    // The fake clock passes the settle delay, then real event-loop time is allowed, up to 5
    // seconds, until the form reports no pending change.
    clock_.Advance(VolumeForm::kSettleMs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog_.Form().ChangePending(); }, 5000));
    QApplication::processEvents();
  }
  // Returns the field's box cast to W, or nullptr when the box is missing or is of another kind.
  template <typename W>
  W* Box(VolumeField field) const {
    return qobject_cast<W*>(FocusBoxOf(field));
  }
  QWidget* FocusBoxOf(VolumeField field) const {
    // The boxes, found by their tool tips (what a user reads about them).
    const char* tip = nullptr;
    // Each field maps to its exact tool tip; None has no box.
    switch (field) {
      case VolumeField::Artist:
        tip = "Enter volume artist or select from list";
        break;
      case VolumeField::Title:
        tip = "Enter volume title or select from list";
        break;
      case VolumeField::MediaFormat:
        tip = "Enter media format or select from list";
        break;
      case VolumeField::Index:
        tip = "Recommended: Enter location index code (e.g. CD1234, CD1234.1) or select from list";
        break;
      case VolumeField::Category:
        tip = "Enter predominant track category or select from list";
        break;
      case VolumeField::Year:
        tip = "Optional: Enter year of release, or latest track year";
        break;
      case VolumeField::Notes:
        tip = "Optional: Enter volume notes or select from list";
        break;
      case VolumeField::NotesMemo:
        tip = "Optional: Enter volume notes";
        break;
      case VolumeField::None:
        return nullptr;
    }
    // The first widget whose tool tip matches exactly is taken; no match gives nullptr.
    for (QWidget* w : dialog_.findChildren<QWidget*>())
      if (w->toolTip() == tip) return w;
    return nullptr;
  }
  // Text comes from whichever accessor the box's kind offers; any other widget gives an empty
  // string.
  QString TextOf(VolumeField field) const {
    QWidget* w = FocusBoxOf(field);
    if (auto* c = qobject_cast<VirtualComboBox*>(w)) return c->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    return {};
  }
  bool HasFocus(VolumeField field) const {
    QWidget* focus = QApplication::focusWidget();
    QWidget* box = FocusBoxOf(field);
    // A combo box keeps the focus in a child line edit, so a box that contains the focus widget
    // counts as having it.
    return focus != nullptr && box != nullptr && (focus == box || box->isAncestorOf(focus));
  }
  QPoint CentreOf(QWidget* w) const { return w->mapTo(&dialog_, w->rect().center()); }
  void Click(QWidget* w) { QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(w)); }
  // Returns the first push button whose caption matches exactly, ampersand included, or nullptr.
  QPushButton* Button(const QString& text) const {
    for (QPushButton* b : dialog_.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }

  // Shares the fixture's database, playlist, prompts and clock, so volumes a test adds are visible
  // to the dialog.
  TNewVolumeDialog dialog_{db_, playlist_, prompts_, clock_};
};

TEST_F(TNewVolumeDialogTest, KeyboardAloneTypesANewVolume) {
  AddVolume({.artist = "Abba", .title = "Gold", .location = 10, .category = "Pop"});
  Show({.source = VolumeSource::Manual});
  EXPECT_EQ(dialog_.windowTitle(), "Add New Volume");
  // A manual new volume starts at the title.
  EXPECT_TRUE(HasFocus(VolumeField::Title));

  Type("Arrival");
  Settle();
  EXPECT_FALSE(IsReady(dialog_.ConfirmButton()));
  // Enter with the artist missing explains instead of confirming, and goes to the artist.
  Key(Qt::Key_Return);
  EXPECT_TRUE(dialog_.isVisible());
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "Data Entry Problem");
  EXPECT_EQ(prompts_.Shown().back().text, "The Artist field requires data (cannot be blank).");
  EXPECT_TRUE(HasFocus(VolumeField::Artist));

  Type("ab");  // completes from the pool
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::Title));
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::MediaFormat));
  // c completes to Compact Disc.
  Type("c");
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::Index));
  Type("cd 2");  // upper case, no blanks
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::Category));
  Type("p");
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::Year));
  // Minus in the empty year box gives 2023, one below the fixed year 2024.
  Type("-");
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::Notes));
  Key(Qt::Key_Tab);
  EXPECT_TRUE(HasFocus(VolumeField::NotesMemo));
  Type("first");
  Key(Qt::Key_Return);  // a new line in the memo, not a confirm
  Type("pressing");
  EXPECT_TRUE(dialog_.isVisible());

  EXPECT_EQ(TextOf(VolumeField::Artist), "Abba");
  EXPECT_EQ(TextOf(VolumeField::MediaFormat), "Compact Disc");
  EXPECT_EQ(TextOf(VolumeField::Index), "CD2");
  EXPECT_EQ(TextOf(VolumeField::Category), "Pop");
  EXPECT_EQ(TextOf(VolumeField::Year), "2023");
  Settle();
  // The memo's line break shows in the one-line notes box as a backslash followed by n, and is
  // stored in that form.
  EXPECT_EQ(TextOf(VolumeField::Notes), "first\\npressing");
  EXPECT_TRUE(IsReady(dialog_.ConfirmButton()));

  // Back in a one-line box, Enter confirms.
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(HasFocus(VolumeField::Notes));
  // Prompt count taken before Return, so the check after it shows that confirming raised no
  // message.
  const size_t boxes = prompts_.Shown().size();
  Key(Qt::Key_Return);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(prompts_.Shown().size(), boxes);

  // AddVolume(false) writes the accepted entry and returns the new volume's number; 0 means
  // nothing was added, as the limit test shows.
  const uint32_t volume = dialog_.AddVolume(false);
  ASSERT_NE(volume, 0u);
  sVolumeRec stored;
  db_.ReadVolume(db_.VolumeById(volume), stored);
  EXPECT_EQ(stored.artist, "Abba");
  EXPECT_EQ(stored.title, "Arrival");
  EXPECT_EQ(stored.mediaFormat, "Compact Disc");
  // CD2 is stored as 20, just as location 120 shows as 0012 in a later test.
  EXPECT_EQ(stored.location, 20u);
  EXPECT_EQ(stored.category, "Pop");
  EXPECT_EQ(stored.year, 2023u);
  EXPECT_EQ(stored.notes, "first\\npressing");
}

TEST_F(TNewVolumeDialogTest, ClickOnANotReadyButtonExplainsAndFocusesTheBox) {
  Show({.source = VolumeSource::Manual});
  Type("Arrival");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  Type("Abba");
  Settle();
  ASSERT_FALSE(IsReady(dialog_.ConfirmButton()));  // no media format
  // Not ready: still enabled, its caption in dark red.
  EXPECT_TRUE(dialog_.ConfirmButton()->isEnabled());
  // The dark red caption is RGB 128, 0, 0.
  EXPECT_EQ(dialog_.ConfirmButton()->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
  Click(dialog_.ConfirmButton());
  EXPECT_TRUE(dialog_.isVisible());
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().text,
            "The Media Format field requires data (cannot be blank).");
  EXPECT_TRUE(HasFocus(VolumeField::MediaFormat));

  // A location the rules refuse is explained by its own message.
  Type("Vinyl");
  Key(Qt::Key_Tab);
  // lp0 is refused by the index rules, so the click shows the range message and moves the focus to
  // the index.
  Type("lp0");
  Settle();
  Click(dialog_.ConfirmButton());
  EXPECT_EQ(prompts_.Shown().back().text, kIndexRangeMessage);
  EXPECT_TRUE(HasFocus(VolumeField::Index));
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(TNewVolumeDialogTest, FreeLocationIsChosenFromTheListByKeyboard) {
  // CD places 10, 20 and 30 and LP place 10 are taken, and the current volume sits at 20.
  AddVolume({.location = 10});
  AddVolume({.title = "Arrival", .location = 30});
  AddVolume({.title = "Waterloo", .format = "Vinyl", .prefix = "LP", .location = 10});
  const uint32_t current = AddVolume({.title = "Ring Ring", .location = 20});
  Show({.source = VolumeSource::Manual, .volumeNumber = current});
  // After the current CD place 20 comes 30, which is taken, so 40 is proposed, written as CD0004
  // with four digits.
  EXPECT_EQ(TextOf(VolumeField::Index), "CD0004");  // the next free place after the current one

  auto* index = Box<QComboBox>(VolumeField::Index);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->count(), 1);  // "CD0004 - 9999.9"
  // Going to another format proposes its first free location.
  Key(Qt::Key_Tab);
  ASSERT_TRUE(HasFocus(VolumeField::MediaFormat));
  SelectAll();
  Type("Vinyl");
  // Changing the format clears the index at once; the LP proposal appears only after Settle, as
  // LP0002, the first free place after the LP at 10.
  EXPECT_EQ(TextOf(VolumeField::Index), "");
  Settle();
  EXPECT_EQ(TextOf(VolumeField::Index), "LP0002");

  // Back to the discs: the list offers their free places; Down opens it and Enter takes one.
  SelectAll();
  Type("Compact Disc");
  Settle();
  Key(Qt::Key_Tab);
  ASSERT_TRUE(HasFocus(VolumeField::Index));
  SelectAll();
  Key(Qt::Key_Delete);
  // With the box emptied, Down opens the list of free CD ranges, and Return takes its entry into
  // the box without confirming the dialog.
  Key(Qt::Key_Down);
  ASSERT_TRUE(index->view()->isVisible());
  Key(Qt::Key_Return);
  EXPECT_FALSE(index->view()->isVisible());
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(TextOf(VolumeField::Index), "CD0004");
  Settle();
  EXPECT_EQ(dialog_.Form().Text(VolumeField::Index), "CD0004");
  // The proposed place is free, so no reassignment question will follow.
  EXPECT_FALSE(dialog_.Form().LocationTaken());
}

TEST_F(TNewVolumeDialogTest, AssignedLocationIsConfirmedOrTheBoxRegainsTheFocus) {
  // Location 120, shown as 0012 below, is taken by this volume.
  const uint32_t gold = AddVolume({.location = 120});
  Show({.source = VolumeSource::Manual});
  Type("Arrival");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  Type("Abba");
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Type("Compact Disc");
  Key(Qt::Key_Tab);
  Type("CD12");
  Settle();
  Key(Qt::Key_Tab);  // on to the category: Enter there confirms

  // Answering No keeps the dialog open and sends the focus back to the index.
  prompts_.Answer(PromptAnswer::No);
  Key(Qt::Key_Return);
  ASSERT_FALSE(prompts_.Shown().empty());
  EXPECT_EQ(prompts_.Shown().back().title, "Index Already Assigned");
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_TRUE(HasFocus(VolumeField::Index));

  // Yes accepts; AddVolume then gives the new volume 0012 and leaves the old one without a
  // location.
  prompts_.Answer(PromptAnswer::Yes);
  Key(Qt::Key_Return);
  EXPECT_FALSE(dialog_.isVisible());
  const uint32_t added = dialog_.AddVolume(false);
  EXPECT_EQ(Location(added), "0012");
  EXPECT_EQ(Location(gold), "");
}

TEST_F(TNewVolumeDialogTest, YearKeysAndArrows) {
  const uint32_t gold = AddVolume({.year = 1979});
  // Opening an existing volume shows its year, 1979, and the Update caption.
  Show({.source = VolumeSource::Manual, .modify = true, .volumeNumber = gold});
  EXPECT_EQ(dialog_.windowTitle(), "Volume Details");
  EXPECT_EQ(dialog_.ConfirmButton()->text(), "Update");
  auto* year = Box<QLineEdit>(VolumeField::Year);
  ASSERT_NE(year, nullptr);
  year->setFocus();
  QApplication::processEvents();
  // Plus steps the year and selects it, so the next key replaces it.
  Type("+");
  EXPECT_EQ(year->text(), "1980");
  EXPECT_EQ(year->selectedText(), "1980");
  Type("t");
  EXPECT_EQ(year->text(), "2024");
  SelectAll();
  Key(Qt::Key_Delete);
  // From an empty box, plus gives 1 and minus empties it again, as YearKeys does; digits are typed
  // normally.
  Type("+");
  EXPECT_EQ(year->text(), "1");
  Type("-");
  EXPECT_EQ(year->text(), "");
  Type("1");
  EXPECT_EQ(year->text(), "1");
  Settle();
  EXPECT_EQ(dialog_.Form().Text(VolumeField::Year), "1");
}

TEST_F(TNewVolumeDialogTest, DoubleClickTogglesTheNameOrder) {
  AddVolume({.artist = "The Beatles"});
  Show({.source = VolumeSource::Manual});
  auto* artist = Box<VirtualComboBox>(VolumeField::Artist);
  ASSERT_NE(artist, nullptr);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  // Typing in lower case completes to the pool's spelling.
  Type("the Beatles");  // completion gives the pool's spelling
  ASSERT_EQ(artist->text(), "The Beatles");
  // The double click goes to the combo's inner line edit, and the short wait runs the event loop
  // before the text is read.
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, CentreOf(artist->lineEdit()));
  QTest::qWait(20);
  EXPECT_EQ(artist->text(), "Beatles, The");
  Settle();
  // After settling, the form holds the toggled order as well.
  EXPECT_EQ(dialog_.Form().Text(VolumeField::Artist), "Beatles, The");
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, CentreOf(artist->lineEdit()));
  QTest::qWait(20);
  EXPECT_EQ(artist->text(), "The Beatles");
}

TEST_F(TNewVolumeDialogTest, LockedDiscVolumeCanOnlyBeViewed) {
  // A disc volume whose track is in the playlist, opened from the disc.
  const uint32_t volume = AddVolume({.title = "Suites", .discId = 0x0A0B0C03, .mediaId = 0x1234});
  DTrec* track = AddTrack(volume, {.title = "Old One", .index = TrackNumber(1)});
  playlist_.AppendTrack(track);
  Show({.source = VolumeSource::Disc, .modify = true, .volumeNumber = volume,
        .disc = Disc({"One"})});
  EXPECT_EQ(dialog_.windowTitle(), "Update Current CD");
  ASSERT_FALSE(prompts_.Shown().empty());
  // The locked notice is the first prompt, and with the confirm button hidden, Return does not
  // close the dialog.
  EXPECT_EQ(prompts_.Shown().front().title, "Data Locked");
  EXPECT_FALSE(dialog_.ConfirmButton()->isVisible());
  Key(Qt::Key_Return);
  Settle();
  EXPECT_TRUE(dialog_.isVisible());
  bool autoEjectShown = false;
  // The Auto-Eject option is still shown for a disc.
  for (QCheckBox* box : dialog_.findChildren<QCheckBox*>())
    if (box->text() == "Auto-Eject") autoEjectShown = box->isVisible();
  EXPECT_TRUE(autoEjectShown);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
}

TEST_F(TNewVolumeDialogTest, ExecuteRunsModallyAndTheDialogIsReused) {
  const uint32_t gold = AddVolume({.title = "Gold", .category = "Pop"});
  // Converting the playlist proposes only the title (its heading); the user adds the rest.
  QTimer::singleShot(0, &dialog_, [this] {
    QWindow* window = dialog_.windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    Type("Various");
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Type("Mixtape");
    Key(Qt::Key_Return);
  });
  // Execute returns true when the dialog is accepted, and the preset title Party is kept.
  ASSERT_TRUE(dialog_.Execute({.source = VolumeSource::Playlist, .presetTitle = "Party"}));
  const uint32_t party = dialog_.AddVolume(false);
  ASSERT_NE(party, 0u);
  sVolumeRec stored;
  db_.ReadVolume(db_.VolumeById(party), stored);
  EXPECT_EQ(stored.title, "Party");
  EXPECT_EQ(stored.artist, "Various");
  EXPECT_EQ(stored.mediaFormat, "Mixtape");

  // The same dialog again, for another volume: nothing of the last showing is left.
  QTimer::singleShot(0, &dialog_, [this] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.windowHandle()));
    EXPECT_EQ(dialog_.windowTitle(), "Volume Details");
    EXPECT_EQ(TextOf(VolumeField::Title), "Gold");
    EXPECT_EQ(TextOf(VolumeField::Artist), "Abba");
    // Gold was added without a location, so its index box is empty.
    EXPECT_EQ(TextOf(VolumeField::Index), "");
    Key(Qt::Key_Escape);
  });
  // Escape makes Execute return false.
  EXPECT_FALSE(dialog_.Execute({.source = VolumeSource::Manual, .modify = true,
                                .volumeNumber = gold}));
}

TEST_F(TNewVolumeDialogTest, ATakenLocationAtTheVolumeLimitLeavesTheOtherVolumeAlone) {
  const uint32_t gold = AddVolume({.location = 120});
  // Gold plus kMaxVolumes - 1 filler volumes fill the library, so the next add must fail.
  for (uint32_t k = 1; k < LibraryDB::kMaxVolumes; ++k)
    ASSERT_NE(AddVolume({.title = "Filler", .format = "Tape", .prefix = "TP"}), 0u);
  Show({.source = VolumeSource::Manual});
  Type("Arrival");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  Type("Abba");
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  SelectAll();
  Type("Compact Disc");
  Key(Qt::Key_Tab);
  SelectAll();
  Type("CD12");
  Settle();
  Key(Qt::Key_Tab);
  // Yes agrees to take CD12 from gold.
  prompts_.Answer(PromptAnswer::Yes);
  Key(Qt::Key_Return);
  ASSERT_FALSE(dialog_.isVisible());
  // Forget clears the recorded prompts, so only those raised by AddVolume are counted.
  prompts_.Forget();
  EXPECT_EQ(dialog_.AddVolume(false), 0u);
  ASSERT_EQ(prompts_.Shown().size(), 1u);
  EXPECT_EQ(prompts_.Shown()[0].title, "Limit Reached");
  // Nothing changed: the volume that holds the place keeps it.
  EXPECT_EQ(Location(gold), "0012");
  // The volume count is still kMaxVolumes.
  EXPECT_EQ(db_.VolumeCount(), LibraryDB::kMaxVolumes);
}

TEST_F(TNewVolumeDialogTest, TheBoxesShowALongCategoryWhole) {
  AddVolume({.category = "Progressive Rock"});
  Show({.source = VolumeSource::Manual});
  // Both combo boxes are checked in the same way.
  for (const VolumeField field : {VolumeField::Category, VolumeField::MediaFormat}) {
    auto* box = Box<VirtualComboBox>(field);
    ASSERT_NE(box, nullptr);
    QLineEdit* edit = box->lineEdit();
    const QString text = field == VolumeField::Category ? "Progressive Rock" : "Compact Disc";
    edit->setFocus();
    SelectAll();
    // The text is typed one Latin-1 character at a time as key clicks.
    for (QChar c : text) QTest::keyClick(Window(), c.toLatin1());
    Settle();
    Key(Qt::Key_Tab);
    ASSERT_EQ(edit->text(), text);
    // Whole, from its first letter to its last: the caret after the text stands at least as far
    // from the box's left edge as the text is wide, so nothing was scrolled out of sight.
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    EXPECT_GE(end - edit->fontMetrics().horizontalAdvance(text), 0) << text.toStdString();
    EXPECT_LE(end, edit->width()) << text.toStdString();
  }
}

}  // namespace
}  // namespace sonarium
