/*
 * Runs the header of a ListGrid. It paints the model's headings, with the sorting column
 * underlined, and turns mouse actions into the signals sortClicked, columnDragged, columnSized and
 * widestRequested. A moved section is put back at once and reported queued, so a section's logical
 * index stays its position in the page's layout. Each user move or sizing stamps lastRearrangeMs_
 * from the clock, and clicks within kClickPauseMs afterwards are not commands. Widths from the
 * layout go through SetLayoutWidth, whose flag keeps them from counting as user sizing.
 */
#include "views/ui/ListHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionHeader>

#include "platform/TickClock.h"
#include "views/SortCommands.h"
#include "views/ui/ListModel.h"

namespace sonarium {

ListHeader::ListHeader(ListModel& model, Clock& clock, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), model_(model), clock_(clock) {
  setSectionsMovable(true);
  setSectionsClickable(true);
  setHighlightSections(false);
  setStretchLastSection(false);
  setDefaultAlignment(Qt::AlignCenter);
  connect(this, &QHeaderView::sectionMoved, this, &ListHeader::NoteMoved);
  connect(this, &QHeaderView::sectionResized, this, &ListHeader::NoteResized);
}

void ListHeader::SetLayoutWidth(int position, int width) {
  // Skips the call when the size is already right, so no sectionResized is raised.
  if (sectionSize(position) == width) return;
  settingLayout_ = true;
  resizeSection(position, width);
  settingLayout_ = false;
}

void ListHeader::UpdateResizeModes() {
  const GridColumns& grid = model_.Columns();
  const ColumnTable& table = model_.Context().columns.table;
  for (int p = 0; p < count(); ++p) {
    const int id = grid.IdAt(p);
    // A column with no width template counts as a text column the user may drag; unknown ids
    // (below 0) stay fixed.
    const bool text = id >= 0 && table[id].widthTemplate.empty();
    setSectionResizeMode(p, text ? QHeaderView::Interactive : QHeaderView::Fixed);
  }
}

bool ListHeader::RecentlyRearranged() const {
  return rearranged_ && clock_.NowMs() - lastRearrangeMs_ < kClickPauseMs;
}

void ListHeader::NoteMoved(int, int from, int to) {
  rearranged_ = true;
  lastRearrangeMs_ = clock_.NowMs();
  // The page's layout is the order: the section goes back at once, so that position and section
  // stay the same number; the moved column shows once the layout has taken the move and the model
  // is reloaded (a reset keeps a header's visual order, which would apply the move twice).
  {
    const QSignalBlocker blocker(this);
    moveSection(to, from);
  }
  QMetaObject::invokeMethod(this, [this, from, to] { emit columnDragged(from, to); }, Qt::QueuedConnection);
}

void ListHeader::NoteResized(int logical, int, int) {
  if (settingLayout_) return;
  rearranged_ = true;
  lastRearrangeMs_ = clock_.NowMs();
  emit columnSized(logical);
}

void ListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = rect;
  option.section = logicalIndex;
  option.textAlignment = Qt::AlignCenter;
  option.text = model_.headerData(logicalIndex, Qt::Horizontal).toString();
  option.position = QStyleOptionHeader::Middle;
  const GridColumns& grid = model_.Columns();
  const int id = grid.IdAt(logicalIndex);
  if (!grid.IsMain(logicalIndex)) option.palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
  const SortKey primary = primaryKey_ ? primaryKey_() : SortKey::None;
  // The column is underlined when its sort key for this page equals the page's primary key; with
  // no reader set, the page counts as unsorted.
  const bool sorted = primary != SortKey::None && id >= 0 &&
                      ColumnSortKey(model_.Context().columns.table, id, model_.Page()) == primary;
  painter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
  QFont font = painter->font();
  font.setUnderline(sorted);
  painter->setFont(font);
  painter->setPen(option.palette.color(QPalette::ButtonText));
  // CE_HeaderSection draws the section without its label, so the text is drawn here in the
  // underline font, elided to fit within 2 pixels on each side.
  painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                    fontMetrics().elidedText(option.text, Qt::ElideRight, rect.width() - 4));
  painter->restore();
}

void ListHeader::mousePressEvent(QMouseEvent* event) {
  const int position = logicalIndexAt(event->position().toPoint());
  pressedSection_ = position;
  const int x = event->position().toPoint().x();
  const int left = sectionViewportPosition(position);
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  // A press within the style's grip margin of either edge starts a sizing, not a click, so its
  // release must not sort.
  pressedOnHandle_ = position >= 0 && (x - left <= grip || left + sectionSize(position) - x <= grip);
  QHeaderView::mousePressEvent(event);
}

void ListHeader::mouseReleaseEvent(QMouseEvent* event) {
  const int pressed = pressedSection_;
  pressedSection_ = -1;
  // Taken before the base handler finishes the press: a move or sizing stamped within the last 50
  // ms also stops the sort.
  const bool moved = rearranged_ && clock_.NowMs() - lastRearrangeMs_ < 50;
  QHeaderView::mouseReleaseEvent(event);
  const int released = logicalIndexAt(event->position().toPoint());
  // A sort needs a left press and release on the same section, away from its edges, with no recent
  // move or sizing.
  if (event->button() != Qt::LeftButton || pressed < 0 || released != pressed || pressedOnHandle_ ||
      moved || RecentlyRearranged())
    return;
  emit sortClicked(released);
}

void ListHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int position = logicalIndexAt(at);
  // A double click on the border after a text column sizes that column to its widest text.
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  int sized = -1;
  if (position >= 0) {
    const int left = sectionViewportPosition(position);
    // Near the right edge the section itself is sized; near the left edge it is the section before
    // it, and none for the first section.
    if (left + sectionSize(position) - at.x() <= grip) sized = position;
    else if (at.x() - left <= grip && position > 0) sized = position - 1;
  }
  if (sized >= 0 && sectionResizeMode(sized) == QHeaderView::Interactive) {
    // Stamped so that the release ending this double click does not also sort the column.
    rearranged_ = true;
    lastRearrangeMs_ = clock_.NowMs();
    emit widestRequested(sized);
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace sonarium
