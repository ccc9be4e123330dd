/*
 * Builds the About dialog and fills its library summary. The constructor stacks a program label, a
 * read-only four-column statistics table, a licences label and a Close button in one vertical
 * layout. The table starts with no rows. SetStatistics fills it and can be called again, since it
 * clears the table first. Each call adds one row per media format and then a bold total row.
 */
#include "app/AboutBox.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtGlobal>

#include <algorithm>

#include <taglib/taglib.h>
#include <unicode/uversion.h>
#include <zlib.h>

#include "BuildInfo.h"
#include "library/LibraryStatistics.h"
#include "platform/ui/QtText.h"

namespace sonarium {
namespace {

// Asks ICU for the version of the library in use at run time and turns it into dotted text. The
// buffer is sized by ICU's own maximum for that text.
QString IcuVersion() {
  UVersionInfo version;
  u_getVersion(version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  return QString::fromLatin1(text);
}

}  // namespace

// Every widget is given the dialog as its parent, so Qt deletes them with it.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent),
      program_(new QLabel(this)),
      statistics_(new QTableWidget(0, 4, this)),
      licences_(new QLabel(this)) {
  setObjectName("AboutBox");
  setWindowTitle("About Sonarium");
  program_->setObjectName("AboutProgram");
  program_->setText(QStringLiteral("<h2>Sonarium %1</h2><p>An organizer for a personal collection "
                                   "of music recordings.</p><p>Built %2 %3.</p>")
                        .arg(QString::fromLatin1(build::kVersion),
                             QString::fromLatin1(build::kDate), QString::fromLatin1(build::kTime)));
  statistics_->setObjectName("AboutStatistics");
  statistics_->setHorizontalHeaderLabels({"Media Format", "Volumes", "Tracks", "Total Time"});
  statistics_->verticalHeader()->hide();
  statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  statistics_->setSelectionMode(QAbstractItemView::NoSelection);
  statistics_->setFocusPolicy(Qt::NoFocus);
  // Stretching column 0 gives the media format names whatever width is left over.
  statistics_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  statistics_->setMinimumWidth(460);
  auto* heading = new QLabel(QStringLiteral("<b>Your library</b>"), this);
  licences_->setObjectName("AboutLicences");
  licences_->setWordWrap(true);
  // Qt is named twice: the version built against (QT_VERSION_STR) and the one loaded (qVersion()).
  // TagLib's version comes from its compile-time macros.
  licences_->setText(
      QStringLiteral("<p>Sonarium uses these libraries, each under its own licence:</p><ul>"
                     "<li>Qt %1 (running %2): GNU Lesser General Public License, version 3</li>"
                     "<li>ICU %3: the Unicode licence (ICU License)</li>"
                     "<li>zlib %4: the zlib licence</li>"
                     "<li>TagLib %5: GNU Lesser General Public License, version 2.1, or Mozilla "
                     "Public License, version 1.1</li></ul>")
          .arg(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion()), IcuVersion(),
               QString::fromLatin1(zlibVersion()),
               QStringLiteral("%1.%2.%3")
                   .arg(TAGLIB_MAJOR_VERSION)
                   .arg(TAGLIB_MINOR_VERSION)
                   .arg(TAGLIB_PATCH_VERSION)));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close role emits rejected, so pressing Close ends the dialog through reject().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(program_);
  layout->addWidget(heading);
  layout->addWidget(statistics_);
  layout->addWidget(licences_);
  layout->addWidget(buttons);
}

void AboutBox::SetStatistics(const LibraryStatistics& statistics) {
  // Clearing the rows first stops a second call from adding its rows below the old ones.
  statistics_->setRowCount(0);
  // Each call appends one row at the end; the three number columns are right-aligned.
  const auto row = [this](const QString& name, uint32_t volumes, uint32_t tracks,
                          uint64_t seconds) {
    const int at = statistics_->rowCount();
    statistics_->insertRow(at);
    const QString texts[] = {name, QString::number(volumes), QString::number(tracks),
                             ToQString(FormatTotalTime(seconds))};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      statistics_->setItem(at, column, item);
    }
  };
  // A format with an empty name is still listed, under a placeholder label, so the column sums
  // match the total row.
  for (const MediaFormatStatistics& format : statistics.formats)
    row(format.name.empty() ? QStringLiteral("(no media format)") : ToQString(format.name),
        format.volumes, format.tracks, format.seconds);
  // The total row is always added last, so the row at rowCount() - 1 exists and holds the four
  // items made bold below.
  row(QStringLiteral("All"), statistics.volumes, statistics.tracks, statistics.seconds);
  QFont bold = statistics_->font();
  bold.setBold(true);
  for (int column = 0; column < 4; ++column)
    statistics_->item(statistics_->rowCount() - 1, column)->setFont(bold);
  statistics_->resizeColumnsToContents();
  // Stretch is set again after the columns are sized to their contents, so column 0 still takes
  // the spare width.
  statistics_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // As tall as its rows, up to a dozen; a library of more media formats scrolls.
  int height = statistics_->horizontalHeader()->sizeHint().height() + 2 * statistics_->frameWidth();
  // With 3 formats there are 4 rows, and all 4 heights are added. With 20 rows, only the first 12
  // are counted and the table scrolls.
  for (int row = 0; row < std::min(statistics_->rowCount(), 12); ++row)
    height += statistics_->rowHeight(row);
  statistics_->setFixedHeight(height);
}

}  // namespace sonarium
