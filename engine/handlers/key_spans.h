#pragma once
// Key fields of one key or a range of keys of a table numbered 1..n (the
// lines 1-12, the items 1-48, the rows of a table): a first key of two digits
// and a last key of none or two.
//
// Line layouts (three-digit positions; a four-digit number is one higher):
//   single  key 4-5 "," 6  end 7  data 8
//   range   first 4-5 "," 6  last 7-8  end 9  data 10
// The end is "-" after the last key field and "," where a further key field
// follows.

#include <cstdint>

#include "engine/port_record.h"

// The lines 01-12, the keys of most spans.
inline constexpr std::uint8_t kLines = 12;

// The characters a setting takes as the end of its keys.
enum class SpanEnd : std::uint8_t {
  Dash,         // "-" only
  DashOrComma,  // "-" or ","
};

struct KeySpan {
  bool single;  // the single form: first == last
  std::uint8_t first;
  std::uint8_t last;
  unsigned data;  // the position after the end (g_FourDigitShift included)
};

// False for a key outside 1..maximum, a one-digit last key, a last key below
// the first, or keys without an end that `end` takes. Every member of span is
// set either way.
bool ParseKeySpan(const PortRecord& record, std::uint8_t maximum, KeySpan& span,
                  SpanEnd end = SpanEnd::Dash);

// The key of a read, which takes only the single form; 0 for any other form
// or a key outside 1..maximum.
std::uint8_t ParseSingleKey(const PortRecord& record, std::uint8_t maximum,
                            SpanEnd end = SpanEnd::Dash);

// One flag per key in a bit array, key k at bit k - 1 (bit (k - 1) mod 8 of
// byte (k - 1) div 8). The write stores the flag typed after the keys into
// every key of the span and stops at the first that does not read back; the
// read takes the single form.
std::uint8_t WriteSpanFlags(PortRecord& record, std::uint8_t maximum, std::uint8_t* bits);
std::uint8_t ReadSpanFlag(PortRecord& record, std::uint8_t maximum, const std::uint8_t* bits);
