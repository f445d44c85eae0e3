// Small system settings: item flag pairs (332), a flag byte with a value
// (9241), circuit ports of the maintenance and external settings (001, 316,
// 9228), the hourly mode tables (9319), port member lists of groups (9200,
// 9201, 9392) and a pair of flags (360).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift.

#include "engine/handlers/small_system_settings.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kItemFlagPairSlot = 1;
constexpr std::uint8_t kFlagsAndValueSlot = 2;
constexpr std::uint8_t kLinePortSlot = 3;
constexpr std::uint8_t kHourlyModeSlot = 5;
constexpr std::uint8_t kMemberPortSlot = 7;
constexpr std::uint8_t kTwoFlagsSlot = 12;

// Kinds of slot 3 (the port byte) and slot 7 (the member list).
constexpr std::uint8_t kMaintenancePorts = 1;  // 001
constexpr std::uint8_t kMiscPorts = 2;         // 316
constexpr std::uint8_t kExternalPorts = 3;     // 9228
constexpr std::uint8_t kMemberListA = 1;       // 9200
constexpr std::uint8_t kMemberListB = 2;       // 9201
constexpr std::uint8_t kSecondSetList = 101;   // 9392

// n / port number.
constexpr ProgramNumberRecord LinePort(std::uint8_t kind) {
  return PlainRecord(kLinePortSlot, {Digits(1)}, {Digits(3)}, kind);
}

// chosen: single-variant numbers have kind 0.
constexpr ProgramNumberEntry kRecords[] = {
    // item ii, optional last item jj / x, optional y
    {"332", PlainRecord(kItemFlagPairSlot, kSpanKeys, {Digits(1), Digits(0, 1)}, 0, 0, 0x80)},
    // a, b, c, d, v
    {"9241", PlainRecord(kFlagsAndValueSlot, {},
                         {Digits(1), Digits(1), Digits(1), Digits(1), Digits(1)})},
    {"001", LinePort(kMaintenancePorts)},
    {"316", LinePort(kMiscPorts)},
    {"9228", LinePort(kExternalPorts)},
    // table, hour, half / value
    {"9319", PlainRecord(kHourlyModeSlot, {Digits(1), Digits(2), Digits(1)}, {Digits(1)})},
    // group, member / port number
    {"9200", PlainRecord(kMemberPortSlot, {Digits(1), Digits(2)}, {Digits(3)}, kMemberListA)},
    {"9201", PlainRecord(kMemberPortSlot, {Digits(1), Digits(2)}, {Digits(3)}, kMemberListB)},
    {"9392", PlainRecord(kMemberPortSlot, {Digits(2), Digits(1)}, {Digits(3)}, kSecondSetList)},
    // x, optional y
    {"360", PlainRecord(kTwoFlagsSlot, {}, {Digits(1), Digits(0, 1)})},
};

constexpr SlotBinding kSlots[] = {
    /* 001 */ {kItemFlagPairSlot, WriteItemFlagPair, ReadItemFlagPair},
    /* 002 */ {kFlagsAndValueSlot, WriteFlagsAndValue, ReadFlagsAndValue},
    /* 003 */ {kLinePortSlot, WriteItemLinePort, ReadItemLinePort},
    /* 005 */ {kHourlyModeSlot, WriteHourlyModeTable, ReadHourlyModeTable},
    /* 007 */ {kMemberPortSlot, WriteGroupMemberPort, ReadGroupMemberPort},
    /* 012 */ {kTwoFlagsSlot, WriteTwoFlags, ReadTwoFlags},
};

// ---- 332: item flag pairs --------------------------------------------------
// Single form "332=ii,-x,y", range form "332=ii,jj-x,y"; y may be left blank.

constexpr std::uint8_t kItems = 48;

}  // namespace

