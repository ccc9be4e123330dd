#pragma once
// The options of the columns-as-shown layout and their mutual limits: N columns, D columns tested
// for duplicate rows, K notes columns (the last K), L subheading levels and J columns joined into
// the first subheading. Subheading columns (S = L + J - 1 of them, from the left) and notes
// columns never overlap.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

class PrintOptions {
 public:
  // N; resets D to N, K and L to 0, and the maxima of levels and notes to N.
  void SetColumns(int n);
  // The most notes columns allowed (never into the subheading columns).
  void SetMaxNotes(int m);
  void SetMaxLevels(int m);
  void SetMaxJoined(int m);
  void SetLevels(int value);
  void SetJoined(int value);
  void SetNotesColumns(int value);
  void SetTestColumns(int value);
  // The automatic layout: one column, no subheadings, no notes columns.
  void Reset();

  int Columns() const { return columns_; }
  // Columns tested for duplicate rows (all when 0).
  int TestColumns() const { return testColumns_ == 0 ? columns_ : testColumns_; }
  int NotesColumns() const { return notesColumns_; }
  int Levels() const { return levels_; }
  int Joined() const { return joined_ < 1 ? 1 : joined_; }
  int SubheadingColumns() const { return levels_ + Joined() - 1; }
  int MaxNotes() const { return maxNotes_; }
  int MaxLevels() const { return maxLevels_; }
  int MaxJoined() const { return maxJoined_; }
  // The subheading level of a column (0-based); 0 also for columns that are not subheadings.
  int LevelOf(int column) const;

 private:
  int columns_ = 1;
  int testColumns_ = 1;
  int notesColumns_ = 0;
  int maxNotes_ = 0;
  int maxLevels_ = 0;
  int levels_ = 0;
  int maxJoined_ = 1;
  int joined_ = 1;
};

// A number box of the preview (with its up-down): what it reads as after an edit or a step.
struct NumberBoxValue {
  int value = 0;
  // The box's text; rewrite when it differs from what was typed.
  std::string text;
  bool rewrite = false;
};

// The text as typed, cut at its first character that is not a digit and clamped to min..max. An
// empty text stays empty (the user is about to type) and reads as `current`.
NumberBoxValue ReadNumberBox(std::string_view text, int min, int max, int current);
// One arrow click: the box's text read as above, moved by delta and clamped.
NumberBoxValue StepNumberBox(std::string_view text, int delta, int min, int max, int current);

}  // namespace sonarium
