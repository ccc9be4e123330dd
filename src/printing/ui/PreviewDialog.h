#pragma once
// TPreviewDlg, the print preview: page 1 of the listing at once, then the page count; the page
// layout, orientation and page range, the columns-as-shown options with their limits, printer
// setup, and Print, which prints the range on the printer Qt's print dialog chooses (a PDF file
// among them). The page image is drawn again when the dialog is resized.
#include <QColor>
#include <QDialog>
#include <QImage>
#include <chrono>
#include <functional>
#include <string>
#include <memory>

#include "printing/PrintOptions.h"
#include "printing/PrintPasses.h"
#include "printing/ui/QtPrintSurface.h"

class QLabel;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QScrollBar;
class QTimer;
class QGroupBox;
class QGridLayout;

namespace sonarium {

class PrintStatusWindow;
class UpDownButtons;

class PreviewDialog final : public QDialog {
  Q_OBJECT

 public:
  // Runs the listing once: columns as shown or the automatic layout, with the options.
  using Listing =
      std::function<bool(bool columnsAsShown, PrintOptions& options, PrintSurface& surface)>;
  // Asks for the printer and the range to print; false when cancelled. Qt's print dialog unless
  // a test replaces it.
  using PrintQuestion = std::function<bool(QPrinter& printer)>;

  PreviewDialog(QPrinter& printer, PrintFonts fonts, QWidget* parent);
  ~PreviewDialog() override;

  // Opens the dialog for a list of mainColumns main columns and runs the passes the user asks
  // for until the dialog is closed.
  void Run(int mainColumns, Listing listing);
  void SetPrintQuestion(PrintQuestion question) { printQuestion_ = std::move(question); }
  // The data-entry box colour given to the dialog's boxes each time it is shown.
  void SetEntryColour(const QColor& colour) { entryColour_ = colour; }
  // How long one slice of the page count may run before the window handles its input.
  void SetCountSlice(std::chrono::milliseconds slice) { countSlice_ = slice; }
  // Tells the user that the printer refused the document (title, text); a warning box unless the
  // window hands its own.
  using ProblemReport = std::function<void(const std::string& title, const std::string& text)>;
  void SetProblemReport(ProblemReport report) { problemReport_ = std::move(report); }

  // What tests look at.
  PrintPasses& Passes() { return passes_; }
  PrintOptions& Options() { return options_; }
  // The printer fonts, as the Setup menu may have changed them.
  const PrintFonts& Fonts() const { return fonts_; }
  const QImage& PageImage() const { return image_; }
  uint32_t PreviewedPage() const { return previewedPage_; }
  QString PagesText() const;

  // The help topic of the preview, which F1 asks for.
  static constexpr int kHelpTopic = 1200;

 signals:
  void helpRequested(int topic);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void ReportProblem(const std::string& text);
  void UpdateOptionControls();
  // Checks the orientation the printer has (without restarting anything).
  void ShowOrientation();
  // Runs passes until the user is asked again or the command is over.
  void Pump();
  void Restart();
  void PreviewPage(int page);
  void PrintClicked();
  void ReadPagesField();
  void FitImage();

  // A digit box with its up-down: one option of the columns-as-shown layout.
  struct NumberBox {
    QLineEdit* edit = nullptr;
    UpDownButtons* arrows = nullptr;
    void (PrintOptions::*set)(int) = nullptr;
    int min = 0;
    int max = 0;
    int value = 0;
  };
  void AddNumberBox(NumberBox& box, const char* name, const char* arrowsName, const char* hint,
                    void (PrintOptions::*set)(int), QGridLayout* layout, int row, int column);
  // Shows a box's new reading: its text rewritten (the caret where it was), and the option set
  // and the preview restarted when the value changed.
  void ApplyNumberBox(NumberBox& box, const NumberBoxValue& reading);
  void ShowNumberBox(NumberBox& box, int min, int max, int value);

  QPrinter& printer_;
  PrintFonts fonts_;
  PrintPasses passes_;
  PrintOptions options_;
  Listing listing_;
  PrintQuestion printQuestion_;
  ProblemReport problemReport_;
  QImage image_;
  std::unique_ptr<PrintStatusWindow> status_;
  QColor entryColour_;
  bool pumping_ = false;
  QTimer* pumpTimer_ = nullptr;
  std::chrono::milliseconds countSlice_{40};
  std::chrono::steady_clock::time_point sliceEnd_;
  bool columnsAsShown_ = true;
  uint32_t previewedPage_ = 0;
  uint32_t rangeFrom_ = 1;
  uint32_t rangeTo_ = PrintPasses::kAllPages;

  QLabel* page_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QRadioButton* automatic_ = nullptr;
  QRadioButton* columns_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QRadioButton* landscape_ = nullptr;
  QRadioButton* rangeAll_ = nullptr;
  QRadioButton* rangeCurrent_ = nullptr;
  QRadioButton* rangePages_ = nullptr;
  QLineEdit* pages_ = nullptr;
  QGroupBox* testGroup_ = nullptr;
  QGroupBox* levelsGroup_ = nullptr;
  QGroupBox* notesGroup_ = nullptr;
  NumberBox testColumns_;
  NumberBox levels_;
  NumberBox joined_;
  NumberBox notesColumns_;
};

}  // namespace sonarium