std::uint8_t WriteItemFlagPair(PortRecord& record) {
  KeySpan items;
  if (!ParseKeySpan(record, kItems, items)) return 1;
  const ValuePair flags = ParseValuePair(record, items.data, 0, 1);
  if (flags.first == kRefused || flags.second == kRefused) return 1;

  const std::uint8_t mask = CurrentProgramRecord().mask;
  std::uint8_t result = 0;
  for (unsigned item = items.first; item <= items.last; ++item) {
    std::uint8_t* row = g_ItemRecords[item - 1];
    const std::uint8_t xResult = StoreMaskBits(flags.first != 0, mask, &row[4]);
    const std::uint8_t yResult = StoreMaskBits(flags.second != 0, mask, &row[5]);
    if (xResult != 0 || yResult != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadItemFlagPair(PortRecord& record) {
  const std::uint8_t item = ParseSingleKey(record, kItems);
  if (item == 0) return 1;
  const std::uint8_t mask = CurrentProgramRecord().mask;
  const std::uint8_t* row = g_ItemRecords[item - 1];
  AppendDigit(record, (row[4] & mask) != 0);
  AppendLineChar(record, ',');
  AppendDigit(record, (row[5] & mask) != 0);
  return 0;
}

// ---- 9241: four flags and a value ------------------------------------------
// g_SystemValues byte 32: bits 7-4 = a, b, c, d; bit 3 kept; bits 2-0 = v.

namespace {

constexpr std::uint8_t kFlagBits[4] = {0x80, 0x40, 0x20, 0x10};

}  // namespace

std::uint8_t WriteFlagsAndValue(PortRecord& record) {
  std::uint8_t flags[4];
  for (unsigned i = 0; i < 4; ++i) {
    flags[i] = ParseByteField(record, At(4) + 2 * i, 1, 0, 1);
    if (flags[i] == kRefused) return 1;
  }
  const std::uint8_t v = ParseByteField(record, At(12), 1, 0, 6);
  if (v == kRefused) return 1;

  std::uint8_t& byte = g_SystemValues[32];
  bool ok = true;
  for (unsigned i = 0; i < 4; ++i) {
    ok = StoreMaskBits(flags[i] != 0, kFlagBits[i], &byte) == 0 && ok;
  }
  SetBits210(v, &byte);
  ok = GetBits210(&byte) == v && ok;
  if (!ok) return 2;
  g_FollowUpFlags[1] = 1;
  return 0;
}

std::uint8_t ReadFlagsAndValue(PortRecord& record) {
  const std::uint8_t byte = g_SystemValues[32];
  for (std::uint8_t bit : kFlagBits) {
    AppendDigit(record, (byte & bit) != 0);
    AppendLineChar(record, ',');
  }
  AppendDigit(record, GetBits210(&byte));
  return 0;
}

// ---- 001, 316, 9228: circuit ports -----------------------------------------

namespace {

// The port byte of entry n for the record's kind; nullptr when n is out of
// the kind's range (001 and 316: 1-2, 9228: 0-3).
std::uint8_t* LinePortTarget(const PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const bool external = kind == kExternalPorts;
  const std::uint8_t n = ParseByteField(record, At(4), 1, external ? 0 : 1, external ? 3 : 2);
  if (n == kRefused) return nullptr;
  switch (kind) {
    case kMaintenancePorts: return &g_MaintenancePorts[n - 1];
    case kMiscPorts: return &g_MiscOptionBytesB[5 + n];
    case kExternalPorts: return &g_ExternalRecords[n][3];
    default: return nullptr;
  }
}

}  // namespace

std::uint8_t WriteItemLinePort(PortRecord& record) {
  std::uint8_t* target = LinePortTarget(record);
  const std::uint8_t code = PortCodeFromPosition(ParseLinePortNumber(record, At(6)));
  if (target == nullptr || code == kRefused) return 1;
  return StoreByteValue(code, target);
}

std::uint8_t ReadItemLinePort(PortRecord& record) {
  const std::uint8_t* target = LinePortTarget(record);
  if (target == nullptr) return 1;
  AppendPortNumber(record, *target);
  return 0;
}

// ---- 9319: hourly mode tables -----------------------------------------------

namespace {

// [odd hour][half]
constexpr FieldBits kHourFields[2][2] = {
    {FieldBits::Bits76, FieldBits::Bits54},
    {FieldBits::Bits32, FieldBits::Bits10},
};

struct HourField {
  std::uint8_t* byte;
  FieldBits bits;
};

// The field of table t, hour hh, half s; byte nullptr when a key is invalid.
HourField ParseHourField(const PortRecord& record) {
  const std::uint8_t table = ParseByteField(record, At(4), 1, 0, 2);
  const std::uint8_t hour = ParseByteField(record, At(6), 2, 0, 23);
  const std::uint8_t half = ParseByteField(record, At(9), 1, 0, 1);
  if (table == kRefused || hour == kRefused || half == kRefused) return {nullptr, FieldBits::Byte};
  return {&g_HourlyModeTable[table][hour / 2], kHourFields[hour % 2][half]};
}

}  // namespace

std::uint8_t WriteHourlyModeTable(PortRecord& record) {
  const HourField target = ParseHourField(record);
  const std::uint8_t value = ParseByteField(record, At(11), 1, 1, 3);
  if (target.byte == nullptr || value == kRefused) return 1;
  return StoreFieldBits(target.bits, value, target.byte);
}

std::uint8_t ReadHourlyModeTable(PortRecord& record) {
  const HourField target = ParseHourField(record);
  if (target.byte == nullptr) return 1;
  AppendDigit(record, GetFieldBits(target.bits, target.byte));
  return 0;
}

// ---- 9200, 9201, 9392: port member lists of groups -------------------------
// 9200 / 9201: group g 1-5 (one digit), member m 1-16 (two digits) in list A /
// B of g_MemberGroupBlock at byte 8 / 24 + 32(g - 1) + (m - 1). 9392: group
// 00-07, member 1-4 (one digit) at g_OptionBytes58 byte 169 + 4g + (m - 1).
// Member 0 means the whole list.

namespace {

struct MemberList {
  std::uint8_t* first = nullptr;  // member 1; nullptr when a key is invalid
  unsigned members = 0;
  std::uint8_t member = 0;        // 0 = the whole list
};

MemberList ParseMemberList(const PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  if (kind == kSecondSetList) {
    const std::uint8_t group = ParseByteField(record, At(4), 2, 0, 7);
    const std::uint8_t member = ParseByteField(record, At(7), 1, 0, 4);
    if (group == kRefused || member == kRefused) return {};
    return {&g_OptionBytes58[169 + 4 * group], 4, member};
  }
  if (kind != kMemberListA && kind != kMemberListB) return {};
  const std::uint8_t group = ParseByteField(record, At(4), 1, 1, 5);
  const std::uint8_t member = ParseByteField(record, At(6), 2, 0, 16);
  if (group == kRefused || member == kRefused) return {};
  return {&g_MemberGroupBlock[(kind == kMemberListA ? 8 : 24) + 32 * (group - 1)], 16, member};
}

}  // namespace

std::uint8_t WriteGroupMemberPort(PortRecord& record) {
  const MemberList list = ParseMemberList(record);
  const bool secondSet = CurrentKind() == kSecondSetList;
  const std::uint8_t code = secondSet ? PortCodeFromPositionWide(ParsePortNumberWide(record, At(9)))
                                      : ParseWidePortCodeNoLastFour(record, At(9));
  if (list.first == nullptr || code == kNotAPort) return 1;
  // 9392 takes second-set ports or "000" only.
  if (secondSet && InRange(code, 1, kFirstSecondSetCode - 1)) return 1;

  std::uint8_t result = 0;
  if (list.member == 0) {
    if (code != 0) return 1;
    for (unsigned m = 0; m < list.members; ++m) {
      list.first[m] = 0;
      if (list.first[m] != 0) result = 2;
    }
    return result;
  }
  if (secondSet && code != 0) {
    // A port stands in one 9392 list at most.
    for (unsigned i = 0; i < 8 * 4; ++i) {
      std::uint8_t& entry = g_OptionBytes58[169 + i];
      if (entry != code) continue;
      entry = 0;
      if (entry != 0) result = 2;
    }
  }
  std::uint8_t& entry = list.first[list.member - 1];
  entry = code;
  if (entry != code) result = 2;
  return result;
}

std::uint8_t ReadGroupMemberPort(PortRecord& record) {
  const MemberList list = ParseMemberList(record);
  if (list.first == nullptr || list.member == 0) return 1;
  AppendPortNumber(record, list.first[list.member - 1]);
  return 0;
}

// ---- 360: two flags ----------------------------------------------------------
// g_OptionBytes32 byte 0: bit 3 = x, bit 2 = y (y = x when left blank).

namespace {

constexpr std::uint8_t kFlagX = 0x08;
constexpr std::uint8_t kFlagY = 0x04;

}  // namespace

std::uint8_t WriteTwoFlags(PortRecord& record) {
  const ValuePair flags = ParseValuePair(record, At(4), 0, 1);
  if (flags.first == kRefused || flags.second == kRefused) return 1;
  const std::uint8_t xResult = StoreMaskBits(flags.first != 0, kFlagX, &g_OptionBytes32[0]);
  const std::uint8_t yResult = StoreMaskBits(flags.second != 0, kFlagY, &g_OptionBytes32[0]);
  return xResult == 0 && yResult == 0 ? 0 : 2;
}

std::uint8_t ReadTwoFlags(PortRecord& record) {
  AppendDigit(record, (g_OptionBytes32[0] & kFlagX) != 0);
  AppendLineChar(record, ',');
  AppendDigit(record, (g_OptionBytes32[0] & kFlagY) != 0);
  return 0;
}

extern const HandlerFamily g_SmallSystemSettingsFamily = {"small system settings", kRecords,
                                                          kSlots};
