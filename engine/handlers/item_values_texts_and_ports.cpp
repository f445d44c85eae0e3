// Item value pairs, small values, texts and port assignments: 301 (two values
// per item), 374, 088 and 9219 (values in part of a byte), 302 and 624 (byte
// values), 087 (a byte value 1-18), 679 (eight texts; its record is one of the
// engine's session numbers) and 801, 378, 379 and 370 (ports).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift.

#include "engine/handlers/item_values_texts_and_ports.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/setting_field.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kValue05PairSlot = 120;
constexpr std::uint8_t kNibbleValueSlot = 121;
constexpr std::uint8_t kByteValueSlot = 123;
constexpr std::uint8_t kByteValue18Slot = 124;
constexpr std::uint8_t kTextSlot = 127;
constexpr std::uint8_t kPortAssignSlot = 129;

// Kinds of slot 129: the key n names an entry of 801 (circuit ports only), a
// line of 378, an item of 379, an entry of 370's unique list.
constexpr std::uint8_t kLineCircuitKind = 1;
constexpr std::uint8_t kLinePortKind = 3;
constexpr std::uint8_t kItemPortKind = 4;
constexpr std::uint8_t kUniqueListKind = 5;

constexpr ProgramNumberRecord PortAssign(std::uint8_t kind) {
  return PlainRecord(kPortAssignSlot, {Digits(2)}, {Digits(3)}, kind);
}

// chosen: 301 and 087 kind 0 as listed.
constexpr ProgramNumberEntry kRecords[] = {
    // first item, optional last item / value, optional second value
    {"301", PlainRecord(kValue05PairSlot, kSpanKeys, {Digits(1), Digits(0, 1)})},
    // value
    {"374", PlainRecord(kNibbleValueSlot, {}, {Digits(2)}, 1)},
    {"088", PlainRecord(kNibbleValueSlot, {}, {Digits(2)}, 3)},
    {"9219", PlainRecord(kNibbleValueSlot, {}, {Digits(1)}, 4)},
    {"302", PlainRecord(kByteValueSlot, {}, {Digits(2)}, 1)},
    {"624", PlainRecord(kByteValueSlot, {}, {Digits(2)}, 5)},
    {"087", PlainRecord(kByteValue18Slot, {}, {Digits(2)})},
    // entry, line or item / port number
    {"801", PortAssign(kLineCircuitKind)},
    {"378", PortAssign(kLinePortKind)},
    {"379", PortAssign(kItemPortKind)},
    {"370", PortAssign(kUniqueListKind)},
};

constexpr SlotBinding kSlots[] = {
    /* 120 */ {kValue05PairSlot, WriteItemValue05Pair, ReadItemValue05Pair},
    /* 121 */ {kNibbleValueSlot, WriteSmallNibbleValue, ReadSmallNibbleValue},
    /* 123 */ {kByteValueSlot, WriteSmallByteValue, ReadSmallByteValue},
    /* 124 */ {kByteValue18Slot, WriteByteValue18, ReadByteValue18},
    /* 127 */ {kTextSlot, WriteTextEntries8, ReadTextEntries8},
    /* 129 */ {kPortAssignSlot, WriteItemPortAssign, ReadItemPortAssign},
};

}  // namespace

// ---- 301: two values per item ----------------------------------------------
// Single form "301=ii,-x,y", range form "301=ii,jj-x,y"; y may be left blank
// and then equals x. Item n at row n - 1 of g_ItemRecords: x in bits 6-4 of
// byte 4, y in bits 6-4 of byte 5.

namespace {

constexpr unsigned kItems = 48;

struct ItemValues {
  std::uint8_t first = kRefused;  // kRefused when a field is refused
  std::uint8_t last = kRefused;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
};

// A value of one digit that is 0 or 5, else kRefused.
std::uint8_t ParseValue05(const PortRecord& record, unsigned p) {
  const std::uint8_t value = ParseByteField(record, p, 1, 0, 5);
  return value == 0 || value == 5 ? value : kRefused;
}

ItemValues ParseItemValues(const PortRecord& record) {
  KeySpan items;
  if (!ParseKeySpan(record, kItems, items)) return {};
  const unsigned valuesAt = items.data;
  const std::uint8_t x = ParseValue05(record, valuesAt);
  const std::uint8_t y =
      LineCharAt(record, valuesAt + 2) == ' ' ? x : ParseValue05(record, valuesAt + 2);
  if (x == kRefused || y == kRefused) return {};
  return {items.first, items.last, x, y};
}

}  // namespace

