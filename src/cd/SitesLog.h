#pragma once
// The conversation log "sites.log": every request and answer of the CD data client, for support.
// Created anew by the first sites request, kept open across requests, closed by the client after
// a few read answers. Lines written while it is closed are dropped.
#include <string>
#include <string_view>

#include "cd/ConversationLog.h"

namespace sonarium {

class SitesLog final : public ConversationLog {
 public:
  SitesLog() = default;
  ~SitesLog() override;
  SitesLog(const SitesLog&) = delete;
  SitesLog& operator=(const SitesLog&) = delete;

  // Creates (truncates) the file, readable by the user only: it holds the user's e-mail address.
  // False when it cannot be created; the conversation then goes unlogged.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  void Write(std::string_view text) override;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace sonarium
