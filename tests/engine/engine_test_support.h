#pragma once
// Helpers of the engine tests: typing keys into port 1, reading the display
// line, and listing the bytes of the memory image that changed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The areas a change is reported in; bytes of other areas show as g_Image+n.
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

// Session state that every key changes; left out of the comparison.
inline bool IsSessionByte(const std::uint8_t* p) {
  auto inside = [p](const void* area, std::size_t size) {
    auto* begin = static_cast<const std::uint8_t*>(area);
    return p >= begin && p < begin + size;
  };
  return inside(g_PortRecords, sizeof g_PortRecords) ||
         inside(&g_KeypadSession, sizeof g_KeypadSession) ||
         inside(&g_CurrentProgramIndex, sizeof g_CurrentProgramIndex) ||
         inside(&g_FourDigitShift, sizeof g_FourDigitShift) ||
         inside(g_DisplayCopy, sizeof g_DisplayCopy) || inside(&g_DigitSplit, sizeof g_DigitSplit);
}

inline std::vector<std::uint8_t> Snapshot() {
  auto* begin = reinterpret_cast<const std::uint8_t*>(&g_Image);
  return {begin, begin + sizeof g_Image};
}

// Every byte outside the session state that differs from the snapshot, as
// "area+offset=0xNN" (the new value).
inline std::vector<std::string> ChangesSince(const std::vector<std::uint8_t>& before) {
  std::vector<std::string> changes;
  auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  for (std::size_t i = 0; i < sizeof g_Image; ++i) {
    if (image[i] == before[i] || IsSessionByte(image + i)) continue;
    std::string where = "g_Image+" + std::to_string(i);
    for (const NamedArea& area : NamedAreas()) {
      auto* begin = static_cast<const std::uint8_t*>(area.data);
      if (image + i >= begin && image + i < begin + area.size) {
        where = std::string(area.name) + "+" + std::to_string(image + i - begin);
      }
    }
    char value[8];
    std::snprintf(value, sizeof value, "=0x%02X", image[i]);
    changes.push_back(where + value);
  }
  return changes;
}

}  // namespace engine_test
