#pragma once
// What the program reads from an audio file's name alone: whether it is one, and the title of a
// file that carries none.
#include <string>
#include <string_view>

namespace sonarium {

// Whether the file name ends in one of the audio extensions (letter case aside).
bool IsAudioFileName(std::string_view name);

// The title of a file without one: its name without folder, cut before the extension's "."
// (the last one: "Mr. Blue Sky.flac" is "Mr. Blue Sky"). A leading "." is no extension.
std::string TitleFromFileName(std::string_view path);

}  // namespace sonarium
