/*
 * Converts text between UTF-8, UTF-16 and single-byte legacy code pages, and upper-cases it by the
 * collation locale. A hand-written UTF-8 decoder underlies validation, counting, truncation and
 * the Windows-1252 table path. Other code pages go through a per-thread cached ICU converter whose
 * callbacks substitute U+FFFD when decoding and '?' when encoding. DecodeLine keeps valid UTF-8 as
 * is and decodes anything else with the code page. UpperCaser reuses one buffer and a lazily
 * opened ICU case map across calls, so each view it returns lasts only until its next call.
 */
#include "platform/TextCodec.h"

#include <unicode/ucasemap.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Collation.h"

namespace sonarium::text {
namespace {

// Length of the valid UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes there are not one;
// the code point goes to cp.
size_t DecodeAt(std::string_view text, size_t i, char32_t& cp) {
  // Example: for "é" (C3 A9), the lead C3 gives length 2 and cp 0x03, then A9 adds its low six
  // bits: (0x03 << 6) | 0x29 = 0xE9.
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t length;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF (F5..FF)
  }
  // A sequence cut off by the end of the text is invalid rather than read past the end.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Leads E0 and F0 admit overlong forms and ED admits surrogates, so the value is checked after
  // decoding: E0 80 80 gives 0 < 0x800 and is rejected. F4 can still exceed 0x10FFFF, hence the
  // second check.
  if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return length;
}

// Writes the shortest UTF-8 form; each branch packs six bits into every continuation byte after
// the lead.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// Windows-1252 bytes 0x80..0x9F; every other byte is the code point of the same value. The five
// holes decode to C1 controls, as Windows and ICU decode them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The Windows-1252 byte of a code point, or -1.
int Cp1252Byte(char32_t cp) {
  // ASCII and 0xA0..0xFF map to themselves, so only the 32 table entries need a search; the C1
  // holes map back to their own bytes through the table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// Undefined bytes become U+FFFD whatever substitution character the converter declares.
void ToUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to substitute
  static const UChar kReplacement = 0xFFFD;
  *err = U_ZERO_ERROR;
  // Clearing err turns the conversion error into a substitution, so decoding continues after the
  // undefined sequence.
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

// Characters the code page lacks become '?' and raise the flag the context points to.
void FromUnicodeQuestionMark(const void* context, UConverterFromUnicodeArgs* args, const UChar*,
                             int32_t, UChar32, UConverterCallbackReason reason, UErrorCode* err) {
  // The context is the caller's bool, so this callback must be installed while that bool is alive;
  // EncodeLegacy sets it before each conversion.
  if (reason > UCNV_IRREGULAR) return;
  *static_cast<bool*>(const_cast<void*>(context)) = false;
  *err = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

// The ICU converter of a code page, or null for Windows-1252 (the table) and unknown names. One
// converter is kept per thread, as a converter holds state.
UConverter* ConverterFor(const CodePage& page) {
  // The cache also remembers failures: valid with a null converter means the name was already
  // tried and selects the table path, so an unknown name is not reopened on every call.
  struct Cache {
    std::string name;
    bool valid = false;
    std::unique_ptr<UConverter, ConverterCloser> converter;
  };
  thread_local Cache cache;
  if (cache.valid && cache.name == page.name) return cache.converter.get();
  // A new name closes the previous converter before anything is opened, so each thread holds at
  // most one converter.
  cache.converter.reset();
  cache.name = page.name;
  cache.valid = true;
  if (page.name.empty()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(page.name.c_str(), &status));
  if (U_FAILURE(status) || !converter) return nullptr;
  const char* canonical = ucnv_getName(converter.get(), &status);
  if (U_FAILURE(status) || ucnv_compareNames(canonical, "ibm-5348_P100-1997") == 0)
    return nullptr;  // Windows-1252 under any of its aliases
  // With fallbacks off, only round-trip mappings are used, and anything else reaches the
  // callbacks.
  ucnv_setFallback(converter.get(), false);
  ucnv_setToUCallBack(converter.get(), ToUnicodeReplacement, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  cache.converter = std::move(converter);
  return cache.converter.get();
}

// Joins a high surrogate with the following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A lone surrogate of either kind becomes U+FFFD.
void AppendUtf16AsUtf8(const std::u16string& utf16, std::string& out) {
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
}

// DecodeAt never yields surrogate values, so the BMP branch writes only scalar values; 0x1F600
// splits into D83D DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// UTF-8 to UTF-16; a byte that is not UTF-8 becomes '?' and clears *valid.
std::u16string ToUtf16(std::string_view utf8, bool* valid) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const size_t length = DecodeAt(utf8, i, cp);
    if (length == 0) {
      // Each bad byte becomes one '?' and is skipped singly, so decoding resumes at the next byte:
      // C3 41 gives "?A".
      if (valid) *valid = false;
      out.push_back(u'?');
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += length;
  }
  return out;
}

// Turkish and Azerbaijani upper-case 'i' to a dotted capital, so ASCII is not locale-neutral there.
bool HasDottedI(const std::string& locale) {
  // Matches the language subtag only: "tr", "tr_TR" and "az-Latn" match, "tra" does not.
  for (const char* language : {"tr", "az"}) {
    if (locale.rfind(language, 0) == 0 &&
        (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '@'))
      return true;
  }
  return false;
}

void AppendUpper(std::string_view validUtf8, const std::string& locale, std::string& out) {
  if (validUtf8.empty()) return;
  const std::u16string source = ToUtf16(validUtf8, nullptr);
  // The first guess leaves slack for expansions such as ß to SS. On overflow, ICU reports the
  // needed length and the second attempt uses it.
  std::u16string upper(source.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()),
                                        source.data(), static_cast<int32_t>(source.size()),
                                        locale.c_str(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      upper.assign(static_cast<size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) break;
    upper.resize(static_cast<size_t>(length));
    AppendUtf16AsUtf8(upper, out);
    return;
  }
  out.append(validUtf8);  // ICU failed: better the text unchanged than lost
}

}  // namespace

std::string_view StripByteOrderMark(std::string_view bytes, std::string& storage) {
  // A UTF-8 mark is dropped without copying. After a UTF-16 mark of either byte order, the rest is
  // decoded into storage, and the returned view then points into storage.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return bytes.substr(3);
  if (bytes.substr(0, 2) != "\xFF\xFE" && bytes.substr(0, 2) != "\xFE\xFF") return bytes;
  const bool bigEndian = bytes[0] == '\xFE';
  std::u16string utf16;
  utf16.reserve(bytes.size() / 2);
  // An odd trailing byte is ignored, because i + 1 must lie inside the text.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    utf16.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  storage.clear();
  AppendUtf16AsUtf8(utf16, storage);
  return storage;
}

std::optional<CodePage> FindCodePage(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string key(name);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(key.c_str(), &status));
  // Only single-byte code pages are accepted, even when ICU knows a multi-byte one. This converter
  // is closed on return; ConverterFor opens its own.
  if (U_FAILURE(status) || !converter || ucnv_getMaxCharSize(converter.get()) != 1) return std::nullopt;
  return CodePage{key};
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // Eight ASCII bytes at a time: most library text is plain ASCII.
    if (i + 8 <= bytes.size()) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const size_t length = DecodeAt(bytes, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string DecodeLegacy(std::string_view bytes, const CodePage& page) {
  std::string out;
  if (UConverter* converter = ConverterFor(page)) {
    // The buffer leaves room for surrogate pairs. If ICU still overflows, it reports the length
    // and the second pass retries with that size.
    std::u16string utf16(bytes.size() * 2 + 1, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
      UErrorCode status = U_ZERO_ERROR;
      const int32_t length =
          ucnv_toUChars(converter, utf16.data(), static_cast<int32_t>(utf16.size()), bytes.data(),
                        static_cast<int32_t>(bytes.size()), &status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        utf16.assign(static_cast<size_t>(length) + 1, u'\0');
        continue;
      }
      if (U_FAILURE(status)) break;
      utf16.resize(static_cast<size_t>(length));
      AppendUtf16AsUtf8(utf16, out);
      return out;
    }
    out.clear();  // ICU failed: mark every byte rather than guess characters
    for (size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, 0xFFFD);
    return out;
  }
  // Table path: 0x80..0x9F come from the table and 0xA0..0xFF are their own code points, each
  // taking two UTF-8 bytes, hence the reserve of one and a half times the size.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char c : bytes) {
    if (c < 0x80)
      out.push_back(static_cast<char>(c));
    else
      AppendUtf8(out, c < 0xA0 ? kCp1252High[c - 0x80] : c);
  }
  return out;
}

bool EncodeLegacy(std::string_view utf8, std::string& out, const CodePage& page) {
  out.clear();
  bool fits = true;
  if (UConverter* converter = ConverterFor(page)) {
    // ToUtf16 clears fits for malformed input and the callback clears it for unmappable
    // characters, so one flag reports both.
    const std::u16string utf16 = ToUtf16(utf8, &fits);
    UErrorCode status = U_ZERO_ERROR;
    // The callback is reinstalled on each call because the converter is shared per thread, and its
    // context must point at this call's flag.
    ucnv_setFromUCallBack(converter, FromUnicodeQuestionMark, &fits, nullptr, nullptr, &status);
    if (U_SUCCESS(status)) {
      // The overflow branch below retries with the exact length ICU reports.
      out.assign(utf16.size() * 4 + 1, '\0');
      int32_t length =
          ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()), utf16.data(),
                          static_cast<int32_t>(utf16.size()), &status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length) + 1, '\0');
        status = U_ZERO_ERROR;
        length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                 utf16.data(), static_cast<int32_t>(utf16.size()), &status);
      }
      if (U_SUCCESS(status)) {
        out.resize(static_cast<size_t>(length));
        return fits;
      }
    }
    // One '?' per code point keeps the text's length while marking it as unencoded.
    out.assign(CodePointCount(utf8), '?');  // ICU failed: say so rather than guess bytes
    return false;
  }
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const size_t length = DecodeAt(utf8, i, cp);
    if (length == 0) {
      out.push_back('?');
      fits = false;
      ++i;
      continue;
    }
    // Table path: each decoded code point becomes its Windows-1252 byte, or '?' when the table
    // lacks it.
    const int byte = Cp1252Byte(cp);
    if (byte < 0) fits = false;
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    i += length;
  }
  return fits;
}

