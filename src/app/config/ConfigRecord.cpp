/*
 * Keeps the configuration as a fixed array of kSize bytes and reads and writes each field in place
 * at a fixed offset, so bytes that no accessor touches are written back exactly as read.
 * Multi-byte integers go through U32 and PutU32 as little-endian values. The layout, width, colour
 * and font blocks sit at offsets that the static_asserts tie together. TakeStored fills the array
 * from a stored value, Bytes hands it back for saving, and Stamp sets the version and size header.
 */
#include "app/config/ConfigRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/TextCodec.h"

namespace sonarium {
namespace {

// Byte offsets of the blocks in the record: colours run from 268 to 295 (seven 4-byte slots),
// fonts from 296 to 1135 (fourteen 60-byte slots), and the gap time from 1144 to 1145.
constexpr size_t kLayoutOffset = 92;
constexpr size_t kWidthsOffset = 236;
constexpr size_t kColoursOffset = 268;
constexpr size_t kFontsOffset = 296;
constexpr size_t kFontBytes = 60;
// Within a font slot, the colour is at 0, the size at 4, the face field at 8..54, bold at 56,
// italic at 57 and the charset at 58.
constexpr size_t kFaceOffset = 8;
constexpr size_t kFaceField = 47;
constexpr size_t kGapOffset = 1144;

// The font block must end at 1136 and the layouts must end exactly where the widths start, so a
// changed count or slot size stops the build instead of shifting fields.
static_assert(kFontsOffset + kFontSlotCount * kFontBytes == 1136);
static_assert(kLayoutOffset + kListPageCount * GridColumns::kStoredBytes == kWidthsOffset);

}  // namespace

ConfigRecord::ConfigRecord() { Stamp(); }

std::string ConfigRecord::Bytes() const {
  return std::string(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
}

bool ConfigRecord::TakeStored(std::string_view stored) {
  if (stored.size() < kHeaderBytes) return false;
  std::memcpy(bytes_.data(), stored.data(), kHeaderBytes);
  // Version() reads the header that was just copied. A value of another version, or a version-4
  // value shorter than kSize, leaves its first 84 bytes in the record and the rest unchanged, and
  // returns false.
  if (Version() != kVersion || stored.size() < kSize) return false;
  std::memcpy(bytes_.data(), stored.data(), kSize);
  return true;
}

void ConfigRecord::Stamp() {
  PutU32(0, kVersion);
  PutU32(4, static_cast<uint32_t>(kSize));
}

// Little-endian, so the bytes 04 00 00 00 read as 4.
uint32_t ConfigRecord::U32(size_t offset) const {
  return uint32_t{bytes_[offset]} | (uint32_t{bytes_[offset + 1]} << 8) |
         (uint32_t{bytes_[offset + 2]} << 16) | (uint32_t{bytes_[offset + 3]} << 24);
}

void ConfigRecord::PutU32(size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

WindowState ConfigRecord::GetWindowState() const {
  return bytes_[12] <= 2 ? static_cast<WindowState>(bytes_[12]) : WindowState::Normal;
}

ScreenRect ConfigRecord::GetPlacement() const {
  // The stored order is height at 16, width at 20, top at 24 and left at 28, the reverse of
  // ScreenRect's member order; SetPlacement mirrors this.
  return ScreenRect{static_cast<int32_t>(U32(28)), static_cast<int32_t>(U32(24)),
                    static_cast<int32_t>(U32(20)), static_cast<int32_t>(U32(16))};
}

void ConfigRecord::SetPlacement(const ScreenRect& placement) {
  PutU32(16, static_cast<uint32_t>(placement.height));
  PutU32(20, static_cast<uint32_t>(placement.width));
  PutU32(24, static_cast<uint32_t>(placement.top));
  PutU32(28, static_cast<uint32_t>(placement.left));
}

StartingView ConfigRecord::GetStartingView() const {
  return bytes_[86] <= 3 ? static_cast<StartingView>(bytes_[86]) : StartingView::Tracks;
}

ShownPage ConfigRecord::GetShownPage() const {
  return bytes_[87] <= 2 ? static_cast<ShownPage>(bytes_[87]) : ShownPage::Other;
}

GridColumns::StoredLayout ConfigRecord::Layout(ListPage page) const {
  GridColumns::StoredLayout layout{};
  const size_t at = kLayoutOffset + static_cast<size_t>(page) * GridColumns::kStoredBytes;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), layout.size(), layout.begin());
  return layout;
}

void ConfigRecord::SetLayout(ListPage page, const GridColumns::StoredLayout& layout) {
  const size_t at = kLayoutOffset + static_cast<size_t>(page) * GridColumns::kStoredBytes;
  std::copy(layout.begin(), layout.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

ColumnTable::WidthSnapshot ConfigRecord::Widths() const {
  ColumnTable::WidthSnapshot widths{};
  std::copy_n(bytes_.begin() + kWidthsOffset, widths.size(), widths.begin());
  return widths;
}

void ConfigRecord::SetWidths(const ColumnTable::WidthSnapshot& widths) {
  std::copy(widths.begin(), widths.end(), bytes_.begin() + kWidthsOffset);
}

uint32_t ConfigRecord::Colour(ColourSlot slot) const {
  return U32(kColoursOffset + 4 * static_cast<size_t>(slot));
}

void ConfigRecord::SetColour(ColourSlot slot, uint32_t colour) {
  PutU32(kColoursOffset + 4 * static_cast<size_t>(slot), colour);
}

FontRecord ConfigRecord::Font(FontSlot slot) const {
  const size_t at = kFontsOffset + static_cast<size_t>(slot) * kFontBytes;
  FontRecord font;
  font.colour = U32(at);
  font.size = static_cast<int32_t>(U32(at + 4));
  // The face is read up to its first NUL within the 47-byte field and never past 46 bytes, so a
  // field of 47 non-NUL bytes yields 46.
  const char* face = reinterpret_cast<const char*>(bytes_.data() + at + kFaceOffset);
  const size_t length =
      std::min(std::find(face, face + kFaceField, '\0') - face,
               static_cast<std::ptrdiff_t>(FontRecord::kMaxFaceBytes));
  font.face = text::DecodeLine(std::string_view(face, static_cast<size_t>(length)));
  font.bold = bytes_[at + 56] != 0;
  font.italic = bytes_[at + 57] != 0;
  font.charset = bytes_[at + 58];
  return font;
}

void ConfigRecord::SetFont(FontSlot slot, const FontRecord& font) {
  const size_t at = kFontsOffset + static_cast<size_t>(slot) * kFontBytes;
  PutU32(at, font.colour);
  PutU32(at + 4, static_cast<uint32_t>(font.size));
  const std::string_view face = text::TruncateBytes(font.face, FontRecord::kMaxFaceBytes);
  // Zeroing the whole field first clears any longer earlier name, and because at most 46 bytes are
  // copied, the field's last byte stays NUL.
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at + kFaceOffset), kFaceField, 0);
  std::copy(face.begin(), face.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at + kFaceOffset));
  bytes_[at + 56] = font.bold ? 1 : 0;
  bytes_[at + 57] = font.italic ? 1 : 0;
  bytes_[at + 58] = font.charset;
}

int16_t ConfigRecord::GapTime() const {
  // A 16-bit two's-complement value: the bytes FF FF read as -1, and 9D FF as -99.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes_[kGapOffset] | (bytes_[kGapOffset + 1] << 8)));
}

void ConfigRecord::SetGapTime(int16_t seconds) {
  const auto raw = static_cast<uint16_t>(seconds);
  bytes_[kGapOffset] = static_cast<uint8_t>(raw);
  bytes_[kGapOffset + 1] = static_cast<uint8_t>(raw >> 8);
}

}  // namespace sonarium
