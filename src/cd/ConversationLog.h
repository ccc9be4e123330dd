#pragma once
// Where the lines of the CD data conversation go (the server client writes them to "sites.log").
#include <string_view>

namespace sonarium {

class ConversationLog {
 public:
  virtual ~ConversationLog() = default;
  // Appends text as it is; lines carry their own line feeds.
  virtual void Write(std::string_view text) = 0;
};

}  // namespace sonarium
