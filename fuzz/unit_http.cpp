// The head of an HTTP message from the main unit: a status line (the unit's
// answer to the PC's request) or a request line (the unit's request on its
// own connection), then the header lines, read from a stream in memory; then
// the credentials check and the PC's own heads, which carry what was read.
//
// Input: byte 0 bits 0-1 pick the transfer state, bit 2 a request line, bit 3
// a wait for every line (as on the outgoing connection); the rest arrives.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tests/transfer/memory_stream.h"
#include "transfer/unit_http.h"

namespace {

class UnitExchange : public CUnitHttp {
 public:
  explicit UnitExchange(int state) { state_ = state; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  UnitExchange exchange(data[0] & 3);
  const bool request = (data[0] & 4) != 0;
  const std::chrono::milliseconds lineTimeout((data[0] & 8) != 0 ? 10000 : 0);
  MemoryStream stream;
  stream.Arrive(std::string(fuzz::Bytes(data + 1, size - 1)));

  char line[kLineBufferSize];
  bool timedOut = false;
  const int length = stream.ReadLineWithTimeout(line, sizeof line, lineTimeout, timedOut);
  if (length < 0) return 0;
  const std::string_view text(line, static_cast<std::size_t>(length));
  if ((request ? exchange.ParseRequestLine(text) : exchange.ParseStatusLine(text)) == 0) return 0;
  exchange.StatusClass();
  exchange.NewMessage();
  if (exchange.ReadHeaderLines(stream, lineTimeout) == HeadEnd::Refused) return 0;
  exchange.CheckAuthorization(exchange.Message()->authorization);
  std::string head;
  exchange.AppendHeaderLines(200, 0, head);
  exchange.SendStatus(exchange.StatusCode(), stream);
  return 0;
}
