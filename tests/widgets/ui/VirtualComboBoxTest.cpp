#include "widgets/ui/VirtualComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

#include "widgets/ui/PoolListModel.h"
#include "library/StringList.h"
#include "platform/Collation.h"
#include "views/FilterFieldRules.h"

namespace sonarium {
namespace {

// A window with the combo box and a second box to move the focus to.
class VirtualComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collation::SetLocale("en_US");
    Collation::SetMode(CollationMode::Multinational);
    auto* layout = new QVBoxLayout(&window_);
    combo_ = new VirtualComboBox(&window_);
    other_ = new QLineEdit(&window_);
    layout->addWidget(combo_);
    layout->addWidget(other_);
    window_.resize(300, 200);
    window_.show();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    other_->setFocus();  // the box is entered by each test itself
    QApplication::processEvents();
  }
  void TearDown() override { combo_->hidePopup(); }

  void Fill(std::initializer_list<const char*> texts) {
    for (const char* t : texts) pool_.Add(t);
  }
  void Enter() {
    combo_->lineEdit()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Keys go where the system would send them: to the open list, else to the edit part.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    QTest::keyClick(target != nullptr ? target : combo_->lineEdit(), key, mods);
  }
  void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
      QWidget* target = QApplication::activePopupWidget();
      QTest::keyClick(target != nullptr ? target : combo_->lineEdit(), *c);
    }
  }
  int CurrentRow() const { return combo_->view()->currentIndex().row(); }
  int TopRow() const { return combo_->view()->indexAt(QPoint(1, 1)).row(); }
  QString Selected() const { return combo_->lineEdit()->selectedText(); }

  CollationScope restore_;
  StringList pool_{16, "Artists"};
  QWidget window_;
  VirtualComboBox* combo_ = nullptr;
  QLineEdit* other_ = nullptr;
};

TEST_F(VirtualComboBoxTest, TypedTextSurvivesPoolChangesWithTheListOpenOrClosed) {
  Fill({"Rolling Stones", "Ramones"});
  combo_->SetStringList(&pool_);
  combo_->setTyping(VirtualComboBox::Typing::Completion);
  Enter();
  Type("ro");
  ASSERT_EQ(combo_->text(), "Rolling Stones");
  ASSERT_EQ(Selected(), "lling Stones");

  // Entries added while the box has the focus: the text and its selection stay.
  for (const char* t : {"Abba", "Zappa", "Queen"}) pool_.Add(t);
  combo_->PoolChanged();
  EXPECT_EQ(combo_->model()->rowCount(), 5);
  EXPECT_EQ(combo_->text(), "Rolling Stones");
  EXPECT_EQ(Selected(), "lling Stones");

  // With the list open, typing goes on in the edit part as in a plain box (no completion); the
  // pool then shrinks and grows.
  Key(Qt::Key_F4);
  ASSERT_TRUE(combo_->isPopupVisible());
  Key(Qt::Key_Backspace);
  Type("x");
  EXPECT_EQ(combo_->text(), "Rox");
  pool_.Remove(pool_.Find("Zappa"));
  pool_.Remove(pool_.Find("Abba"));
  combo_->PoolChanged();
  EXPECT_EQ(combo_->model()->rowCount(), 3);
  pool_.Add("Roxette");
  combo_->PoolChanged();
  EXPECT_TRUE(combo_->isPopupVisible());
  EXPECT_EQ(combo_->text(), "Rox");
  // Rows read the pool as it is now.
  EXPECT_EQ(combo_->model()->index(1).data().toString(), "Ramones");
  EXPECT_EQ(combo_->model()->index(3).data().toString(), "Roxette");
}

