#pragma once
// CdPageController: the CD player page without its widgets. It decides where the disc's data comes
// from (the library, the CD player settings file or the CD data server), talks to the server in
// the order sites, categories, query, read, keeps the title list, the category list and the disc
// fields in step with the entry, judges whether the entry may be submitted and why not, and takes
// the disc into the library through the volume dialog. The page's widgets are reached only through
// CdPageView, the main window only through CdPageHost; CdSequencer drives it from the page's timer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cd/CddbClient.h"
#include "cd/CdPageView.h"
#include "cd/NetworkEnvironment.h"
#include "platform/Prompts.h"

namespace sonarium {

class CDdevice;
class CDinfo;
class Clock;
class LibraryDB;
struct DVrec;

// What the page shows in its "Source:" list.
enum class CdSource { Library = 0, SettingsFile = 1, Remote = 2 };

struct CdPageParts {
  CDdevice& device;
  CDinfo& info;
  CddbTransport& transport;
  LibraryDB& library;
  Prompts& prompts;
  Clock& clock;
  CdPageView& view;
  CdPageHost& host;
};

// The page's message boxes, counted while they are open: a box runs an event loop, in which the
// page's timer, the sockets and the window's own signals go on, and none of them may start a
// request then.
class CountedPrompts final : public Prompts {
 public:
  explicit CountedPrompts(Prompts& boxes) : boxes_(boxes) {}
  PromptAnswer Show(std::string_view title, std::string_view text, PromptIcon icon,
                    PromptButtons buttons) override;
  bool AnyOpen() const { return open_ > 0; }

 private:
  Prompts& boxes_;
  int open_ = 0;
};

class CdPageController final : public CddbClientView {
 public:
  static constexpr const char* kOffLine = "Off line";
  static constexpr const char* kPleaseChoose = "Please choose a title";
  static constexpr const char* kNoneNew = "None (new CD entry)";
  static constexpr const char* kNoneOfTheAbove = "None of the above";

  explicit CdPageController(const CdPageParts& parts, CddbClientOptions options = {});
  ~CdPageController() override;
  CdPageController(const CdPageController&) = delete;
  CdPageController& operator=(const CdPageController&) = delete;

  // Where $EMAIL is read (the process environment by default).
  void SetEnvironment(EnvironmentLookup environment);
  // Asks the user for the credentials a proxy demands (the page's password dialog); true with
  // what was entered. Without a question the request is given up.
  using CredentialsQuestion = std::function<bool(std::string_view proxyHost, std::string_view realm,
                                                 ProxyCredentials& entered)>;
  void SetCredentialsQuestion(CredentialsQuestion ask) { askCredentials_ = std::move(ask); }
  // What the page does once it is made: hints, e-mail, servers, the cleared display.
  void Start();
  // The page was shown: connects when the main window's "Auto-connect to Server" asks for it.
  void OnPageShown();
  // The page goes: the entry is kept in the settings file when it came from there.
  void Close();
  CddbClient& Client() { return client_; }

  // --- User input, forwarded by the page ---
  // The "Connect to:" box was clicked into the state given. A click that arrives while the
  // sequencer runs a step, or while a request is still running, is carried out later.
  void OnAccessServerClicked(bool checked, bool fromSequencer = false);
  // Enter in the server box, or a server chosen from its list.
  void OnSiteChosen(std::string_view text);
  void OnSourceChosen(int index);
  void OnTitleChosen(int index);
  void OnTitleListDropped(bool dropped);
  void OnCategoryChosen(int index);
  // A keystroke changed a field (committed after a typing pause) or the field was left.
  void OnFieldEdited(CdField field, std::string_view text);
  void OnFieldLeft(CdField field, std::string_view text);
  void OnListArtistsClicked(bool checked);
  void OnSwapClicked(bool checked);
  // A grid row was selected (its notes are shown); a title or artist cell was edited.
  void OnRowSelected(int row);
  void OnGridEdited(int row, int column, std::string_view text);
  void OnSubmitClicked();
  void OnAddCdClicked();

  // The grid's cells: row 0 the headings; columns number, title, time, artist.
  std::string GridText(int row, int column) const;

