#pragma once
// Keypad cases of the handler tests: the keys typed into port 1, the display
// line after them and the bytes of the image that changed, with the areas a
// family uses named in the listing.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine_test_support.h"

namespace engine_test {

// ChangesSince, with the given areas named before the shared ones (so that
// an area lying inside a shared one shows under its own name).
inline std::vector<std::string> ChangesNamed(const std::vector<std::uint8_t>& before,
                                             const std::vector<NamedArea>& areas) {
  std::vector<std::string> changes = ChangesSince(before);
  auto* image = reinterpret_cast<const std::uint8_t*>(&g_Image);
  std::size_t next = 0;
  for (std::size_t i = 0; i < sizeof g_Image; ++i) {
    if (image[i] == before[i] || IsSessionByte(image + i)) continue;
    for (const NamedArea& area : areas) {
      auto* begin = static_cast<const std::uint8_t*>(area.data);
      if (image + i < begin || image + i >= begin + area.size) continue;
      char value[8];
      std::snprintf(value, sizeof value, "=0x%02X", image[i]);
      changes[next] = std::string(area.name) + "+" + std::to_string(image + i - begin) + value;
      break;
    }
    ++next;
  }
  return changes;
}

// One keypad case: the image is reset (and set up) before the keys.
struct KeyCase {
  const char* keys;
  const char* line;
  std::vector<std::string> changes;
};

inline void RunKeyCases(const std::vector<KeyCase>& cases, const std::vector<NamedArea>& areas,
                        const std::function<void()>& setUp = [] {}) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetMemoryImage();
    setUp();
    const std::vector<std::uint8_t> before = Snapshot();
    Type(c.keys);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(ChangesNamed(before, areas), c.changes);
  }
}

}  // namespace engine_test
