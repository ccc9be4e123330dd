/*
 * Records each call that puts something on the page as one log line, prefixed with the page number
 * and, for text, the font, so a listing's output can be compared as plain text. Measurements come
 * from fixed per-font metrics rather than real glyphs. The page size is fixed at construction,
 * 1200 by 800 by default. Font, italic and pen calls only change state, which shows in the next
 * line drawn, and IsCancelled can be made to report a cancel after a set number of questions.
 */
#pragma once
// A print surface that records what reaches the page, one line per call, with fixed font metrics
// (every character of a font is equally wide) so that the records are exact and readable.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextCodec.h"
#include "printing/PrintContext.h"

namespace sonarium::test {

class RecordingSurface final : public PrintContext {
 public:
  RecordingSurface(PrintPasses& passes, int width = 1200, int height = 800)
      : PrintContext(passes), width_(width), height_(height) {}

  // Lines in call order, for example "p1 items 40,100 'So What'". Text joins them with a newline
  // after each line.
  std::vector<std::string> log;
  // Cancels after this many IsCancelled questions (never when 0).
  int cancelAfter = 0;

  std::string Text() const {
    std::string out;
    for (const std::string& line : log) out += line + "\n";
    return out;
  }

  void SetDocumentTitle(std::string_view title) override {
    Add("title '" + std::string(title) + "'");
  }
  bool IsCancelled() override {
    // questions_ counts only while cancelAfter is set. With cancelAfter at 3, the third question
    // and every later one report a cancel; otherwise the base class answers.
    if (cancelAfter > 0 && ++questions_ >= cancelAfter) return true;
    return PrintContext::IsCancelled();
  }
  void SetFont(PrintFont font) override { font_ = font; }
  void SetItalic(bool italic) override { italic_ = italic; }
  int TextWidth(std::string_view text) override {
    // Counts code points, not bytes, so a multi-byte UTF-8 character counts as one. For example,
    // 'Pink Moon' in the title font is 9 × 12 = 108.
    return static_cast<int>(text::CodePointCount(text)) * CharWidth(font_);
  }
  int TextHeight(std::string_view) override { return CharHeight(font_); }
  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  void SetPen(PenStyle pen) override { pen_ = pen; }

  // Only the title font is wider; every other font takes 10 units a character.
  static int CharWidth(PrintFont font) { return font == PrintFont::Title ? 12 : 10; }
  static int CharHeight(PrintFont font) {
    switch (font) {
      case PrintFont::Title: return 30;
      case PrintFont::ColumnHeading: return 24;
      case PrintFont::Subheading1: return 26;
      case PrintFont::Subheading2: return 24;
      case PrintFont::Subheading3: return 22;
      case PrintFont::Items: return 20;
      case PrintFont::Notes: return 18;
    }
    // Reached only for a value outside the cases above.
    return 20;
  }

 protected:
  void StartDocument(bool printing) override { Add(printing ? "begin printing" : "begin"); }
  void StartSheet(bool) override { Add("sheet"); }
  void FinishDocument(bool, bool aborted) override { Add(aborted ? "abort" : "end"); }
  void DrawText(int x, int y, std::string_view text) override {
    Add(Page() + FontName() + " " + std::to_string(x) + "," + std::to_string(y) + " '" +
        std::string(text) + "'");
  }
  // Only remembers the point; DrawLineTo logs the segment that starts from it.
  void DrawMoveTo(int x, int y) override { moveX_ = x, moveY_ = y; }
  void DrawLineTo(int x, int y) override {
    Add(Page() + (pen_ == PenStyle::Dotted ? "dots " : "line ") + std::to_string(moveX_) + "," +
        std::to_string(moveY_) + "-" + std::to_string(x) + "," + std::to_string(y));
  }
  // Logs the rectangle as left,top-right,bottom and the alignment as a number, for example "p2
  // heading cell 0,0-100,24 a1 'Title'".
  void PaintCell(const PrintRect& r, std::string_view text, uint8_t alignment) override {
    Add(Page() + FontName() + " cell " + std::to_string(r.left) + "," + std::to_string(r.top) +
        "-" + std::to_string(r.right) + "," + std::to_string(r.bottom) + " a" +
        std::to_string(alignment) + " '" + std::string(text) + "'");
  }

 private:
  void Add(std::string line) { log.push_back(std::move(line)); }
  std::string Page() const { return "p" + std::to_string(PageNumber()) + " "; }
  std::string FontName() const {
    // Indexed by the font's numeric value, so the names must follow PrintFont's order. Italic adds
    // /i, as in items/i.
    static const char* const kNames[] = {"title", "heading", "sub1", "sub2",
                                         "sub3",  "items",   "notes"};
    return std::string(kNames[static_cast<int>(font_)]) + (italic_ ? "/i" : "");
  }

  int width_;
  int height_;
  PrintFont font_ = PrintFont::Items;
  bool italic_ = false;
  PenStyle pen_ = PenStyle::Solid;
  int moveX_ = 0, moveY_ = 0;
  int questions_ = 0;
};

}  // namespace sonarium::test
