// Keys typed into the programming sessions of the ports, on the memory image
// fresh from start-up; after every key the port's display line must keep
// within its cells, and after the last key the image's order indexes must be
// consistent with the entries they order.
//
// Input: pairs of bytes (port, key). Port 0 feeds the key through FeedKey
// (port 1, as the list builders do); any other byte is the port code that
// takes the key and that it comes from (codes past 132 are refused).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/image.h"
#include "engine/image_check.h"
#include "engine/keypad.h"
#include "fuzz/fuzz_support.h"

namespace {

void ExpectNoFault(const std::string& fault) {
  if (fault.empty()) return;
  std::fprintf(stderr, "%s\n", fault.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FreshImage();
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const std::uint8_t port = data[i];
    const std::uint8_t key = data[i + 1];
    if (port == 0) {
      FeedKey(key);
    } else {
      g_CurrentPort = port;
      g_KeySourcePort = port;
      g_KeyCode = key;
      ProcessProgrammingKey();
    }
    const unsigned code = port == 0 ? 1 : port;
    if (code <= std::size(g_PortRecords)) ExpectNoFault(DisplayLineFault(g_PortRecords[code - 1], code));
  }
  ExpectNoFault(ImageFault());
  return 0;
}
