#pragma once
// Text conversion between the program's data bytes (code page 932) and the
// UTF-8 that the user interface takes. Whatever cannot be converted becomes "?".

#include <string>
#include <string_view>

namespace platform {

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// True for a byte that starts a double-byte character of code page 932.
constexpr bool IsCp932LeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace platform
