// Codes, feature numbers and system speed-dial numbers: 9234 and 9235
// (external records), 081 (feature numbers), 724 and 503, 130, 9335 and 625,
// and 126 (the dial number of a system speed-dial entry).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift. None of these handlers sets a change flag.

#include "engine/handlers/codes_and_feature_numbers.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dial_number_index.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "engine/speed_dial.h"

namespace {

constexpr std::uint8_t kExternalCodeSlot = 40;
constexpr std::uint8_t kFeatureNumberSlot = 44;
constexpr std::uint8_t kCodeOrValueSlot = 45;
constexpr std::uint8_t kScaledValueSlot = 46;
constexpr std::uint8_t kSystemNumberSlot = 47;

// chosen: 081 and 126 have kind 0.
constexpr ProgramNumberEntry kRecords[] = {
    // record n / digit, code
    {"9234", PlainRecord(kExternalCodeSlot, {Digits(1)}, {Digits(1)}, 1)},
    {"9235", PlainRecord(kExternalCodeSlot, {Digits(1)}, {Digits(2)}, 2)},
    // entry / number of 1-2 digits
    {"081", PlainRecord(kFeatureNumberSlot, {Digits(2)}, {Digits(1, 2)})},
    // code / value
    {"724", PlainRecord(kCodeOrValueSlot, {}, {Digits(2)}, 1)},
    {"503", PlainRecord(kCodeOrValueSlot, {}, {Digits(1)}, 2)},
    // value
    {"130", PlainRecord(kScaledValueSlot, {}, {Digits(2)}, 1)},
    {"9335", PlainRecord(kScaledValueSlot, {}, {Digits(2)}, 2)},
    {"625", PlainRecord(kScaledValueSlot, {}, {Digits(2)}, 5)},
    // entry / number of 1-12 digits
    {"126", PlainRecord(kSystemNumberSlot, {Digits(3)}, {Digits(1, 12)})},
};

constexpr SlotBinding kSlots[] = {
    /* 040 */ {kExternalCodeSlot, WriteExternalCode, ReadExternalCode},
    /* 044 */ {kFeatureNumberSlot, WriteFeatureNumber, ReadFeatureNumber},
    /* 045 */ {kCodeOrValueSlot, WriteCodePairOrValue, ReadCodePairOrValue},
    /* 046 */ {kScaledValueSlot, WriteScaledValue, ReadScaledValue},
    /* 047 */ {kSystemNumberSlot, WriteSystemSpeedDialNumber, ReadSystemSpeedDialNumber},
};

}  // namespace

// ---- 9234, 9235: external records ------------------------------------------
// Record n (0-3) at 4; 9234: a digit 0-9 at 6 into bits 3-0 of byte 1; 9235:
// a code 09-44 at 6-7 as a digit pair in byte 33.

namespace {

constexpr CodeCheck kCode9235{9, 44, g_CodeValidMapB};

}  // namespace

std::uint8_t WriteExternalCode(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
  if (n == kRefused) return 1;
  switch (CurrentKind()) {
    case 1: {
      const std::uint8_t digit = ParseByteField(record, At(6), 1, 0, 9);
      if (digit == kRefused) return 1;
      return StoreFieldBits(FieldBits::LowNibble, digit, &g_ExternalRecords[n][1]);
    }
    case 2:
      if (ParseCode(record, At(6), kCode9235) == kRefused) return 1;
      return StoreDigitPair(record, At(6), g_ExternalRecords[n][33]);
    default: return 1;
  }
}

std::uint8_t ReadExternalCode(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 0, 3);
  if (n == kRefused) return 1;
  switch (CurrentKind()) {
    case 1: AppendDigit(record, GetLowNibble(&g_ExternalRecords[n][1])); return 0;
    case 2: AppendDigitPair(record, g_ExternalRecords[n][33]); return 0;
    default: return 1;
  }
}

// ---- 081: feature numbers ----------------------------------------------------
// Entry 00-53 (not 24-26) at 4; the number of 1-2 digits at 7-8 as dial
// digits, first digit high, in g_FeatureCodes byte (entry). Its length must
// be the numbering plan's for its first digit. Entry 99 stores nothing and
// only removes the typed number from every table.

namespace {

constexpr std::uint8_t kClearEntry = 99;

bool IsFeatureEntry(std::uint8_t entry) { return entry <= 53 && (entry < 24 || entry > 26); }

}  // namespace

std::uint8_t WriteFeatureNumber(PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 0, 99);
  if (entry == kRefused) return 1;
  const char typed[2] = {LineCharAt(record, At(7)), LineCharAt(record, At(8))};
  const unsigned digits = CountLeadingDigits(std::string_view(typed, 2), 2);
  if (digits == 0) return 1;
  std::uint8_t packed = 0;
  PackDialDigits(record, 2, At(7), &packed);

  if (entry == kClearEntry) {
    RemoveNumberReferences(packed, 0, digits, kRemoveBut7xxNumbers);
    return 0;
  }
  if (!IsFeatureEntry(entry)) return 1;
  if (digits != g_NumberingPlanLengths[KeyDigitValue(typed[0])] + 1u) return 1;

  RemoveNumberReferences(packed, 0, digits, kRemoveFromAll);
  return StoreDialDigits(record, 2, At(7), &g_FeatureCodes[entry]);
}

std::uint8_t ReadFeatureNumber(PortRecord& record) {
  const std::uint8_t entry = ParseByteField(record, At(4), 2, 0, 53);
  if (entry == kRefused || !IsFeatureEntry(entry)) return 1;
  AppendDialDigits(record, 2, &g_FeatureCodes[entry]);
  return 0;
}

