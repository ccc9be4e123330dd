#pragma once
// The example library shipped with the program: a few dozen well-known recordings on compact
// discs, records, tapes and in folders of audio files, with shelf locations, notes and file links.
namespace sonarium {

class LibraryDB;

// Adds the example's volumes and tracks to the library.
void BuildExampleLibrary(LibraryDB& library);

}  // namespace sonarium
