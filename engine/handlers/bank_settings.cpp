// Bank settings: slots 162-166 and their 29 numbers. The kind (record byte
// 10) chooses the field; slot 162 takes its bits from the mask (byte 12).
// chosen: a record whose kind names no field is refused, read and write.
// Bank b (1..11) is row b of each bank table.
//
// Line layouts (three-digit positions; the four-digit numbers are one higher):
//   162, 163, 165, 166  bank 4-5 "-" 6  value 7, or code 7-8
//   404                 bank 4-5 "-" 6  flags 7 "," 8 9 "," 10 11
//   164                 bank 4-5 "," 6  sub-entry 7 "-" 8  code 9-10
//   9318                entry 4-5 "-" 6  value 7-8
//   9303                a 4 "," 5  b 6 "-" 7  value 8-9
//   9237                record 4 "," 5  i 6 "-" 7  one or two dial digits 8-9
//   9243                record 4 "-" 5  code 6-7

#include "engine/handlers/bank_settings.h"

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kBankBitSlot = 162;
constexpr std::uint8_t kBankFieldSlot = 163;
constexpr std::uint8_t kBankDigitPairSlot = 164;
constexpr std::uint8_t kBankValueSlot = 165;
constexpr std::uint8_t kBankCodeSlot = 166;

// Bank (2 digits) / one data field.
constexpr ProgramNumberRecord BankRecord(std::uint8_t slot, std::uint8_t kind, std::uint8_t data,
                                         std::uint8_t mask = 0) {
  return PlainRecord(slot, {Digits(2)}, {data}, kind, 0, mask);
}
// Bank, sub-entry (1 digit) / a code (2 digits).
constexpr ProgramNumberRecord SubEntryCode(std::uint8_t kind) {
  return PlainRecord(kBankDigitPairSlot, {Digits(2), Digits(1)}, {Digits(2)}, kind);
}

constexpr ProgramNumberEntry kRecords[] = {
    // 162: one bit per bank
    {"400", BankRecord(kBankBitSlot, 1, Digits(1), 0x02)},  // g_BankRecords20 byte 0
    {"627", BankRecord(kBankBitSlot, 2, Digits(1), 0x04)},  // g_LineRows4 byte 2
    {"390", BankRecord(kBankBitSlot, 3, Digits(1), 0x08)},  // g_BankRows24 byte 17
    {"608", BankRecord(kBankBitSlot, 4, Digits(1), 0x01)},  // g_BankRecords262 byte 14
    // 163: a bit field per bank
    {"382", BankRecord(kBankFieldSlot, 1, Digits(1))},
    {"384", BankRecord(kBankFieldSlot, 2, Digits(1))},
    {"391", BankRecord(kBankFieldSlot, 3, Digits(1))},
    {"385", BankRecord(kBankFieldSlot, 4, Digits(1))},
    {"606", BankRecord(kBankFieldSlot, 5, Digits(1))},
    {"403", BankRecord(kBankFieldSlot, 6, Digits(1))},
    {"686", BankRecord(kBankFieldSlot, 7, Digits(1))},
    {"680", BankRecord(kBankFieldSlot, 8, Digits(1))},
    {"394", BankRecord(kBankFieldSlot, 9, Digits(1))},
    // bank / three flags
    {"404", PlainRecord(kBankFieldSlot, {Digits(2)}, {Digits(1), Digits(1), Digits(1)}, 10)},
    // 164: codes of four sub-entries per bank
    {"396", SubEntryCode(1)},
    {"395", SubEntryCode(2)},
    {"687", SubEntryCode(3)},
    // 165: a code or a small value per bank
    {"340", BankRecord(kBankValueSlot, 1, Digits(2))},
    {"504", BankRecord(kBankValueSlot, 3, Digits(2))},
    {"393", BankRecord(kBankValueSlot, 5, Digits(1))},
    {"401", BankRecord(kBankValueSlot, 6, Digits(1))},
    // 166: bank codes and other small tables
    {"383", BankRecord(kBankCodeSlot, 1, Digits(2))},
    {"605", BankRecord(kBankCodeSlot, 2, Digits(2))},
    {"402", BankRecord(kBankCodeSlot, 7, Digits(2))},
    {"381", BankRecord(kBankCodeSlot, 8, Digits(2))},
    {"9318", BankRecord(kBankCodeSlot, 3, Digits(2))},
    // a, b / value
    {"9303", PlainRecord(kBankCodeSlot, {Digits(1), Digits(1)}, {Digits(2)}, 5)},
    // record, i / one or two dial digits
    {"9237", PlainRecord(kBankCodeSlot, {Digits(1), Digits(1)}, {Digits(1, 2)}, 10)},
    // record / code
    {"9243", PlainRecord(kBankCodeSlot, {Digits(1)}, {Digits(2)}, 11)},
};

