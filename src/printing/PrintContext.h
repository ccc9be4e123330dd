#pragma once
// A print surface over the passes of a print command: it numbers the pages, lets the passes skip
// the pages outside the range, and hands only the drawing of pages in range to the device that
// derives from it (the Qt printer and preview, a test's recorder).
#include <string_view>

#include "printing/PrintPasses.h"
#include "printing/PrintSurface.h"

namespace sonarium {

class PrintContext : public PrintSurface {
 public:
  explicit PrintContext(PrintPasses& passes) : passes_(passes) {}

  PrintPasses& Passes() const { return passes_; }

  void BeginDocument() final;
  void NewPage(uint32_t* recordIndex) final;
  void EndDocument() final;
  void AbortDocument() final;
  bool IsCancelled() override { return passes_.IsCancelled(); }
  bool PageInRange() const final { return passes_.PageInRange(); }
  int PageNumber() const final { return passes_.PageNumber(); }

  void TextOut(int x, int y, std::string_view text) final {
    if (PageInRange()) DrawText(x, y, text);
  }
  void MoveTo(int x, int y) final {
    if (PageInRange()) DrawMoveTo(x, y);
  }
  void LineTo(int x, int y) final {
    if (PageInRange()) DrawLineTo(x, y);
  }
  void DrawCell(const PrintRect& rect, std::string_view text, uint8_t alignment) final {
    if (PageInRange()) PaintCell(rect, text, alignment);
  }

 protected:
  // The device's side. printing: a printing pass (else a counting or preview pass).
  virtual void StartDocument(bool printing) = 0;
  // A new sheet in a printing pass; a cleared preview otherwise.
  virtual void StartSheet(bool printing) = 0;
  virtual void FinishDocument(bool printing, bool aborted) = 0;
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  virtual void DrawMoveTo(int x, int y) = 0;
  virtual void DrawLineTo(int x, int y) = 0;
  virtual void PaintCell(const PrintRect& rect, std::string_view text, uint8_t alignment) = 0;

 private:
  bool Printing() const { return passes_.Mode() == PassMode::Print; }

  PrintPasses& passes_;
};

}  // namespace sonarium
