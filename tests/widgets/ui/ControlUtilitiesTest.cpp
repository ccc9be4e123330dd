/*
 * Tests Qt helper functions on live widgets. They cover entry colours spreading through a window's
 * children except those that opt out, buttons marked not ready, checkable actions used as tool
 * switches, keys that open a closed combo list, and trimming a line edit. They also cover
 * DrainMessages, which runs pending work but holds back a click release on a grid and all input
 * queued after it. Every widget is parented to a local window, so it is destroyed with the window.
 */
#include "widgets/ui/ControlUtilities.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

#include <gtest/gtest.h>

#include "widgets/ui/VirtualComboBox.h"

namespace sonarium {
namespace {

QColor BaseOf(const QWidget* w) { return w->palette().color(QPalette::Base); }
QColor TextOf(const QWidget* w) { return w->palette().color(QPalette::Text); }

TEST(ControlUtilitiesTest, EntryColoursReachTheBoxesButNotGridsThatKeepTheirOwn) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new QWidget(&window);  // boxes inside a panel are found too
  auto* panelLayout = new QVBoxLayout(panel);
  auto* edit = new QLineEdit(panel);
  auto* spin = new QSpinBox(panel);
  auto* combo = new VirtualComboBox(panel);
  auto* memo = new QPlainTextEdit(panel);
  auto* display = new QPlainTextEdit(panel);
  display->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* grid = new QTableView(panel);
  auto* ownGrid = new QTableView(panel);
  // The property keeps this grid out of ApplyEntryColours, while the plain grid beside it is
  // recoloured.
  ownGrid->setProperty(kKeepOwnColoursProperty, true);
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin),
                     static_cast<QWidget*>(combo), static_cast<QWidget*>(memo),
                     static_cast<QWidget*>(display), static_cast<QWidget*>(grid),
                     static_cast<QWidget*>(ownGrid)})
    panelLayout->addWidget(w);
  layout->addWidget(panel);
  QFont windowFont("DejaVu Sans", 11);
  window.setFont(windowFont);
  // The base colour is read before colours are applied, so the later comparison shows that ownGrid
  // was left alone.
  const QColor ownBase = BaseOf(ownGrid);

  const QColor navy(0, 0, 128);
  ApplyEntryColours(&window, navy);
  EXPECT_EQ(EntryTextColour(), QColor(Qt::white));
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin),
                     static_cast<QWidget*>(combo), static_cast<QWidget*>(memo),
                     static_cast<QWidget*>(grid)}) {
    EXPECT_EQ(BaseOf(w), navy) << w->metaObject()->className();
    EXPECT_EQ(TextOf(w), QColor(Qt::white)) << w->metaObject()->className();
  }
  EXPECT_EQ(TextOf(combo->lineEdit()), QColor(Qt::white));  // the edit part follows the box
  EXPECT_EQ(BaseOf(display), BaseOf(&window));
  EXPECT_EQ(BaseOf(ownGrid), ownBase);
  // The minimum scales with logical DPI. At 120 dpi the edit must be at least 21 * 120 / 96 = 26
  // pixels high, and combo items at least 20.
  EXPECT_GE(edit->height(), 21 * window.logicalDpiY() / 96);
  EXPECT_GE(combo->itemHeight(), 21 * window.logicalDpiY() / 96 - 6);

  ApplyEntryColours(&window, QColor(192, 192, 192));
  EXPECT_EQ(EntryTextColour(), QColor(Qt::black));
  EXPECT_EQ(TextOf(edit), QColor(Qt::black));
}

TEST(ControlUtilitiesTest, AButtonThatIsNotReadyStaysEnabledWithADarkRedCaption) {
  QWidget window;
  auto* button = new QPushButton("OK", &window);
  const QColor normal = button->palette().color(QPalette::ButtonText);
  EXPECT_TRUE(IsReady(button));

  // A button that is not ready stays clickable; only its caption turns dark red.
  SetReady(button, false);
  EXPECT_FALSE(IsReady(button));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(128, 0, 0));

  // An unchanged state touches nothing unless forced.
  QFont custom("DejaVu Serif", 15);
  button->setFont(custom);
  // Repeating the same state leaves the custom font alone. The third argument forces restyling,
  // which resets the font to the window's.
  SetReady(button, false);
  EXPECT_EQ(button->font().family(), custom.family());
  SetReady(button, false, true);
  EXPECT_EQ(button->font(), window.font());

  SetReady(button, true);
  EXPECT_TRUE(IsReady(button));
  EXPECT_EQ(button->palette().color(QPalette::ButtonText), normal);
}