constexpr SlotBinding kSlots[] = {
    /* 162 */ {kBankBitSlot, WriteBankBit, ReadBankBit},                    // one bit per bank
    /* 163 */ {kBankFieldSlot, WriteBankField, ReadBankField},              // a bit field per bank
    /* 164 */ {kBankDigitPairSlot, WriteBankDigitPair, ReadBankDigitPair},  // sub-entry codes
    /* 165 */ {kBankValueSlot, WriteBankValue, ReadBankValue},              // a code or a value
    /* 166 */ {kBankCodeSlot, WriteBankCode, ReadBankCode},  // codes and values by kind
};

std::uint8_t ParseBank(const PortRecord& record) { return ParseByteField(record, At(4), 2, 1, 11); }

enum class Table : std::uint8_t { Records20, Records262, Records84, Rows24, LineRows4 };

struct BankByte {
  Table table;
  std::uint8_t byte;
};

std::uint8_t* ByteOf(BankByte at, std::uint8_t bank) {
  switch (at.table) {
    case Table::Records20: return &g_BankRecords20[bank][at.byte];
    case Table::Records262: return &g_BankRecords262[bank][at.byte];
    case Table::Records84: return &g_BankRecords84[bank][at.byte];
    case Table::Rows24: return &g_BankRows24[bank][at.byte];
    case Table::LineRows4: return &g_LineRows4[bank][at.byte];
  }
  return nullptr;
}

constexpr CodeCheck kCodeA{0, 44, g_CodeValidMapA};

// ---- 162: one bit per bank ----------------------------------------------------

// By kind 1..4; the bits are the record's mask.
constexpr BankByte kBits162[] = {
    {Table::Records20, 0},
    {Table::LineRows4, 2},
    {Table::Rows24, 17},
    {Table::Records262, 14},
};

// ---- 163: a bit field per bank ------------------------------------------------

struct BankField {
  BankByte at;
  FieldBits bits;
  std::uint8_t minimum;
  std::uint8_t maximum;
};

// By kind 1..10; kind 10 (404) takes three flags into bits 2-0.
constexpr BankField kFields163[] = {
    {{Table::Records20, 4}, FieldBits::Bits32, 0, 3},        // 382
    {{Table::Records20, 5}, FieldBits::Bits54, 0, 3},        // 384
    {{Table::Records20, 1}, FieldBits::Bits32, 0, 3},        // 391
    {{Table::Records262, 14}, FieldBits::HighNibble, 1, 9},  // 385
    {{Table::Records20, 9}, FieldBits::Bits54, 0, 3},        // 606
    {{Table::LineRows4, 2}, FieldBits::Bits10, 0, 3},        // 403
    {{Table::Records84, 78}, FieldBits::Bits10, 0, 3},       // 686
    {{Table::Records84, 80}, FieldBits::Bits10, 0, 3},       // 680
    {{Table::Records84, 77}, FieldBits::Bits10, 0, 3},       // 394
    {{Table::Records262, 19}, FieldBits::Bits210, 0, 1},     // 404
};
constexpr std::uint8_t kThreeFlagsKind = 10;

// ---- 164: codes of four sub-entries per bank ----------------------------------

struct SubEntryCodes {
  std::uint8_t firstByte;  // of sub-entry 0 in g_BankRecords262
  bool allForm;            // sub-entry 4 writes all four
  CodeCheck check;
};

constexpr SubEntryCodes kCodes164[] = {
    {6, true, {9, 44, g_CodeValidMapB}},     // 396
    {2, false, {9, 44, g_CodeValidMapB}},    // 395
    {15, false, {10, 46, g_CodeValidMapC}},  // 687
};

// ---- 165: a code or a value per bank ------------------------------------------

struct CodeOrValue {
  BankByte at;
  bool code;  // a code of kCodeA as a digit pair, else a value in bits 2-0
  std::uint8_t minimum;
  std::uint8_t maximum;
};

const CodeOrValue* CodeOrValueOf(std::uint8_t kind) {
  static constexpr CodeOrValue k340{{Table::Records20, 13}, true, 0, 0};
  static constexpr CodeOrValue k504{{Table::Records20, 12}, true, 0, 0};
  static constexpr CodeOrValue k393{{Table::Rows24, 17}, false, 0, 6};
  static constexpr CodeOrValue k401{{Table::Records262, 10}, false, 1, 2};
  switch (kind) {
    case 1: return &k340;
    case 3: return &k504;
    case 5: return &k393;
    case 6: return &k401;
    default: return nullptr;
  }
}