std::uint8_t WriteItemValue05Pair(PortRecord& record) {
  const ItemValues values = ParseItemValues(record);
  if (values.first == kRefused) return 1;
  for (unsigned item = values.first; item <= values.last; ++item) {
    std::uint8_t* row = g_ItemRecords[item - 1];
    SetBits654(values.x, &row[4]);
    SetBits654(values.y, &row[5]);
    if (GetBits654(&row[4]) != values.x || GetBits654(&row[5]) != values.y) return 2;
  }
  return 0;
}

std::uint8_t ReadItemValue05Pair(PortRecord& record) {
  const std::uint8_t item = ParseSingleKey(record, kItems);
  if (item == 0) return 1;
  const std::uint8_t* row = g_ItemRecords[item - 1];
  AppendDigit(record, GetBits654(&row[4]));
  AppendLineChar(record, ',');
  AppendDigit(record, GetBits654(&row[5]));
  return 0;
}

// ---- 374, 088, 9219, 302, 624, 087: small values -----------------------------------
// The value at 4. 374: g_OptionBytes40 byte 3 low nibble (0-10); 088:
// g_ExtraOptionBytes byte 13 low nibble (0-10); 9219: g_MiscOptionBytes byte 3
// bits 6-4 (0-5, one digit); 302: g_OptionBytes40 byte 10 (0-30); 624:
// g_ExtraOptionBytes byte 10 (1-30); 087: g_NumberOptionBytes byte 3 (1-18).

namespace {

struct SmallValue {
  SettingField field;  // field.byte nullptr for an unknown kind
  unsigned digits = 2;
};

SmallValue NibbleValueOfKind() {
  switch (CurrentKind()) {
    case 1: return {{&g_OptionBytes40[3], FieldBits::LowNibble, 0, 10}};
    case 3: return {{&g_ExtraOptionBytes[13], FieldBits::LowNibble, 0, 10}};
    case 4: return {{&g_MiscOptionBytes[3], FieldBits::Bits654, 0, 5}, 1};
    default: return {};
  }
}

SmallValue ByteValueOfKind() {
  switch (CurrentKind()) {
    case 1: return {{&g_OptionBytes40[10], FieldBits::Byte, 0, 30}};
    case 5: return {{&g_ExtraOptionBytes[10], FieldBits::Byte, 1, 30}};
    default: return {};
  }
}

SmallValue ByteValue18() { return {{&g_NumberOptionBytes[3], FieldBits::Byte, 1, 18}}; }

std::uint8_t WriteSmallValue(const PortRecord& record, const SmallValue& target) {
  return WriteTypedField(record, At(4), target.digits, target.field);
}

std::uint8_t ReadSmallValue(PortRecord& record, const SmallValue& target) {
  return ReadTypedField(record, target.digits, target.field);
}

}  // namespace

std::uint8_t WriteSmallNibbleValue(PortRecord& record) {
  return WriteSmallValue(record, NibbleValueOfKind());
}

std::uint8_t ReadSmallNibbleValue(PortRecord& record) {
  return ReadSmallValue(record, NibbleValueOfKind());
}

std::uint8_t WriteSmallByteValue(PortRecord& record) {
  return WriteSmallValue(record, ByteValueOfKind());
}

std::uint8_t ReadSmallByteValue(PortRecord& record) {
  return ReadSmallValue(record, ByteValueOfKind());
}

std::uint8_t WriteByteValue18(PortRecord& record) { return WriteSmallValue(record, ByteValue18()); }

std::uint8_t ReadByteValue18(PortRecord& record) { return ReadSmallValue(record, ByteValue18()); }

// ---- 679: eight texts ------------------------------------------------------------
// Text e at 4 (0-8); the text is the twelve cells 6-17 as they stand (blanks
// where fewer characters were typed). Text e is bytes 0-11 of row e - 1 of
// g_TextRows8; text 0 writes every row.

namespace {

constexpr unsigned kTexts = 8;
constexpr unsigned kTextCells = 12;

// Copies the text into a row, stopping at the first byte that does not read
// back; answers whether all did.
bool CopyText(const PortRecord& record, unsigned p, std::uint8_t* row) {
  for (unsigned i = 0; i < kTextCells; ++i) {
    const auto c = static_cast<std::uint8_t>(LineCharAt(record, p + i));
    row[i] = c;
    if (row[i] != c) return false;
  }
  return true;
}

}  // namespace

