#pragma once
// Helpers of the engine tests: typing keys into port 1, reading the display
// line, and listing the bytes of the memory image that changed, as
// "area+offset=0xNN" (the new value).
//
// A listing names a byte after the first of the caller's areas that holds it
// ("area+offset", or "area[row]+byte" for row areas), else after the last of
// the shared areas (NamedAreas) that holds it, else as "g_Image+offset".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.h"
#include "engine/keypad.h"

namespace engine_test {

// Types each character as one key through FeedKey ("\b" is backspace).
inline void Type(std::string_view keys) {
  for (char c : keys) FeedKey(static_cast<std::uint8_t>(c));
}

// The display line of a port without its trailing blanks (or zero bytes).
inline std::string Line(unsigned port = 1) {
  const PortRecord& r = g_PortRecords[port - 1];
  std::string line(r.line, PortRecord::kLineCells);
  line.erase(line.find_last_not_of(std::string_view(" \0", 2)) + 1);
  return line;
}

struct NamedArea {
  const char* name;
  const void* data;
  std::size_t size;
};

// A two-dimensional area whose bytes are named by row and byte.
struct RowArea {
  const char* name;
  const void* data;
  std::size_t size;
  std::size_t rowSize;
};

// A whole two-dimensional area of the image.
template <typename Row, std::size_t N>
RowArea Rows(const char* name, const Row (&area)[N]) {
  return {name, area, sizeof area, sizeof(Row)};
}

// The areas every listing names.
inline const std::vector<NamedArea>& NamedAreas() {
  static const std::vector<NamedArea> areas = {
      {"g_ChangeFlags", g_ChangeFlags, sizeof g_ChangeFlags},
      {"g_CharacterTable", g_CharacterTable, sizeof g_CharacterTable},
      {"g_SystemOptions", g_SystemOptions, sizeof g_SystemOptions},
      {"g_OptionBytes32", g_OptionBytes32, sizeof g_OptionBytes32},
      {"g_OptionBytes40", g_OptionBytes40, sizeof g_OptionBytes40},
      {"g_OptionBytes58", g_OptionBytes58, sizeof g_OptionBytes58},
      {"g_OptionBytes63", g_OptionBytes63, sizeof g_OptionBytes63},
      {"g_OptionBytes80", g_OptionBytes80, sizeof g_OptionBytes80},
      {"g_ExtraOptionBytes", g_ExtraOptionBytes, sizeof g_ExtraOptionBytes},
      {"g_HexValueBlock", g_HexValueBlock, sizeof g_HexValueBlock},
      {"g_MemberGroupBlock", g_MemberGroupBlock, sizeof g_MemberGroupBlock},
      {"g_MiscOptionBytes", g_MiscOptionBytes, sizeof g_MiscOptionBytes},
      {"g_MiscOptionBytesB", g_MiscOptionBytesB, sizeof g_MiscOptionBytesB},
      {"g_MiscOptionBytesC", g_MiscOptionBytesC, sizeof g_MiscOptionBytesC},
      {"g_MiscOptionByteD", g_MiscOptionByteD, sizeof g_MiscOptionByteD},
      {"g_MiscOptionBytesE", g_MiscOptionBytesE, sizeof g_MiscOptionBytesE},
      {"g_MiscOptionByteF", g_MiscOptionByteF, sizeof g_MiscOptionByteF},
      {"g_SecondLanSettings", g_SecondLanSettings, sizeof g_SecondLanSettings},
  };
  return areas;
}

// The offset of p in the area, or -1 when the area does not hold it.
inline std::ptrdiff_t OffsetIn(const void* area, std::size_t size, const std::uint8_t* p) {
  auto* begin = static_cast<const std::uint8_t*>(area);
  return p >= begin && p < begin + size ? p - begin : -1;
}

// Session state that every key changes; left out of the comparison.
inline bool IsSessionByte(const std::uint8_t* p) {
  return OffsetIn(g_PortRecords, sizeof g_PortRecords, p) >= 0 ||
         OffsetIn(&g_KeypadSession, sizeof g_KeypadSession, p) >= 0 ||
         OffsetIn(&g_CurrentProgramIndex, sizeof g_CurrentProgramIndex, p) >= 0 ||
         OffsetIn(&g_FourDigitShift, sizeof g_FourDigitShift, p) >= 0 ||
         OffsetIn(g_DisplayCopy, sizeof g_DisplayCopy, p) >= 0 ||
         OffsetIn(&g_DigitSplit, sizeof g_DigitSplit, p) >= 0;
}

inline std::vector<std::uint8_t> Snapshot() {
  auto* begin = reinterpret_cast<const std::uint8_t*>(&g_Image);
  return {begin, begin + sizeof g_Image};
}

// "name=0xNN".
inline std::string ChangeText(const std::string& name, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "=0x%02X", value);
  return name + text;
}

// "area+offset=0xNN".
inline std::string Change(const char* area, std::size_t offset, unsigned value) {
  return ChangeText(std::string(area) + "+" + std::to_string(offset), value);
}

