// Banks and time bands: 616 (slot 188), 601 (189), 619 (191), 681 and 693
// (192), 699 (207).
//
// Line layouts (three-digit positions; every handler adds g_FourDigitShift):
//   601       bank 4-5 "-" 6  type 7-8 "," 9  p 10 "," 11  q 12
//   616       bank 4-5 "," 6  entry 7-8 "-" 9  type 10-11 "," 12  p 13 "," 14  q 15
//   619       bank 4-5 "," 6  slot 7 "," 8  half 9 "-" 10  number 11-22
//   681, 693  a bank or a range of banks (engine/handlers/key_spans.h)
//   699       table 4-5 "," 6  day 7 "," 8  band 9 "-" 10  type 11-12 "," 13  x 14 "," 15  y 16
// The parameters of an action stand 3 and 5 cells after its type.
//
// Bank b (1..11) is row b of g_BankRecords84, g_BankRecords262 and
// g_LineRows4.

#include "engine/handlers/bank_and_time_bands.h"

#include <initializer_list>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kTypedEntrySlot = 188;
constexpr std::uint8_t kTypedItemSlot = 189;
constexpr std::uint8_t kLongNumberSlot = 191;
constexpr std::uint8_t kFlagValueSlot = 192;
constexpr std::uint8_t kTimeBandSlot = 207;

// Kinds of slot 192.
constexpr std::uint8_t kBankValue = 1;  // 681
constexpr std::uint8_t kBankFlag = 2;   // 693

// The data of a typed action: the type, then two parameters that may be left
// empty.
constexpr FieldShapes kActionData{Digits(2), Digits(0, 1), Digits(0, 1)};

// chosen: 681 and 693 kinds 1 and 2.
constexpr ProgramNumberEntry kRecords[] = {
    // bank / action
    {"601", PlainRecord(kTypedItemSlot, {Digits(2)}, kActionData)},
    // bank, entry / action
    {"616", PlainRecord(kTypedEntrySlot, {Digits(2), Digits(2)}, kActionData)},
    // bank, slot, half / number of 1-12 digits
    {"619", PlainRecord(kLongNumberSlot, {Digits(2), Digits(1), Digits(1)}, {Digits(1, 12)})},
    // banks / value or flag
    {"681", PlainRecord(kFlagValueSlot, kSpanKeys, {Digits(1)}, kBankValue)},
    {"693", PlainRecord(kFlagValueSlot, kSpanKeys, {Digits(1)}, kBankFlag)},
    // table, day, band / action
    {"699", PlainRecord(kTimeBandSlot, {Digits(2), Digits(1), Digits(1)}, kActionData)},
};

constexpr SlotBinding kSlots[] = {
    /* 188 */ {kTypedEntrySlot, WriteBankTypedEntry, ReadBankTypedEntry},  // 616
    /* 189 */ {kTypedItemSlot, WriteBankTypedItem, ReadBankTypedItem},     // 601
    /* 191 */ {kLongNumberSlot, WriteBankLongNumber, ReadBankLongNumber},  // 619
    /* 192 */ {kFlagValueSlot, WriteBankFlagValue, ReadBankFlagValue},     // 681, 693
    /* 207 */ {kTimeBandSlot, WriteTimeBandAction, ReadTimeBandAction},    // 699
};

constexpr std::uint8_t kBanks = 11;

std::uint8_t ParseBank(const PortRecord& record) {
  return ParseByteField(record, At(4), 2, 1, kBanks);
}

// ---- typed actions --------------------------------------------------------------

// What a parameter position of an action holds: nothing (it must be left
// blank), p or q (1..6), or v (0..3).
enum class Role : std::uint8_t { None, P, Q, V };

struct ActionShape {
  Role x;
  Role y;
};

constexpr ActionShape kNoParameter{Role::None, Role::None};
constexpr ActionShape kP{Role::P, Role::None};
constexpr ActionShape kPQ{Role::P, Role::Q};
constexpr ActionShape kV{Role::V, Role::None};
constexpr ActionShape kVP{Role::V, Role::P};

// By type 0..15; only 1..11 are types.
constexpr ActionShape kBankShapes[16] = {
    kNoParameter, kP, kPQ, kPQ, kP, kPQ, kPQ, kNoParameter, kNoParameter, kNoParameter, kP,
    kNoParameter, kNoParameter, kNoParameter, kNoParameter, kNoParameter,
};
constexpr ActionShape kTimeBandShapes[16] = {
    kNoParameter, kP, kPQ, kPQ, kP, kPQ, kPQ, kV, kV, kNoParameter, kVP,
    kNoParameter, kNoParameter, kNoParameter, kNoParameter, kNoParameter,
};

