// Digit options, number lookup and the external records: 505, 507 and 181
// (one-digit options), 115, 186 and 607 (small choices), 9314 (a four-digit
// value), 086 and 034 (a value or a dial number), 010 (the owner of a dial
// number), 9232 and 019 (flags), 9231, 9236, 9238 and 9239 (fields of the
// external records) and 9233 (their dial numbers and ports).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift. Dial digits are kept first digit high.

#include "engine/handlers/digit_options_and_external_records.h"

#include <iterator>
#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/setting_field.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kDigitOptionSlot = 21;
constexpr std::uint8_t kNumberOwnerSlot = 22;
constexpr std::uint8_t kValueOrNumberSlot = 23;
constexpr std::uint8_t kEntryFlagSlot = 24;
constexpr std::uint8_t kExternalFieldSlot = 26;
constexpr std::uint8_t kDestinationSlot = 28;
constexpr std::uint8_t kSmallChoiceSlot = 29;
constexpr std::uint8_t kFourDigitValueSlot = 54;

// chosen: kinds and masks as listed, 9314 and 010 kind 0; 010's number is a
// key field, so that after a read the next digit starts a new number.
constexpr ProgramNumberEntry kRecords[] = {
    // value 0-10
    {"505", PlainRecord(kDigitOptionSlot, {}, {Digits(1, 2)}, 2)},
    {"507", PlainRecord(kDigitOptionSlot, {}, {Digits(1, 2)}, 3)},
    {"181", PlainRecord(kDigitOptionSlot, {}, {Digits(1, 2)}, 4)},
    // choice
    {"115", PlainRecord(kSmallChoiceSlot, {}, {Digits(1)}, 1)},
    {"186", PlainRecord(kSmallChoiceSlot, {}, {Digits(1)}, 2)},
    {"607", PlainRecord(kSmallChoiceSlot, {}, {Digits(1)}, 3)},
    // value
    {"9314", PlainRecord(kFourDigitValueSlot, {}, {Digits(4)})},
    // mode / value or number
    {"086", PlainRecord(kValueOrNumberSlot, {Digits(1)}, {Digits(1, 4)}, 2)},
    {"034", PlainRecord(kValueOrNumberSlot, {Digits(1)}, {Digits(1, 4)}, 3)},
    // number (read only)
    {"010", PlainRecord(kNumberOwnerSlot, {Digits(1, 4)}, {})},
    // record or entry / flag
    {"9232", PlainRecord(kEntryFlagSlot, {Digits(1)}, {Digits(1)}, 1, 0, 0x04)},
    {"019", PlainRecord(kEntryFlagSlot, {Digits(2)}, {Digits(1)}, 4, 0, 0x80)},
    // record / value
    {"9231", PlainRecord(kExternalFieldSlot, {Digits(1)}, {Digits(1)}, 1)},
    {"9236", PlainRecord(kExternalFieldSlot, {Digits(1)}, {Digits(1)}, 2)},
    {"9238", PlainRecord(kExternalFieldSlot, {Digits(1)}, {Digits(1)}, 3)},
    {"9239", PlainRecord(kExternalFieldSlot, {Digits(1)}, {Digits(1)}, 4)},
    // record, item / number or port
    {"9233", PlainRecord(kDestinationSlot, {Digits(1), Digits(1)}, {Digits(1, 16)}, 1)},
};

constexpr SlotBinding kSlots[] = {
    /* 021 */ {kDigitOptionSlot, WriteDigitOption, ReadDigitOption},
    /* 022 */ {kNumberOwnerSlot, nullptr, ReadNumberOwner},  // the write half is the engine's no-op
    /* 023 */ {kValueOrNumberSlot, WriteValueOrNumber, ReadValueOrNumber},
    /* 024 */ {kEntryFlagSlot, WriteEntryFlag, ReadEntryFlag},
    /* 026 */ {kExternalFieldSlot, WriteExternalField, ReadExternalField},
    /* 028 */ {kDestinationSlot, WriteExternalDestination, ReadExternalDestination},
    /* 029 */ {kSmallChoiceSlot, WriteSmallChoice, ReadSmallChoice},
    /* 054 */ {kFourDigitValueSlot, WriteFourDigitValue, ReadFourDigitValue},
};

}  // namespace

