// Extended settings: slot 138 and its nine four-digit numbers, one
// sub-handler pair per kind.
//
// Line layouts (three-digit positions; every number here is one higher):
//   9524        single: port 4-6 "," 7 "-" 8  value 9 "," 10 flag 11 "," 12 flag 13
//               range:  first 4-6 "," 7  last 8-10 "-" 11  value 12, flags 14, 16
//   9529        as 9524 with one flag at 9 (range: 12)
//   9525        row 4-5 "-" 6  v 7-8 "," 9  w 10
//   9526        row 4-5 "," 6  member 7-8 "-" 9  value 10-11
//   9527        item 4-5 "-" 6  number 7-9
//   9528        single: row 4-5 "," 6 "-" 7  value 8-9
//               range:  first 4-5 "," 6  last 7-8 "-" 9  value 10-11
//   9538, 9539  flag 4
//   9534        item 4 "-" 5  port 6-8
//
// g_ExtendedSettings (96 bytes):
//    2-25 item n (1..12) of 9527 at 2n, 16 bits low byte first
//   26-89 second-set port code c (65..128) at c - 39: bits 2-0 a value 0..5,
//         bit 4 and bit 5 two flags (9524)
//      91 bit 0 the flag of 9538, bit 1 that of 9539
//   92-95 item n (1..4) of 9534 at 91 + n: a port code, 0 = none
// g_ExtendedRows: row r (1..7) at r.
//   0-11 members 1..12, each 0..12, unique within the row (9526)
//   12 v 0..31 and 13 low nibble w 0..7, the pair unique over all 16 rows (9525)
//   14 a value 1..11 (9528)
// g_SecondPortRows: port code c at row c - 65; byte 13 bit 0 the flag of 9529.

#include "engine/handlers/extended_settings.h"

#include <algorithm>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/second_set_ports.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kExtendedSlot = 138;