bool FitsLegacy(std::string_view utf8, const CodePage& page) {
  // ASCII text is taken to fit without encoding it.
  if (IsAscii(utf8)) return true;
  std::string ignored;
  return EncodeLegacy(utf8, ignored, page);
}

std::string DecodeLine(std::string_view bytes, const CodePage& page) {
  // Valid UTF-8 is kept even when a legacy page is given, so such a line is never reinterpreted.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return DecodeLegacy(bytes, page);
}

size_t CodePointCount(std::string_view utf8) {
  size_t count = 0;
  // Each invalid byte counts as one code point, matching ToUtf16's one '?' per bad byte.
  for (size_t i = 0; i < utf8.size(); ++count) {
    char32_t cp;
    const size_t length = DecodeAt(utf8, i, cp);
    i += length == 0 ? 1 : length;
  }
  return count;
}

std::string_view TruncateCodePoints(std::string_view utf8, size_t maxCodePoints) {
  size_t i = 0;
  // The cut never lands inside a valid sequence; invalid bytes count one each.
  for (size_t count = 0; i < utf8.size() && count < maxCodePoints; ++count) {
    char32_t cp;
    const size_t length = DecodeAt(utf8, i, cp);
    i += length == 0 ? 1 : length;
  }
  return utf8.substr(0, i);
}