// ---- 166: codes and values by kind --------------------------------------------

constexpr std::uint8_t kCodes7And8[] = {7, 8};
constexpr std::uint8_t kCodes7To9[] = {7, 8, 9};
constexpr CodeCheck kCode383{0, 44, g_CodeValidMapB, kTensCodes};
constexpr CodeCheck kCode402{10, 44, g_CodeValidMapB};
constexpr CodeCheck kCode381{0, 44, g_CodeValidMapB, kCodes7And8};
constexpr CodeCheck kCode9243{0, 44, g_CodeValidMapB, kCodes7To9};

enum class Form : std::uint8_t { Pair, Value, DialDigits };

// What a slot-166 entry names once its key fields are parsed.
struct Target166 {
  std::uint8_t* byte = nullptr;  // nullptr: a key field or the kind is invalid
  Form form = Form::Pair;
  unsigned dataAt = 0;  // line position of the data (shift added)
  const CodeCheck* check = nullptr;
};

Target166 TargetOf166(const PortRecord& record) {
  auto bankCode = [&record](std::uint8_t byte, const CodeCheck& check) {
    const std::uint8_t bank = ParseBank(record);
    if (bank == kRefused) return Target166{};
    return Target166{&g_BankRecords262[bank][byte], Form::Pair, At(7), &check};
  };
  switch (CurrentKind()) {
    case 1: return bankCode(1, kCode383);   // 383
    case 2: return bankCode(13, kCode383);  // 605
    case 7: return bankCode(11, kCode402);  // 402
    case 8: return bankCode(0, kCode381);   // 381
    case 3: {                               // 9318: entry 1..64
      const std::uint8_t n = ParseByteField(record, At(4), 2, 1, 64);
      if (n == kRefused) return {};
      return {&g_EntryRows64[n - 1][14], Form::Value, At(7)};
    }
    case 5: {  // 9303: row a 1..4, byte b 1..3
      const std::uint8_t a = ParseByteField(record, At(4), 1, 1, 4);
      const std::uint8_t b = ParseByteField(record, At(6), 1, 1, 3);
      if (a == kRefused || b == kRefused) return {};
      return {&g_QuadValueRows[a - 1][b - 1], Form::Value, At(8)};
    }
    case 10: {  // 9237: record 0..3, byte 33 + i for i 1..3
      const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
      const std::uint8_t i = ParseByteField(record, At(6), 1, 1, 3);
      if (n == kRefused || i == kRefused) return {};
      return {&g_ExternalRecords[n][33 + i], Form::DialDigits, At(8)};
    }
    case 11: {  // 9243: record 0..3, byte 38
      const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
      if (n == kRefused) return {};
      return {&g_ExternalRecords[n][38], Form::Pair, At(6), &kCode9243};
    }
    default: return {};
  }
}

}  // namespace

extern const HandlerFamily g_BankSettingFamily = {"bank settings", kRecords, kSlots};

// ---- 162 ------------------------------------------------------------------------

