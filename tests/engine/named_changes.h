#pragma once
// ChangesSince with the areas of a handler family named as well (the areas
// that engine_test::NamedAreas leaves out show as g_Image+n there).

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace engine_test {

inline std::vector<std::string> ChangesNaming(const std::vector<std::uint8_t>& before,
                                              std::initializer_list<NamedArea> areas) {
  std::vector<std::string> changes = ChangesSince(before);
  for (std::string& change : changes) {
    if (change.rfind("g_Image+", 0) != 0) continue;
    const auto* byte = reinterpret_cast<const std::uint8_t*>(&g_Image) + std::stoul(change.substr(8));
    for (const NamedArea& area : areas) {
      const auto* begin = static_cast<const std::uint8_t*>(area.data);
      if (byte >= begin && byte < begin + area.size) {
        change = std::string(area.name) + "+" + std::to_string(byte - begin) +
                 change.substr(change.find('='));
      }
    }
  }
  return changes;
}

// One change as ChangesSince and ChangesNaming write it.
inline std::string Change(const char* area, unsigned offset, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, "%s+%u=0x%02X", area, offset, value);
  return text;
}

}  // namespace engine_test
