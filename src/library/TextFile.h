#pragma once
// The sectioned text library file (any name not ending in ".RLF" or ".LDB"): bracketed sections of
// key=value lines, one per volume and per track, with artists, composers and categories listed
// once and referred to by number. Reading adds to the open library.
#include <optional>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace sonarium {

class LibraryDB;
class ProgressSink;

// The comment line the writer puts before the first section; the Windows program skips it.
inline constexpr std::string_view kTextUtf8Comment = "; Sonarium library text, encoding=UTF-8";

// A file without a COUNTS section: any other text file, which must not pass for a library.
inline constexpr const char* kNotALibraryMessage = "Not a Sonarium library file";
inline constexpr const char* kNoVolumeCountMessage = "A non-zero volume count is required.";
inline constexpr const char* kNoMediaFormatsMessage = "No media formats defined.";

// Writes the whole library (UTF-8, CR LF line ends, no byte-order mark), atomically, after copying
// the existing file to its backup name.
std::optional<std::string> SaveText(LibraryDB& library, const std::string& path,
                                    FileOps& ops = FileOps::System());

// Adds the file's volumes and tracks to the library in two passes, reporting progress ("Text File
// Read Status") and stopping when the sink asks to cancel. "File not found" when the file cannot
// be read; the messages above when the file lacks what an import needs.
std::optional<std::string> LoadText(LibraryDB& library, const std::string& path,
                                    ProgressSink* progress = nullptr);
std::optional<std::string> LoadTextBytes(LibraryDB& library, std::string_view bytes,
                                         ProgressSink* progress = nullptr);

}  // namespace sonarium