// ---- 505, 507, 181: one-digit options ---------------------------------------
// Low nibble of g_DigitOptionBytes byte 0 (505), 8 (507), 10 (181): "1"-"9"
// 1-9, "0" 10, "00" 0.

namespace {

constexpr std::uint8_t kZeroDigitValue = 10;

SettingField DigitOptionOfKind() {
  switch (CurrentKind()) {
    case 2: return {&g_DigitOptionBytes[0], FieldBits::LowNibble, 0, 10};
    case 3: return {&g_DigitOptionBytes[8], FieldBits::LowNibble, 0, 10};
    case 4: return {&g_DigitOptionBytes[10], FieldBits::LowNibble, 0, 10};
    default: return {};
  }
}

}  // namespace

std::uint8_t WriteDigitOption(PortRecord& record) {
  const SettingField field = DigitOptionOfKind();
  if (field.byte == nullptr) return 1;
  const unsigned p = At(4);
  std::uint8_t value;
  if (LineCharAt(record, p + 1) == ' ') {
    value = ParseByteField(record, p, 1, 0, 9);
    if (value == 0) value = kZeroDigitValue;
  } else {
    value = ParseByteField(record, p, 2, 0, 0);  // only "00"
  }
  if (value == kRefused) return 1;
  return field.Store(value);
}

std::uint8_t ReadDigitOption(PortRecord& record) {
  const SettingField field = DigitOptionOfKind();
  if (field.byte == nullptr) return 1;
  const std::uint8_t value = field.Value();
  if (value == 0) {
    AppendNumber(record, 0, 2, 10);
  } else {
    AppendDigit(record, value == kZeroDigitValue ? 0 : value);
  }
  return 0;
}

// ---- 115, 186, 607: small choices ----------------------------------------------
// 115: g_SystemOptions byte 6 bits 7-5 = choice - 1; 186: g_ChoiceByte186
// bits 2-0 = choice - 1; 607: g_MiscOptionBytes byte 4 bits 6-4 = choice.

namespace {

struct Choice {
  SettingField field;       // field.byte nullptr for an unknown kind
  std::uint8_t stored = 0;  // what is stored for choice 1
};

Choice ChoiceOfKind() {
  switch (CurrentKind()) {
    case 1: return {{&g_SystemOptions[6], FieldBits::Bits765, 1, 6}, 0};
    case 2: return {{&g_ChoiceByte186, FieldBits::Bits210, 1, 6}, 0};
    case 3: return {{&g_MiscOptionBytes[4], FieldBits::Bits654, 1, 4}, 1};
    default: return {};
  }
}

}  // namespace

std::uint8_t WriteSmallChoice(PortRecord& record) {
  const Choice choice = ChoiceOfKind();
  if (choice.field.byte == nullptr) return 1;
  const std::uint8_t typed =
      ParseByteField(record, At(4), 1, choice.field.minimum, choice.field.maximum);
  if (typed == kRefused) return 1;
  return choice.field.Store(static_cast<std::uint8_t>(typed - 1 + choice.stored));
}

std::uint8_t ReadSmallChoice(PortRecord& record) {
  const Choice choice = ChoiceOfKind();
  if (choice.field.byte == nullptr) return 1;
  AppendDigit(record, choice.field.Value() + 1 - choice.stored);
  return 0;
}

// ---- 9314: a four-digit value ---------------------------------------------------
// g_SystemValues bytes 6-7, low byte first.

std::uint8_t WriteFourDigitValue(PortRecord& record) {
  const std::uint16_t value = ParseWordField(record, At(4), 4, 0, 9999);
  if (value == kRefusedWord) return 1;
  return StoreWordValue(value, &g_SystemValues[6]);
}

