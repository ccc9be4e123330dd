#pragma once
// The name-order toggle of the name boxes: a double click rotates the leading capitalised words of
// a name around ", ", so 'The Beatles' becomes 'Beatles, The' and back again, and 'John Lennon and
// friends' becomes 'Lennon, John and friends'. Text is UTF-8; positions count characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace sonarium {

// The text after the toggle. Leading words that begin with an upper-case letter form the name
// part (joined by single blanks); the rest, from the first word that does not, is the tail. A name
// part of two or more words has its first word moved to the end: 'Elvis Aaron Presley' becomes
// 'Aaron Presley, Elvis', and that becomes 'Presley, Elvis Aaron' (a rotation, not a reversal).
std::string ToggleNameOrder(std::string_view text);

struct NameOrderEdit {
  std::string text;
  size_t caret = 0;  // where the caret of the box goes (the selection keeps its length)
};

// The toggle with the box's caret: a caret in the first word goes to that word's new place, any
// other caret moves left by the first word's length and its blank.
NameOrderEdit ToggleNameOrder(std::string_view text, size_t caret);

}  // namespace sonarium
