#pragma once
// What a listing draws on: a printer, a preview image or a test's recorder. All coordinates are
// printer pixels; the preview scales them itself.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonarium {

// The seven printer fonts of the configuration.
enum class PrintFont : uint8_t {
  Title,
  ColumnHeading,
  Subheading1,
  Subheading2,
  Subheading3,
  Items,
  Notes,
};

enum class PenStyle : uint8_t { Solid, Dotted };

struct PrintRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // --- The run and its pages ---
  virtual void SetDocumentTitle(std::string_view title) = 0;
  // Starts a run; the page number becomes 1.
  virtual void BeginDocument() = 0;
  // Ends the current page and starts the next. The surface may move *recordIndex forward so that
  // the listing resumes at the first record of the first page it draws (page ranges).
  virtual void NewPage(uint32_t* recordIndex) = 0;
  virtual void EndDocument() = 0;
  virtual void AbortDocument() = 0;
  // The user stopped the printout.
  virtual bool IsCancelled() = 0;
  // The current page is drawn by this pass; drawing on other pages does nothing.
  virtual bool PageInRange() const = 0;
  virtual int PageNumber() const = 0;

  // --- Measuring, in the current font ---
  virtual void SetFont(PrintFont font) = 0;
  // The current font in italics (true) or as configured (false).
  virtual void SetItalic(bool italic) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;

  // --- Drawing ---
  // Text with its top-left corner at (x, y), on its own background.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void SetPen(PenStyle pen) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // A text inside a rectangle, placed by its cell alignment class (views/CellText.h) and cut
  // with an ellipsis when too long, as the list grids paint their cells.
  virtual void DrawCell(const PrintRect& rect, std::string_view text, uint8_t alignment) = 0;
};

}  // namespace sonarium
