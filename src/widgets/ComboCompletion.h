#pragma once
// What a list-backed combo box decides without its widget: which row a typed prefix names, what
// completion makes of a typed key, which spelling a text takes from the pool, how many rows of the
// list fit on the screen, and what the edit part shows after a choice in the list.
// Rows are 0-based (row r shows pool position r + 1); text positions count characters (code
// points).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sonarium {

class ComboPool;

// The text an empty filter field shows: middle dot, "any", middle dot. It is never a filter value.
inline constexpr std::string_view kFilterPlaceholder = "\xC2\xB7" "any" "\xC2\xB7";
// A filter field's value: the placeholder reads as the empty text.
std::string_view FieldValue(std::string_view shown);

// The edit part of a combo box: its text and its selection, which runs from anchor to caret
// (equal when nothing is selected).
struct EditState {
  std::string text;
  size_t anchor = 0;
  size_t caret = 0;
  size_t SelectionStart() const { return anchor < caret ? anchor : caret; }
  size_t SelectionEnd() const { return anchor < caret ? caret : anchor; }
  friend bool operator==(const EditState&, const EditState&) = default;
};

inline constexpr char32_t kBackspaceKey = 8;

// The outcome of a key typed into a closed combo box.
struct KeyCompletion {
  // The key as it goes on to the box: possibly upper-cased, 0 when it was used up.
  char32_t key = 0;
  // The box's new text and selection, when completion changed them before the key goes on.
  std::optional<EditState> edit;
};

// A text longer than this is shown in the list cut short, ending in "=".
inline constexpr size_t kMaxListItemChars = 4090;

class ComboCompletion {
 public:
  // Without a pool every answer is "nothing": no rows, no matches, keys left as typed.
  explicit ComboCompletion(const ComboPool* pool) : pool_(pool) {}

  // The text of a row; the empty text for rows beyond the pool.
  std::string_view RowText(long row) const;
  // The row the list shows for a text, cut to kMaxListItemChars.
  std::string ListItemText(long row) const;

  // The first row whose text begins with the text (pool comparison: any letter case); -1 none.
  long FirstPrefixRow(std::string_view text) const;
  // The prefix search of a combo box: the first matching row at or after start (start itself when
  // it lies inside the run of matches); -1 when start lies beyond them. No wrapping around.
  long FindString(long start, std::string_view text) const;
  // The row of the entry equal to the text (pool comparison); -1 none.
  long FindStringExact(std::string_view text) const;

  // Completion while typing into a closed box (the data-entry dialogs): at the start of the box a
  // blank is dropped and a letter upper-cased unless Shift is held; with the selection reaching
  // the end of the text, a typed character completes to the first pool entry beginning with the
  // typed text, selecting the completed part; Backspace first removes the selected part.
  KeyCompletion AutoCompleteKey(const EditState& state, char32_t key, bool shift) const;

  // On leaving a box: a text equal to a pool entry apart from letter case takes the entry's
  // spelling. Nothing when the text is empty, has no equal entry, or already is spelt so.
  std::optional<std::string> MatchPoolSpelling(std::string_view text) const;

 private:
  const ComboPool* pool_;
};

// How many rows of the list fit on the screen and on which side of the box it opens: below when
// the box's middle lies in the upper half of the screen, above otherwise, 8 pixels kept free.
// y counts from the top of the screen. At least one row.
struct DropDownFit {
  int rows = 1;
  bool below = true;
};
DropDownFit FitDropDown(int screenHeight, int y, int boxHeight, int rowHeight);

// The edit text after a row was chosen in the list: the row's whole text; a row without text
// (beyond the pool) gives back the text the box had when the list opened, then all selected.
struct ListChoice {
  std::string text;
  bool selectAll = false;
};
ListChoice TextAfterListChoice(std::string_view rowText, std::string_view dropText);

// The text a filter field's list positions itself by: the placeholder reads as empty, and the "="
// that typing put after the typed prefix is left out.
std::string_view FilterPositionText(std::string_view shown);

// A character typed into a filter field's box with the selection [selectionStart, selectionEnd):
// when the selection reaches the end of the text, anything but "=" is followed by "=" with the
// caret before it, so the typed text selects the entries that begin with it.
struct TypedText {
  std::string text;
  size_t caret = 0;
};
TypedText TypeIntoPoolField(std::string_view text, size_t selectionStart, size_t selectionEnd,
                            std::string_view character);

}  // namespace sonarium
