// Items and lists: 643 and 365 (slot 143), 654 (144), 334 (145), 160 and
// 167 (185), 029 (193) and 026 (194).
//
// Line layouts (three-digit positions; every handler adds g_FourDigitShift):
//   items, 026   single  key 4-5 "," 6 "-" 7  data 8
//                range   first 4-5 "," 6  last 7-8 "-" 9  data 10
//   334          ports at data and data + 4 ("," between)
//   160, 167     single  entry 4-5 "," 6 "," 7  sub 8 "-" 9  flag 10 "," 11  value 12-13
//                range   first 4-5 "," 6  last 7-8 "," 9  sub 10 "-" 11  flag 12 ...
//   029          list 4-5 "," 6  entry 7-8 "-" 9  data 10
//
// Range writes store into every key of the range and go on after a read-back
// difference (answering 2 at the end), except 026, which stops at the first.
// Reads take the single form.

#include "engine/handlers/items_and_lists.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/setting_field.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

// Kinds of slots 143 and 185.
constexpr std::uint8_t kItemRecordNibble = 1;  // 643
constexpr std::uint8_t kItemRowNibble = 2;     // 365
constexpr std::uint8_t kFlagged160 = 1;
constexpr std::uint8_t kFlagged167 = 2;

constexpr std::uint8_t kItemNibbleSlot = 143;
constexpr std::uint8_t kItemValueSlot = 144;
constexpr std::uint8_t kItemPortsSlot = 145;
constexpr std::uint8_t kFlaggedValueSlot = 185;
constexpr std::uint8_t kHexListSlot = 193;
constexpr std::uint8_t kItemBitSlot = 194;

constexpr ProgramNumberRecord ItemSpan(std::uint8_t slot, std::uint8_t kind, FieldShapes data) {
  return PlainRecord(slot, kSpanKeys, data, kind);
}

// Keys entry, last entry, sub (1 digit); data flag (1 digit), value (2).
constexpr ProgramNumberRecord FlaggedValue(std::uint8_t kind) {
  return PlainRecord(kFlaggedValueSlot, SpanItemKeys(1), {Digits(1), Digits(2)}, kind);
}

// chosen: 643/365 and 160/167 kinds 1 and 2; the keys of 160 and 167 are
// entry, last entry, sub.
constexpr ProgramNumberEntry kRecords[] = {
    {"643", ItemSpan(kItemNibbleSlot, kItemRecordNibble, {Digits(2)})},
    {"365", ItemSpan(kItemNibbleSlot, kItemRowNibble, {Digits(2)})},
    {"654", ItemSpan(kItemValueSlot, 0, {Digits(2)})},
    // first port, second port (0-3 digits)
    {"334", ItemSpan(kItemPortsSlot, 0, {Digits(3), Digits(0, 3)})},
    {"160", FlaggedValue(kFlagged160)},
    {"167", FlaggedValue(kFlagged167)},
    // list, "00" (an entry in reads) / "0"
    {"029", PlainRecord(kHexListSlot, {Digits(2), Digits(2)}, {Digits(1)})},
    {"026", ItemSpan(kItemBitSlot, 0, {Digits(1)})},
};

constexpr SlotBinding kSlots[] = {
    /* 143 */ {kItemNibbleSlot, WriteItemNibble, ReadItemNibble},        // 643, 365
    /* 144 */ {kItemValueSlot, WriteItemValue, ReadItemValue},           // 654
    /* 145 */ {kItemPortsSlot, WriteItemPorts, ReadItemPorts},           // 334
    /* 185 */ {kFlaggedValueSlot, WriteFlaggedValue, ReadFlaggedValue},  // 160, 167
    /* 193 */ {kHexListSlot, WriteHexLists, ReadHexLists},               // 029
    /* 194 */ {kItemBitSlot, WriteItemBit, ReadItemBit},                 // 026
};

constexpr std::uint8_t kItems = 48;
constexpr std::uint8_t kEntries = 12;

// The spans of items and entries may end in "," as well as "-" (026's
// lines end in "-" only).
constexpr SpanEnd kEnd = SpanEnd::DashOrComma;

// The field of item n that a number of slots 143 and 144 sets, and the
// values it takes.
using ItemFieldOf = SettingField (*)(unsigned n);