constexpr std::uint8_t kLastType = 11;

struct TypedAction {
  std::uint8_t type;
  ActionShape shape;
  std::uint8_t p, q, v;  // 0 where the type takes none

  std::uint8_t& Value(Role role) { return role == Role::P ? p : role == Role::Q ? q : v; }
};

// The parameter at position at, as role: blank for Role::None, else a digit
// in the role's range.
bool TakeParameter(const PortRecord& record, unsigned at, Role role, TypedAction& action) {
  const bool blank = LineCharAt(record, at) == ' ';
  if (role == Role::None) return blank;
  if (blank) return false;
  const std::uint8_t value =
      role == Role::V ? ParseByteField(record, at, 1, 0, 3) : ParseByteField(record, at, 1, 1, 6);
  action.Value(role) = value;
  return value != kRefused;
}

// The type at position at (01..11) and the parameters its shape takes.
bool ParseTypedAction(const PortRecord& record, unsigned at, const ActionShape (&shapes)[16],
                      TypedAction& action) {
  action = {};
  action.type = ParseByteField(record, at, 2, 1, kLastType);
  if (action.type == kRefused) return false;
  action.shape = shapes[action.type];
  return TakeParameter(record, at + 3, action.shape.x, action) &&
         TakeParameter(record, at + 5, action.shape.y, action);
}

// The type as two digits, a comma, the first parameter, a comma and the
// second (each parameter only where the type takes it).
void AppendTypedAction(PortRecord& record, TypedAction action) {
  AppendNumber(record, action.type, 2, 10);
  AppendLineChar(record, ',');
  if (action.shape.x != Role::None) AppendDigit(record, action.Value(action.shape.x));
  AppendLineChar(record, ',');
  if (action.shape.y != Role::None) AppendDigit(record, action.Value(action.shape.y));
}

// Stores a nibble and tells whether it reads back.
bool StoreLowNibble(std::uint8_t value, std::uint8_t* byte) {
  return StoreFieldBits(FieldBits::LowNibble, value, byte) == 0;
}
bool StoreHighNibble(std::uint8_t value, std::uint8_t* byte) {
  return StoreFieldBits(FieldBits::HighNibble, value, byte) == 0;
}

// A bank action as read from its type byte and its parameter byte (p low, q
// high); false for a stored type outside 1..11.
bool StoredBankAction(const std::uint8_t* typeByte, const std::uint8_t* parameters,
                      TypedAction& action) {
  action = {};
  action.type = GetLowNibble(typeByte);
  if (action.type == 0 || action.type > kLastType) return false;
  action.shape = kBankShapes[action.type];
  action.p = GetLowNibble(parameters);
  action.q = GetHighNibble(parameters);
  return true;
}

}  // namespace

// ---- 601: bank actions --------------------------------------------------------------
// g_BankRecords84 row b: byte 0 low nibble the type, byte 1 p (low) and q
// (high), byte 76 a copy of p and q. Nibbles a type does not use stay.

namespace {

constexpr unsigned kBankParameterCopy = 76;

}  // namespace

std::uint8_t WriteBankTypedItem(PortRecord& record) {
  const std::uint8_t bank = ParseBank(record);
  TypedAction action;
  if (bank == kRefused || !ParseTypedAction(record, At(7), kBankShapes, action)) return 1;
  std::uint8_t* row = g_BankRecords84[bank];
  bool same = StoreLowNibble(action.type, &row[0]);
  for (std::uint8_t* parameters : {&row[1], &row[kBankParameterCopy]}) {
    if (action.shape.x == Role::P) same = StoreLowNibble(action.p, parameters) && same;
    if (action.shape.y == Role::Q) same = StoreHighNibble(action.q, parameters) && same;
  }
  return same ? 0 : 2;
}

std::uint8_t ReadBankTypedItem(PortRecord& record) {
  const std::uint8_t bank = ParseBank(record);
  TypedAction action;
  if (bank == kRefused) return 1;
  if (!StoredBankAction(&g_BankRecords84[bank][0], &g_BankRecords84[bank][1], action)) return 1;
  AppendTypedAction(record, action);
  return 0;
}

// ---- 616: bank entry actions --------------------------------------------------------
// Entry e (1..20) at byte 22 + 12(e - 1) of g_BankRecords262 row b: byte 8
// low nibble the type, byte 9 p (low) and q (high), 0 where not used.