std::uint8_t WriteBankBit(PortRecord& record) {
  const BankByte* at = EntryOfKind(kBits162, CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t flag = ParseByteField(record, At(7), 1, 0, 1);
  if (at == nullptr || bank == kRefused || flag == kRefused) return 1;
  const std::uint8_t mask = CurrentProgramRecord().mask;
  return StoreMaskBits(flag != 0, mask, ByteOf(*at, bank));
}

std::uint8_t ReadBankBit(PortRecord& record) {
  const BankByte* at = EntryOfKind(kBits162, CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  if (at == nullptr || bank == kRefused) return 1;
  AppendDigit(record, (*ByteOf(*at, bank) & CurrentProgramRecord().mask) != 0);
  return 0;
}

// ---- 163 ------------------------------------------------------------------------

std::uint8_t WriteBankField(PortRecord& record) {
  const BankField* f = EntryOfKind(kFields163, CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  if (f == nullptr || bank == kRefused) return 1;
  std::uint8_t value;
  if (CurrentKind() == kThreeFlagsKind) {
    value = 0;
    for (unsigned i = 0; i < 3; ++i) {
      const std::uint8_t flag = ParseByteField(record, At(7 + 2 * i), 1, 0, 1);
      if (flag == kRefused) return 1;
      value = static_cast<std::uint8_t>(value | flag << i);
    }
  } else {
    value = ParseByteField(record, At(7), 1, f->minimum, f->maximum);
    if (value == kRefused) return 1;
  }
  return StoreFieldBits(f->bits, value, ByteOf(f->at, bank));
}

std::uint8_t ReadBankField(PortRecord& record) {
  const BankField* f = EntryOfKind(kFields163, CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  if (f == nullptr || bank == kRefused) return 1;
  const std::uint8_t value = GetFieldBits(f->bits, ByteOf(f->at, bank));
  if (CurrentKind() != kThreeFlagsKind) {
    AppendDigit(record, value);
    return 0;
  }
  for (unsigned i = 0; i < 3; ++i) {
    if (i > 0) AppendLineChar(record, ',');
    AppendDigit(record, (value >> i & 1) != 0);
  }
  return 0;
}

// ---- 164 ------------------------------------------------------------------------

std::uint8_t WriteBankDigitPair(PortRecord& record) {
  const SubEntryCodes* codes = EntryOfKind(kCodes164, CurrentKind());
  if (codes == nullptr) return 1;
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t sub = ParseByteField(record, At(7), 1, 0, codes->allForm ? 4 : 3);
  const std::uint8_t code = ParseCode(record, At(9), codes->check);
  if (bank == kRefused || sub == kRefused || code == kRefused) return 1;
  const unsigned first = sub == 4 ? 0 : sub, last = sub == 4 ? 3 : sub;
  std::uint8_t result = 0;
  for (unsigned s = first; s <= last; ++s) {
    std::uint8_t& stored = g_BankRecords262[bank][codes->firstByte + s];
    if (StoreDigitPair(record, At(9), stored) != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadBankDigitPair(PortRecord& record) {
  const SubEntryCodes* codes = EntryOfKind(kCodes164, CurrentKind());
  if (codes == nullptr) return 1;
  const std::uint8_t bank = ParseBank(record);
  const std::uint8_t sub = ParseByteField(record, At(7), 1, 0, 3);
  if (bank == kRefused || sub == kRefused) return 1;
  AppendDigitPair(record, g_BankRecords262[bank][codes->firstByte + sub]);
  return 0;
}

// ---- 165 ------------------------------------------------------------------------

std::uint8_t WriteBankValue(PortRecord& record) {
  const CodeOrValue* target = CodeOrValueOf(CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  if (target == nullptr || bank == kRefused) return 1;
  std::uint8_t* byte = ByteOf(target->at, bank);
  if (target->code) {
    if (ParseCode(record, At(7), kCodeA) == kRefused) return 1;
    return StoreDigitPair(record, At(7), *byte);
  }
  const std::uint8_t value = ParseByteField(record, At(7), 1, target->minimum, target->maximum);
  if (value == kRefused) return 1;
  return StoreFieldBits(FieldBits::Bits210, value, byte);
}

std::uint8_t ReadBankValue(PortRecord& record) {
  const CodeOrValue* target = CodeOrValueOf(CurrentKind());
  const std::uint8_t bank = ParseBank(record);
  if (target == nullptr || bank == kRefused) return 1;
  const std::uint8_t* byte = ByteOf(target->at, bank);
  if (target->code) {
    AppendDigitPair(record, *byte);
  } else {
    AppendDigit(record, GetBits210(byte));
  }
  return 0;
}

// ---- 166 ------------------------------------------------------------------------

std::uint8_t WriteBankCode(PortRecord& record) {
  const Target166 t = TargetOf166(record);
  if (t.byte == nullptr) return 1;
  switch (t.form) {
    case Form::Pair:
      if (ParseCode(record, t.dataAt, *t.check) == kRefused) return 1;
      return StoreDigitPair(record, t.dataAt, *t.byte);
    case Form::Value: {
      const std::uint8_t value = ParseByteField(record, t.dataAt, 2, 0, 99);
      if (value == kRefused) return 1;
      return StoreFieldBits(FieldBits::Byte, value, t.byte);
    }
    case Form::DialDigits:
      // A single digit leaves code 0 (the blank behind it) in the low nibble.
      return StoreDialDigits(record, 2, t.dataAt, t.byte);
  }
  return 1;
}

std::uint8_t ReadBankCode(PortRecord& record) {
  const Target166 t = TargetOf166(record);
  if (t.byte == nullptr) return 1;
  switch (t.form) {
    case Form::Pair: AppendDigitPair(record, *t.byte); break;
    case Form::Value: AppendNumber(record, *t.byte, 2, 10); break;
    case Form::DialDigits: AppendDialDigits(record, 2, t.byte); break;
  }
  return 0;
}
