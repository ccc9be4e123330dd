/*
 * Builds the CD page. It creates the drive device, the CD information, the Qt transport and the
 * controls, and then the page controller and the player sequencer, which both use this page as
 * their view through the Set... methods below. User actions go to the controller (fields, lists,
 * submit, add) or to the sequencer (player buttons, slider, grid plays, drive choice), and a 100
 * ms timer ticks the sequencer while any drive exists. updating_ is set while the page changes its
 * own controls, so the signals those changes raise are not passed back as user edits.
 */
#include "cd/ui/TCDreader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CdBackend.h"
#include "cd/CdPageController.h"
#include "cd/CdSequencer.h"
#include "cd/ui/CdTrackGrid.h"
#include "cd/ui/QtCddbTransport.h"
#include "cd/ui/TFirewallDialog.h"
#include "dialogs/NameOrder.h"
#include "platform/Prompts.h"
#include "platform/ui/QtText.h"
#include "widgets/ui/ControlUtilities.h"

namespace sonarium {
namespace {

// The sequencer's tick interval.
constexpr int kTickMs = 100;
// Named in what the page sends along with a submission.
constexpr const char* kWebHost = "sonarium.org";
// The same text is given to the submission note and to the client's options, so both name one
// support contact.
constexpr const char* kSupportAddress = "support@sonarium.org";

QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A black display panel with coloured text, as the status and the player displays are.
QLabel* NewDisplay(const QString& text, const QColor& colour) {
  auto* label = new QLabel(text);
  label->setAutoFillBackground(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(3);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// The remote title list tells the page when it drops down and closes: its last item's text
// depends on that.
class DropDownList final : public QComboBox {
 public:
  // Called with true before the list opens and with false after it has closed.
  std::function<void(bool dropped)> dropped;
  void showPopup() override {
    if (dropped) dropped(true);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (dropped) dropped(false);
  }
};

// The server box tells a choice from its open list apart from its other 'activated' signals: an
// editable box also reports its typed text as activated when it matches an item and the box
// loses the focus (a message box opening is enough), which is no choice of the user's.
class ServerBox final : public QComboBox {
 public:
  // True while the list is open and until the next event loop turn after it closes, so the
  // activated signal of a list choice still sees it.
  bool ListChoice() const { return listOpen_; }
  void showPopup() override {
    listOpen_ = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // The choice is reported right after the list closes.
    QTimer::singleShot(0, this, [this] { listOpen_ = false; });
  }

 private:
  bool listOpen_ = false;
};

// The buddy lets the label's & mnemonic move the focus to its control.
QLabel* NewLabel(const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TCDreader::TCDreader(CdReaderParts parts, QWidget* parent)
    : QWidget(parent), backend_(std::move(parts.drive)), prompts_(parts.prompts) {
  setObjectName(QStringLiteral("CDreader"));
  // The device works on the drive backend moved in above.
  device_ = std::make_unique<CDdevice>(*backend_, parts.clock);
  CDinfoOptions options;
  options.clientName = "Sonarium";
  options.clientVersion = parts.version;
  options.commentText = std::string("- For more info visit ") + kWebHost;
  options.noteText = std::string("For Sonarium product support, send e-mail to ") + kSupportAddress;
  info_ = std::make_unique<CDinfo>(*device_, std::move(options));
  // Only a non-empty path is set as the settings file.
  if (!parts.settingsFile.empty())
    info_->SetSettingsFile(parts.settingsFile, SettingsFileEncoding::Utf8);
  // Parented to the page, so Qt deletes it with the page.
  transport_ = new QtCddbTransport(this);

  // The controls exist before the controller and sequencer are made with this page as their view.
  // Connect comes after both exist, because its handlers call them.
  CreateControls();
  LayOutControls();
  // The client's boxes name the same address for support as the submissions do.
  CddbClientOptions clientOptions;
  clientOptions.supportAddress = kSupportAddress;
  controller_ =
      std::make_unique<CdPageController>(CdPageParts{*device_, *info_, *transport_, parts.library,
                                                     parts.prompts, parts.clock, *this, parts.host},
                                         std::move(clientOptions));
  sequencer_ = std::make_unique<CdSequencer>(CdSequencerParts{
      *controller_, *device_, *info_, parts.prompts, parts.clock, *this, parts.host});
  Connect();
  // Credentials for a proxy are asked in the password dialog and kept in memory only.
  controller_->SetCredentialsQuestion(
      [this](std::string_view proxyHost, std::string_view realm, ProxyCredentials& entered) {
        return AskProxyCredentialsInDialog(this, proxyHost, realm, entered);
      });
  controller_->Start();

  drives_ = device_->FindDrives();
  // Filling the drive box raises no user choice: updating_ is the guard DriveChosen checks.
  updating_ = true;
  for (const std::string& drive : drives_) driveSelect_->addItem(ToQString(drive));
  const std::string configured = parts.host.ReadSetting(cd_setting::kDrive);
  // The configured drive becomes current only if it is among those found; otherwise the first
  // stays selected.
  for (size_t i = 0; i < drives_.size(); ++i)
    if (drives_[i] == configured) driveSelect_->setCurrentIndex(static_cast<int>(i));
  updating_ = false;
  driveSelect_->setEnabled(!drives_.empty());
  // The drive chooser is shown only when there is more than one drive to choose from.
  drivePanel_->setVisible(drives_.size() > 1);
  if (!drives_.empty()) sequencer_->EnablePolling(configured);

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { sequencer_->Tick(); });
  // Without a drive the timer never starts, so the sequencer is never ticked.
  if (!drives_.empty()) timer_->start();
}

TCDreader::~TCDreader() {
  // Hidden while the controller is alive: a shown page would otherwise close its open list and
  // commit the box being edited in ~QWidget, after the controller is gone.
  hide();
  // Ticks and polling stop and the controller closes before the sequencer is reset and then the
  // controller, since the sequencer was built on the controller.
  timer_->stop();
  sequencer_->DisablePolling();
  controller_->Close();
  sequencer_.reset();
  controller_.reset();
}

bool TCDreader::HasCdDrive() const { return !drives_.empty(); }

void TCDreader::SetInternetOptions(const InetOptStruct& options) {
  // Writes into the client's own stored options, replacing them whole.
  controller_->Client().InternetOptions() = options;
}

void TCDreader::CreateControls() {
  accessServer_ = new QCheckBox(QStringLiteral("Connect to:"));
  accessServer_->setObjectName(QStringLiteral("AccessServer"));
  siteSelect_ = new ServerBox;
  siteSelect_->setObjectName(QStringLiteral("SiteSelect"));
  siteSelect_->setEditable(true);
  // NoInsert keeps typed text out of the list; a chosen site goes to the controller through
  // OnSiteChosen.
  siteSelect_->setInsertPolicy(QComboBox::NoInsert);
  email_ = new QLineEdit;
  email_->setObjectName(QStringLiteral("EMail"));
  email_->setToolTip(QStringLiteral(
      "The remote server will try contacting you at this e-mail address if it has a problem "
      "with any CD data you submit."));
  sourceSelect_ = new QComboBox;
  sourceSelect_->setObjectName(QStringLiteral("SourceSelect"));
  sourceSelect_->addItems({QStringLiteral("Sonarium library"), QStringLiteral("cdplayer.ini"),
                           QStringLiteral("Remote data")});
  auto* titles = new DropDownList;
  titles->dropped = [this](bool dropped) {
    // Dropping down while the page fills the list is not reported.
    if (!updating_) controller_->OnTitleListDropped(dropped);
  };
  titleSelect_ = titles;
  titleSelect_->setObjectName(QStringLiteral("TitleSelect"));
  titleSelect_->setMaxVisibleItems(20);
  // The status starts with the controller's off-line text.
  status_ =
      NewDisplay(QString::fromLatin1(CdPageController::kOffLine), ToQColor(cd_colour::kGreen));
  status_->setObjectName(QStringLiteral("Status"));
  status_->setToolTip(QStringLiteral("Current Internet communications status"));
  submit_ = new QPushButton(QStringLiteral("Submit CD Data"));
  submit_->setObjectName(QStringLiteral("Submit"));

  title_ = new QLineEdit;
  title_->setObjectName(QStringLiteral("CDtitle"));
  title_->setToolTip(QStringLiteral("CD title (edit this if you need to)"));
  artist_ = new QLineEdit;
  artist_->setObjectName(QStringLiteral("CDartist"));
  artist_->setToolTip(QStringLiteral("CD's artist (enter \"Various Artists\" here if various)"));
  categories_ = new QComboBox;
  categories_->setObjectName(QStringLiteral("Categories"));
  categories_->setMaxVisibleItems(16);
  genre_ = new QLineEdit;
  genre_->setObjectName(QStringLiteral("CDgenre"));
  genre_->setToolTip(QStringLiteral("CD's genre (optional)"));
  year_ = new QLineEdit;
  year_->setObjectName(QStringLiteral("CDyear"));
  year_->setToolTip(QStringLiteral("CD's year of release (optional)"));
  discNotes_ = new QPlainTextEdit;
  discNotes_->setObjectName(QStringLiteral("CDextra"));
  discNotes_->setToolTip(QStringLiteral("Optional extra information or notes for this CD"));
  discNotes_->setTabChangesFocus(true);
  grid_ = new CdTrackGrid;
  trackNotes_ = new QPlainTextEdit;
  trackNotes_->setObjectName(QStringLiteral("TrackExtra"));
  trackNotes_->setToolTip(
      QStringLiteral("Optional extra info for this track (e.g. composer, year, etc.)"));
  trackNotes_->setTabChangesFocus(true);
  listArtists_ = new QCheckBox(QStringLiteral("List artists"));
  listArtists_->setObjectName(QStringLiteral("ListArtists"));
  swap_ = new QCheckBox(QStringLiteral("Swap artists/titles"));
  swap_->setObjectName(QStringLiteral("Swap"));
  addCd_ = new QPushButton(QStringLiteral("Add"));
  addCd_->setObjectName(QStringLiteral("BtnAddCD"));
  driveSelect_ = new QComboBox;
  driveSelect_->setObjectName(QStringLiteral("DriveSelect"));
  driveSelect_->setToolTip(QStringLiteral("Select CD-ROM drive to be used"));

  const auto playerButton = [this](const char* name, const char* text,
                                   QStyle::StandardPixmap icon) {
    auto* button = new QPushButton(style()->standardIcon(icon), QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    // NoFocus keeps a click from taking the focus, which PlayerButtonClicked hands back to the
    // grid.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
  };
  play_ = playerButton("btnPlay", "Play", QStyle::SP_MediaPlay);
  pause_ = playerButton("btnPause", "Pause", QStyle::SP_MediaPause);
  stop_ = playerButton("btnStop", "Stop", QStyle::SP_MediaStop);
  eject_ = playerButton("btnEject", "Eject", QStyle::SP_ArrowUp);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("TrackSlider"));
  playerTrack_ = NewDisplay(QStringLiteral("1"), ToQColor(cd_colour::kGreen));
  playerTrack_->setObjectName(QStringLiteral("PlayerTrack"));
  playerTime_ = NewDisplay(QStringLiteral("00:00"), ToQColor(cd_colour::kDarkAmber));
  playerTime_->setObjectName(QStringLiteral("PlayerTime"));
  QFont displayFont = playerTime_->font();
  displayFont.setStyleHint(QFont::Monospace);
  displayFont.setFamily(QStringLiteral("Monospace"));
  displayFont.setBold(true);
  // The player displays use a bold monospace font at 1.6 times the default size.
  displayFont.setPointSizeF(displayFont.pointSizeF() * 1.6);
  playerTime_->setFont(displayFont);
  playerTrack_->setFont(displayFont);
  // Minimum widths fit three digits and a "mm:ss" time plus 8 pixels, so changing text does not
  // resize the displays.
  playerTrack_->setMinimumWidth(QFontMetrics(displayFont).horizontalAdvance(QStringLiteral("777")) +
                                8);
  playerTime_->setMinimumWidth(
      QFontMetrics(displayFont).horizontalAdvance(QStringLiteral("77:77")) + 8);

  emailLabel_ = NewLabel("&E-mail:", email_);
  sourceLabel_ = NewLabel("S&ource:", sourceSelect_);
  titleSelectLabel_ = NewLabel("&Remote title:", titleSelect_);
  titleLabel_ = NewLabel("CD &Title:", title_);
  artistLabel_ = NewLabel("CD &Artist:", artist_);
  categoryLabel_ = NewLabel("&Category:", categories_);
  genreLabel_ = NewLabel("&Genre:", genre_);
  yearLabel_ = NewLabel("&Year:", year_);
  // The labels carry their controls' hints.
  for (QLabel* label : {emailLabel_, titleLabel_, artistLabel_, genreLabel_, yearLabel_})
    label->setToolTip(label->buddy()->toolTip());

  // The filter reports leaving the notes and handles double clicks on the title and the artist;
  // other events pass through eventFilter unchanged.
  for (QLineEdit* field : {email_, title_, artist_, genre_, year_}) field->installEventFilter(this);
  for (QPlainTextEdit* notes : {discNotes_, trackNotes_}) notes->installEventFilter(this);
}

void TCDreader::LayOutControls() {
  auto* server = new QHBoxLayout;
  server->addWidget(accessServer_);
  // The site box takes 3 parts of the spare width to the status display's 2.
  server->addWidget(siteSelect_, 3);
  server->addWidget(status_, 2);
  server->addWidget(submit_);

  auto* lookup = new QHBoxLayout;
  lookup->addWidget(emailLabel_);
  lookup->addWidget(email_, 2);
  lookup->addWidget(sourceLabel_);
  lookup->addWidget(sourceSelect_, 1);
  lookup->addWidget(titleSelectLabel_);
  lookup->addWidget(titleSelect_, 3);

  auto* disc = new QGridLayout;
  disc->addWidget(titleLabel_, 0, 0);
  disc->addWidget(title_, 0, 1, 1, 3);
  disc->addWidget(artistLabel_, 1, 0);
  disc->addWidget(artist_, 1, 1, 1, 3);
  disc->addWidget(categoryLabel_, 2, 0);
  disc->addWidget(categories_, 2, 1, 1, 3);
  disc->addWidget(genreLabel_, 3, 0);
  disc->addWidget(genre_, 3, 1);
  disc->addWidget(yearLabel_, 3, 2);
  disc->addWidget(year_, 3, 3);
  // The title column takes three times the year column's spare width.
  disc->setColumnStretch(1, 3);
  disc->setColumnStretch(3, 1);
  auto* discNotes = new QVBoxLayout;
  discNotes->addWidget(new QLabel(QStringLiteral("CD Notes")));
  discNotes->addWidget(discNotes_);
  auto* upper = new QHBoxLayout;
  upper->addLayout(disc, 3);
  upper->addLayout(discNotes, 2);

  // The drive box sits in its own panel, so the constructor can hide it whole.
  drivePanel_ = new QWidget;
  auto* drive = new QHBoxLayout(drivePanel_);
  drive->setContentsMargins(0, 0, 0, 0);
  drive->addWidget(driveSelect_);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QStringLiteral("Track Notes")));
  side->addWidget(trackNotes_, 1);
  side->addWidget(listArtists_);
  side->addWidget(swap_);
  side->addWidget(addCd_);
  side->addWidget(drivePanel_);
  auto* tracks = new QHBoxLayout;
  tracks->addWidget(grid_, 3);
  tracks->addLayout(side, 1);

  auto* player = new QHBoxLayout;
  for (QWidget* button : {play_, pause_, stop_, eject_}) player->addWidget(button);
  player->addWidget(slider_, 1);
  player->addWidget(playerTrack_);
  player->addWidget(playerTime_);

  auto* page = new QVBoxLayout(this);
  page->addLayout(server);
  page->addLayout(lookup);
  page->addLayout(upper);
  // Only the track row stretches, so the grid takes the spare height.
  page->addLayout(tracks, 1);
  page->addLayout(player);
}

void TCDreader::Connect() {
  connect(accessServer_, &QCheckBox::clicked, this,
          [this](bool checked) { controller_->OnAccessServerClicked(checked); });
  // Typing in the site box is a field edit; only Return or a choice from the open list picks a
  // site.
  connect(siteSelect_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    controller_->OnFieldEdited(CdField::Site, text.toStdString());
  });
  connect(siteSelect_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { controller_->OnSiteChosen(siteSelect_->currentText().toStdString()); });
  connect(siteSelect_, &QComboBox::activated, this, [this](int index) {
    // siteSelect_ was made as a ServerBox in CreateControls, which makes the static_cast valid.
    if (static_cast<ServerBox*>(siteSelect_)->ListChoice())
      controller_->OnSiteChosen(siteSelect_->itemText(index).toStdString());
  });
  connect(sourceSelect_, &QComboBox::activated, this,
          [this](int index) { controller_->OnSourceChosen(index); });
  connect(titleSelect_, &QComboBox::activated, this,
          [this](int index) { controller_->OnTitleChosen(index); });
  connect(categories_, &QComboBox::activated, this,
          [this](int index) { controller_->OnCategoryChosen(index); });

