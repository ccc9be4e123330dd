#include "exchange/ui/AudaciousPlayer.h"

#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <set>

#include "exchange/FolderProposal.h"
#include "exchange/ui/DbusPlayerSupport.h"
#include "library/LibraryDB.h"
#include "platform/TextCodec.h"

namespace sonarium {

namespace {

const QString kService = QStringLiteral("org.atheme.audacious");
const QString kPath = QStringLiteral("/org/atheme/audacious");
const QString kInterface = QStringLiteral("org.atheme.audacious");
constexpr int kPollMs = 50;

std::string NotAnswering() { return "Audacious does not answer."; }

// The player's length as far as it can matter: any process can answer under Audacious's name, and
// no library takes more entries than it holds tracks.
int Bounded(int length) { return std::clamp(length, 0, static_cast<int>(LibraryDB::kMaxTracks)); }

// A text of the player cut as the folder import cuts tag texts.
std::string Capped(const QVariant& value) {
  return std::string(text::TruncateCodePoints(value.toString().toStdString(), kMaxTagChars));
}

// No local path is longer than this; a longer answer is none.
constexpr qsizetype kMaxPathChars = 4096;

}  // namespace

AudaciousPlayer::AudaciousPlayer(QDBusConnection bus, std::vector<std::string> startCommand,
                                 int waitMs)
    : bus_(std::move(bus)), startCommand_(std::move(startCommand)), waitMs_(waitMs) {}

QVariant AudaciousPlayer::Ask(const QString& method, const QVariantList& arguments, bool* ok) {
  const DbusReply reply = CallPlayer(bus_, kService, kPath, kInterface, method, arguments);
  if (ok != nullptr) *ok = reply.ok;
  return reply.First();
}

bool AudaciousPlayer::Installed() const {
  return !startCommand_.empty() &&
         !QStandardPaths::findExecutable(QString::fromStdString(startCommand_.front())).isEmpty();
}

bool AudaciousPlayer::IsRunning() { return ServiceRuns(bus_, kService); }

std::optional<std::string> AudaciousPlayer::Start() {
  if (startCommand_.empty()) return "Audacious is not installed.";
  QStringList arguments;
  for (size_t i = 1; i < startCommand_.size(); ++i)
    arguments << QString::fromStdString(startCommand_[i]);
  if (!QProcess::startDetached(QString::fromStdString(startCommand_.front()), arguments))
    return "Audacious could not be started.";
  const QDeadlineTimer deadline(waitMs_);
  while (!deadline.hasExpired()) {
    if (IsRunning()) return std::nullopt;
    QThread::msleep(kPollMs);
  }
  return "Audacious took longer than expected to start up.";
}

int AudaciousPlayer::Length() { return Ask("Length").toInt(); }

std::string AudaciousPlayer::FileAt(uint32_t position, bool* ok) {
  return LocalPath(Ask("SongFilename", {QVariant::fromValue(position)}, ok).toString());
}

bool AudaciousPlayer::IsPlaying() { return Ask("Status").toString() == "playing"; }

std::string AudaciousPlayer::PlayingFile() {
  // Paused counts: the paused file is the one the user hears again next.
  if (!Ask("Playing").toBool()) return {};
  return FileAt(Ask("Position").toUInt());
}

std::optional<std::string> AudaciousPlayer::AppendFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  bool ok = false;
  const bool playing = Ask("Playing", {}, &ok).toBool();
  if (!ok) return NotAnswering();
  const int oldLength = Bounded(Length());
  QStringList uris;
  for (const std::string& path : paths) uris << FileUri(path);
  Ask("AddList", {uris}, &ok);
  if (!ok) return NotAnswering();
  // Audacious adds files in the background: wait until they are listed before playing them.
  const int64_t wanted = int64_t{oldLength} + static_cast<int64_t>(paths.size());
  const QDeadlineTimer deadline(waitMs_);
  int length = Length();
  while (length < wanted && !deadline.hasExpired()) {
    QThread::msleep(kPollMs);
    length = Length();
  }
  if (!playing && length > oldLength) {
    // The files are listed but silent: say so rather than leave the user waiting for sound.
    Ask("Jump", {QVariant::fromValue(static_cast<uint32_t>(oldLength))}, &ok);
    if (ok) Ask("Play", {}, &ok);
    if (!ok) return NotAnswering();
  }
  // Older entries of the same files go, so that the playlist holds each file once, where the user
  // just put it. The entry that plays now stays. A player that stops answering is left as it is:
  // every unanswered call would hold the program for the whole call time-out.
  const std::set<std::string> added(paths.begin(), paths.end());
  int remaining = oldLength;
  int current = static_cast<int>(Ask("Position", {}, &ok).toUInt());
  for (int index = 0; ok && index < remaining;) {
    if (index == current) {
      ++index;
      continue;
    }
    const QString uri =
        Ask("SongFilename", {QVariant::fromValue(static_cast<uint32_t>(index))}, &ok).toString();
    // No entry there: the list is shorter than it was said to be.
    if (!ok || uri.isEmpty()) break;
    if (added.count(LocalPath(uri)) == 0) {
      ++index;
      continue;
    }
    Ask("Delete", {QVariant::fromValue(static_cast<uint32_t>(index))}, &ok);
    --remaining;
    if (current > index) --current;
  }
  return std::nullopt;
}

std::optional<std::string> AudaciousPlayer::OpenFile(const std::string& path) {
  return AppendFiles({path});
}

std::vector<PlayerEntry> AudaciousPlayer::ReadPlaylist() {
  // Nothing at all once the player stops answering: the rest would cost the call time-out each,
  // and a part of the playlist is no import the user asked for.
  bool ok = true;
  auto ask = [&](const QString& method, const QVariantList& arguments) {
    return ok ? Ask(method, arguments, &ok) : QVariant();
  };
  std::vector<PlayerEntry> entries;
  const int length = Bounded(ask("Length", {}).toInt());
  for (int index = 0; ok && index < length; ++index) {
    const QVariant position = QVariant::fromValue(static_cast<uint32_t>(index));
    auto field = [&](const char* name) {
      QVariant value = ask("SongTuple", {position, QString(name)});
      if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
      return value;
    };
    PlayerEntry entry;
    const QString uri = ask("SongFilename", {position}).toString();
    // Every entry has a file name or URL: an empty one is past the end of the list.
    if (!ok || uri.isEmpty()) break;
    if (uri.size() <= kMaxPathChars) entry.path = LocalPath(uri);
    entry.title = Capped(ask("SongTitle", {position}));
    entry.artist = Capped(field("artist"));
    entry.tagTitle = Capped(field("title"));
    // The length in milliseconds; a field Audacious has not read yet comes back as text.
    const QVariant milliseconds = field("length");
    if (milliseconds.typeId() == QMetaType::Int && milliseconds.toInt() >= 0)
      entry.seconds = milliseconds.toInt() / 1000;
    entries.push_back(std::move(entry));
  }
  if (!ok) return {};
  return entries;
}

std::string AudaciousPlayer::IncompleteHint() const {
  return "Ensure that Audacious's setting \"Do not load metadata for songs until played\" "
         "(Settings "
         "> Playlist) is off prior to loading its playlist; otherwise the playlist may not contain "
         "all the data necessary for a complete import.";
}

}  // namespace sonarium
