// Keypad command strings typed into a port's programming session.
//
// Input: byte 0 picks the port (1-132), byte 1 bit 0 passes each command
// through NormalizeCommand first, as form-built commands are; the rest is
// commands separated by LF, typed one after the other into the same session.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "directory/command.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::FreshImage();
  const unsigned port = 1 + data[0] % 132;
  const bool normalize = (data[1] & 1) != 0;
  std::string_view rest = fuzz::Bytes(data + 2, size - 2);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view command = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    char buffer[kCommandBufferSize] = {};
    if (normalize && command.size() < kCommandBufferSize && command.find('\0') == std::string_view::npos) {
      std::memcpy(buffer, command.data(), command.size());
      NormalizeCommand(buffer);
      command = buffer;
    }
    ExecuteCommand(port, command);
  }
  return 0;
}
