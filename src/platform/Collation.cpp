#include "platform/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/AsciiText.h"

namespace sonarium {
namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// The ICU default locale, except that C and POSIX map to the root collation: en_US_POSIX makes
// letter case a primary difference, which would split 'abba' from 'ABBA'.
std::string EnvironmentLocale() {
  std::string name = uloc_getDefault();
  if (name.empty() || name == "c" || name == "C" || name.find("POSIX") != std::string::npos)
    return "";
  return name;
}

struct CollationState {
  CollationMode mode = CollationMode::Multinational;
  uint32_t generation = 1;
  std::string locale = EnvironmentLocale();
  std::unique_ptr<UCollator, CollatorCloser> collator;

  UCollator* Collator() {
    if (!collator) {
      UErrorCode status = U_ZERO_ERROR;
      UCollator* c = ucol_open(locale.c_str(), &status);
      if (U_FAILURE(status) || c == nullptr) {
        status = U_ZERO_ERROR;
        c = ucol_open("", &status);
      }
      ucol_setStrength(c, UCOL_SECONDARY);
      collator.reset(c);
    }
    return collator.get();
  }
};

CollationState& State() {
  static CollationState state;
  return state;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (n != 0) {
    const int r = std::memcmp(a.data(), b.data(), n);
    if (r != 0) return r < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Lower-cases ASCII bytes from s into dest until the first byte that is not ASCII or n bytes;
// returns how many were done. Eight bytes at a time: 'A'..'Z' get bit 5 set.
size_t LowerAsciiRun(const uint8_t* s, char* dest, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    if ((w & kHigh) != 0) break;
    const uint64_t atLeastA = w + (0x80 - 'A') * kOnes;
    const uint64_t aboveZ = w + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t upper = atLeastA & ~aboveZ & kHigh;
    w |= upper >> 2;
    std::memcpy(dest + i, &w, 8);
  }
  for (; i < n && s[i] < 0x80; ++i) dest[i] = ascii::ToLower(static_cast<char>(s[i]));
  return i;
}

// Simple (one-to-one) Unicode case folding, code point by code point. Bytes that are not valid
// UTF-8 are kept as they are.
void FoldUnicode(std::string_view text, std::string& out) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t length = text.size();
  // ASCII folds byte for byte; other characters may change length.
  out.resize(length);
  size_t i = LowerAsciiRun(s, out.data(), length);
  out.resize(i);
  while (i < length) {
    if (s[i] < 0x80) {
      // Grown by the run alone, so that text with many short ASCII runs folds in linear time.
      size_t run = 1;
      while (i + run < length && s[i + run] < 0x80) ++run;
      const size_t at = out.size();
      out.resize(at + run);
      i += LowerAsciiRun(s + i, out.data() + at, run);
      continue;
    }
    const size_t start = i;
    int32_t next = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(s, next, static_cast<int32_t>(length), c);
    i = static_cast<size_t>(next);
    if (c < 0) {
      out.append(text.substr(start, i - start));
      continue;
    }
    const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    uint8_t buffer[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(buffer, n, 4, folded, error);
    (void)error;  // a folded code point always fits in four bytes
    out.append(reinterpret_cast<const char*>(buffer), n);
  }
}

}  // namespace

CollationMode Collation::Mode() { return State().mode; }

void Collation::SetMode(CollationMode mode) {
  auto& state = State();
  if (state.mode == mode) return;
  state.mode = mode;
  ++state.generation;
}

uint32_t Collation::Generation() { return State().generation; }

void Collation::SetLocale(const std::string& icuLocale) {
  auto& state = State();
  if (state.locale == icuLocale) return;
  state.locale = icuLocale;
  state.collator.reset();
  ++state.generation;
}

std::string Collation::Locale() { return State().locale; }

void Collation::Fold(std::string_view text, std::string& out) {
  if (State().mode == CollationMode::Ascii) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i] = ascii::ToUpper(text[i]);
    return;
  }
  FoldUnicode(text, out);
}

int Collation::CompareFolded(std::string_view foldedA, std::string_view foldedB) {
  auto& state = State();
  if (state.mode == CollationMode::Ascii) return CompareBytes(foldedA, foldedB);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(state.Collator(), foldedA.data(), static_cast<int32_t>(foldedA.size()),
                       foldedB.data(), static_cast<int32_t>(foldedB.size()), &status);
  if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return CompareBytes(foldedA, foldedB);
}

int Collation::Compare(std::string_view a, std::string_view b) {
  std::string fa, fb;
  Fold(a, fa);
  Fold(b, fb);
  return CompareFolded(fa, fb);
}

void Collation::SortKey(std::string_view folded, std::string& out) {
  out.clear();
  auto& state = State();
  if (state.mode == CollationMode::Ascii) {
    out.assign(folded);
    return;
  }
  // The collator's key ends in a NUL byte and holds no other, so appending the folded bytes
  // breaks ties by code point without disturbing the collator's order.
  thread_local std::vector<UChar> utf16;
  thread_local std::vector<uint8_t> key;
  utf16.resize(folded.size() + 1);
  int32_t length = 0;
  bool ascii = true;
  for (size_t i = 0; i < folded.size() && ascii; ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    ascii = c < 0x80;
    utf16[i] = c;
  }
  if (ascii) {
    length = static_cast<int32_t>(folded.size());
  } else {
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, folded.data(),
                         static_cast<int32_t>(folded.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) length = 0;
  }
  if (key.size() < folded.size() * 4 + 32) key.resize(folded.size() * 4 + 32);
  int32_t needed = ucol_getSortKey(state.Collator(), utf16.data(), length, key.data(),
                                   static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(needed);
    needed = ucol_getSortKey(state.Collator(), utf16.data(), length, key.data(), needed);
  }
  out.assign(reinterpret_cast<const char*>(key.data()), needed);  // includes the terminating NUL
  out.append(folded);
}

}  // namespace sonarium