SettingField ItemRecordNibble(unsigned n) {
  return {&g_ItemRecords[n - 1][0], FieldBits::LowNibble, 1, 11};
}
SettingField ItemRowNibble(unsigned n) {
  return {&g_ItemRows4[n - 1][0], FieldBits::LowNibble, 0, 7};
}
SettingField ItemValueByte(unsigned n) {
  return {&g_ItemRecords[n - 1][6], FieldBits::Byte, 1, 12};
}

// Slot 143 by kind; nullptr for an unknown kind.
ItemFieldOf ItemNibbleOfKind(std::uint8_t kind) {
  switch (kind) {
    case kItemRecordNibble: return ItemRecordNibble;
    case kItemRowNibble: return ItemRowNibble;
    default: return nullptr;
  }
}

// A two-digit value into the field of every item of the range.
std::uint8_t WriteItemField(PortRecord& record, ItemFieldOf fieldOf) {
  KeySpan span;
  if (fieldOf == nullptr || !ParseKeySpan(record, kItems, span, kEnd)) return 1;
  const SettingField first = fieldOf(span.first);
  const std::uint8_t value = ParseByteField(record, span.data, 2, first.minimum, first.maximum);
  if (value == kRefused) return 1;
  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    if (fieldOf(n).Store(value) != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadItemField(PortRecord& record, ItemFieldOf fieldOf) {
  const std::uint8_t item = fieldOf == nullptr ? 0 : ParseSingleKey(record, kItems, kEnd);
  if (item == 0) return 1;
  return ReadTypedField(record, 2, fieldOf(item));
}

}  // namespace

// ---- 643, 365, 654: item values ------------------------------------------------

std::uint8_t WriteItemNibble(PortRecord& record) {
  return WriteItemField(record, ItemNibbleOfKind(CurrentKind()));
}

std::uint8_t ReadItemNibble(PortRecord& record) {
  return ReadItemField(record, ItemNibbleOfKind(CurrentKind()));
}

std::uint8_t WriteItemValue(PortRecord& record) { return WriteItemField(record, ItemValueByte); }
std::uint8_t ReadItemValue(PortRecord& record) { return ReadItemField(record, ItemValueByte); }

// ---- 334: two ports per item -------------------------------------------------------
// g_ItemRecords bytes 8 and 9; "000" is code 0, the last four ports of either
// set are refused.

std::uint8_t WriteItemPorts(PortRecord& record) {
  KeySpan span;
  if (!ParseKeySpan(record, kItems, span, kEnd)) return 1;
  const std::uint8_t first = ParseWidePortCodeNoLastFour(record, span.data);
  const unsigned secondAt = span.data + 4;
  const std::uint8_t second =
      LineCharAt(record, secondAt) == ' ' ? first : ParseWidePortCodeNoLastFour(record, secondAt);
  if (first == kNotAPort || second == kNotAPort) return 1;
  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    std::uint8_t* item = g_ItemRecords[n - 1];
    item[8] = first;
    item[9] = second;
    if (item[8] != first || item[9] != second) result = 2;
  }
  return result;
}

std::uint8_t ReadItemPorts(PortRecord& record) {
  const std::uint8_t item = ParseSingleKey(record, kItems, kEnd);
  if (item == 0) return 1;
  AppendPortNumber(record, g_ItemRecords[item - 1][8]);
  AppendLineChar(record, ',');
  AppendPortNumber(record, g_ItemRecords[item - 1][9]);
  return 0;
}

// ---- 160, 167: flagged values ------------------------------------------------------
// Entry n (1..12) at row n - 1, sub s at byte s - 1: the value, plus 0x80
// when the flag is 1.

namespace {

constexpr std::uint8_t kFlagBit = 0x80;
constexpr std::uint8_t kValueBits = 0x1F;

struct FlaggedTable {
  std::uint8_t* rows;
  std::uint8_t subs;
  std::uint8_t minimum;  // of the value
};

// By kind; no subs for an unknown kind.
FlaggedTable FlaggedTableOf(std::uint8_t kind) {
  switch (kind) {
    case kFlagged160: return {&g_FlaggedValues160[0][0], 8, 0};
    case kFlagged167: return {&g_FlaggedValues167[0][0], 4, 1};
    default: return {nullptr, 0, 0};
  }
}

std::uint8_t& FlaggedByte(const FlaggedTable& table, unsigned entry, unsigned sub) {
  return table.rows[(entry - 1) * table.subs + sub - 1];
}

}  // namespace

