#pragma once
// The playlist file dialogs as Qt file dialogs ("Save playlist", "Recall existing playlist");
// the wait cursor and the page refresh are the window's.
#include <functional>

#include "playlist/PlaylistSession.h"

class QWidget;

namespace sonarium {

class QtPlaylistFileDialogs final : public PlaylistFileDialogs {
 public:
  explicit QtPlaylistFileDialogs(QWidget* parent) : parent_(parent) {}

  std::string AskSavePath(const std::string& proposedName, const std::string& startFolder) override;
  std::string AskRecallPath(const std::string& proposedName, const std::string& startFolder) override;
  void ShowPlaylist() override { if (showPlaylist) showPlaylist(); }

  std::function<void()> beginWait;
  std::function<void()> endWait;
  std::function<void()> showPlaylist;

 private:
  void BeginWait() override { if (beginWait) beginWait(); }
  void EndWait() override { if (endWait) endWait(); }

  QWidget* parent_;
};

}  // namespace sonarium