TEST(ControlUtilitiesTest, ToolSwitchesKeepTheirStateWhileDisabledWithoutToggling) {
  QAction action("Filters");
  action.setCheckable(true);
  QSignalSpy toggled(&action, &QAction::toggled);
  SetToolDown(&action, true);
  EXPECT_TRUE(action.isChecked());
  SetToolEnabled(&action, false);
  EXPECT_FALSE(action.isEnabled());
  // Disabling unchecks the action while ToolDown keeps the state, and enabling checks it again.
  EXPECT_FALSE(action.isChecked());
  EXPECT_TRUE(ToolDown(&action));
  SetToolEnabled(&action, true);
  EXPECT_TRUE(action.isChecked());

  SetToolEnabled(&action, false);
  SetToolDown(&action, false);  // remembered for when it is enabled
  EXPECT_FALSE(ToolDown(&action));
  SetToolEnabled(&action, true);
  EXPECT_FALSE(action.isChecked());
  // None of these changes sends toggled.
  EXPECT_EQ(toggled.count(), 0);
}

TEST(ControlUtilitiesTest, ListKeysOpenAClosedComboAndBlanksAreTrimmed) {
  QWidget window;
  auto* combo = new QComboBox(&window);
  combo->addItems({"CD", "LP"});
  // The window must be shown for the popup list to become visible.
  window.show();
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  // A letter never opens the list. Down opens a closed list and reports true, but gives false once
  // the list is already open.
  EXPECT_FALSE(OpenListKeys(combo, letter));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  EXPECT_TRUE(OpenListKeys(combo, down));
  EXPECT_TRUE(combo->view()->isVisible());
  EXPECT_FALSE(OpenListKeys(combo, down));  // already open
  combo->hidePopup();

  QLineEdit edit("  \tAbba");
  // The QLineEdit overload trims the edit's own text in place.
  TrimLeadingBlanks(&edit);
  EXPECT_EQ(edit.text(), "Abba");
}

// Counts left-button releases that reach a widget.
class ReleaseCounter final : public QObject {
 public:
  int releases = 0;
  // Every button release is counted. Returning false lets the event go on to the widget.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) ++releases;
    return false;
  }
};

TEST(ControlUtilitiesTest, DrainingHoldsBackAClickEndingOnAGrid) {
  QWidget window;
  auto* grid = new QTableView(&window);
  auto* button = new QPushButton("Cancel", &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(grid);
  layout->addWidget(button);
  window.show();
  ReleaseCounter gridReleases;
  ReleaseCounter buttonReleases;
  grid->viewport()->installEventFilter(&gridReleases);
  button->installEventFilter(&buttonReleases);
  // A click queued for the platform window, as real input is: the window hands the press and the
  // release to the widget under the pointer.
  QWindow* platformWindow = window.windowHandle();
  ASSERT_NE(platformWindow, nullptr);
  // The press and release are posted to the platform window, so Qt delivers them to whatever
  // widget lies at (5, 5) of the target. The release carries NoButton because no button is still
  // held.
  const auto click = [&window, platformWindow](QWidget* target) {
    const QPointF at = target->mapTo(&window, QPointF(5, 5));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}})
      QCoreApplication::postEvent(platformWindow,
                                  new QMouseEvent(type, at, window.mapToGlobal(at), Qt::LeftButton,
                                                  buttons, Qt::NoModifier));
  };

  // A release on a button runs (that is how cancel buttons work); one on a grid waits, and so
  // does input after it. Other work runs.
  bool timerRan = false;
  // Queued order: a button click, a grid click, then another button click.
  click(button);
  click(grid->viewport());
  click(button);
  QTimer::singleShot(0, [&] { timerRan = true; });
  // DrainMessages delivers the first button release and runs the timer, but stops at the grid's
  // release and holds the later button click behind it.
  DrainMessages();
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(buttonReleases.releases, 1);
  EXPECT_EQ(gridReleases.releases, 0);

  // The normal event loop then delivers them, in order.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  EXPECT_EQ(gridReleases.releases, 1);
  EXPECT_EQ(buttonReleases.releases, 2);
}

}  // namespace
}  // namespace sonarium
