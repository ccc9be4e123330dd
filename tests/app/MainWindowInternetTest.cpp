// View > Internet Settings...: the proxy dialog opens from the menu, and what the user chooses
// there is saved with the configuration and shown again after a restart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/MainWindow.h"
#include "app/support/WindowFixture.h"
#include "cd/ui/TProxyConfigDlg.h"

namespace sonarium::test {
namespace {

// Drives the proxy dialog with real mouse and key events. OpenInternetSettings arms a timer before
// clicking View and then Internet Settings, because the dialog runs modally and the click does not
// return until it closes. The timer finds the dialog, lets answer act as the user, and rejects it
// if it is still open. The test starts the window three times on one library file, so the settings
// must survive each Stop.
class MainWindowInternetTest : public WindowTest {
 protected:
  // Clicks View > Internet Settings... through the window; answer plays the user in the dialog.
  void OpenInternetSettings(TMainForm& w, std::function<void(TProxyConfigDlg&)> answer) {
    bool answered = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, &answered] {
      if (auto* dialog = qobject_cast<TProxyConfigDlg*>(QApplication::activeModalWidget())) {
        // Stopped before answer runs, so a tick during answer's own event processing cannot call
        // it a second time.
        timer->stop();
        timer->deleteLater();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        answer(*dialog);
        answered = true;
        // OK or Cancel in answer already hid the dialog; otherwise rejecting it ends the modal
        // loop so the menu click can return.
        if (dialog->isVisible()) dialog->reject();
      }
    });
    timer->start(10);
    QMenu* view = w.menuBar()->findChild<QMenu*>("ViewMenu");
    ASSERT_NE(view, nullptr);
    QAction* item = w.Action(MainAction::ViewInternet);
    ASSERT_TRUE(item->isEnabled());
    // The View title's place is in menu bar coordinates and is mapped into the window's, where the
    // click is sent.
    QTest::mouseClick(
        w.windowHandle(), Qt::LeftButton, {},
        w.menuBar()->mapTo(&w, w.menuBar()->actionGeometry(view->menuAction()).center()));
    QApplication::processEvents();
    ASSERT_TRUE(view->isVisible());
    // The open menu is a window of its own, so its action geometry needs no mapping.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                      view->actionGeometry(item).center());
    QApplication::processEvents();
    EXPECT_TRUE(answered);
  }

  static void Click(TProxyConfigDlg& dialog, QWidget* widget, QPoint at) {
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&dialog, at));
  }
  static void Retype(TProxyConfigDlg& dialog, QLineEdit* field, const char* text) {
    Click(dialog, field, field->rect().center());
    // Ctrl+A selects the old text, so the typed characters replace it.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(dialog.windowHandle(), *c);
  }

  std::vector<TrackData> tracks_ = {{"ABBA", "Waterloo", 165}};
};

TEST_F(MainWindowInternetTest, TheChosenProxyIsSavedAndShownAfterARestart) {
  const std::string library = MakeLibrary("music.RLF", tracks_);
  auto window = Start(library);
  OpenInternetSettings(*window, [](TProxyConfigDlg& dialog) {
    EXPECT_TRUE(dialog.AutomaticButton()->isChecked());
    QRadioButton* specified = dialog.SpecifiedButton();
    // Aims near the left edge, halfway down, inside the radio button.
    Click(dialog, specified, QPoint(6, specified->height() / 2));
    Retype(dialog, dialog.AddressEdit(), "squid.lan");
    Retype(dialog, dialog.PortEdit(), "3128");
    Click(dialog, dialog.OkButton(), dialog.OkButton()->rect().center());
  });
  Stop(window);

  window = Start(library);
  OpenInternetSettings(*window, [](TProxyConfigDlg& dialog) {
    EXPECT_TRUE(dialog.SpecifiedButton()->isChecked());
    EXPECT_EQ(dialog.AddressEdit()->text(), "squid.lan");
    EXPECT_EQ(dialog.PortEdit()->text(), "3128");
    // Cancel keeps them.
    Click(dialog, dialog.CancelButton(), dialog.CancelButton()->rect().center());
  });
  Stop(window);
  // A third start shows that Cancel in the second left the saved values as they were.
  window = Start(library);
  OpenInternetSettings(*window, [](TProxyConfigDlg& dialog) {
    EXPECT_EQ(dialog.AddressEdit()->text(), "squid.lan");
  });
  Stop(window);
}

}  // namespace
}  // namespace sonarium::test
