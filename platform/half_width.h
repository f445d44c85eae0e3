#pragma once
// Full-width katakana, digits and letters of code page 932 in their
// half-width forms, for the kana names, which hold half-width characters only.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The text with every full-width katakana (with "ー" and "・"), digit and
// letter turned into its half-width form; a voiced or semi-voiced katakana
// becomes its base character and the mark, two bytes. Every other byte and
// double-byte character stays as it is. At most limit bytes: the text ends
// before the first character whose form does not fit whole, and a lead byte
// left without its second byte at the end is dropped.
std::string ToHalfWidth(std::string_view cp932, std::size_t limit);

}  // namespace platform
