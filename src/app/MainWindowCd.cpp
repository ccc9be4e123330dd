// TMainForm: the CD Player page. The page (TCDreader) is made at start-up and offered only when
// there is a drive to play; the window is the page's host: it opens the volume dialog for the disc,
// brings the page up for an inserted disc, and keeps the page's settings with the configuration.
// The CD menu mirrors the player buttons.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "BuildInfo.h"
#include "app/MainWindow.h"
#include "app/config/UserConfig.h"
#include "cd/CdBackend.h"
#include "cd/DigitalCdBackend.h"
#include "cd/ui/GstCdAudioOutput.h"
#include "cd/ui/TCDreader.h"
#include "dialogs/DiscInDrive.h"
#include "platform/TraceLogger.h"
#include "views/PageController.h"
#include "widgets/ui/ControlUtilities.h"

namespace sonarium {
namespace {

// Where "Find Music on the Web" leads unless the configuration names another page.
constexpr const char* kRelatedLinksSetting = "RelatedLinksURL";
constexpr const char* kRelatedLinks = "https://musicbrainz.org/";

}  // namespace

void TMainForm::CreateCdPlayer() {
  // Without a drive (and without the simulated one) there is nothing to play: no page, no menu.
  if (CreateCdBackend(*clock_)->FindDrives().empty()) return;
  CdReaderParts parts{CreatePlayerCdBackend(*clock_, config_->Texts().cdPlayback),
                      *library_,
                      *prompts_,
                      *clock_,
                      static_cast<CdPageHost&>(*this),
                      options_.cdSettingsFile,
                      build::kVersion};
  auto* reader = new TCDreader(std::move(parts));
  if (!reader->HasCdDrive()) {
    delete reader;
    return;
  }
  cdReader_ = reader;
  const int index = static_cast<int>(MainPage::CdPlayer);
  QWidget* placeholder = cdPage_;
  tabs_->removeTab(index);
  delete placeholder;
  cdPage_ = cdReader_;
  tabs_->insertTab(index, cdReader_, QStringLiteral("CD Player"));
  tabs_->setTabVisible(index, true);
  for (MainAction action : {MainAction::ViewCdPlayer, MainAction::StartCdPlayer,
                            MainAction::ViewAutoDetect, MainAction::ViewAutoConnect})
    Action(action)->setVisible(true);
  ApplyInternetToCdPlayer();
  connect(cdReader_, &TCDreader::mainStatusChanged, this, [this](const QString& text) {
    if (activePage_ == MainPage::CdPlayer) statusPanels_[0]->setText(text);
  });
  CreateCdMenu();
}

void TMainForm::CreateCdMenu() {
  struct Item {
    const char* name;
    const char* caption;
    void (*command)(TCDreader& reader);
    QAction* CdMenuItems::*slot;  // null for an item that is always enabled
    int key = 0;                  // a shortcut that works while the menu is closed
  };
  static constexpr Item kItems[] = {
      {"CdPlay", "&Play", [](TCDreader& r) { r.Play(); }, &CdMenuItems::play},
      {"CdPause", "P&ause", [](TCDreader& r) { r.Pause(); }, &CdMenuItems::pause},
      {"CdStop", "&Stop", [](TCDreader& r) { r.Stop(); }, &CdMenuItems::stop},
      {"CdEject", "&Eject", [](TCDreader& r) { r.Eject(); }, &CdMenuItems::eject},
      {"CdWriteIni", "&Write to CDPLAYER.INI", [](TCDreader& r) { r.WriteEntry(); },
       &CdMenuItems::writeEntry},
      {"CdRefresh", "&Refresh (read CD again)", [](TCDreader& r) { r.Reread(); }, nullptr,
       (Qt::CTRL | Qt::Key_F5).toCombined()},
  };
  for (const Item& item : kItems) {
    QAction* action = cdMenu_->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    const auto command = item.command;
    connect(action, &QAction::triggered, this, [this, command] {
      if (activePage_ == MainPage::CdPlayer) command(*cdReader_);
    });
    if (item.slot != nullptr) cdItems_.*item.slot = action;
    if (item.key != 0) {
      action->setShortcut(QKeySequence(item.key));
      addAction(action);
    }
  }
  cdMenu_->addSeparator();
  QAction* web = cdMenu_->addAction(QStringLiteral("&Find Music on the Web"));
  web->setObjectName(QStringLiteral("CdFindMusic"));
  connect(web, &QAction::triggered, this, [this] {
    std::string address =
        settings_ != nullptr ? ReadSettingText(*settings_, kRelatedLinksSetting) : std::string();
    if (address.empty()) address = kRelatedLinks;
    // The desktop's opener starts the browser with the address as its one argument.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  });
  connect(cdMenu_, &QMenu::aboutToShow, this, &TMainForm::UpdateCdMenu);
}

void TMainForm::UpdateCdMenu() {
  if (cdReader_ == nullptr) return;
  cdItems_.play->setEnabled(cdReader_->CanPlay());
  cdItems_.pause->setEnabled(cdReader_->CanPause());
  cdItems_.stop->setEnabled(cdReader_->CanStop());
  cdItems_.eject->setEnabled(cdReader_->CanEject());
  cdItems_.writeEntry->setEnabled(cdReader_->EntryComplete());
}

void TMainForm::CdPageShown() {
  const bool cd = activePage_ == MainPage::CdPlayer;
  Action(MainAction::FilePrint)->setEnabled(!cd);
  Action(MainAction::FilePrinterSetup)->setEnabled(!cd);
  if (!cd || cdReader_ == nullptr) return;
  ApplyLookToCdPage();
  UpdateCdMenu();
  // The page's status comes back with it (the panels were cleared for the page change).
  QTimer::singleShot(0, this, [this] {
    if (activePage_ == MainPage::CdPlayer) statusPanels_[0]->setText(cdReader_->MainStatus());
  });
}

void TMainForm::ApplyLookToCdPage() {
  if (cdReader_ == nullptr) return;
  cdReader_->setFont(dialogFont_);
  ApplyEntryColours(cdReader_, EntryBoxColour());
}

bool TMainForm::HasCdDrive() const { return cdReader_ != nullptr; }

// --- CdPageHost ---

void TMainForm::OpenVolumeDialog(const DiscInDrive& disc, uint32_t volumeId,
                                 std::function<void()> done) {
  // Opened from the event loop, not inside the page's click.
  QTimer::singleShot(0, this, [this, disc, volumeId, done = std::move(done)] {
    SONARIUM_TRACE("AddCDvolumeClick");
    if (CanEdit())
      EditVolume(false, volumeId != 0, std::string(),
                 volumeId != 0 ? volumeId : pages_->CurrentVolume(), &disc);
    done();
  });
}

void TMainForm::ShowCdPage() {
  if (cdReader_ != nullptr && activePage_ != MainPage::CdPlayer) ShowPage(MainPage::CdPlayer);
}

bool TMainForm::AutoDetectCds() const { return Action(MainAction::ViewAutoDetect)->isChecked(); }

bool TMainForm::AutoConnect() const { return Action(MainAction::ViewAutoConnect)->isChecked(); }

namespace {

std::string* CdText(ConfigTexts& texts, std::string_view name) {
  if (name == cd_setting::kEmail) return &texts.emailAddress;
  if (name == cd_setting::kCurrentServer) return &texts.cdsCurrentUrl;
  if (name == cd_setting::kDefaultServer) return &texts.cdsDefaultUrl;
  if (name == cd_setting::kDrive) return &texts.cdromDrive;
  return nullptr;
}

}  // namespace

std::string TMainForm::ReadSetting(std::string_view name) const {
  const std::string* text = CdText(config_->Texts(), name);
  return text != nullptr ? *text : std::string();
}

void TMainForm::StoreSetting(std::string_view name, std::string_view value) {
  if (std::string* text = CdText(config_->Texts(), name)) *text = value;
}

std::vector<std::string> TMainForm::ReadServerList() const { return config_->Texts().cdServers; }

void TMainForm::StoreServerList(const std::vector<std::string>& sites) {
  config_->Texts().cdServers = sites;
}

}  // namespace sonarium
