#pragma once
// The two-digit codes that settings take: maps of the valid codes, and the
// check of a typed code against a map and a range.

#include <array>
#include <cstdint>
#include <span>

#include "engine/fields.h"
#include "engine/port_record.h"

// A map over the two-digit codes 00..N-1: the code itself where the code is
// valid, 0xFF elsewhere.
template <std::size_t N, typename Valid>
constexpr std::array<std::uint8_t, N> MakeCodeMap(Valid valid) {
  std::array<std::uint8_t, N> map{};
  for (unsigned code = 0; code < N; ++code) {
    map[code] = valid(code / 10, code % 10) ? static_cast<std::uint8_t>(code) : 0xFF;
  }
  return map;
}

// chosen: maps A and C cover the codes their numbers parse (00-44, 00-46).

// 00, 09, 11-14, 21-24, 31-34, 41-44.
inline constexpr auto g_CodeValidMapA = MakeCodeMap<45>([](unsigned tens, unsigned units) {
  return (tens == 0 && (units == 0 || units == 9)) || (tens >= 1 && units >= 1 && units <= 4);
});
// 00, 07-14, 20-24, 30-34, 40-44, 50-54, 60-64.
inline constexpr auto g_CodeValidMapB = MakeCodeMap<65>([](unsigned tens, unsigned units) {
  return (tens == 0 && (units == 0 || units >= 7)) || (tens >= 1 && units <= 4);
});
// 10-16, 20-26, 30-36, 40-46.
inline constexpr auto g_CodeValidMapC =
    MakeCodeMap<47>([](unsigned tens, unsigned units) { return tens >= 1 && units <= 6; });

// True when the map lists the code.
inline bool CodeListed(std::span<const std::uint8_t> map, unsigned code) {
  return code < map.size() && map[code] == code;
}

// True for a code of 00-64 that g_CodeValidMapB marks valid.
inline bool IsValidCodeB(unsigned code) { return CodeListed(g_CodeValidMapB, code); }

// A typed two-digit code: the bounds, the map that must list it, and codes
// the map lists that the setting refuses all the same.
struct CodeCheck {
  std::uint8_t minimum;
  std::uint8_t maximum;
  std::span<const std::uint8_t> map;
  std::span<const std::uint8_t> refused = {};
};

// 10, 20, 30 and 40: map B lists them, several settings do not take them.
inline constexpr std::uint8_t kTensCodes[] = {10, 20, 30, 40};

// The code of the two digits at p, or kRefused.
inline std::uint8_t ParseCode(const PortRecord& record, unsigned p, const CodeCheck& check) {
  const std::uint8_t code = ParseByteField(record, p, 2, check.minimum, check.maximum);
  if (code == kRefused || !CodeListed(check.map, code)) return kRefused;
  for (std::uint8_t refused : check.refused) {
    if (code == refused) return kRefused;
  }
  return code;
}
