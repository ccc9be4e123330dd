/*
 * Hands each document and page call to the passes first, then to the device, telling it whether
 * this is a printing pass.
 */
#include "printing/PrintContext.h"

namespace sonarium {

// The passes set the page number to 1 before the device starts, so drawing on page 1 is already
// gated by the range.
void PrintContext::BeginDocument() {
  passes_.BeginDocument();
  StartDocument(Printing());
}

void PrintContext::NewPage(uint32_t* recordIndex) {
  // A device sheet starts only when both the finished page and the new one are drawn. Pages
  // skipped outside the range start none.
  if (passes_.NewPage(recordIndex)) StartSheet(Printing());
}

void PrintContext::EndDocument() { FinishDocument(Printing(), false); }

void PrintContext::AbortDocument() { FinishDocument(Printing(), true); }

}  // namespace sonarium
