#pragma once
// Case runners of the handler-family tests: commands typed into port 1 on a
// fresh image, the line they leave and the image bytes they change, named
// after further areas than engine_test_support.h knows.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"
#include "engine_test_support.h"

namespace engine_test {

// Changed bytes as "area+offset=0xNN", in no particular order.
using Changes = std::set<std::string>;

// ChangesSince, each byte of one of the given areas shown as "area+offset".
inline Changes ChangesIn(const std::vector<std::uint8_t>& before,
                         std::initializer_list<NamedArea> areas) {
  Changes named;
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

// A family's ChangesIn with its areas.
using ChangesFunction = Changes (*)(const std::vector<std::uint8_t>& before);

// Every test starts and ends with a zeroed image.
class FreshImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryImage(); }
  void TearDown() override { ResetMemoryImage(); }
};

struct KeysCase {
  const char* keys;
  const char* line;
  Changes changes;
};

// Each case on a fresh image: the line its keys leave and the bytes they change.
inline void ExpectCases(std::span<const KeysCase> cases, ChangesFunction changes) {
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(changes(zero), c.changes);
  }
}

// Each on a fresh image: "--P" and nothing changed.
inline void ExpectRefused(std::span<const char* const> keys, ChangesFunction changes) {
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    ResetMemoryImage();
    const auto zero = Snapshot();
    Type(k);
    EXPECT_EQ(Line(), "--P");
    EXPECT_EQ(changes(zero), Changes{});
  }
}

// Keys and the line they leave, typed in order on the image as it is.
using ShownLine = std::pair<const char*, const char*>;

inline void ExpectLines(std::span<const ShownLine> shown) {
  for (const auto& [keys, line] : shown) {
    SCOPED_TRACE(keys);
    Type(keys);
    EXPECT_EQ(Line(), line);
  }
}

}  // namespace engine_test