  const std::pair<QLineEdit*, CdField> fields[] = {{title_, CdField::Title},
                                                   {artist_, CdField::Artist},
                                                   {genre_, CdField::Genre},
                                                   {year_, CdField::Year},
                                                   {email_, CdField::Email}};
  for (const auto& [edit, field] : fields) {
    // Copied because a C++17 lambda cannot capture structured bindings.
    const CdField f = field;
    QLineEdit* box = edit;
    connect(box, &QLineEdit::textEdited, this, [this, f](const QString& text) {
      if (!updating_) controller_->OnFieldEdited(f, text.toStdString());
    });
    // editingFinished also comes on Return and on losing the focus, both reported as leaving the
    // field.
    connect(box, &QLineEdit::editingFinished, this, [this, f, box] {
      if (!updating_) controller_->OnFieldLeft(f, box->text().toStdString());
    });
  }
  for (const auto& [notes, field] :
       {std::pair{discNotes_, CdField::DiscNotes}, std::pair{trackNotes_, CdField::TrackNotes}}) {
    const CdField f = field;
    QPlainTextEdit* box = notes;
    // textChanged also fires for setPlainText, hence the updating_ guard. Plain text boxes have no
    // editingFinished, so eventFilter reports leaving them.
    connect(box, &QPlainTextEdit::textChanged, this, [this, f, box] {
      if (!updating_) controller_->OnFieldEdited(f, box->toPlainText().toStdString());
    });
  }
  connect(listArtists_, &QCheckBox::clicked, this,
          [this](bool checked) { controller_->OnListArtistsClicked(checked); });
  connect(swap_, &QCheckBox::clicked, this,
          [this](bool checked) { controller_->OnSwapClicked(checked); });
  connect(submit_, &QPushButton::clicked, this, [this] { controller_->OnSubmitClicked(); });
  connect(addCd_, &QPushButton::clicked, this, [this] { controller_->OnAddCdClicked(); });
  connect(play_, &QPushButton::clicked, this, [this] { PlayerButtonClicked(&TCDreader::Play); });
  connect(pause_, &QPushButton::clicked, this, [this] { PlayerButtonClicked(&TCDreader::Pause); });
  connect(stop_, &QPushButton::clicked, this, [this] { PlayerButtonClicked(&TCDreader::Stop); });
  connect(eject_, &QPushButton::clicked, this, [this] { PlayerButtonClicked(&TCDreader::Eject); });
  // The program's own moves of the slider are reported too, as not the user's: the time display
  // follows them.
  connect(slider_, &QSlider::valueChanged, this,
          [this](int seconds) { sequencer_->OnSliderMoved(seconds, !updating_); });
  connect(driveSelect_, &QComboBox::activated, this, &TCDreader::DriveChosen);

