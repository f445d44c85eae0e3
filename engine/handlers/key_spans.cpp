/*
 * Parses the key fields at the start of a typed line and keeps one flag per key in a caller's bit
 * array. ParseKeySpan settles the form and where the data starts; the flag write uses it directly,
 * the flag read through ParseSingleKey. Both answer 1 for a refused entry.
 */
#include "engine/handlers/key_spans.h"

#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

bool EndsKeys(char c, SpanEnd end) { return c == '-' || (end == SpanEnd::DashOrComma && c == ','); }

}  // namespace

bool ParseKeySpan(const PortRecord& record, std::uint8_t maximum, KeySpan& span, SpanEnd end) {
  const unsigned p = At(4);
  // An end character here means one key; otherwise a last key starts here: "03,-1" has its data at
  // p + 4, "03,07-1" at p + 6.
  span.single = EndsKeys(LineCharAt(record, p + 3), end);
  span.first = ParseByteField(record, p, 2, 1, maximum);
  // The first key is the minimum, so "07,03-" is refused.
  span.last = span.single ? span.first : ParseByteField(record, p + 3, 2, span.first, maximum);
  span.data = span.single ? p + 4 : p + 6;
  if (span.first == kRefused || span.last == kRefused) return false;
  return span.single || EndsKeys(LineCharAt(record, p + 5), end);
}

std::uint8_t ParseSingleKey(const PortRecord& record, std::uint8_t maximum, SpanEnd end) {
  KeySpan span;
  return ParseKeySpan(record, maximum, span, end) && span.single ? span.first : 0;
}

std::uint8_t WriteSpanFlags(PortRecord& record, std::uint8_t maximum, std::uint8_t* bits) {
  KeySpan span;
  if (!ParseKeySpan(record, maximum, span)) return 1;
  const std::uint8_t flag = ParseByteField(record, span.data, 1, 0, 1);
  if (flag == kRefused) return 1;
  for (unsigned k = span.first; k <= span.last; ++k) {
    SetArrayBit(k - 1, flag, bits);
    // Keys already stored keep the new flag.
    if (CheckArrayBit(k - 1, flag, bits) != 0) return 2;
  }
  return 0;
}

std::uint8_t ReadSpanFlag(PortRecord& record, std::uint8_t maximum, const std::uint8_t* bits) {
  const std::uint8_t key = ParseSingleKey(record, maximum);
  if (key == 0) return 1;
  AppendArrayBit(record, key - 1u, bits);
  return 0;
}
