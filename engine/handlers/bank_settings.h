#pragma once
// Bank settings (slots 162-166): per-bank bits, bit fields, values and
// two-digit codes of banks 1..11, and four numbers of slot 166 that reuse the
// handlers for other small tables (9237, 9243, 9303, 9318).

#include <array>
#include <cstdint>
#include <span>

#include "engine/handler_family.h"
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

// chosen: maps A and C cover the codes their numbers parse (00-44, 00-46);
// map B is g_CodeValidMapB (engine/handlers/codes_and_feature_numbers.h).

// 00, 09, 11-14, 21-24, 31-34, 41-44.
inline constexpr auto g_CodeValidMapA = MakeCodeMap<45>([](unsigned tens, unsigned units) {
  return (tens == 0 && (units == 0 || units == 9)) || (tens >= 1 && units >= 1 && units <= 4);
});
// 10-16, 20-26, 30-36, 40-46.
inline constexpr auto g_CodeValidMapC =
    MakeCodeMap<47>([](unsigned tens, unsigned units) { return tens >= 1 && units <= 6; });

// True when the map lists the code.
inline bool CodeListed(std::span<const std::uint8_t> map, unsigned code) {
  return code < map.size() && map[code] == code;
}

// 162: bank at 4-5, flag at 7; the record's mask bits of the kind's byte.
std::uint8_t WriteBankBit(PortRecord& record);
std::uint8_t ReadBankBit(PortRecord& record);
// 163: bank at 4-5, a one-digit value at 7 (404: three flags at 7, 9, 11).
std::uint8_t WriteBankField(PortRecord& record);
std::uint8_t ReadBankField(PortRecord& record);
// 164: bank at 4-5, sub-entry at 7, a code at 9-10.
std::uint8_t WriteBankDigitPair(PortRecord& record);
std::uint8_t ReadBankDigitPair(PortRecord& record);
// 165: bank at 4-5, a code at 7-8 or a one-digit value at 7.
std::uint8_t WriteBankValue(PortRecord& record);
std::uint8_t ReadBankValue(PortRecord& record);
// 166: bank codes, and the values and codes of 9237, 9243, 9303, 9318.
std::uint8_t WriteBankCode(PortRecord& record);
std::uint8_t ReadBankCode(PortRecord& record);

extern const HandlerFamily g_BankSettingFamily;
