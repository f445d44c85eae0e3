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

// True for a byte that can end a double-byte character of code page 932.
constexpr bool IsCp932TrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The text without a lone lead byte at its end. Lead bytes double as trail
// bytes, so within a run of them at the end characters pair up from the run's
// start: an odd run ends with a lone lead byte, which is dropped.
std::string_view WithoutLoneLeadByte(std::string_view text);

}  // namespace platform