  // The grid pulls each cell's text from the controller when it paints.
  grid_->cellText = [this](int row, int column) { return controller_->GridText(row, column); };
  grid_->playRequested = [this](int row) { sequencer_->PlayTrack(row); };
  grid_->rowClicked = [this](int row) { sequencer_->OnRowClicked(row); };
  grid_->edited = [this](int row, int column, const std::string& text) {
    controller_->OnGridEdited(row, column, text);
  };
  grid_->doubleClickedElsewhere = [this] {
    // The hint is shown only once in the page's life.
    if (hintShown_) return;
    hintShown_ = true;
    prompts_.Inform("Hint", "Double-click on the track number cell to play this track.");
  };
  grid_->leaveForward = [this] {
    // False tells the grid that the focus did not move out of it.
    if (!trackNotes_->isEnabled()) return false;
    trackNotes_->setFocus(Qt::TabFocusReason);
    return true;
  };
  grid_->leaveBackward = [this] {
    if (!discNotes_->isEnabled()) return false;
    discNotes_->setFocus(Qt::BacktabFocusReason);
    return true;
  };
}

// Calls the given member through the pointer, then returns the focus to the grid.
void TCDreader::PlayerButtonClicked(void (TCDreader::*action)()) {
  (this->*action)();
  // The grid takes the focus back, so that Enter plays the selected track.
  if (grid_->isEnabled() && grid_->isVisible()) grid_->setFocus();
}

void TCDreader::DriveChosen(int index) {
  // Ignores changes made by the page itself and indexes outside the drive list.
  if (updating_ || index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
  // Polling is restarted on the newly chosen drive.
  sequencer_->DisablePolling();
  sequencer_->EnablePolling(drives_[static_cast<size_t>(index)]);
}

void TCDreader::Play() { sequencer_->OnPlay(); }
void TCDreader::Pause() { sequencer_->OnPause(); }
void TCDreader::Stop() { sequencer_->OnStop(); }
void TCDreader::Eject() { sequencer_->OnEject(); }
bool TCDreader::CanPlay() const { return play_->isEnabled(); }
bool TCDreader::CanPause() const { return pause_->isEnabled(); }
bool TCDreader::CanStop() const { return stop_->isEnabled(); }
bool TCDreader::CanEject() const { return eject_->isEnabled(); }
// Needs a non-zero media id as well as complete information.
bool TCDreader::EntryComplete() const { return info_->MediaId() != 0 && info_->IsComplete(); }
void TCDreader::WriteEntry() { controller_->SaveEntry(true); }
void TCDreader::Reread() { sequencer_->Reopen(); }

// Only one-line fields: Site gives the editable box's line edit, and notes or other fields give
// nullptr.
QLineEdit* TCDreader::Field(CdField field) const {
  switch (field) {
    case CdField::Artist: return artist_;
    case CdField::Title: return title_;
    case CdField::Genre: return genre_;
    case CdField::Year: return year_;
    case CdField::Email: return email_;
    case CdField::Site: return siteSelect_->lineEdit();
    default: return nullptr;
  }
}

QWidget* TCDreader::NotesWidget(CdField field) const {
  return field == CdField::DiscNotes ? discNotes_ : trackNotes_;
}

QPushButton* TCDreader::Button(CdControl control) const {
  // nullptr for controls that are not buttons, such as the slider or the displays.
  return qobject_cast<QPushButton*>(Control(control));
}

QWidget* TCDreader::Control(CdControl control) const {
  switch (control) {
    case CdControl::AccessServer: return accessServer_;
    case CdControl::SiteSelect: return siteSelect_;
    case CdControl::SourceSelect: return sourceSelect_;
    case CdControl::TitleSelect: return titleSelect_;
    case CdControl::Categories: return categories_;
    case CdControl::ListArtists: return listArtists_;
    case CdControl::Swap: return swap_;
    case CdControl::Submit: return submit_;
    case CdControl::AddCd: return addCd_;
    case CdControl::Play: return play_;
    case CdControl::Pause: return pause_;
    case CdControl::Stop: return stop_;
    case CdControl::Eject: return eject_;
    case CdControl::Slider: return slider_;
    case CdControl::PlayerTrack: return playerTrack_;
    case CdControl::PlayerTime: return playerTime_;
    // DiscFields is represented by the title field here; SetEnabled handles the whole group
    // separately.
    case CdControl::DiscFields: return title_;
    case CdControl::TrackNotes: return trackNotes_;
  }
  // Reached only for values outside the enumeration.
  return nullptr;
}

// --- CdPageView ---

void TCDreader::SetFieldText(CdField field, std::string_view text) {
  // The guard keeps the signals of these programmatic changes from going back as edits. Text equal
  // to what is shown is left alone, so a field being typed in keeps its cursor.
  updating_ = true;
  if (field == CdField::DiscNotes || field == CdField::TrackNotes) {
    auto* notes = static_cast<QPlainTextEdit*>(NotesWidget(field));
    if (notes->toPlainText() != ToQString(text)) notes->setPlainText(ToQString(text));
  } else if (field == CdField::Site) {
    siteSelect_->setEditText(ToQString(text));
  } else if (QLineEdit* edit = Field(field); edit != nullptr && edit->text() != ToQString(text)) {
    edit->setText(ToQString(text));
  }
  updating_ = false;
}

void TCDreader::SetEnabled(CdControl control, bool enabled) {
  if (control == CdControl::DiscFields) {
    // The disc fields change together with their labels; the category list is not part of the
    // group.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{title_, artist_, genre_, year_, discNotes_, titleLabel_,
                                         artistLabel_, genreLabel_, yearLabel_})
      widget->setEnabled(enabled);
    return;
  }
  if (QWidget* widget = Control(control)) widget->setEnabled(enabled);
  // These labels follow their controls' state.
  if (control == CdControl::SourceSelect) sourceLabel_->setEnabled(enabled);
  if (control == CdControl::TitleSelect) titleSelectLabel_->setEnabled(enabled);
  if (control == CdControl::Categories) categoryLabel_->setEnabled(enabled);
}

