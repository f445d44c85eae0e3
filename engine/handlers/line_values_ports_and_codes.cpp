// Line values, ports and codes: slots 90, 91, 92, 95, 141 and 142 and their
// nine numbers. A range of lines is walked from the first to the last; 110,
// 117, 112, 323 and 333 stop at the first read-back difference, 641 and 651
// walk the whole range and answer 2 at its end.
//
// Line layouts (three-digit positions):
//   line 4-5 "," 6  "-" or "," 7, next field at 8            (single)
//   first 4-5 "," 6  last 7-8  "-" or "," 9, next at 10      (range)
//   (a key span, engine/handlers/key_spans.h, ended by either)
//   110 117   lines "," item 1 digit "-" flag
//   112       lines "-" choice 1 digit
//   641 651   lines "-" value 2 digits
//   323 333   lines "-" port 3 digits "," port 0-3 digits (empty = the first);
//             not the last four ports of either set
//   355       odd line 4-5 "-" 6  flag 7
//   356       odd line 4-5 "," 6  code 7 "-" 8  four or five digits 9-13
//
// g_LineRecords20, line n at row n - 1, the bytes used here:
//    2 bits 2-0 the choice - 1 (112), bits 7-4 a value 1-11 (641)
//    4 and 12 item bit arrays, item i in bit i + 1 (110 both, 117 byte 12)
//    8, 16 the two ports of 323     9, 17 the two ports of 333
// g_LineRecords16, line n at row n - 1: 13 low nibble (651).
// g_OddLineRows: engine/image.h.

#include "engine/handlers/line_values_ports_and_codes.h"

#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kItemBitsSlot = 90;
constexpr std::uint8_t kChoiceSlot = 91;
constexpr std::uint8_t kValueSlot = 92;
constexpr std::uint8_t kPortsSlot = 95;
constexpr std::uint8_t kOddFlagSlot = 141;
constexpr std::uint8_t kOddCodesSlot = 142;

// chosen: kinds pick the number of a slot that serves several.
constexpr ProgramNumberEntry kRecords[] = {
    // line, optional last line, item / flag
    {"110", PlainRecord(kItemBitsSlot, SpanItemKeys(1), {Digits(1)}, 1)},
    {"117", PlainRecord(kItemBitsSlot, SpanItemKeys(1), {Digits(1)}, 2)},
    // line, optional last line / choice
    {"112", PlainRecord(kChoiceSlot, kSpanKeys, {Digits(1)})},
    // line, optional last line / value
    {"641", PlainRecord(kValueSlot, kSpanKeys, {Digits(2)}, 1)},
    {"651", PlainRecord(kValueSlot, kSpanKeys, {Digits(2)}, 2)},
    // line, optional last line / port, optional second port
    {"333", PlainRecord(kPortsSlot, kSpanKeys, {Digits(3), Digits(0, 3)}, 1)},
    {"323", PlainRecord(kPortsSlot, kSpanKeys, {Digits(3), Digits(0, 3)}, 2)},
    // odd line / flag
    {"355", PlainRecord(kOddFlagSlot, {Digits(2)}, {Digits(1)})},
    // odd line, code / four or five digits
    {"356", PlainRecord(kOddCodesSlot, {Digits(2), Digits(1)}, {Digits(4, 5)})},
};

constexpr SlotBinding kSlots[] = {
    /* 090 */ {kItemBitsSlot, WriteLineItemBits, ReadLineItemBits},  // item bits
    /* 091 */ {kChoiceSlot, WriteLineChoice, ReadLineChoice},        // a choice
    /* 092 */ {kValueSlot, WriteLineValue, ReadLineValue},           // small values
    /* 095 */ {kPortsSlot, WriteLinePorts, ReadLinePorts},           // two ports
    /* 141 */ {kOddFlagSlot, WriteOddLineFlag, ReadOddLineFlag},     // odd-line flag
    /* 142 */ {kOddCodesSlot, WriteOddLineCodes, ReadOddLineCodes},  // odd-line codes
};

std::uint8_t* Record20(unsigned line) { return g_LineRecords20[line - 1]; }

constexpr SpanEnd kEnd = SpanEnd::DashOrComma;

bool ParseLines(const PortRecord& record, KeySpan& lines) {
  return ParseKeySpan(record, kLines, lines, kEnd);
}

// The line of a read: 0 unless the keys give one valid line.
std::uint8_t SingleLine(const PortRecord& record) { return ParseSingleKey(record, kLines, kEnd); }

// ---- 110, 117 ----------------------------------------------------------------------

// The item bit arrays each number writes, in writing order.
struct ItemArrays {
  unsigned count;
  unsigned offsets[2];
};
const ItemArrays kItemArrays[] = {/* 110 */ {2, {4, 12}}, /* 117 */ {1, {12}}};

// ---- 641, 651 ----------------------------------------------------------------------

std::uint8_t* Value641(unsigned line) { return &g_LineRecords20[line - 1][2]; }
std::uint8_t* Value651(unsigned line) { return &g_LineRecords16[line - 1][13]; }

