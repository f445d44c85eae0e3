#pragma once
// Changed image bytes named after further areas than engine_test_support.h
// knows, as a set so that expectations need no particular order.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine_test_support.h"

namespace engine_test {

// ChangesSince, each byte of one of the given areas shown as "area+offset".
inline std::set<std::string> ChangesIn(const std::vector<std::uint8_t>& before,
                                       std::initializer_list<NamedArea> areas) {
  std::set<std::string> named;
  for (std::string change : ChangesSince(before)) {
    if (change.rfind("g_Image+", 0) == 0) {
      const std::size_t offset = std::stoul(change.substr(8));
      const auto* byte = reinterpret_cast<const std::uint8_t*>(&g_Image) + offset;
      for (const NamedArea& area : areas) {
        const auto* begin = static_cast<const std::uint8_t*>(area.data);
        if (byte >= begin && byte < begin + area.size) {
          change = std::string(area.name) + "+" + std::to_string(byte - begin) +
                   change.substr(change.find('='));
        }
      }
    }
    named.insert(change);
  }
  return named;
}

// "area+offset=0xNN".
inline std::string Change(const char* area, std::size_t offset, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, "%s+%zu=0x%02X", area, offset, value);
  return text;
}

}  // namespace engine_test
