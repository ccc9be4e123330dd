/*
 * Judges an audio file from its name alone: audio by extension, a title by stripping folder and
 * extension, and whether the library's pool text cleaning leaves the name unchanged.
 */
#include "exchange/AudioFileNames.h"

#include <algorithm>
#include <iterator>

#include "library/StringList.h"
#include "platform/AsciiText.h"

namespace sonarium {
namespace {

constexpr std::string_view kAudioExtensions[] = {"flac", "ogg", "opus", "mp3", "m4a", "wav",
                                                 "wma",  "ape", "mpc",  "wv",  "aiff"};

}  // namespace

bool IsAudioFileName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  // Only the text after the last dot counts, so "a.mp3.txt" is not audio and "Song.FLAC" is.
  const std::string extension = ascii::ToLower(name.substr(dot + 1));
  return std::find(std::begin(kAudioExtensions), std::end(kAudioExtensions), extension) !=
         std::end(kAudioExtensions);
}

std::string TitleFromFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // The dot > 0 test keeps a name such as ".flac" whole instead of giving an empty title.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

bool FitsInLink(std::string_view name) {
  std::string kept;
  // The name is cleaned as the pool cleans text; any byte changed, dropped or cut makes the kept
  // text differ and the result false.
  CleanPoolTextInto(name, false, kept);
  return kept == name;
}

}  // namespace sonarium
