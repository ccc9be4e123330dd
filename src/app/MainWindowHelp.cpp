// TMainForm: the Help menu, F1 on the pages, the dialogs' Help buttons and the about box.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "app/AboutBox.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/core/HelpTopics.h"
#include "dialogs/ui/TNewTrackDialog.h"
#include "dialogs/ui/TNewVolumeDialog.h"
#include "dialogs/ui/TResequenceDlg.h"
#include "library/LibraryStatistics.h"
#include "platform/TraceLogger.h"
#include "platform/ui/QtText.h"

namespace sonarium {

void TMainForm::CreateHelpMenu(QMenu* menu) {
  menu->setObjectName("HelpMenu");
  // Adds a menu entry with the given caption and object name. The topic is captured by value, so
  // each entry opens its own topic when triggered.
  const auto topicItem = [this, menu](const char* name, const char* caption, int topic) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, topic] { ShowHelp(topic); });
  };
  topicItem("HelpContents", "&Contents", help::kContents);
  topicItem("HelpIntroduction", "&Introduction", help::kIntroduction);
  topicItem("HelpConcepts", "Library &Concepts and Overview", help::kConcepts);
  menu->addSeparator();
  // The shared About action is added rather than a new one, so this entry and any other use of the
  // action share one state.
  menu->addAction(Action(MainAction::HelpAbout));

  // F1: the page shown; inside a dialog, the dialog's own topic.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // The shortcut belongs to the main window and opens the topic of the active page.
  connect(f1, &QShortcut::activated, this, [this] { ShowHelp(help::PageTopic(activePage_)); });
  // Each dialog's helpRequested signal carries a topic number and goes straight to ShowHelp.
  connect(volumeDialog_, &TNewVolumeDialog::helpRequested, this, &TMainForm::ShowHelp);
  connect(trackDialog_, &TNewTrackDialog::helpRequested, this, &TMainForm::ShowHelp);
  connect(resequenceDialog_, &TResequenceDlg::helpRequested, this, &TMainForm::ShowHelp);
}

void TMainForm::ShowHelp(int topic) {
  SONARIUM_TRACE("ShowHelp: topic " + std::to_string(topic));
  // The help window is created on the first request, owned by the main form, and reused
  // afterwards; only the topic changes per call.
  if (helpWindow_ == nullptr) helpWindow_ = new HelpWindow(ToQString(help::ManualDir()), this);
  helpWindow_->ShowTopic(topic);
}

void TMainForm::ShowAbout() {
  // The about box is also created only once. Its statistics are counted again on every call, so
  // they match the library as it is now. raise and activateWindow bring a box that is already open
  // to the front.
  if (aboutBox_ == nullptr) aboutBox_ = new AboutBox(this);
  aboutBox_->SetStatistics(CountLibrary(*library_));
  aboutBox_->show();
  aboutBox_->raise();
  aboutBox_->activateWindow();
}

}  // namespace sonarium