std::uint8_t ReadFourDigitValue(PortRecord& record) {
  AppendNumber(record, GetWordValue(&g_SystemValues[6]), 4, 10);
  return 0;
}

// ---- 086, 034: a value or a dial number -----------------------------------------
// Mode at 4, data from 6. 086: g_NumberOptionBytes byte 0 the value, bytes 1-2
// four dial digits; 034: g_ValueOrNumber034 byte 0 the value, bytes 2-3 the
// digits. Only one of the two is set at a time.

namespace {

constexpr unsigned kNumberDigits = 4;

struct ValueOrNumber {
  std::uint8_t* value = nullptr;  // nullptr for an unknown kind
  std::uint8_t* number = nullptr;
};

ValueOrNumber ValueOrNumberOfKind() {
  switch (CurrentKind()) {
    case 2: return {&g_NumberOptionBytes[0], &g_NumberOptionBytes[1]};
    case 3: return {&g_ValueOrNumber034[0], &g_ValueOrNumber034[2]};
    default: return {};
  }
}

}  // namespace

std::uint8_t WriteValueOrNumber(PortRecord& record) {
  const ValueOrNumber target = ValueOrNumberOfKind();
  const std::uint8_t mode = ParseByteField(record, At(4), 1, 1, 2);
  if (target.value == nullptr || mode == kRefused) return 1;
  const unsigned p = At(6);

  if (mode == 1) {
    if (LineCharAt(record, p + 2) != ' ') return 1;  // exactly two digits
    const std::uint8_t value = ParseByteField(record, p, 2, 0, 12);
    if (value == kRefused) return 1;
    *target.value = value;
    target.number[0] = 0;
    target.number[1] = 0;
    const bool same = *target.value == value && target.number[0] == 0 && target.number[1] == 0;
    return same ? 0 : 2;
  }
  PackDialDigits(record, kNumberDigits, p, target.number);
  *target.value = 0;
  const std::uint8_t result = VerifyDialDigits(record, kNumberDigits, p, target.number);
  return *target.value == 0 ? result : 2;
}

std::uint8_t ReadValueOrNumber(PortRecord& record) {
  const ValueOrNumber target = ValueOrNumberOfKind();
  const std::uint8_t mode = ParseByteField(record, At(4), 1, 1, 2);
  if (target.value == nullptr || mode == kRefused) return 1;
  if (mode == 1) {
    AppendNumber(record, *target.value, 2, 10);
  } else {
    AppendDialDigits(record, kNumberDigits, target.number);
  }
  return 0;
}

// ---- 010: the owner of a dial number ----------------------------------------------
// The number of 1-4 digits at 4-7, as two bytes of dial digits. Its length
// must be the numbering plan's for its first digit. Short numbers (1-2
// digits) are compared by their first byte with the feature codes (shown as
// the code 00-53), the one-byte feature numbers (700 + i), the first bytes of
// the two-byte feature numbers (601 + i), the ports' dial numbers and the
// groups' (their port numbers); long ones by both bytes with the last three.

namespace {

constexpr unsigned kFeatureCodeCount = 54;
constexpr unsigned kOneByteFeatureNumbers = 104;
constexpr unsigned kTwoByteFeatureNumbers = 48;
constexpr unsigned kPortCodes = 128;
constexpr unsigned kGroups = 16;
constexpr std::uint8_t kNoOwner = 99;

}  // namespace