std::uint8_t WriteTextEntries8(PortRecord& record) {
  const std::uint8_t e = ParseByteField(record, At(4), 1, 0, kTexts);
  if (e == kRefused) return 1;
  const unsigned p = At(6);
  if (e != 0) return CopyText(record, p, g_TextRows8[e - 1]) ? 0 : 2;
  std::uint8_t result = 0;
  for (auto& row : g_TextRows8) {
    if (!CopyText(record, p, row)) result = 2;
  }
  return result;
}

std::uint8_t ReadTextEntries8(PortRecord& record) {
  const std::uint8_t e = ParseByteField(record, At(4), 1, 1, kTexts);
  if (e == kRefused) return 1;
  AppendPaddedText(record, g_TextRows8[e - 1], kTextCells);
  return 0;
}

// ---- 801, 378, 379, 370: port assignments ------------------------------------------
// Key n at 4-5, the port number at 7-9. 801: entries 1-2 (0 = both) in byte 1
// of the rows of g_ItemPortRows, circuit ports only; 378: lines 1-12, byte 3
// of g_LineRecords20; 379: items 1-48, byte 10 of g_ItemRecords; 370: entries
// 1-10 of g_UniquePortList10. 378, 379 and 370 take "000" and the ports
// 111-116 and 121-124.

namespace {

constexpr std::uint8_t kBothEntries = 0;

// The highest key of the kind, 0 for an unknown kind.
std::uint8_t LastKey() {
  switch (CurrentKind()) {
    case kLineCircuitKind: return 2;
    case kLinePortKind: return kLines;
    case kItemPortKind: return static_cast<std::uint8_t>(kItems);
    case kUniqueListKind: return static_cast<std::uint8_t>(std::size(g_UniquePortList10));
    default: return 0;
  }
}

// The port byte of key n (1..LastKey()).
std::uint8_t& AssignedPort(std::uint8_t n) {
  switch (CurrentKind()) {
    case kLineCircuitKind: return g_ItemPortRows[n - 1][1];
    case kLinePortKind: return g_LineRecords20[n - 1][3];
    case kItemPortKind: return g_ItemRecords[n - 1][10];
    default: return g_UniquePortList10[n - 1];
  }
}

bool IsAssignablePosition(std::uint8_t position) {
  return position == 0 || InRange(position, 11, 16) || InRange(position, 21, 24);
}

// The code of the port number at p, kRefused when the kind does not take it.
std::uint8_t ParseAssignedPort(const PortRecord& record, unsigned p) {
  std::uint8_t position;
  if (CurrentKind() == kLineCircuitKind) {
    position = ParseLinePortNumber(record, p);
  } else {
    position = ParsePortNumber(record, p);
    if (!IsAssignablePosition(position)) return kRefused;
  }
  return PortCodeFromPosition(position);
}

}  // namespace

std::uint8_t WriteItemPortAssign(PortRecord& record) {
  const std::uint8_t lastKey = LastKey();
  const std::uint8_t firstKey = CurrentKind() == kLineCircuitKind ? kBothEntries : 1;
  const std::uint8_t n = ParseByteField(record, At(4), 2, firstKey, lastKey);
  const std::uint8_t code = ParseAssignedPort(record, At(7));
  if (lastKey == 0 || n == kRefused || code == kRefused) return 1;

  if (CurrentKind() == kLineCircuitKind && n == kBothEntries) {
    for (std::uint8_t entry = 1; entry <= lastKey; ++entry) {
      std::uint8_t& port = AssignedPort(entry);
      port = code;
      if (port != code) return 2;
    }
    return 0;
  }
  if (CurrentKind() == kUniqueListKind) {
    for (std::uint8_t& entry : g_UniquePortList10) {
      if (entry == code) entry = 0;
    }
  }
  std::uint8_t& port = AssignedPort(n);
  return StoreByteValue(code, &port);
}

std::uint8_t ReadItemPortAssign(PortRecord& record) {
  const std::uint8_t lastKey = LastKey();
  const std::uint8_t n = ParseByteField(record, At(4), 2, 1, lastKey);
  if (lastKey == 0 || n == kRefused) return 1;
  AppendPortNumber(record, AssignedPort(n));
  return 0;
}

extern const HandlerFamily g_ItemValuesTextsAndPortsFamily = {
    "item value pairs, small values, texts and port assignments", kRecords, kSlots};
