#pragma once
// A port record with a given display line, for tests of the field codecs.

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/port_record.h"

namespace engine_test {

// The text on the line, blanks behind it, the length at the text's end.
inline PortRecord RecordWithLine(const std::string& text) {
  PortRecord record{};
  std::fill(std::begin(record.line), std::end(record.line), ' ');
  for (char c : text) AppendLineChar(record, c);
  return record;
}

// The typed part of the line (up to its length).
inline std::string LineText(const PortRecord& record) {
  return std::string(record.line, record.length);
}

}  // namespace engine_test