struct LineValueField {
  std::uint8_t minimum;
  std::uint8_t maximum;
  std::uint8_t* (*byte)(unsigned line);
  FieldBits bits;
};
constexpr LineValueField kLineValues[] = {
    /* 641 */ {1, 11, Value641, FieldBits::HighNibble},
    /* 651 */ {0, 7, Value651, FieldBits::LowNibble},
};

// ---- 323, 333 ----------------------------------------------------------------------

// The bytes of the first and second port of each number.
struct PortBytes {
  unsigned first;
  unsigned second;
};
const PortBytes kPortBytes[] = {/* 333 */ {9, 17}, /* 323 */ {8, 16}};
constexpr std::uint8_t kCheckedPorts = 2;  // the kind of 323

// 323: a line whose 641 value v is set takes only ports whose 642 array
// (g_PortSettings byte 5) has bit v set.
bool PortsServeLines(const KeySpan& keys, std::uint8_t first, std::uint8_t second) {
  for (unsigned n = keys.first; n <= keys.last; ++n) {
    const std::uint8_t v = GetFieldBits(kLineValues[0].bits, kLineValues[0].byte(n));
    if (v == 0) continue;
    for (std::uint8_t code : {first, second}) {
      if (code != 0 && CheckArrayBit(v, 1, &g_PortSettings[code - 1][5]) != 0) return false;
    }
  }
  return true;
}

// ---- 355, 356 ----------------------------------------------------------------------

constexpr unsigned kOddLines = 11;
constexpr std::uint8_t kOddLineFlag = 0x80;
constexpr unsigned kCodeBytes = 4;

// The row of an odd line at 4-5; nullptr for an even or invalid line.
std::uint8_t* OddLineRow(const PortRecord& record) {
  const std::uint8_t line = ParseByteField(record, At(4), 2, 1, kOddLines);
  if (line == kRefused || line % 2 == 0) return nullptr;
  return g_OddLineRows[(line + 1) / 2 - 1];
}

// Code 1-3 of 356 (line, code at 7); nullptr when either is invalid.
std::uint8_t* OddLineCode(const PortRecord& record) {
  std::uint8_t* row = OddLineRow(record);
  const std::uint8_t code = ParseByteField(record, At(7), 1, 1, 3);
  if (row == nullptr || code == kRefused) return nullptr;
  return row + 1 + kCodeBytes * (code - 1);
}

// Fills the code with one byte value, each byte read back.
std::uint8_t FillCode(std::uint8_t* code, std::uint8_t value) {
  for (unsigned i = 0; i < kCodeBytes; ++i) {
    code[i] = value;
    if (code[i] != value) return 2;
  }
  return 0;
}

}  // namespace

extern const HandlerFamily g_LineValuesPortsAndCodesFamily = {"line values, ports and codes",
                                                              kRecords, kSlots};

// ---- 110, 117 ----------------------------------------------------------------------

std::uint8_t WriteLineItemBits(PortRecord& record) {
  const ItemArrays* arrays = EntryOfKind(kItemArrays, CurrentKind());
  KeySpan keys;
  if (arrays == nullptr || !ParseLines(record, keys)) return 1;
  const std::uint8_t item = ParseByteField(record, keys.data, 1, 0, 6);
  const std::uint8_t flag = ParseByteField(record, keys.data + 2, 1, 0, 1);
  if (item == kRefused || flag == kRefused) return 1;
  const unsigned firstItem = item == 0 ? 1 : item;
  const unsigned lastItem = item == 0 ? 6 : item;
  for (unsigned n = keys.first; n <= keys.last; ++n) {
    for (unsigned i = firstItem; i <= lastItem; ++i) {
      for (unsigned a = 0; a < arrays->count; ++a) {
        std::uint8_t* array = Record20(n) + arrays->offsets[a];
        SetArrayBit(i + 1, flag, array);
        if (CheckArrayBit(i + 1, flag, array) != 0) return 2;
      }
    }
  }
  return 0;
}

// chosen: 110 reads its array at byte 4 (it writes both alike).
std::uint8_t ReadLineItemBits(PortRecord& record) {
  const ItemArrays* arrays = EntryOfKind(kItemArrays, CurrentKind());
  KeySpan keys;
  if (arrays == nullptr || !ParseLines(record, keys) || !keys.single) return 1;
  const std::uint8_t item = ParseByteField(record, keys.data, 1, 1, 6);
  if (item == kRefused) return 1;
  AppendArrayBit(record, item + 1, Record20(keys.first) + arrays->offsets[0]);
  return 0;
}

// ---- 112 ---------------------------------------------------------------------------

std::uint8_t WriteLineChoice(PortRecord& record) {
  KeySpan keys;
  if (!ParseLines(record, keys)) return 1;
  const std::uint8_t choice = ParseByteField(record, keys.data, 1, 1, 6);
  if (choice == kRefused) return 1;
  const std::uint8_t stored = static_cast<std::uint8_t>(choice - 1);
  for (unsigned n = keys.first; n <= keys.last; ++n) {
    if (StoreFieldBits(FieldBits::Bits210, stored, &Record20(n)[2]) != 0) return 2;
  }
  return 0;
}

