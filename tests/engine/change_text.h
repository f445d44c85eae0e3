#pragma once
// One changed byte written as ChangesSince and ChangesNamed list it.

#include <cstdio>
#include <string>

namespace engine_test {

inline std::string Change(const char* area, unsigned offset, unsigned value) {
  char text[80];
  std::snprintf(text, sizeof text, "%s+%u=0x%02X", area, offset, value);
  return text;
}

}  // namespace engine_test
