#pragma once
// The value that identifies a track across files: a CRC-32 of its upper-cased identifying text.
// Files written by the Windows program computed it over the legacy code page bytes, so the text is
// encoded that way whenever it fits; only a text that does not fit is taken as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace sonarium {

// Upper-cases each character by the simple Unicode mapping, keeping a character whose upper-case
// form the code page cannot hold (as the single-byte upper-casing did: 'ß' and 'µ' stay).
std::string SignatureUpper(std::string_view utf8, const text::CodePage& page = {});

// CRC-32 of the upper-cased text: over its code page bytes when it fits, else over its UTF-8.
uint32_t TextSignature(std::string_view utf8, const text::CodePage& page = {});

}  // namespace sonarium
