#pragma once
// Helpers of the handler-family tests: ChangesSince with the row tables of a
// family named (a changed byte inside one of them shows as
// "area[row]+byte=0xNN", any other as ChangesSince names it), and table
// runners for writes with their reads and for refused entries.

#include <gtest/gtest.h>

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
    const std::size_t offset = std::stoul(change.substr(at + 1));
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
        change = RowChange(area.name, inside / area.rowSize, inside % area.rowSize, *byte);
        break;
      }
    }
    changes.push_back(change);
  }
  return changes;
}

// A write, the line after it, the bytes it changes, and a read with its line.
struct WriteReadCase {
  const char* write;
  const char* written;
  std::vector<std::string> changes;
  const char* read;
  const char* shown;
};

// Runs each case on the image that start() sets up; changesSince names the
// changed bytes (RowChangesSince with the family's areas).
template <typename Start, typename ChangesOf>
void ExpectWritesAndReads(std::initializer_list<WriteReadCase> cases, Start start,
                          ChangesOf changesSince) {
  for (const WriteReadCase& c : cases) {
    start();
    const auto before = Snapshot();
    Type(c.write);
    EXPECT_EQ(Line(), c.written) << c.write;
    EXPECT_EQ(changesSince(before), c.changes) << c.write;
    Type(c.read);
    EXPECT_EQ(Line(), c.shown) << c.read;
  }
}

// Types each command on the image that start() sets up: the entry must end
// in "--P" and leave the image as it was.
template <typename Start>
void ExpectRefusedUnchanged(std::initializer_list<const char*> commands, Start start) {
  for (const char* command : commands) {
    start();
    const auto before = Snapshot();
    Type(command);
    EXPECT_EQ(Line(), "--P") << command;
    EXPECT_EQ(ChangesSince(before), std::vector<std::string>{}) << command;
  }
}

}  // namespace engine_test
