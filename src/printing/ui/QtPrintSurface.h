#pragma once
// The print surface on a QPainter over a QPrinter (a printer or a PDF file): measured and drawn
// in printer pixels with the seven printer fonts.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "printing/PrintContext.h"

class QPrinter;

namespace sonarium {

inline constexpr size_t kPrintFontCount = 7;
using PrintFonts = std::array<QFont, kPrintFontCount>;

// The printer fonts a new configuration starts with: the title in 12-point bold Arial, headings
// and subheadings in 10-point bold Arial, items and notes in 10-point Times New Roman (Liberation
// Sans and Serif where those are missing, with the same metrics).
PrintFonts DefaultPrintFonts();

inline constexpr const char* kPrintProblemTitle = "Print Problem";
// What the user is told when the printer refuses the document: the file it could not write, or
// the printer it could not reach.
std::string PrintStartProblemText(const QPrinter& printer);

class QtPrintSurface final : public PrintContext {
 public:
  QtPrintSurface(PrintPasses& passes, QPrinter& printer, PrintFonts fonts);
  ~QtPrintSurface() override;

  // False when the printer could not start its document (a PDF file that cannot be written).
  bool DocumentStarted() const { return started_; }
  // The printing pass asked the printer for its document and the printer refused it.
  bool StartFailed() const { return startFailed_; }
  // Preview passes draw the page, scaled to its width, into the image (none: they draw nothing).
  void SetPreviewImage(QImage* image) { preview_ = image; }
  // Told the page a printing pass starts on the printer (the progress window shows it).
  void SetSheetListener(std::function<void(int page)> listener) {
    sheetStarted_ = std::move(listener);
  }

  void SetDocumentTitle(std::string_view title) override;
  void SetFont(PrintFont font) override;
  void SetItalic(bool italic) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  int PageWidth() const override;
  int PageHeight() const override;
  void SetPen(PenStyle pen) override;

 protected:
  void StartDocument(bool printing) override;
  void StartSheet(bool printing) override;
  void FinishDocument(bool printing, bool aborted) override;
  void DrawText(int x, int y, std::string_view text) override;
  void DrawMoveTo(int x, int y) override;
  void DrawLineTo(int x, int y) override;
  void PaintCell(const PrintRect& rect, std::string_view text, uint8_t alignment) override;

 private:
  QFont CurrentFont() const;
  void ApplyFont();

  void ClearPreview();

  QPrinter& printer_;
  QImage* preview_ = nullptr;
  std::function<void(int)> sheetStarted_;
  PrintFonts fonts_;
  QPainter painter_;
  PrintFont font_ = PrintFont::Items;
  bool italic_ = false;
  bool started_ = false;
  bool startFailed_ = false;
  QPen pen_;
  int moveX_ = 0;
  int moveY_ = 0;
};

}  // namespace sonarium