void TCDreader::SetChecked(CdControl control, bool checked) {
  // Only check boxes are affected; other controls are ignored.
  if (auto* box = qobject_cast<QCheckBox*>(Control(control))) box->setChecked(checked);
}

void TCDreader::SetReady(CdControl control, bool ready) {
  // A button that is not ready stays clickable (it explains why) but shows it in dark red.
  if (QPushButton* button = Button(control)) sonarium::SetReady(button, ready);
}

void TCDreader::SetCaption(CdControl control, std::string_view caption) {
  // Only buttons take a caption.
  if (QPushButton* button = Button(control)) button->setText(ToQString(caption));
}

void TCDreader::SetHint(CdControl control, std::string_view hint) {
  if (QWidget* widget = Control(control)) widget->setToolTip(ToQString(hint));
  if (control == CdControl::SourceSelect) sourceLabel_->setToolTip(ToQString(hint));
  if (control == CdControl::TitleSelect) titleSelectLabel_->setToolTip(ToQString(hint));
  if (control == CdControl::Categories) categoryLabel_->setToolTip(ToQString(hint));
}

namespace {

void SetItems(QComboBox* list, const std::vector<std::string>& items) {
  // Replaced in place while the list is dropped down, so that the open list stays open.
  if (list->count() == static_cast<int>(items.size())) {
    for (size_t i = 0; i < items.size(); ++i)
      list->setItemText(static_cast<int>(i), ToQString(items[i]));
    return;
  }
  list->clear();
  for (const std::string& item : items) list->addItem(ToQString(item));
}

}  // namespace