TEST_F(VirtualComboBoxTest, RowsFollowThePoolWhenTheBoxIsEntered) {
  Fill({"Abba", "Beatles"});
  combo_->SetStringList(&pool_);
  EXPECT_EQ(combo_->model()->rowCount(), 2);
  for (const char* t : {"Cream", "Doors", "Eagles"}) pool_.Add(t);
  EXPECT_EQ(combo_->model()->rowCount(), 2);  // lags until the box is entered
  Enter();
  EXPECT_EQ(combo_->model()->rowCount(), 5);
  other_->setFocus();
  pool_.Remove(1);
  pool_.Remove(1);
  Enter();
  EXPECT_EQ(combo_->model()->rowCount(), 3);
  EXPECT_EQ(combo_->model()->index(0).data().toString(), "Cream");
}

TEST_F(VirtualComboBoxTest, CompletionWhileTypingAndSpellingOnLeaving) {
  Fill({"Rolling Stones", "Roxy Music"});
  combo_->SetStringList(&pool_);
  combo_->setTyping(VirtualComboBox::Typing::Completion);
  combo_->setMatchPoolSpellingOnLeave(true);
  QSignalSpy edited(combo_, &VirtualComboBox::userEdited);
  Enter();

  Type("r");
  EXPECT_EQ(combo_->text(), "Rolling Stones");
  EXPECT_EQ(Selected(), "olling Stones");
  EXPECT_EQ(combo_->lineEdit()->cursorPosition(), 1);
  Type("o");
  EXPECT_EQ(combo_->text(), "Rolling Stones");
  EXPECT_EQ(Selected(), "lling Stones");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(combo_->text(), "R");
  EXPECT_EQ(edited.count(), 3);
  EXPECT_EQ(edited.last().at(0).toString(), "R");

  // A blank at the start is ignored.
  combo_->setText(QString());
  Key(Qt::Key_Space);
  EXPECT_EQ(combo_->text(), "");

  // Leaving with a text that equals an entry apart from case takes the pool's spelling; a prefix
  // stays as typed. The program's own setText is no user edit.
  edited.clear();
  combo_->setText("rolling stones");
  EXPECT_EQ(edited.count(), 0);
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(combo_->text(), "Rolling Stones");
  EXPECT_EQ(edited.count(), 1);
  Enter();
  combo_->setText("Rolling");
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(combo_->text(), "Rolling");
}

TEST_F(VirtualComboBoxTest, OpenListPositionsOnTheTypedPrefixAndChoosesRows) {
  Fill({"Beatles", "Bee Gees", "Cream"});
  for (int i = 0; i < 200; ++i) pool_.Add("Track " + std::to_string(1000 + i));
  // Rows: 0 Beatles, 1 Bee Gees, 2 Cream, 3.. Track 1000...
  combo_->SetStringList(&pool_);
  QSignalSpy edited(combo_, &VirtualComboBox::userEdited);
  Enter();
  combo_->setText("bee");

  Key(Qt::Key_Down);  // opens the list on the first entry with the prefix, as the top row
  ASSERT_TRUE(combo_->isPopupVisible());
  EXPECT_EQ(CurrentRow(), 1);
  EXPECT_EQ(TopRow(), 1);

  // Typing scrolls to the first entry with the prefix; the current row does not move.
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  Type("tr");
  EXPECT_EQ(combo_->text(), "tr");
  EXPECT_EQ(TopRow(), 3);
  EXPECT_EQ(CurrentRow(), 1);

  // Down moves the current row and shows it in the edit part; Escape gives back the text the
  // list opened with.
  Key(Qt::Key_Down);
  EXPECT_EQ(combo_->text(), "Cream");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(combo_->isPopupVisible());
  EXPECT_EQ(combo_->text(), "bee");

  // With nothing current, Down makes the top row current instead of moving past it.
  combo_->setText("zzz");
  Key(Qt::Key_F4);
  ASSERT_TRUE(combo_->isPopupVisible());
  combo_->view()->scrollTo(combo_->model()->index(50), QAbstractItemView::PositionAtTop);
  ASSERT_EQ(CurrentRow(), -1);
  ASSERT_EQ(TopRow(), 50);
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentRow(), 50);
  EXPECT_EQ(combo_->text(), "zzz");
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentRow(), 51);
  Key(Qt::Key_Return);
  EXPECT_FALSE(combo_->isPopupVisible());
  EXPECT_EQ(combo_->text().toStdString(), "Track " + std::to_string(1000 + 51 - 3));

  // A click on a row chooses it.
  edited.clear();
  Key(Qt::Key_F4);
  ASSERT_TRUE(combo_->isPopupVisible());
  combo_->view()->scrollToTop();
  const QModelIndex cream = combo_->model()->index(2);
  QTest::mouseClick(combo_->view()->viewport(), Qt::LeftButton, {},
                    combo_->view()->visualRect(cream).center());
  EXPECT_FALSE(combo_->isPopupVisible());
  EXPECT_EQ(combo_->text(), "Cream");
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.at(0).at(0).toString(), "Cream");
}