namespace {

constexpr unsigned kBankEntries = 20;

// The entry typed at 7, or nullptr.
std::uint8_t* ParseBankEntry(const PortRecord& record) {
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t entry = ParseByteField(record, At(7), 2, 1, kBankEntries);
  if (bank == kRefused || entry == kRefused) return nullptr;
  return &g_BankRecords262[bank][22 + 12 * (entry - 1)];
}

}  // namespace

std::uint8_t WriteBankTypedEntry(PortRecord& record) {
  std::uint8_t* entry = ParseBankEntry(record);
  TypedAction action;
  if (entry == nullptr || !ParseTypedAction(record, At(10), kBankShapes, action)) return 1;
  bool same = StoreLowNibble(action.type, &entry[8]);
  same = StoreLowNibble(action.p, &entry[9]) && same;
  same = StoreHighNibble(action.q, &entry[9]) && same;
  return same ? 0 : 2;
}

std::uint8_t ReadBankTypedEntry(PortRecord& record) {
  const std::uint8_t* entry = ParseBankEntry(record);
  TypedAction action;
  if (entry == nullptr || !StoredBankAction(&entry[8], &entry[9], action)) return 1;
  AppendTypedAction(record, action);
  return 0;
}

// ---- 619: long numbers ---------------------------------------------------------------
// Slot s (1..6) of bank b: 12 bytes at byte 2 + 12(s - 1) of g_BankRecords84
// row b; half 1 in bytes 0-5, half 2 in bytes 6-11, 12 dial digits each,
// first digit high.

namespace {

constexpr unsigned kNumberSlots = 6;
constexpr unsigned kSlotBytes = 12;
constexpr unsigned kHalfBytes = 6;
constexpr unsigned kHalfDigits = 12;

std::uint8_t* NumberSlot(unsigned bank, unsigned slot) {
  return &g_BankRecords84[bank][2 + kSlotBytes * (slot - 1)];
}

}  // namespace

std::uint8_t WriteBankLongNumber(PortRecord& record) {
  const unsigned numberAt = At(11);
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t slot = ParseByteField(record, At(7), 1, 0, kNumberSlots);
  const std::uint8_t half = ParseByteField(record, At(9), 1, 0, 2);
  if (bank == kRefused || slot == kRefused || half == kRefused) return 1;

  const bool zeroAlone =
      LineCharAt(record, numberAt) == '0' && LineCharAt(record, numberAt + 1) == ' ';
  if (zeroAlone && slot == 0 && half == 0) {
    return ClearBytes(NumberSlot(bank, 1), kSlotBytes * kNumberSlots) ? 0 : 2;
  }
  if (zeroAlone && slot != 0 && half == 1) {
    return ClearBytes(NumberSlot(bank, slot), kSlotBytes) ? 0 : 2;
  }
  if (slot == 0 || half == 0) return 1;

  std::uint8_t* number = NumberSlot(bank, slot);
  if (half == 1) {
    PackDialDigits(record, kHalfDigits, numberAt, number);
    const bool cleared = ClearBytes(number + kHalfBytes, kHalfBytes);
    const std::uint8_t result = VerifyDialDigits(record, kHalfDigits, numberAt, number);
    return cleared ? result : 2;
  }
  // The second half only follows a full first half (its 12th digit set).
  if (GetLowNibble(&number[kHalfBytes - 1]) == 0) return 1;
  return StoreDialDigits(record, kHalfDigits, numberAt, number + kHalfBytes);
}

std::uint8_t ReadBankLongNumber(PortRecord& record) {
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t slot = ParseByteField(record, At(7), 1, 1, kNumberSlots);
  const std::uint8_t half = ParseByteField(record, At(9), 1, 1, 2);
  if (bank == kRefused || slot == kRefused || half == kRefused) return 1;
  AppendDialDigits(record, kHalfDigits, NumberSlot(bank, slot) + kHalfBytes * (half - 1));
  return 0;
}

// ---- 681, 693: a value and a flag per bank ----------------------------------------------
// g_LineRows4 row b: 693 bit 3 of byte 0, 681 the high nibble of byte 2.
// chosen: bank b is row b (index b), as for the other bank tables.

namespace {

constexpr std::uint8_t kBankFlagBit = 0x08;

}  // namespace

