#pragma once
// Changed bytes of the per-port areas, named by port code and byte, as
// ChangesNamed lists them with the areas of PortRowAreas().

#include <string>
#include <vector>

#include "engine/image.h"
#include "change_text.h"
#include "named_changes.h"

namespace engine_test {

// Offsets: port code c's row at (c - 1) x the row size.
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