TEST_F(VirtualComboBoxTest, FilterFieldShowsThePlaceholderAndTypesPrefixPatterns) {
  Fill({"Beatles", "Bee Gees"});
  combo_->SetStringList(&pool_);
  combo_->setTyping(VirtualComboBox::Typing::FilterPattern);
  const QString placeholder = QString::fromUtf8(kFilterPlaceholder.data(), kFilterPlaceholder.size());
  combo_->setText(placeholder);
  const QColor highlight = combo_->palette().color(QPalette::Highlight);
  EXPECT_EQ(combo_->lineEdit()->palette().color(QPalette::Text), highlight);

  QSignalSpy edited(combo_, &VirtualComboBox::userEdited);
  Enter();
  EXPECT_EQ(combo_->text(), "");
  EXPECT_NE(combo_->lineEdit()->palette().color(QPalette::Text), highlight);
  Type("bea");
  EXPECT_EQ(combo_->text(), "bea=");
  EXPECT_EQ(combo_->lineEdit()->cursorPosition(), 3);
  EXPECT_EQ(edited.last().at(0).toString(), "bea=");
  // "=" is typed as it is.
  combo_->lineEdit()->end(false);
  Type("=");
  EXPECT_EQ(combo_->text(), "bea==");

  // The list opens on the typed prefix, without the "=".
  combo_->setText("bee=");
  Key(Qt::Key_F4);
  ASSERT_TRUE(combo_->isPopupVisible());
  EXPECT_EQ(CurrentRow(), 1);
  Key(Qt::Key_Escape);

  // Leaving an emptied field puts the placeholder back.
  combo_->setText(QString());
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(combo_->text(), placeholder);
  EXPECT_EQ(combo_->lineEdit()->palette().color(QPalette::Text), highlight);
}

TEST_F(VirtualComboBoxTest, WithoutAPoolItIsAPlainBox) {
  Enter();
  Key(Qt::Key_Down);
  EXPECT_FALSE(combo_->isPopupVisible());
  Type("ab");
  EXPECT_EQ(combo_->text(), "ab");
  EXPECT_EQ(combo_->WidestPoolText(combo_->fontMetrics()), 0);
  EXPECT_EQ(combo_->findPrefix(-1, "a"), -1);
}

TEST_F(VirtualComboBoxTest, AMillionEntriesAreListedAndTheTypedOneIsCurrent) {
  StringList big(1024, "Titles");
  for (int i = 0; i < 1000000; ++i) big.Intern("Title " + std::to_string(i));
  combo_->SetStringList(&big);
  Enter();
  combo_->setText("title 999999");
  Key(Qt::Key_F4);
  ASSERT_TRUE(combo_->isPopupVisible());
  EXPECT_EQ(combo_->model()->rowCount(), 1000000);
  EXPECT_EQ(combo_->view()->currentIndex().data().toString(), "Title 999999");
  Key(Qt::Key_Escape);
}

}  // namespace
}  // namespace sonarium
