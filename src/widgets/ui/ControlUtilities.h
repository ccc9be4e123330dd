#pragma once
// Small operations on Qt controls that every window shares: the colours of data-entry boxes,
// confirm buttons that explain instead of acting until their input is complete, toolbar switches
// that keep their pressed state while disabled, the keys that open a closed list, and letting
// pending events run inside a long command.
#include <QColor>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QWidget;

namespace sonarium {

// Windows carrying this property with a true value still take input while the main window shows
// its wait cursor (the progress windows of long commands, with their cancel buttons).
inline constexpr char kInputWhileBusyProperty[] = "sonariumInputWhileBusy";

// A grid (item view) carrying this property with a true value keeps its own colours and font:
// ApplyEntryColours neither colours it nor looks inside it.
inline constexpr char kKeepOwnColoursProperty[] = "sonariumKeepOwnColours";

// Gives every data-entry box below root (line edits, spin boxes, combo boxes, memos without a
// custom context menu, list boxes, item views) the box colour, the matching text colour and the
// window's font; line edits and spin boxes get the height of the entry rule (never less than
// their style needs), list-backed combo boxes the item height. Boxes are not looked into.
void ApplyEntryColours(QWidget* root, const QColor& colour);
// The text colour the last ApplyEntryColours chose; the application's text colour before that.
QColor EntryTextColour();

// A confirm button that is not ready keeps working but shows a dark red caption; its click handler
// explains what is missing instead of acting. Unless forced, nothing is touched when the state is
// unchanged.
void SetReady(QAbstractButton* button, bool ready, bool force = false);
bool IsReady(const QAbstractButton* button);

// Toolbar switches (checkable actions) that remember their pressed state while disabled. No
// toggled signal is raised by these calls.
void SetToolEnabled(QAction* action, bool enabled);
void SetToolDown(QAction* action, bool down);
bool ToolDown(const QAction* action);

// Up, Down, Page Up, Page Down and F4 open the list of a closed combo box (QComboBox or
// VirtualComboBox); true when the key did that and is used up.
bool OpenListKeys(QWidget* control, const QKeyEvent& key);

// Removes leading blanks and control characters from a line edit or combo box, only when there
// are any.
void TrimLeadingBlanks(QWidget* control);

// Lets pending events run, so that a long command keeps the window painted and its cancel button
// alive. A left-button release aimed at a grid, combo box, memo, spin box, scroll bar or slider
// (and any user input after it) is held back and delivered after the drain, so such a control
// never sees the end of a click in the middle of the command that the click started. Callers use
// it only where a re-entry does no harm.
void DrainMessages();

}  // namespace sonarium
