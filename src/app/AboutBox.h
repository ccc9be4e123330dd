#pragma once
// The about box: the program's version and build, the licences of the libraries it links, and
// what the open library holds (volumes, tracks, total time, per media format).
#include <QDialog>

class QLabel;
class QTableWidget;

namespace sonarium {

struct LibraryStatistics;

class AboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  // Shows the counts of the library (refreshed each time the box is shown).
  void SetStatistics(const LibraryStatistics& statistics);

  QLabel* Program() const { return program_; }
  // One row per media format, then "All": format, volumes, tracks, total time.
  QTableWidget* Statistics() const { return statistics_; }
  QLabel* Licences() const { return licences_; }

 private:
  QLabel* program_;
  QTableWidget* statistics_;
  QLabel* licences_;
};

}  // namespace sonarium