// "area[row]+byte=0xNN".
inline std::string RowChange(const char* area, std::size_t row, std::size_t byte, unsigned value) {
  return ChangeText(std::string(area) + "[" + std::to_string(row) + "]+" + std::to_string(byte),
                    value);
}

// The name of p among the shared areas.
inline std::string SharedName(const std::uint8_t* p) {
  std::string name =
      "g_Image+" + std::to_string(p - reinterpret_cast<const std::uint8_t*>(&g_Image));
  for (const NamedArea& area : NamedAreas()) {
    const std::ptrdiff_t offset = OffsetIn(area.data, area.size, p);
    if (offset >= 0) name = std::string(area.name) + "+" + std::to_string(offset);
  }
  return name;
}

// Every byte outside the session state that differs from the snapshot, in
// image order, named by name(p).
template <typename Name>
std::vector<std::string> ListChanges(const std::vector<std::uint8_t>& before, Name name) {
  std::vector<std::string> changes;
  auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  for (std::size_t i = 0; i < sizeof g_Image; ++i) {
    if (image[i] == before[i] || IsSessionByte(image + i)) continue;
    changes.push_back(ChangeText(name(image + i), image[i]));
  }
  return changes;
}

// The changes with the shared areas named.
inline std::vector<std::string> ChangesSince(const std::vector<std::uint8_t>& before) {
  return ListChanges(before, SharedName);
}

// The changes with the given areas named before the shared ones (so that an
// area lying inside a shared one shows under its own name).
inline std::vector<std::string> ChangesNamed(const std::vector<std::uint8_t>& before,
                                             const std::vector<NamedArea>& areas) {
  return ListChanges(before, [&areas](const std::uint8_t* p) {
    for (const NamedArea& area : areas) {
      const std::ptrdiff_t offset = OffsetIn(area.data, area.size, p);
      if (offset >= 0) return std::string(area.name) + "+" + std::to_string(offset);
    }
    return SharedName(p);
  });
}

// Changed bytes in no particular order.
using Changes = std::set<std::string>;

// ChangesNamed as a set.
inline Changes ChangesIn(const std::vector<std::uint8_t>& before,
                         const std::vector<NamedArea>& areas) {
  const std::vector<std::string> changes = ChangesNamed(before, areas);
  return {changes.begin(), changes.end()};
}

// The changes with the bytes of the row areas named "area[row]+byte".
inline std::vector<std::string> RowChangesSince(const std::vector<std::uint8_t>& before,
                                                const std::vector<RowArea>& areas) {
  return ListChanges(before, [&areas](const std::uint8_t* p) {
    for (const RowArea& area : areas) {
      const std::ptrdiff_t offset = OffsetIn(area.data, area.size, p);
      if (offset < 0) continue;
      const auto inside = static_cast<std::size_t>(offset);
      return std::string(area.name) + "[" + std::to_string(inside / area.rowSize) + "]+" +
             std::to_string(inside % area.rowSize);
    }
    return SharedName(p);
  });
}

// ---- the per-port areas -------------------------------------------------------------
// Named as ChangesNamed lists them with PortRowAreas(): port code c's row at
// (c - 1) x the row size.

inline const std::vector<NamedArea>& PortRowAreas() {
  static const std::vector<NamedArea> areas = {
      {"Settings", g_PortSettings, sizeof g_PortSettings},
      {"Rows8", g_PortRows8, sizeof g_PortRows8},
      {"Rows12", g_PortRows12, sizeof g_PortRows12},
      {"Rows120", g_PortRows120, sizeof g_PortRows120},
      {"Rows4A", g_PortRows4A, sizeof g_PortRows4A},
      {"Rows4B", g_PortRows4B, sizeof g_PortRows4B},
      {"DigitKeys", g_PortDigitKeys, sizeof g_PortDigitKeys},
      {"Entries", g_PortPairEntries, sizeof g_PortPairEntries},
  };
  return areas;
}

inline std::string Settings(unsigned code, unsigned byte, unsigned value) {
  return Change("Settings", 48 * (code - 1) + byte, value);
}
inline std::string Rows8(unsigned code, unsigned byte, unsigned value) {
  return Change("Rows8", 8 * (code - 1) + byte, value);
}
inline std::string Rows12(unsigned code, unsigned byte, unsigned value) {
  return Change("Rows12", 12 * (code - 1) + byte, value);
}
inline std::string Rows120(unsigned code, unsigned byte, unsigned value) {
  return Change("Rows120", 120 * (code - 1) + byte, value);
}
inline std::string Rows4A(unsigned code, unsigned byte, unsigned value) {
  return Change("Rows4A", 4 * (code - 1) + byte, value);
}
inline std::string Rows4B(unsigned code, unsigned byte, unsigned value) {
  return Change("Rows4B", 4 * (code - 1) + byte, value);
}
inline std::string DigitKeys(unsigned code, unsigned byte, unsigned value) {
  return Change("DigitKeys", 64 * (code - 1) + byte, value);
}

}  // namespace engine_test