std::uint8_t ReadLineChoice(PortRecord& record) {
  const std::uint8_t line = SingleLine(record);
  if (line == 0) return 1;
  AppendDigit(record, GetBits210(&Record20(line)[2]) + 1u);
  return 0;
}

// ---- 641, 651 ----------------------------------------------------------------------

std::uint8_t WriteLineValue(PortRecord& record) {
  const LineValueField* field = EntryOfKind(kLineValues, CurrentKind());
  KeySpan keys;
  if (field == nullptr || !ParseLines(record, keys)) return 1;
  const std::uint8_t value = ParseByteField(record, keys.data, 2, field->minimum, field->maximum);
  if (value == kRefused) return 1;
  std::uint8_t result = 0;
  for (unsigned n = keys.first; n <= keys.last; ++n) {
    if (StoreFieldBits(field->bits, value, field->byte(n)) != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadLineValue(PortRecord& record) {
  const LineValueField* field = EntryOfKind(kLineValues, CurrentKind());
  const std::uint8_t line = SingleLine(record);
  if (field == nullptr || line == 0) return 1;
  AppendNumber(record, GetFieldBits(field->bits, field->byte(line)), 2, 10);
  return 0;
}

// ---- 323, 333 ----------------------------------------------------------------------

std::uint8_t WriteLinePorts(PortRecord& record) {
  const PortBytes* bytes = EntryOfKind(kPortBytes, CurrentKind());
  KeySpan keys;
  if (bytes == nullptr || !ParseLines(record, keys)) return 1;
  const unsigned secondAt = keys.data + 4;
  const std::uint8_t first = ParseWidePortCodeNoLastFour(record, keys.data);
  const std::uint8_t second =
      LineCharAt(record, secondAt) == ' ' ? first : ParseWidePortCodeNoLastFour(record, secondAt);
  if (first == kRefused || second == kRefused) return 1;
  if (CurrentKind() == kCheckedPorts && !PortsServeLines(keys, first, second)) return 1;

  for (unsigned n = keys.first; n <= keys.last; ++n) {
    std::uint8_t* row = Record20(n);
    row[bytes->first] = first;
    row[bytes->second] = second;
    if (row[bytes->first] != first || row[bytes->second] != second) return 2;
  }
  return 0;
}

std::uint8_t ReadLinePorts(PortRecord& record) {
  const PortBytes* bytes = EntryOfKind(kPortBytes, CurrentKind());
  const std::uint8_t line = SingleLine(record);
  if (bytes == nullptr || line == 0) return 1;
  AppendPortNumber(record, Record20(line)[bytes->first]);
  AppendLineChar(record, ',');
  AppendPortNumber(record, Record20(line)[bytes->second]);
  return 0;
}

// ---- 355 ---------------------------------------------------------------------------

std::uint8_t WriteOddLineFlag(PortRecord& record) {
  std::uint8_t* row = OddLineRow(record);
  const std::uint8_t flag = ParseByteField(record, At(7), 1, 0, 1);
  if (row == nullptr || flag == kRefused) return 1;
  row[0] = flag == 1 ? kOddLineFlag : 0;
  return (row[0] & kOddLineFlag) == (flag == 1 ? kOddLineFlag : 0) ? 0 : 2;
}

std::uint8_t ReadOddLineFlag(PortRecord& record) {
  const std::uint8_t* row = OddLineRow(record);
  if (row == nullptr) return 1;
  AppendDigit(record, (row[0] & kOddLineFlag) != 0);
  return 0;
}

// ---- 356 ---------------------------------------------------------------------------

std::uint8_t WriteOddLineCodes(PortRecord& record) {
  std::uint8_t* code = OddLineCode(record);
  if (code == nullptr) return 1;
  const unsigned p = At(9);
  const std::string_view text(record.line + p, PortRecord::kLineCells - p);
  const unsigned digits = CountLeadingDigits(text, kCodeBytes + 1);
  if (digits == kCodeBytes) {
    for (unsigned i = 0; i < kCodeBytes; ++i) {
      code[i] = static_cast<std::uint8_t>(text[i]);
      if (code[i] != static_cast<std::uint8_t>(text[i])) return 2;
    }
    return 0;
  }
  // Five digits: "00000" clears the code, "99999" marks it with 0xFF.
  if (digits == kCodeBytes + 1 && text.substr(0, 5) == "00000") return FillCode(code, 0);
  if (digits == kCodeBytes + 1 && text.substr(0, 5) == "99999") return FillCode(code, 0xFF);
  return 1;
}

std::uint8_t ReadOddLineCodes(PortRecord& record) {
  const std::uint8_t* code = OddLineCode(record);
  if (code == nullptr) return 1;
  if (code[0] == 0 || code[0] == 0xFF) {
    for (unsigned i = 0; i <= kCodeBytes; ++i) AppendLineChar(record, code[0] == 0 ? '0' : '9');
    return 0;
  }
  for (unsigned i = 0; i < kCodeBytes; ++i) AppendLineChar(record, static_cast<char>(code[i]));
  return 0;
}
