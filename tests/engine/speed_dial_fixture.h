#pragma once
// Helpers of the speed-dial tests: filling pool entries directly, and the
// dial-number index and name lists as plain vectors.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/image.h"
#include "engine/speed_dial.h"

namespace speed_dial_test {

// A number in the dial alphabet, packed first digit low (the entry's form).
inline void PackNumber(const std::string& text, std::uint8_t (&number)[12]) {
  static const std::string kAlphabet = " 123456789" "0*#P-M";
  std::memset(number, 0, sizeof number);
  for (std::size_t i = 0; i < text.size() && i < 24; ++i) {
    const auto code = static_cast<std::uint8_t>(kAlphabet.find(text[i]));
    number[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? code : code << 4);
  }
}

inline std::string NumberOf(const SpeedDialEntry& entry) {
  DialNumberText text;
  UnpackDialDigits(entry.number, text);
  return text;
}

// Writes entry e of the pool: number, kana name, name and group.
inline void SetEntry(unsigned e, const std::string& number, const std::string& kana = "",
                     std::uint8_t group = 0, const std::string& name = "") {
  SpeedDialEntry& entry = g_SystemSpeedDial[e];
  std::memset(&entry, 0, kSpeedDialEntryDataBytes);
  PackNumber(number, entry.number);
  std::strncpy(entry.kana, kana.c_str(), kSpeedDialNameBytes);
  std::strncpy(entry.name, name.c_str(), kSpeedDialNameBytes);
  entry.group = group;
}

inline std::uint16_t IndexWord(unsigned i) { return GetWordValue(g_DialNumberIndex[i]); }

// The entry numbers in words 0..last, in word order, and the number of zero
// words in front of them; a zero word after an entry shows as -1.
struct IndexContents {
  unsigned leadingZeros = 0;
  std::vector<int> entries;
};

inline IndexContents ReadIndex(unsigned last) {
  IndexContents contents;
  unsigned i = 0;
  while (i <= last && IndexWord(i) == 0) ++i;
  contents.leadingZeros = i;
  for (; i <= last; ++i) contents.entries.push_back(static_cast<int>(IndexWord(i)) - 1);
  return contents;
}

}  // namespace speed_dial_test