std::uint8_t ReadNumberOwner(PortRecord& record) {
  const unsigned p = At(4);
  char typed[4];
  for (unsigned i = 0; i < 4; ++i) typed[i] = LineCharAt(record, p + i);
  const unsigned digits = CountLeadingDigits(std::string_view(typed, 4), 4);
  if (digits == 0) return 1;
  const std::uint8_t required = (g_NumberingPlanLengths[KeyDigitValue(typed[0])] & 3) + 1;
  if (digits != required) return 1;

  // the four characters as dial digits, first high; blanks and "-" give 0
  auto pair = [&](unsigned i) {
    return static_cast<std::uint8_t>(KeyDigitValue(typed[i]) << 4 | KeyDigitValue(typed[i + 1]));
  };
  const std::uint8_t first = pair(0), second = pair(2);
  const bool isShort = digits <= 2;
  auto matches = [&](const std::uint8_t* stored) {
    return stored[0] == first && (isShort || stored[1] == second);
  };

  if (isShort) {
    for (unsigned i = 0; i < kFeatureCodeCount; ++i) {
      if (g_FeatureCodes[i] != first) continue;
      AppendNumber(record, static_cast<std::uint16_t>(i), 2, 10);
      return 0;
    }
    for (unsigned i = 0; i < kOneByteFeatureNumbers; ++i) {
      if (g_FeatureNumbers[i] != first) continue;
      AppendNumber(record, static_cast<std::uint16_t>(700 + i), 3, 10);
      return 0;
    }
  }
  for (unsigned i = 0; i < kTwoByteFeatureNumbers; ++i) {
    if (!matches(&g_FeatureNumbers[kOneByteFeatureNumbers + 2 * i])) continue;
    AppendNumber(record, static_cast<std::uint16_t>(601 + i), 3, 10);
    return 0;
  }
  for (unsigned code = 1; code <= kPortCodes; ++code) {
    if (!matches(g_PortDialNumbers[code - 1])) continue;
    AppendPortNumber(record, static_cast<std::uint8_t>(code));
    return 0;
  }
  for (unsigned g = 0; g < kGroups; ++g) {
    if (!matches(g_PortGroupRows[kPortCodes + g])) continue;
    AppendPortNumber(record, static_cast<std::uint8_t>(kFirstGroupCode + g));
    return 0;
  }
  AppendNumber(record, kNoOwner, 2, 10);
  return 0;
}

// ---- 9232, 019: flags ------------------------------------------------------------
// 9232: record n (0-3) at 4, the flag at 6, in byte 0 of external record n.
// 019: entry n (1-4) at 4-5, the flag at 7, in the flag byte (5) of the
// PortRecord that byte 0 of g_EntryPortRefs row n - 1 names.

namespace {

struct FlagTarget {
  std::uint8_t* byte = nullptr;  // nullptr when the key is invalid
  unsigned flagAt = 0;
};

FlagTarget ParseFlagTarget(const PortRecord& record) {
  switch (CurrentKind()) {
    case 1: {
      const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
      if (n == kRefused) return {};
      return {&g_ExternalRecords[n][0], At(6)};
    }
    case 4: {
      const std::uint8_t n = ParseByteField(record, At(4), 2, 1, 4);
      if (n == kRefused) return {};
      // A reference past the records is refused like "none".
      const std::uint8_t port = g_EntryPortRefs[n - 1][0];
      if (port == 0 || port > std::size(g_PortRecords)) return {};
      return {&g_PortRecords[port - 1].flagBits, At(7)};
    }
    default: return {};
  }
}

}  // namespace

std::uint8_t WriteEntryFlag(PortRecord& record) {
  const FlagTarget target = ParseFlagTarget(record);
  if (target.byte == nullptr) return 1;
  const std::uint8_t flag = ParseByteField(record, target.flagAt, 1, 0, 1);
  if (flag == kRefused) return 1;
  return StoreMaskBits(flag == 1, CurrentProgramRecord().mask, target.byte);
}

std::uint8_t ReadEntryFlag(PortRecord& record) {
  const FlagTarget target = ParseFlagTarget(record);
  if (target.byte == nullptr) return 1;
  AppendDigit(record, (*target.byte & CurrentProgramRecord().mask) != 0);
  return 0;
}

// ---- 9231, 9236, 9238, 9239: fields of the external records -----------------------
// Record n (0-3) at 4, the value at 6. 9231: byte 0 bits 1-0 (0-2); 9236:
// byte 2 bits 2-0 (0-4); 9238: byte 0 bits 5-4 (0-3); 9239: byte 0 bits 7-6
// (0-3).

