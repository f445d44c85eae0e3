#include "engine/handlers/key_spans.h"

#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

bool EndsKeys(char c, SpanEnd end) { return c == '-' || (end == SpanEnd::DashOrComma && c == ','); }

}  // namespace

bool ParseKeySpan(const PortRecord& record, std::uint8_t maximum, KeySpan& span, SpanEnd end) {
  const unsigned p = At(4);
  span.single = EndsKeys(LineCharAt(record, p + 3), end);
  span.first = ParseByteField(record, p, 2, 1, maximum);
  span.last = span.single ? span.first : ParseByteField(record, p + 3, 2, span.first, maximum);
  span.data = span.single ? p + 4 : p + 6;
  if (span.first == kRefused || span.last == kRefused) return false;
  return span.single || EndsKeys(LineCharAt(record, p + 5), end);
}

std::uint8_t ParseSingleKey(const PortRecord& record, std::uint8_t maximum, SpanEnd end) {
  KeySpan span;
  return ParseKeySpan(record, maximum, span, end) && span.single ? span.first : 0;
}