// The kind is the sub-handler (kByKind below).
constexpr ProgramNumberRecord Extended(std::uint8_t kind, FieldShapes keys, FieldShapes data) {
  return PlainRecord(kExtendedSlot, keys, data, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    {"9524", Extended(2, kPortKeys, {Digits(1), Digits(1), Digits(1)})},  // ports / value, flags
    {"9525", Extended(3, {Digits(2)}, {Digits(2), Digits(1)})},           // row / v, w
    {"9526", Extended(4, {Digits(2), Digits(2)}, {Digits(2)})},           // row, member / value
    {"9527", Extended(5, {Digits(2)}, {Digits(3)})},                      // item / number
    {"9528", Extended(6, kSpanKeys, {Digits(2)})},                        // rows / value
    {"9538", Extended(7, {}, {Digits(1)})},                               // flag
    {"9539", Extended(8, {}, {Digits(1)})},                               // flag
    {"9529", Extended(9, kPortKeys, {Digits(1)})},                        // ports / flag
    {"9534", Extended(10, {Digits(1)}, {Digits(3)})},                     // item / port
};

constexpr SlotBinding kSlots[] = {
    /* 138 */ {kExtendedSlot, WriteExtendedSetting, ReadExtendedSetting},  // by kind 2..10
};

constexpr std::uint8_t kRows = 7;
constexpr std::uint8_t kFlagByte = 91;

// The numbers 9527 accepts.
constexpr std::uint16_t g_AllowedCodeList[] = {0,   700, 861, 862, 863, 864, 865, 866, 867,
                                               868, 877, 878, 879, 880, 965, 969, 972, 980,
                                               984, 990, 992, 994, 996, 998};

std::uint8_t* ExtendedRow(unsigned r) { return g_ExtendedRows[r]; }
std::uint8_t* ItemWord(unsigned n) { return &g_ExtendedSettings[2 * n]; }
std::uint8_t& ItemPort(unsigned n) { return g_ExtendedSettings[kFlagByte + n]; }

// ---- second-set ports (9524, 9529): engine/handlers/second_set_ports.h -----------

// 9524: the fields of second-set port code c at byte 26 + (c - 65).
constexpr unsigned kPortFieldsByte = 26;
constexpr std::uint8_t kPortFlag1 = 0x10;
constexpr std::uint8_t kPortFlag2 = 0x20;

std::uint8_t& PortFields(std::uint8_t code) {
  return g_ExtendedSettings[kPortFieldsByte + code - kFirstSecondSetCode];
}

// ---- 9524 -------------------------------------------------------------------------

std::uint8_t WriteExtPortFields(PortRecord& record) {
  const SecondSetPorts ports = ParseSecondSetPorts(record, false);
  if (!ports.valid) return 1;
  const std::uint8_t value = ParseByteField(record, ports.data, 1, 0, 5);
  const std::uint8_t flag1 = ParseByteField(record, ports.data + 2, 1, 0, 1);
  const std::uint8_t flag2 = ParseByteField(record, ports.data + 4, 1, 0, 1);
  if (value == kRefused || flag1 == kRefused || flag2 == kRefused) return 1;
  const auto fields = static_cast<std::uint8_t>(value | (flag1 == 1 ? kPortFlag1 : 0) |
                                                (flag2 == 1 ? kPortFlag2 : 0));
  ForEachSecondSetCode(ports, [fields](std::uint8_t code) {
    PortFields(code) = fields;
    return true;
  });
  return 0;
}

std::uint8_t ReadExtPortFields(PortRecord& record) {
  if (LineCharAt(record, At(9)) != ' ') return 1;  // data typed
  const std::uint8_t code = SecondSetReadCode(record);
  if (code == 0) return 1;
  const std::uint8_t fields = PortFields(code);
  AppendDigit(record, GetBits210(&fields));
  AppendLineChar(record, ',');
  AppendDigit(record, (fields & kPortFlag1) != 0);
  AppendLineChar(record, ',');
  AppendDigit(record, (fields & kPortFlag2) != 0);
  return 0;
}

// ---- 9525 -------------------------------------------------------------------------

constexpr std::uint8_t kVacatedV = 31;
constexpr std::uint8_t kVacatedW = 7;

std::uint8_t WriteExtRowCode(PortRecord& record) {
  const std::uint8_t r = ParseByteField(record, At(4), 2, 1, kRows);
  const std::uint8_t v = ParseByteField(record, At(7), 2, 0, 31);
  const std::uint8_t w = ParseByteField(record, At(10), 1, 0, 7);
  if (r == kRefused || v == kRefused || w == kRefused) return 1;
  // The pair moves: every row that holds it takes the highest values.
  for (auto& row : g_ExtendedRows) {
    if (row[12] != v || GetLowNibble(&row[13]) != w) continue;
    row[12] = kVacatedV;
    SetLowNibble(kVacatedW, &row[13]);
  }
  std::uint8_t* row = ExtendedRow(r);
  row[12] = v;
  SetLowNibble(w, &row[13]);
  return 0;
}

std::uint8_t ReadExtRowCode(PortRecord& record) {
  const std::uint8_t r = ParseByteField(record, At(4), 2, 1, kRows);
  if (r == kRefused) return 1;
  const std::uint8_t* row = ExtendedRow(r);
  AppendNumber(record, row[12], 2, 10);
  AppendLineChar(record, ',');
  AppendDigit(record, GetLowNibble(&row[13]));
  return 0;
}

// ---- 9526 -------------------------------------------------------------------------

std::uint8_t WriteExtRowMembers(PortRecord& record) {
  const std::uint8_t r = ParseByteField(record, At(4), 2, 1, kRows);
  const std::uint8_t m = ParseByteField(record, At(7), 2, 0, 12);
  const std::uint8_t v = ParseByteField(record, At(10), 2, 0, 12);
  if (r == kRefused || m == kRefused || v == kRefused) return 1;
  std::uint8_t* members = ExtendedRow(r);
  if (m == 0) {
    if (v != 0) return 1;
    std::fill(members, members + 12, std::uint8_t{0});
    return 0;
  }
  // The value moves within the row.
  if (v != 0) std::replace(members, members + 12, v, std::uint8_t{0});
  members[m - 1] = v;
  return 0;
}

std::uint8_t ReadExtRowMembers(PortRecord& record) {
  const std::uint8_t r = ParseByteField(record, At(4), 2, 1, kRows);
  const std::uint8_t m = ParseByteField(record, At(7), 2, 1, 12);
  if (r == kRefused || m == kRefused) return 1;
  AppendNumber(record, ExtendedRow(r)[m - 1], 2, 10);
  return 0;
}

// ---- 9527 -------------------------------------------------------------------------

// chosen: an item holds a number when the low twelve bits of its word (what
// its read shows) equal it.
std::uint16_t ItemNumber(unsigned n) { return GetWordValue(ItemWord(n)) & 0x0FFF; }

std::uint8_t WriteExtItemNumber(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 2, 1, 12);
  const std::uint16_t number = ParseWordField(record, At(7), 3, 0, 999);
  // The list holds no refusal value (0xFFFF).
  const bool allowed = std::find(std::begin(g_AllowedCodeList), std::end(g_AllowedCodeList),
                                 number) != std::end(g_AllowedCodeList);
  if (n == kRefused || !allowed) return 1;
  // The number moves: every item that holds it loses it.
  if (number != 0) {
    for (unsigned other = 1; other <= 12; ++other) {
      if (ItemNumber(other) == number) SetWordValue(0, ItemWord(other));
    }
  }
  SetWordValue(number, ItemWord(n));
  return 0;
}

std::uint8_t ReadExtItemNumber(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 2, 1, 12);
  if (n == kRefused) return 1;
  AppendNumber(record, ItemNumber(n), 3, 10);
  return 0;
}

// ---- 9528 -------------------------------------------------------------------------

std::uint8_t WriteExtRowValue(PortRecord& record) {
  KeySpan span;
  if (!ParseKeySpan(record, kRows, span)) return 1;
  const std::uint8_t value = ParseByteField(record, span.data, 2, 1, 11);
  if (value == kRefused) return 1;
  for (unsigned r = span.first; r <= span.last; ++r) ExtendedRow(r)[14] = value;
  return 0;
}