namespace {

SettingField ParseExternalField(const PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
  if (n == kRefused) return {};
  std::uint8_t* rec = g_ExternalRecords[n];
  switch (CurrentKind()) {
    case 1: return {&rec[0], FieldBits::Bits10, 0, 2};
    case 2: return {&rec[2], FieldBits::Bits210, 0, 4};
    case 3: return {&rec[0], FieldBits::Bits54, 0, 3};
    case 4: return {&rec[0], FieldBits::Bits76, 0, 3};
    default: return {};
  }
}

}  // namespace

std::uint8_t WriteExternalField(PortRecord& record) {
  return WriteTypedField(record, At(6), 1, ParseExternalField(record));
}

std::uint8_t ReadExternalField(PortRecord& record) {
  return ReadTypedField(record, 1, ParseExternalField(record));
}

// ---- 9233: dial numbers and ports of the external records -------------------------
// Record n (0-3) at 4, item i (1-6) at 6, the data from 8. Items 1-3: 16 dial
// digits in bytes 5-12, 13-20, 21-28 ("000" clears); items 4-6: a port code
// in bytes 29-31, or 0xF0 for "700".

namespace {

constexpr unsigned kDestinationDigits = 16;
constexpr std::uint8_t kEntry700 = 0xF0;

struct Destination {
  std::uint8_t* bytes = nullptr;  // nullptr when a key is invalid
  bool isPort = false;
};

Destination ParseDestination(const PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
  const std::uint8_t item = ParseByteField(record, At(6), 1, 1, 6);
  if (n == kRefused || item == kRefused) return {};
  std::uint8_t* rec = g_ExternalRecords[n];
  if (item <= 3) return {&rec[5 + 8 * (item - 1)], false};
  return {&rec[29 + (item - 4)], true};
}

// The code a port item takes from the three characters at p: a port of the
// first set but 129-132, "000" (0) or "700"; kRefused for anything else.
std::uint8_t ParseDestinationPort(const PortRecord& record, unsigned p) {
  if (LineCharAt(record, p + 3) != ' ') return kRefused;  // at most three digits
  const std::uint8_t code = PortCodeFromPosition(ParsePortNumber(record, p));
  if (code == kRefused) return ParseWordField(record, p, 3, 700, 700) == 700 ? kEntry700 : kRefused;
  if (IsLastFourPortCode(code)) return kRefused;  // port numbers 129-132
  return code;
}

}  // namespace

std::uint8_t WriteExternalDestination(PortRecord& record) {
  const Destination target = ParseDestination(record);
  if (target.bytes == nullptr) return 1;
  const unsigned p = At(8);

  if (target.isPort) {
    const std::uint8_t code = ParseDestinationPort(record, p);
    if (code == kRefused) return 1;
    return StoreByteValue(code, target.bytes);
  }
  if (ParseWordField(record, p, 3, 0, 0) == 0 && LineCharAt(record, p + 3) == ' ') {
    // "000" clears the number, stopping at a byte that stays set
    for (unsigned i = 0; i < kDestinationDigits / 2; ++i) {
      target.bytes[i] = 0;
      if (target.bytes[i] != 0) return 2;
    }
    return 0;
  }
  return StoreDialDigits(record, kDestinationDigits, p, target.bytes);
}

std::uint8_t ReadExternalDestination(PortRecord& record) {
  const Destination target = ParseDestination(record);
  if (target.bytes == nullptr) return 1;
  if (!target.isPort) {
    AppendDialDigits(record, kDestinationDigits, target.bytes);
  } else if (*target.bytes == kEntry700) {
    AppendNumber(record, 700, 3, 10);
  } else {
    AppendPortNumber(record, *target.bytes);
  }
  return 0;
}

extern const HandlerFamily g_DigitOptionsAndExternalRecordsFamily = {
    "digit options, number lookup and the external records", kRecords, kSlots};
