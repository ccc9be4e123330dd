#pragma once
// What the program reads from an audio file's name alone: whether it is one, the title of a
// file that carries none, and whether a link can keep the name.
#include <string>
#include <string_view>

namespace sonarium {

// Whether the file name ends in one of the audio extensions (letter case aside).
bool IsAudioFileName(std::string_view name);

// The title of a file without one: its name without folder, cut before the extension's "."
// (the last one: "Mr. Blue Sky.flac" is "Mr. Blue Sky"). A leading "." is no extension.
std::string TitleFromFileName(std::string_view path);

// Whether the library keeps a folder or file name exactly as it is. It drops control characters,
// cuts trailing blanks and reads bytes that are not UTF-8 as the legacy code page: a link to any
// other name would lead nowhere.
bool FitsInLink(std::string_view name);

}  // namespace sonarium
