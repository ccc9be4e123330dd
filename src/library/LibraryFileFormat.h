#pragma once
// A library file format: the library's Open and Save dispatch to one of these by file kind.
#include <optional>
#include <string>

namespace sonarium {

class LibraryDB;
class ProgressSink;
enum class LibraryFileKind;

class LibraryFileFormat {
 public:
  virtual ~LibraryFileFormat() = default;
  // Loads the file into the library (replacing it, or adding to it for the text form).
  virtual std::optional<std::string> Load(LibraryDB& library, const std::string& path,
                                          bool& readOnly, ProgressSink* progress) const = 0;
  virtual std::optional<std::string> Save(LibraryDB& library, const std::string& path,
                                          ProgressSink* progress) const = 0;
};

// The format that handles a kind of file; null when the program cannot handle that kind.
const LibraryFileFormat* FormatForKind(LibraryFileKind kind);

}  // namespace sonarium
