#pragma once
// The example library shipped with the program: a few dozen well-known recordings on compact
// discs, records, tapes and in folders of audio files, with shelf locations, notes and file links.
#include <optional>
#include <string>

namespace sonarium {

class LibraryDB;

// Adds the example's volumes and tracks to the library.
void BuildExampleLibrary(LibraryDB& library);

// Writes the example library file through the library's own writer, in the same bytes on every
// machine (the root collation orders its texts); the error text on failure.
std::optional<std::string> WriteExampleLibrary(const std::string& path);

}  // namespace sonarium