  // --- What the sequencer drives ---
  void ClearDisplay(bool full);
  void EnableFields(bool enable);
  void RefreshGrid();
  void CompleteTitleList();
  void NextRequest();
  void SelectSource(CdSource source) {
    source_ = source;
    view_.SetSource(static_cast<int>(source));
  }
  CdSource Source() const { return source_; }
  void ApplySource();
  void UpdateAddButton();
  void UpdateSubmitButton();
  // Takes the address edited in the box: once the box was left, or at once before a request.
  void ApplyPendingEmail(bool evenWhileTyping);
  // Commits the field typed in when the typing pause has passed (at once with force).
  void CommitTypingPause(uint32_t now, bool force);
  // A various-artists entry with a track artist missing shows the artist column.
  void ListArtistsWhenMissing();
  // Ticks or unticks "Connect to:" as a click would.
  void SwitchAccess(bool on) { SetAccess(on); }
  // The library volume of the disc, looked up again only when the library changed.
  DVrec* LibraryVolume();
  bool LibraryChangedSinceLookup() const;
  void ForgetLibraryVolume() { cacheValid_ = false; }
  // The settings-file entry is saved before the disc goes; a failure is shown.
  void SaveEntry(bool force);

  bool AccessOn() const { return accessOn_; }
  bool RequestRunning() const { return !client_.Idle(); }
  // A request runs or a box of the page is open: nothing else may start a request now.
  bool LookupBusy() const { return RequestRunning() || boxes_.AnyOpen(); }
  const std::string& StatusText() const { return status_; }
  bool QueryDone() const { return queryDone_; }
  void ClearQueryDone() { queryDone_ = false; }
  bool NewDisc() const { return newDisc_; }
  void SetNewDisc(bool value) { newDisc_ = value; }
  bool LocalLookup() const { return localLookup_; }
  void SetLocalLookup(bool value) { localLookup_ = value; }
  // The sequencer's step is running: clicks on "Connect to:" wait for its end.
  void SetPollingSuspended(bool suspended) { pollingSuspended_ = suspended; }
  // Carries out a click on "Connect to:" that had to wait.
  void RunDeferredAccessClick();
  // The new-disc lookup: library, settings file, or the question whether to ask the server.
  void RunLocalLookup();
  const std::string& SubmitReason() const { return submitReason_; }
  bool SubmitReady() const { return submitReady_; }
  bool AddReady() const { return addReady_; }
  int SelectedRow() const { return selectedRow_; }
  bool HasTracks() const;
  bool DeviceHeldByDialog() const { return dialogOpen_; }

  // CddbClientView
  void ShowStatus(std::string_view text) override;
  void RequestEnded(RequestKind kind, bool succeeded) override;
  void SocketErrorReported(RequestKind kind, int code) override;
  bool AskProxyCredentials(std::string_view proxyHost, std::string_view realm,
                           ProxyCredentials& entered) override {
    return askCredentials_ && askCredentials_(proxyHost, realm, entered);
  }

 private:
  void SetAccess(bool on);
  void StartRequest(RequestKind kind);
  // After a failed lookup: the disc's data from the library or the settings file, if they have it.
  void ShowLocalData();
  bool FillFromLibrary();
  void FillTrackNotes();
  void ShowEntryFields();
  void ShowTranspositionNote();
  void SelectCategoryText(std::string_view category);
  void CommitField(CdField field, std::string_view text);
  void ApplyEmail(std::string_view text, bool tellRefusal);
  void SetStatusColour();
  void AddToLibrary();

  CDdevice& device_;
  CDinfo& info_;
  LibraryDB& library_;
  CountedPrompts boxes_;
  Prompts& prompts_;  // boxes_, for the client's boxes as well as the page's
  Clock& clock_;
  CdPageView& view_;
  CdPageHost& host_;
  // Before the client, which shows its first status while it is made.
  std::string status_;
  CddbClient client_;
  EnvironmentLookup environment_;
  CredentialsQuestion askCredentials_;

  bool accessOn_ = false;
  bool pollingSuspended_ = false;
  bool newDisc_ = true;
  bool localLookup_ = false;
  bool queryDone_ = false;
  bool dialogOpen_ = false;
  bool saveFailureShown_ = false;  // since the last save that worked
  std::string siteText_;
  std::optional<bool> deferredClick_;  // the state a waiting click on "Connect to:" asked for
  CdSource source_ = CdSource::Library;
  std::vector<std::string> titleItems_;
  int titleIndex_ = -1;
  std::vector<std::string> categoryItems_;
  int selectedRow_ = 1;
  bool listArtists_ = true;

  // The typed text not yet committed.
  std::optional<CdField> editField_;
  std::string editText_;
  uint32_t editTick_ = 0;
  std::string emailText_;
  bool emailModified_ = false;
  bool emailTyping_ = false;  // keystrokes came and the box was not left since
  std::string email_;         // the address in use

  DVrec* libraryVolume_ = nullptr;
  uint32_t cacheChangeCount_ = 0;
  uint32_t filledChangeCount_ = 0;  // the library's change count when the fields were filled
  bool cacheValid_ = false;

  std::string submitReason_;
  bool submitReady_ = false;
  bool addReady_ = false;
};

}  // namespace sonarium
