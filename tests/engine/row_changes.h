/*
 * Turns the flat "area+offset" texts of ChangesSince back into byte addresses and renames those
 * that fall inside a given table by row and byte. The tables are described by RowArea, usually
 * built with Rows. Changes outside them pass through as they are, and order and number of entries
 * stay the same.
 */
#pragma once
// ChangesSince with the row tables of a handler family named: a changed byte
// inside one of them shows as "area[row]+byte=0xNN", any other as
// ChangesSince names it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace engine_test {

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

inline std::string RowChange(const char* area, std::size_t row, std::size_t byte, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, "%s[%zu]+%zu=0x%02X", area, row, byte, value);
  return text;
}

inline std::vector<std::string> RowChangesSince(const std::vector<std::uint8_t>& before,
                                                std::initializer_list<RowArea> areas) {
  const auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  std::vector<std::string> changes;
  for (std::string& change : ChangesSince(before)) {
    const std::size_t at = change.find('+');
    // stoul stops at the '=' after the offset, so the value part of the text does no harm.
    const std::size_t offset = std::stoul(change.substr(at + 1));
    // Stays null when the name matches no known area; the text is then kept unchanged.
    const std::uint8_t* byte = nullptr;
    if (change.compare(0, at, "g_Image") == 0) {
      byte = image + offset;
    } else {
      for (const NamedArea& area : NamedAreas()) {
        if (change.compare(0, at, area.name) == 0) {
          byte = static_cast<const std::uint8_t*>(area.data) + offset;
        }
      }
    }
    for (const RowArea& area : areas) {
      if (byte == nullptr) break;
      const auto* begin = static_cast<const std::uint8_t*>(area.data);
      if (byte >= begin && byte < begin + area.size) {
        const std::size_t inside = static_cast<std::size_t>(byte - begin);
        // The value is read from memory now, so call this before anything else alters the tables.
        // Offset 35 with rows of 16 bytes becomes row 2, byte 3.
        change = RowChange(area.name, inside / area.rowSize, inside % area.rowSize, *byte);
        break;
      }
    }
    changes.push_back(change);
  }
  return changes;
}

}  // namespace engine_test