std::uint8_t WriteFlaggedValue(PortRecord& record) {
  const FlaggedTable table = FlaggedTableOf(CurrentKind());
  KeySpan span;
  if (table.subs == 0 || !ParseKeySpan(record, kEntries, span, kEnd)) return 1;
  const std::uint8_t sub = ParseByteField(record, span.data, 1, 1, table.subs);
  const std::uint8_t flag = ParseByteField(record, span.data + 2, 1, 0, 1);
  const std::uint8_t value = ParseByteField(record, span.data + 4, 2, table.minimum, 16);
  if (sub == kRefused || flag == kRefused || value == kRefused) return 1;
  const auto stored = static_cast<std::uint8_t>(value | (flag == 1 ? kFlagBit : 0));
  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    if (StoreFieldBits(FieldBits::Byte, stored, &FlaggedByte(table, n, sub)) != 0) result = 2;
  }
  return result;
}

// The flag as one digit, then the value as two (no comma between).
std::uint8_t ReadFlaggedValue(PortRecord& record) {
  const FlaggedTable table = FlaggedTableOf(CurrentKind());
  KeySpan span;
  if (table.subs == 0 || !ParseKeySpan(record, kEntries, span, kEnd) || !span.single) return 1;
  const std::uint8_t entry = span.first;
  const std::uint8_t sub = ParseByteField(record, span.data, 1, 1, table.subs);
  if (sub == kRefused) return 1;
  const std::uint8_t byte = FlaggedByte(table, entry, sub);
  AppendDigit(record, (byte & kFlagBit) != 0);
  AppendNumber(record, byte & kValueBits, 2, 10);
  return 0;
}

// ---- 029: hex lists ------------------------------------------------------------------
// List l (1..12) at row l - 1 of g_HexLists: entries n (1..50) of 4 bytes at
// 4(n - 1), 0xFF bytes when empty; the count at byte 200.

namespace {

constexpr std::uint8_t kHexLists = 12;
constexpr unsigned kHexListEntries = 50;
constexpr unsigned kHexListCount = 200;

}  // namespace

std::uint8_t WriteHexLists(PortRecord& record) {
  const std::uint8_t list = ParseByteField(record, At(4), 2, 0, kHexLists);
  const std::uint8_t entry = ParseByteField(record, At(7), 2, 0, 0);
  const std::uint8_t data = ParseByteField(record, At(10), 1, 0, 0);
  if (list == kRefused || entry == kRefused || data == kRefused) return 1;
  for (unsigned l = 1; l <= kHexLists; ++l) {
    if (list != 0 && l != list) continue;
    std::memset(g_HexLists[l - 1], 0xFF, 4 * kHexListEntries);
    g_HexLists[l - 1][kHexListCount] = 0;
  }
  return 0;
}

std::uint8_t ReadHexLists(PortRecord& record) {
  const std::uint8_t list = ParseByteField(record, At(4), 2, 1, kHexLists);
  const std::uint8_t entry = ParseByteField(record, At(7), 2, 0, kHexListEntries);
  if (list == kRefused || entry == kRefused) return 1;
  const std::uint8_t* row = g_HexLists[list - 1];
  if (entry == 0) {
    AppendNumber(record, row[kHexListCount], 2, 10);
    return 0;
  }
  const std::uint8_t* bytes = row + 4 * (entry - 1);
  if (bytes[0] == 0xFF) return 0;
  AppendHexDigits(record, 4, bytes);
  AppendLineChar(record, ',');
  AppendHexDigits(record, 4, bytes + 2);
  return 0;
}

// ---- 026: the 12-bit map ---------------------------------------------------------------

std::uint8_t WriteItemBit(PortRecord& record) {
  return WriteSpanFlags(record, kLines, g_ItemBitMap12);
}

std::uint8_t ReadItemBit(PortRecord& record) {
  return ReadSpanFlag(record, kLines, g_ItemBitMap12);
}

extern const HandlerFamily g_ItemAndListFamily = {"items and lists", kRecords, kSlots};
