#pragma once
// The collation switch: how pool texts are ordered and when two texts are the same entry.
// Multinational: ICU collator of the user's locale at secondary strength (case-insensitive,
// accent-sensitive) over the case-folded text, ties broken by code point; two texts are equal
// exactly when their case-folded forms are identical. Ascii: bytes compared after ASCII
// upper-casing. The switch is process-wide; a library reset selects Multinational and loading a
// legacy library file selects Ascii.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

enum class CollationMode { Multinational, Ascii };

class Collation {
 public:
  static CollationMode Mode();
  static void SetMode(CollationMode mode);
  // Changes whenever the mode or the locale changes; pools re-sort when it differs from theirs.
  static uint32_t Generation();

  // The locale of the Multinational mode: the user's locale from the environment, or the root
  // collation under C/POSIX. Tests set explicit locales.
  static void SetLocale(const std::string& icuLocale);
  static std::string Locale();

  // The equality key of a text under the active mode: the case-folded form (Multinational) or the
  // ASCII upper-cased form (Ascii). Appends to out after clearing it.
  static void Fold(std::string_view text, std::string& out);

  // Orders two equality keys (results of Fold): negative, zero or positive.
  static int CompareFolded(std::string_view foldedA, std::string_view foldedB);
  // Orders two texts: CompareFolded of their folded forms.
  static int Compare(std::string_view a, std::string_view b);

  // A byte string whose memcmp order equals CompareFolded's order on folded texts (the collator's
  // sort key followed by the folded bytes); for sorting many texts at once.
  static void SortKey(std::string_view folded, std::string& out);
};

// Restores the collation mode and locale when it goes out of scope; for tests.
class CollationScope {
 public:
  CollationScope() : mode_(Collation::Mode()), locale_(Collation::Locale()) {}
  ~CollationScope() {
    Collation::SetLocale(locale_);
    Collation::SetMode(mode_);
  }

 private:
  CollationMode mode_;
  std::string locale_;
};

}  // namespace sonarium