// ---- 724, 503: a code or a value -----------------------------------------------
// 724: a code 00-44 at 4, valid in g_CodeValidMapB and not 10, 20, 30 or 40,
// as a digit pair in g_OptionBytes40 byte 13. 503: a value 1-4 at 4 in bits
// 2-0 of g_ExtraOptionBytes byte 36.

namespace {

constexpr CodeCheck kCode724{0, 44, g_CodeValidMapB, kTensCodes};

}  // namespace

std::uint8_t WriteCodePairOrValue(PortRecord& record) {
  const unsigned p = At(4);
  switch (CurrentKind()) {
    case 1:
      if (ParseCode(record, p, kCode724) == kRefused) return 1;
      return StoreDigitPair(record, p, g_OptionBytes40[13]);
    case 2: {
      const std::uint8_t value = ParseByteField(record, p, 1, 1, 4);
      if (value == kRefused) return 1;
      return StoreFieldBits(FieldBits::Bits210, value, &g_ExtraOptionBytes[36]);
    }
    default: return 1;
  }
}

std::uint8_t ReadCodePairOrValue(PortRecord& record) {
  switch (CurrentKind()) {
    case 1: AppendDigitPair(record, g_OptionBytes40[13]); return 0;
    case 2: AppendDigit(record, GetBits210(&g_ExtraOptionBytes[36])); return 0;
    default: return 1;
  }
}

// ---- 130, 9335, 625: two-digit values --------------------------------------------
// 130: 00-99 in g_SystemOptions byte 8; 9335: 00-99 kept as value x 120 in the
// word of g_SystemValues bytes 4-5; 625: 01-15 in g_ExtraOptionBytes byte 11.

namespace {

constexpr std::uint16_t kValueScale = 120;

}  // namespace

std::uint8_t WriteScaledValue(PortRecord& record) {
  const unsigned p = At(4);
  switch (CurrentKind()) {
    case 1: {
      const std::uint8_t value = ParseByteField(record, p, 2, 0, 99);
      if (value == kRefused) return 1;
      return StoreFieldBits(FieldBits::Byte, value, &g_SystemOptions[8]);
    }
    case 2: {
      const std::uint8_t value = ParseByteField(record, p, 2, 0, 99);
      if (value == kRefused) return 1;
      const auto word = static_cast<std::uint16_t>(value * kValueScale);
      return StoreWordValue(word, &g_SystemValues[4]);
    }
    case 5: {
      const std::uint8_t value = ParseByteField(record, p, 2, 1, 15);
      if (value == kRefused) return 1;
      return StoreFieldBits(FieldBits::Byte, value, &g_ExtraOptionBytes[11]);
    }
    default: return 1;
  }
}

std::uint8_t ReadScaledValue(PortRecord& record) {
  switch (CurrentKind()) {
    case 1: AppendNumber(record, g_SystemOptions[8], 2, 10); return 0;
    case 2: AppendNumber(record, GetWordValue(&g_SystemValues[4]) / kValueScale, 2, 10); return 0;
    case 5: AppendNumber(record, g_ExtraOptionBytes[11], 2, 10); return 0;
    default: return 1;
  }
}

// ---- 126: system speed-dial numbers ------------------------------------------------
// Entry (three digits) at 4, checked against the memory size; the number of
// 1-12 digits at 8 into bytes 0-5 of the entry, first digit low. Another
// entry's number is refused. The names and the group stay.

namespace {

constexpr unsigned kTypedDigits = 12;

// The entry typed at 4 when the current memory size holds it, else -1.
// chosen: size code 3 is taken as code 1, as the pool's stores take it.
int ParseSystemEntry(const PortRecord& record) {
  const std::uint16_t entry = ParseWordField(record, At(4), 3, 0, 999);
  const std::uint8_t code = SpeedDialSizeCode();
  if (entry == kRefusedWord || code == 0 || entry >= SpeedDialLayoutOf(code).systemEntries) {
    return -1;
  }
  return entry;
}

}  // namespace

std::uint8_t WriteSystemSpeedDialNumber(PortRecord& record) {
  const int entry = ParseSystemEntry(record);
  if (entry < 0) return 1;
  const unsigned p = At(8);

  DialNumberText typed{};
  for (unsigned i = 0; i < kTypedDigits; ++i) {
    const char c = LineCharAt(record, p + i);
    if (c == ' ') break;
    typed[i] = c;
  }
  if (FindDialNumberExcept(typed, static_cast<unsigned>(entry)) != kDialIndexNotFound) return 1;

  SpeedDialEntry& stored = SpeedDialPool()[entry];
  PackDialDigitsLow(record, kTypedDigits, p, stored.number);
  const std::uint8_t result = VerifyDialDigitsLow(record, kTypedDigits, p, stored.number);
  std::memset(stored.number + kTypedDigits / 2, 0, sizeof stored.number - kTypedDigits / 2);
  InsertDialNumberIndex(static_cast<unsigned>(entry), DialIndexSelector());
  return result;
}

std::uint8_t ReadSystemSpeedDialNumber(PortRecord& record) {
  const int entry = ParseSystemEntry(record);
  if (entry < 0) return 1;
  AppendDialDigitsLow(record, kTypedDigits, SpeedDialPool()[entry].number);
  return 0;
}

extern const HandlerFamily g_CodesAndFeatureNumbersFamily = {"codes and feature numbers",
                                                              kRecords, kSlots};