std::uint8_t ReadExtRowValue(PortRecord& record) {
  const std::uint8_t r = ParseSingleKey(record, kRows);
  if (r == 0) return 1;
  AppendNumber(record, ExtendedRow(r)[14], 2, 10);
  return 0;
}

// ---- 9538, 9539 -------------------------------------------------------------------

std::uint8_t WriteFlagBit(const PortRecord& record, std::uint8_t bit) {
  const std::uint8_t flag = ParseByteField(record, At(4), 1, 0, 1);
  if (flag == kRefused) return 1;
  SetArrayBit(bit, flag, &g_ExtendedSettings[kFlagByte]);
  return 0;
}

std::uint8_t ReadFlagBit(PortRecord& record, std::uint8_t bit) {
  AppendArrayBit(record, bit, &g_ExtendedSettings[kFlagByte]);
  return 0;
}

std::uint8_t WriteExtFlagBit0(PortRecord& record) { return WriteFlagBit(record, 0); }
std::uint8_t ReadExtFlagBit0(PortRecord& record) { return ReadFlagBit(record, 0); }
std::uint8_t WriteExtFlagBit1(PortRecord& record) { return WriteFlagBit(record, 1); }
std::uint8_t ReadExtFlagBit1(PortRecord& record) { return ReadFlagBit(record, 1); }

// ---- 9529 -------------------------------------------------------------------------

std::uint8_t WriteExtPortFlag(PortRecord& record) {
  const SecondSetPorts ports = ParseSecondSetPorts(record, true);
  if (!ports.valid) return 1;
  const std::uint8_t flag = ParseByteField(record, ports.data, 1, 0, 1);
  if (flag == kRefused) return 1;
  // The whole range is written; a port that does not read back makes the
  // answer 2.
  std::uint8_t result = 0;
  ForEachSecondSetCode(ports, [flag, &result](std::uint8_t code) {
    if (StoreFieldBits(FieldBits::Bit0, flag, &SecondPortRow(code)[13]) != 0) result = 2;
    return true;
  });
  return result;
}

std::uint8_t ReadExtPortFlag(PortRecord& record) {
  const std::uint8_t code = SecondSetReadCode(record);
  if (code == 0) return 1;
  AppendArrayBit(record, 0, &SecondPortRow(code)[13]);
  return 0;
}

// ---- 9534 -------------------------------------------------------------------------

std::uint8_t WriteExtItemPort(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, 4);
  const std::uint8_t position = ParsePortNumberWide(record, At(6));
  if (n == kRefused || position == kRefused) return 1;
  if (position == 0) {
    ItemPort(n) = 0;
    return 0;
  }
  // "137"-"164": the second set without its last four ports.
  const std::uint8_t code = PortCodeFromPositionWide(position);
  if (position < kFirstSecondSetPosition || IsLastFourPortCode(code)) return 1;
  ItemPort(n) = code;
  return 0;
}

std::uint8_t ReadExtItemPort(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, 4);
  if (n == kRefused) return 1;
  AppendPortNumber(record, ItemPort(n));
  return 0;
}

// ---- the sub-handlers by kind -----------------------------------------------------

struct SubHandlers {
  Handler write;
  Handler read;
};

constexpr std::uint8_t kFirstKind = 2;
constexpr SubHandlers kByKind[] = {
    /* 2 9524 */ {WriteExtPortFields, ReadExtPortFields},
    /* 3 9525 */ {WriteExtRowCode, ReadExtRowCode},
    /* 4 9526 */ {WriteExtRowMembers, ReadExtRowMembers},
    /* 5 9527 */ {WriteExtItemNumber, ReadExtItemNumber},
    /* 6 9528 */ {WriteExtRowValue, ReadExtRowValue},
    /* 7 9538 */ {WriteExtFlagBit0, ReadExtFlagBit0},
    /* 8 9539 */ {WriteExtFlagBit1, ReadExtFlagBit1},
    /* 9 9529 */ {WriteExtPortFlag, ReadExtPortFlag},
    /* 10 9534 */ {WriteExtItemPort, ReadExtItemPort},
};

const SubHandlers* SubHandlersOfKind() {
  const unsigned kind = CurrentKind();
  if (kind < kFirstKind || kind - kFirstKind >= std::size(kByKind)) return nullptr;
  return &kByKind[kind - kFirstKind];
}

}  // namespace

extern const HandlerFamily g_ExtendedSettingFamily = {"extended settings", kRecords, kSlots};

std::uint8_t WriteExtendedSetting(PortRecord& record) {
  const SubHandlers* sub = SubHandlersOfKind();
  return sub == nullptr ? 1 : sub->write(record);
}

std::uint8_t ReadExtendedSetting(PortRecord& record) {
  const SubHandlers* sub = SubHandlersOfKind();
  return sub == nullptr ? 1 : sub->read(record);
}
