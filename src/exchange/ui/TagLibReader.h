#pragma once
// The tag reader of the folder import on TagLib: the common tags, the album artist and tempo from
// the format's own fields, and the playing time from the audio.
#include "exchange/AudioTagReader.h"

namespace sonarium {

class TagLibReader final : public AudioTagReader {
 public:
  std::optional<std::string> Read(const std::string& path, AudioFileTags& tags) override;
};

}  // namespace sonarium