std::string_view TruncateBytes(std::string_view utf8, size_t maxBytes) {
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    size_t length = DecodeAt(utf8, i, cp);
    // Stops before a sequence that would cross maxBytes. With "aé" (61 C3 A9) and maxBytes 2, 'é'
    // would end at 1 + 2 > 2, so only "a" is returned.
    if (length == 0) length = 1;
    if (i + length > maxBytes) break;
    i += length;
  }
  return utf8.substr(0, i);
}

// The locale is read once, so a later Collation::SetLocale does not reach an existing UpperCaser.
UpperCaser::UpperCaser() : locale_(Collation::Locale()), asciiFast_(!HasDottedI(locale_)) {}

UpperCaser::~UpperCaser() {
  if (map_ != nullptr) ucasemap_close(map_);
}

std::string_view UpperCaser::Of(std::string_view utf8) {
  // Outside Turkish and Azerbaijani locales, ASCII upper-casing subtracts 32 from 'a'..'z' only.
  if (asciiFast_ && IsAscii(utf8)) {
    buffer_.resize(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      buffer_[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return buffer_;
  }
  // Invalid UTF-8 and a failed case map both fall back to UpperLocale, which keeps stray bytes.
  // The view points into buffer_ and is overwritten by the next call.
  if (!IsValidUtf8(utf8) || !MapUpper(utf8)) buffer_ = UpperLocale(utf8);
  return buffer_;
}

bool UpperCaser::MapUpper(std::string_view utf8) {
  // The case map opens on first need; a failed open is remembered in mapFailed_ so that it is not
  // retried on every call.
  if (map_ == nullptr && !mapFailed_) {
    UErrorCode status = U_ZERO_ERROR;
    map_ = ucasemap_open(locale_.c_str(), 0, &status);
    if (U_FAILURE(status)) {
      if (map_ != nullptr) ucasemap_close(map_);
      map_ = nullptr;
      mapFailed_ = true;
    }
  }
  if (map_ == nullptr) return false;
  // The sixteen spare bytes cover most expansions. On overflow, ICU returns the needed length and
  // the second attempt resizes to it.
  buffer_.resize(utf8.size() + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucasemap_utf8ToUpper(map_, buffer_.data(), static_cast<int32_t>(buffer_.size()),
                             utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      buffer_.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return false;
    buffer_.resize(static_cast<size_t>(length));
    return true;
  }
  return false;
}

std::string UpperLocale(std::string_view utf8) {
  const std::string locale = Collation::Locale();
  std::string out;
  out.reserve(utf8.size());
  // The same ASCII shortcut as UpperCaser, but the locale is read on every call.
  if (IsAscii(utf8) && !HasDottedI(locale)) {
    for (unsigned char c : utf8) out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    return out;
  }
  // Valid runs go through ICU; stray bytes are kept so that no text is lost.
  size_t runStart = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    const size_t length = DecodeAt(utf8, i, cp);
    if (length != 0) {
      i += length;
      continue;
    }
    // At an invalid byte, the valid run before it is upper-cased, the byte is copied unchanged and
    // a new run starts after it: "a", byte FF, "b" gives "A", FF, "B".
    AppendUpper(utf8.substr(runStart, i - runStart), locale, out);
    out.push_back(utf8[i]);
    runStart = ++i;
  }
  AppendUpper(utf8.substr(runStart), locale, out);
  return out;
}

}  // namespace sonarium::text