std::uint8_t WriteBankFlagValue(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  KeySpan span;
  if (!ParseKeySpan(record, kBanks, span)) return 1;
  switch (kind) {
    case kBankFlag: {
      const std::uint8_t flag = ParseByteField(record, span.data, 1, 0, 1);
      if (flag == kRefused) return 1;
      for (unsigned b = span.first; b <= span.last; ++b) {
        SetMaskBits(flag == 1, kBankFlagBit, &g_LineRows4[b][0]);
      }
      return 0;
    }
    case kBankValue: {
      const std::uint8_t value = ParseByteField(record, span.data, 1, 1, 8);
      if (value == kRefused) return 1;
      for (unsigned b = span.first; b <= span.last; ++b) {
        if (!StoreHighNibble(value, &g_LineRows4[b][2])) return 2;
      }
      return 0;
    }
    default: return 1;
  }
}

std::uint8_t ReadBankFlagValue(PortRecord& record) {
  const std::uint8_t bank = ParseSingleKey(record, kBanks);
  if (bank == 0) return 1;
  switch (CurrentKind()) {
    case kBankFlag:
      AppendDigit(record, (g_LineRows4[bank][0] & kBankFlagBit) != 0);
      return 0;
    case kBankValue: AppendDigit(record, GetHighNibble(&g_LineRows4[bank][2])); return 0;
    default: return 1;
  }
}

// ---- 699: time-band actions ------------------------------------------------------------
// Cell of table t (1..11), day d (0..6), band n (1..4) in g_TimeBandTable:
// byte 4 low nibble the type, byte 5 p (low) and q (high), byte 6 low nibble
// v. Bytes 0-3 are the times of 698.

namespace {

constexpr std::uint8_t kTables = 11;
constexpr std::uint8_t kAllDays = 7;
constexpr std::uint8_t kAllBands = 0;

struct Selection {
  std::uint8_t first;
  std::uint8_t last;
};

// The one value, or first..last when it is the value meaning "all".
Selection Select(std::uint8_t value, std::uint8_t all, std::uint8_t first, std::uint8_t last) {
  return value == all ? Selection{first, last} : Selection{value, value};
}

// Stores the fields the action uses into a cell; false at the first that
// does not read back.
bool StoreCellAction(std::uint8_t* cell, TypedAction action) {
  if (!StoreLowNibble(action.type, &cell[4])) return false;
  for (Role role : {action.shape.x, action.shape.y}) {
    switch (role) {
      case Role::P: if (!StoreLowNibble(action.p, &cell[5])) return false; break;
      case Role::Q: if (!StoreHighNibble(action.q, &cell[5])) return false; break;
      case Role::V: if (!StoreLowNibble(action.v, &cell[6])) return false; break;
      case Role::None: break;
    }
  }
  return true;
}

}  // namespace

std::uint8_t WriteTimeBandAction(PortRecord& record) {
  const std::uint8_t table = ParseByteField(record, At(4), 2, 0, kTables);
  const std::uint8_t day = ParseByteField(record, At(7), 1, 0, kAllDays);
  const std::uint8_t band = ParseByteField(record, At(9), 1, 0, 4);
  TypedAction action;
  if (table == kRefused || day == kRefused || band == kRefused ||
      !ParseTypedAction(record, At(11), kTimeBandShapes, action)) {
    return 1;
  }
  const Selection tables = Select(table, 0, 1, kTables);
  const Selection days = Select(day, kAllDays, 0, 6);
  const Selection bands = Select(band, kAllBands, 1, 4);
  for (unsigned t = tables.first; t <= tables.last; ++t) {
    for (unsigned d = days.first; d <= days.last; ++d) {
      for (unsigned n = bands.first; n <= bands.last; ++n) {
        if (!StoreCellAction(g_TimeBandTable[t][d][n - 1], action)) return 2;
      }
    }
  }
  return 0;
}

// Any stored type is shown; one outside 1..11 with no parameters.
std::uint8_t ReadTimeBandAction(PortRecord& record) {
  const std::uint8_t table = ParseByteField(record, At(4), 2, 1, kTables);
  const std::uint8_t day = ParseByteField(record, At(7), 1, 0, 6);
  const std::uint8_t band = ParseByteField(record, At(9), 1, 1, 4);
  if (table == kRefused || day == kRefused || band == kRefused) return 1;
  const std::uint8_t* cell = g_TimeBandTable[table][day][band - 1];
  TypedAction action{};
  action.type = GetLowNibble(&cell[4]);
  action.shape = kTimeBandShapes[action.type];
  action.p = GetLowNibble(&cell[5]);
  action.q = GetHighNibble(&cell[5]);
  action.v = GetLowNibble(&cell[6]);
  AppendTypedAction(record, action);
  return 0;
}

extern const HandlerFamily g_BankAndTimeBandFamily = {"banks and time bands", kRecords, kSlots};
