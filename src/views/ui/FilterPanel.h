#pragma once
// The filter fields of the Tracks or Volumes page: list-backed combo boxes over the pools, range
// and time boxes with their arrows, the BPM tolerance, and "Show All". The fields only record what
// the user typed in the FilterController; the window's idle pass runs the filter.
#include <QWidget>

#include <functional>
#include <vector>

#include "views/FilterController.h"

class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sonarium {

class LibraryDB;
class StringList;
class UpDownButtons;
class VirtualComboBox;

class FilterPanel final : public QWidget {
  Q_OBJECT

 public:
  FilterPanel(ListPage page, FilterController& filters, QWidget* parent = nullptr);

  ListPage Page() const { return page_; }
  // The combo boxes' lists: the library's pools and the decades of the year fields.
  void SetPools(const LibraryDB& library, const StringList& decades);
  // The pools gained or lost entries (a library was opened): the lists follow.
  void PoolsChanged();
  // The fields show the controller's texts again (after a clear, or the other page's format).
  void ShowTexts();
  // A field whose list was open when it changed is applied now that the list has closed.
  void ApplyClosedLists();
  QWidget* Field(FilterField field) const;
  bool HasField(FilterField field) const { return Field(field) != nullptr; }

  // Asked when a field is entered; true refuses the focus (the library has nothing to find yet
  // and the user chose to enter data instead).
  void SetEnterCheck(std::function<bool()> check) { enterCheck_ = std::move(check); }

  // The Tracks panel can wrap its second row, so it asks only for the width it needs then.
  QSize minimumSizeHint() const override;

 signals:
  // A field changed: a filter run is due.
  void edited(FilterField field);
  void clearAllClicked();
  void listFocusRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Binding {
    FilterField field;
    QWidget* widget = nullptr;
    VirtualComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
    bool pendingListChoice = false;
  };

  VirtualComboBox* AddCombo(FilterField field, bool poolPattern);
  QLineEdit* AddEdit(FilterField field, int digits);
  UpDownButtons* AddArrows(FilterField field, QLineEdit* edit);
  void AddLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field,
                   int columnSpan = 1);
  // The Volumes page's media format and category boxes ask for the width of their widest entry.
  void FitPoolBoxes();
  Binding* Find(FilterField field);
  Binding* Find(const QObject* widget);
  QString TextOf(const Binding& binding) const;
  void Show(Binding& binding, const std::string& text);
  void Colour(Binding& binding);
  void Edited(Binding& binding, const QString& text);
  void Entered(Binding& binding);
  void Left(Binding& binding);
  void DoubleClicked(Binding& binding);
  int ColumnMinimum(int column, int lastRow) const;
  int RestBesideWidth() const;
  int RestBelowWidth() const;
  void PlaceRest();

  ListPage page_;
  FilterController& filters_;
  std::vector<Binding> bindings_;
  QToolButton* tolerance_ = nullptr;
  UpDownButtons* toleranceArrows_ = nullptr;  // shown and hidden with the tolerance field
  QPushButton* showAll_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QWidget* rest_ = nullptr;  // Tracks: year, tempo, time and Show All
  bool restBelow_ = false;   // in a row of their own below the composer and notes
  std::function<bool()> enterCheck_;
  bool showing_ = false;
};

}  // namespace sonarium