void TCDreader::SetSiteItems(const std::vector<std::string>& items) {
  updating_ = true;
  // clear() also empties the edit text, so the typed text is saved and put back.
  const QString text = siteSelect_->currentText();
  siteSelect_->clear();
  for (const std::string& item : items) siteSelect_->addItem(ToQString(item));
  siteSelect_->setEditText(text);
  updating_ = false;
}

void TCDreader::SetTitleItems(const std::vector<std::string>& items) {
  updating_ = true;
  SetItems(titleSelect_, items);
  updating_ = false;
}

void TCDreader::SelectTitle(int index) { titleSelect_->setCurrentIndex(index); }

void TCDreader::SetSource(int index) { sourceSelect_->setCurrentIndex(index); }

void TCDreader::SetCategoryItems(const std::vector<std::string>& items) {
  updating_ = true;
  SetItems(categories_, items);
  updating_ = false;
}

void TCDreader::SelectCategory(int index) { categories_->setCurrentIndex(index); }

void TCDreader::RefreshGrid(int rowCount, bool showRows, bool artistColumn, int selectedRow) {
  grid_->Refresh(rowCount, showRows, artistColumn, selectedRow);
  // sequencer_ is checked because views can be called before it is made.
  if (sequencer_) grid_->SetCurrentTrack(sequencer_->CurrentTrack());
}

