#pragma once
// TWaitCursor: a nesting scope around long operations (open, save, sort). The outermost one shows
// the wait cursor and keeps user input from the windows (greying the whole window at every sort
// would flicker); when it ends the cursor comes back and pending events run. Windows marked to
// take input while busy (the progress window with its cancel button) stay usable.
namespace sonarium {

class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

  // True while any scope is open.
  static bool Active();
};

}  // namespace sonarium