void TCDreader::RepaintTrackNumbers() {
  if (sequencer_) grid_->SetCurrentTrack(sequencer_->CurrentTrack());
}

void TCDreader::SetStatus(std::string_view text) { status_->setText(ToQString(text)); }

void TCDreader::SetStatusColour(Rgb colour) {
  SetTextColour(status_, QPalette::WindowText, ToQColor(colour));
}

void TCDreader::SetMainStatus(std::string_view text) {
  mainStatus_ = ToQString(text);
  // The main status is kept and passed on through the signal.
  emit mainStatusChanged(mainStatus_);
}

void TCDreader::SetPlayerTexts(std::string_view track, std::string_view time) {
  playerTrack_->setText(ToQString(track));
  playerTime_->setText(ToQString(time));
}

void TCDreader::SetPlayerColours(Rgb track, Rgb time) {
  SetTextColour(playerTrack_, QPalette::WindowText, ToQColor(track));
  SetTextColour(playerTime_, QPalette::WindowText, ToQColor(time));
}

void TCDreader::SetSlider(int maximum, int position) {
  // setMaximum can also move the value; the guard covers both changes.
  updating_ = true;
  slider_->setMaximum(maximum);
  slider_->setValue(position);
  updating_ = false;
}

bool TCDreader::IsPageVisible() const { return isVisible(); }

// True while the user holds the slider's handle down.
bool TCDreader::IsSliderHeld() const { return slider_->isSliderDown(); }

void TCDreader::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The base class handles the event first; then the sequencer is told that the page is shown.
  sequencer_->PageShown();
}

bool TCDreader::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Losing the focus in a notes box counts as leaving that field.
    if (watched == discNotes_ && !updating_)
      controller_->OnFieldLeft(CdField::DiscNotes, discNotes_->toPlainText().toStdString());
    if (watched == trackNotes_ && !updating_)
      controller_->OnFieldLeft(CdField::TrackNotes, trackNotes_->toPlainText().toStdString());
  }
  // A double click on the title or the artist turns "First Last" into "Last, First" and back.
  if (event->type() == QEvent::MouseButtonDblClick && (watched == title_ || watched == artist_)) {
    auto* edit = static_cast<QLineEdit*>(watched);
    // setText raises no textEdited, so the controller is told directly. Returning true consumes
    // the double click, so the edit gets no word selection from it.
    edit->setText(ToQString(ToggleNameOrder(edit->text().toStdString())));
    controller_->OnFieldLeft(edit == title_ ? CdField::Title : CdField::Artist,
                             edit->text().toStdString());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace sonarium
