// Option fields: slots 10, 16, 17, 30, 36, 39, 109, 119 and 187 and the 53
// numbers they serve. The kind (byte 10) names the option byte and the field
// within it, for several kinds through g_AreaPointerTable (index, byte 11);
// the mask (byte 12) says when a write calls SendCharacterTable.
//
// Line layouts (three-digit positions; four-digit numbers one higher):
//   most    value 4 (one digit) or 4-5 (two digits: slots 39 and 187)
//   9260    item 4 "-" 5  value 6
//   9334    flags 4, 6, 8, 10, 12, separated by ","

#include "engine/handlers/option_fields.h"

#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

// Mask byte: when a write calls SendCharacterTable.
constexpr std::uint8_t kHookNone = 0;
// A store whose read-back differs (result 2) still sends the table under this value. A refused
// digit does not, because the write returns 1 before it reaches StoreChecked.
constexpr std::uint8_t kHookAlways = 1;     // after the store, whatever the read-back gave
constexpr std::uint8_t kHookOnSuccess = 2;  // only when the value read back equal

// These slot numbers join the two tables below: a record in kRecords names its slot, and kSlots
// binds that slot to its write and read functions. Using the same constant in both keeps them in
// step.
constexpr std::uint8_t kChoiceSlot = 10;
constexpr std::uint8_t kDigitSlot = 16;
constexpr std::uint8_t kNibbleSlot = 17;
constexpr std::uint8_t kPairedChoiceSlot = 30;
constexpr std::uint8_t kIndexedDigitSlot = 36;
constexpr std::uint8_t kTwoDigitSlot = 39;
constexpr std::uint8_t kFiveFlagSlot = 109;
constexpr std::uint8_t kSelectorSlot = 119;
constexpr std::uint8_t kOptionalValueSlot = 187;

// No key field, one data field of `shape`.
constexpr ProgramNumberRecord Option(std::uint8_t slot, std::uint8_t shape, std::uint8_t kind,
                                     std::uint8_t index = 0, std::uint8_t hook = kHookNone) {
  // The empty braces are the key list. The hook travels in the record's mask byte, where
  // StoreChecked picks it up at write time.
  return PlainRecord(slot, {}, {shape}, kind, index, hook);
}
constexpr ProgramNumberRecord Choice(std::uint8_t kind, std::uint8_t index = 0,
                                     std::uint8_t hook = kHookNone) {
  return Option(kChoiceSlot, Digits(1), kind, index, hook);
}
constexpr ProgramNumberRecord Digit(std::uint8_t kind, std::uint8_t index = 0,
                                    std::uint8_t hook = kHookNone) {
  return Option(kDigitSlot, Digits(1), kind, index, hook);
}
// There is no hook parameter here, so these records carry kHookNone and their writes do not send
// the character table. Slots 36, 39 and 119 are built the same way.
constexpr ProgramNumberRecord Nibble(std::uint8_t kind, std::uint8_t index = 0) {
  return Option(kNibbleSlot, Digits(1), kind, index);
}
constexpr ProgramNumberRecord IndexedDigit(std::uint8_t kind) {
  return Option(kIndexedDigitSlot, Digits(1), kind);
}
constexpr ProgramNumberRecord TwoDigits(std::uint8_t kind, std::uint8_t index = 0) {
  return Option(kTwoDigitSlot, Digits(2), kind, index);
}
constexpr ProgramNumberRecord Selector(std::uint8_t kind) {
  return Option(kSelectorSlot, Digits(1), kind);
}

// Kinds of slot 17 and 36 that are not plain nibbles.
constexpr std::uint8_t kDialDigitNibble = 10;  // 121
// IndexedDigitField has no case for this kind, so a write of 9504 gets a null byte and is refused
// with 1. The read tests the kind before it asks for a field.
constexpr std::uint8_t kSystemInfoValue = 6;   // 9504, read only
// Kind of slot 39 for the digit pair of 407.
constexpr std::uint8_t kDigitPairKind = 4;
// Kind of slot 119 that refuses 1 and 2.
constexpr std::uint8_t kSelectorWithGap = 3;

// chosen: the mask byte carries the hook of the number (kHook*).
constexpr ProgramNumberEntry kRecords[] = {
    // slot 10: 0..4
    {"025", Choice(5)},
    {"064", Choice(3, 10, kHookOnSuccess)},
    {"065", Choice(4, 10, kHookOnSuccess)},
    {"322", Choice(3, 2)},
    {"350", Choice(2)},
    {"673", Choice(6)},
    {"706", Choice(7)},
    {"9333", Choice(1)},
    // slot 16: one digit, the range by number
    {"038", Digit(12)},
    {"053", Digit(4, 11, kHookAlways)},
    {"054", Digit(5, 12, kHookAlways)},
    {"055", Digit(4, 14, kHookAlways)},
    {"056", Digit(4, 12, kHookAlways)},
    {"057", Digit(4, 13, kHookAlways)},
    {"058", Digit(9, 0, kHookOnSuccess)},
    {"059", Digit(10, 0, kHookOnSuccess)},
    {"062", Digit(4, 8, kHookAlways)},
    {"063", Digit(5, 8, kHookAlways)},
    {"077", Digit(11, 0, kHookOnSuccess)},
    {"078", Digit(3, 30, kHookAlways)},
    {"157", Digit(2, 3)},
    {"158", Digit(2, 4)},
    {"602", Digit(3, 14)},
    {"670", Digit(3, 1)},
    {"712", Digit(2, 27)},
    {"848", Digit(5, 17)},
    {"9218", Digit(3, 22)},
    {"9240", Digit(13)},
    {"9312", Digit(1)},
    {"9533", Digit(7)},
    // slot 17: 0..9 into a nibble
    {"027", Nibble(2, 6)},
    {"121", Nibble(kDialDigitNibble)},
    {"156", Nibble(1, 5)},
    {"318", Nibble(13)},
    {"341", Nibble(1, 19)},
    {"343", Nibble(1, 20)},
    {"345", Nibble(8, 19)},
    {"354", Nibble(1, 21)},
    {"372", Nibble(9, 4)},
    // slot 30: item 1..6, value 0..2
    {"9260", PlainRecord(kPairedChoiceSlot, {Digits(1)}, {Digits(1)})},
    // slot 36: 1..9 into a nibble; 9504 is read only
    {"386", IndexedDigit(1)},
    {"610", IndexedDigit(4)},
    {"9225", IndexedDigit(5)},
    {"9286", IndexedDigit(2)},
    {"9504", PlainRecord(kIndexedDigitSlot, {}, {}, kSystemInfoValue)},
    // slot 39: two digits
    {"154", TwoDigits(2, 25)},
    {"155", TwoDigits(1, 25)},
    {"611", TwoDigits(2, 11)},
    {"407", TwoDigits(kDigitPairKind)},
    // slot 109: five flags
    {"9334",
     PlainRecord(kFiveFlagSlot, {}, {Digits(1), Digits(1), Digits(1), Digits(1), Digits(1)})},
    // slot 119: 0..6
    {"144", Selector(2)},
    {"9262", Selector(kSelectorWithGap)},
    // slot 187: one or two digits
    {"349", Option(kOptionalValueSlot, Digits(1, 2), 0)},
};

// A slot used in kRecords needs its line here, since this is where the number's handlers are
// named. Several numbers share one pair of functions, which tell them apart by the kind and index
// of the current record or by the number on the line.
constexpr SlotBinding kSlots[] = {
    /* 010 */ {kChoiceSlot, WriteOptionChoice, ReadOptionChoice},
    /* 016 */ {kDigitSlot, WriteOptionDigit, ReadOptionDigit},
    /* 017 */ {kNibbleSlot, WriteOptionNibble, ReadOptionNibble},
    /* 030 */ {kPairedChoiceSlot, WritePairedChoices, ReadPairedChoices},
    /* 036 */ {kIndexedDigitSlot, WriteIndexedDigit, ReadIndexedDigit},
    /* 039 */ {kTwoDigitSlot, WriteOptionTwoDigits, ReadOptionTwoDigits},
    /* 109 */ {kFiveFlagSlot, WriteFiveFlags, ReadFiveFlags},
    /* 119 */ {kSelectorSlot, WriteSystemSelector, ReadSystemSelector},
    /* 187 */ {kOptionalValueSlot, WriteOptionalValue, ReadOptionalValue},
};

// ---- one field of one option byte ------------------------------------------

struct OptionField {
  // Points straight into the option tables, so a store through it changes the live setting.
  // Callers test for nullptr before they load or store.
  std::uint8_t* byte;  // nullptr: the record names no byte
  FieldBits bits;
};

// Needs a non-null byte. ReadOneDigit and ReadOptionTwoDigits both check this first.
std::uint8_t LoadField(const OptionField& f) { return GetFieldBits(f.bits, f.byte); }

// Stores the value, reads it back (2 when it differs) and calls the
// character-table hook as the record's mask byte says.
std::uint8_t StoreChecked(const OptionField& field, std::uint8_t value) {
  // The mask comes from the record being dispatched, not from a parameter, so this works only
  // while CurrentProgramRecord() is still the number whose field is being stored. The result
  // passes through unchanged: the hook does not affect it.
  const std::uint8_t result = StoreFieldBits(field.bits, value, field.byte);
  const std::uint8_t hook = CurrentProgramRecord().mask;
  if (hook == kHookAlways || (hook == kHookOnSuccess && result == 0)) SendCharacterTable();
  return result;
}

// Parses `digits` digits at the first field within the bounds and stores them.
std::uint8_t WriteBounded(const PortRecord& record, const OptionField& field, unsigned digits,
                          std::uint8_t minimum, std::uint8_t maximum) {
  // Both refusals come before the store, so a digit out of range or a kind without a target leaves
  // the option byte as it was and sends nothing. For 078 the range is 0..6: a "7" gives 1 although
  // its hook is kHookAlways.
  const std::uint8_t value = ParseByteField(record, At(4), digits, minimum, maximum);
  if (value == kRefused || field.byte == nullptr) return 1;
  return StoreChecked(field, value);
}

// Appends the field as one (hexadecimal) digit.
std::uint8_t ReadOneDigit(PortRecord& record, const OptionField& field) {
  // The null test must come first, because LoadField reads through the pointer. On failure nothing
  // is appended to the line.
  if (field.byte == nullptr) return 1;
  // Hexadecimal keeps the answer one character wide for whatever a nibble holds: 12 appears as a
  // single letter digit, where decimal would need two places.
  AppendLineChar(record, NibbleToHexChar(LoadField(field)));
  return 0;
}

// Ranges that differ from their slot's by the number on the line.
struct NumberRange {
  std::string_view number;
  std::uint8_t minimum;
  std::uint8_t maximum;
};
// Numbers that are absent here use the range their write function passes in. A maximum must still
// fit the field chosen for the kind: 7 for three bits, 15 for a nibble.
constexpr NumberRange kNumberRanges[] = {
    {"078", 0, 6}, {"712", 1, 7}, {"9218", 1, 7}, {"9533", 1, 7}, {"9240", 0, 1},  // slot 16
    {"611", 1, 15},                                                                // slot 39
};

NumberRange RangeOfLineNumber(const PortRecord& record, std::uint8_t minimum,
                              std::uint8_t maximum) {
  // At(3) is the length of the number itself, 3 or 4, because positions move up by one for
  // four-digit numbers. "712" is thus compared as three characters and "9218" as four. The view
  // points into the record's line and copies nothing.
  const std::string_view number(record.line, At(3));
  for (const NumberRange& range : kNumberRanges) {
    if (range.number == number) return range;
  }
  // The returned number still refers to the record's line here, so it must not outlive the record.
  // The callers use just the two bounds.
  return {number, minimum, maximum};
}

// ---- targets by kind ---------------------------------------------------------

OptionField ChoiceField(const ProgramNumberRecord& r) {
  // Kinds 3 and 4 reach the same byte when their index is equal, and differ in the bits alone. 064
  // (kind 3) and 065 (kind 4) both have index 10, so they share one byte: bits 2-0 for the first,
  // bits 6-4 for the second.
  const FieldBits bits = r.kind == 4 ? FieldBits::Bits654 : FieldBits::Bits210;
  switch (r.kind) {
    case 1: return {&g_SystemValues[12], bits};
    case 2: return {&g_SystemOptions[19], bits};
    case 3:
    case 4: return {AreaPointer(kAreaGroupOptionBytes40, r.index), bits};
    case 5: return {&g_StandaloneOptionByte, bits};
    case 6: return {&g_MiscOptionBytes[2], bits};
    case 7: return {&g_MiscOptionBytes[3], bits};
    default: return {nullptr, bits};
  }
}

// Fields of different numbers can share a byte, so the bit field matters as much as the address.
// 056 is kind 4 and 054 is kind 5, both with index 12: bits 2-0 and bits 6-4 of one byte. 058 and
// 059 split byte 34 of g_ExtraOptionBytes in the same way. The index counts only for kinds 2 to 5;
// the others name a fixed byte.
OptionField DigitField(const ProgramNumberRecord& r) {
  switch (r.kind) {
    case 1: return {&g_SystemValues[17], FieldBits::Bits210};
    case 2: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::Bits765};
    case 3: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::Bits210};
    case 4: return {AreaPointer(kAreaGroupOptionBytes40, r.index), FieldBits::Bits210};
    case 5: return {AreaPointer(kAreaGroupOptionBytes40, r.index), FieldBits::Bits654};
    case 7: return {&g_HexValueBlock[8], FieldBits::Bits654};
    case 9: return {&g_ExtraOptionBytes[34], FieldBits::Bits654};
    case 10: return {&g_ExtraOptionBytes[34], FieldBits::Bits210};
    // Kinds 11 and 12 (077 and 038) have a four-bit field, but the slot's default range 0..7
    // applies to them, so a value written here has bit 3 clear.
    case 11: return {&g_ExtraOptionBytes[35], FieldBits::LowNibble};
    case 12: return {&g_SystemOptions[18], FieldBits::LowNibble};
    case 13: return {&g_SystemValues[30], FieldBits::Bits210};
    default: return {nullptr, FieldBits::Bits210};
  }
}

// Kinds 1 and 8 are the two halves of a system option byte, kinds 2 and 9 those of an
// OptionBytes32 byte. 341 and 345 both have index 19 and so share a byte, low nibble and high
// nibble.
OptionField NibbleField(const ProgramNumberRecord& r) {
  switch (r.kind) {
    case 1: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::LowNibble};
    case 8: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::HighNibble};
    case 2: return {AreaPointer(kAreaGroupOptionBytes32, r.index), FieldBits::LowNibble};
    case 9: return {AreaPointer(kAreaGroupOptionBytes32, r.index), FieldBits::HighNibble};
    case kDialDigitNibble: return {&g_SystemOptions[5], FieldBits::LowNibble};
    case 13: return {&g_MiscOptionBytes[1], FieldBits::LowNibble};
    default: return {nullptr, FieldBits::LowNibble};
  }
}

// Items 1..6 of 9260.
constexpr struct {
  std::uint8_t byte;  // of g_SystemOptions
  FieldBits bits;
} kPairedChoices[] = {
    {11, FieldBits::Bits10}, {11, FieldBits::Bits32}, {11, FieldBits::Bits54}, {11, FieldBits::Bits76},
    {12, FieldBits::Bits10}, {12, FieldBits::Bits32},
};

OptionField PairedField(std::uint8_t item) {
  // The item must already be checked as 1..6, since it indexes the table without a test of its
  // own. Item 5 takes row 4: byte 12, bits 1-0.
  return {&g_SystemOptions[kPairedChoices[item - 1].byte], kPairedChoices[item - 1].bits};
}

OptionField IndexedDigitField(const ProgramNumberRecord& r) {
  switch (r.kind) {
    case 1: return {&g_OptionBytes32[1], FieldBits::LowNibble};
    case 2: return {&g_OptionBytes40[12], FieldBits::LowNibble};
    case 4: return {&g_OptionBytes32[5], FieldBits::HighNibble};
    case 5: return {&g_ExtraOptionBytes[46], FieldBits::LowNibble};
    // Kind 6 (9504) ends here, which is what makes WriteIndexedDigit refuse that number.
    default: return {nullptr, FieldBits::LowNibble};
  }
}

// 155 (kind 1) and 154 (kind 2) both have index 25 and fill the low and high nibble of the same
// byte. Kind 4 (407) has no case because the slot 39 handlers deal with it before they call this.
OptionField TwoDigitField(const ProgramNumberRecord& r) {
  switch (r.kind) {
    case 1: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::LowNibble};
    case 2: return {AreaPointer(kAreaGroupSystemOptions, r.index), FieldBits::HighNibble};
    default: return {nullptr, FieldBits::LowNibble};
  }
}

OptionField SelectorField(const ProgramNumberRecord& r) {
  switch (r.kind) {
    case 2: return {&g_OptionBytes40[7], FieldBits::Bits765};
    case kSelectorWithGap: return {&g_OptionBytes32[55], FieldBits::LowNibble};
    default: return {nullptr, FieldBits::Bits210};
  }
}

// Bits of g_SystemValues (as bit-array indexes) of the five flags of 9334:
// bits 4-6 of byte 12 and bits 6-7 of byte 25.
constexpr unsigned kFiveFlagBits[5] = {12 * 8 + 4, 12 * 8 + 5, 12 * 8 + 6, 25 * 8 + 6, 25 * 8 + 7};

// 349: bit 4 says that a value is set, the low nibble holds it.
constexpr std::uint8_t kValueSetBit = 0x10;
// Returned by reference so that the handlers of slot 187 change the table byte in place. Its bits
// 7-5 are not part of this value and must survive a write.
std::uint8_t& OptionalValueByte() { return g_ExtraOptionBytes[8]; }

}  // namespace

// A const object at namespace scope is local to its source file by default; extern gives it the
// external linkage that the header's declaration promises.
extern const HandlerFamily g_OptionFieldFamily = {"option fields", kRecords, kSlots};

// ---- slot 10 -------------------------------------------------------------------

std::uint8_t WriteOptionChoice(PortRecord& record) {
  // Three bits could hold 5..7 as well, so the limit of 4 comes from this range check and not from
  // the width of the field.
  return WriteBounded(record, ChoiceField(CurrentProgramRecord()), 1, 0, 4);
}

std::uint8_t ReadOptionChoice(PortRecord& record) {
  return ReadOneDigit(record, ChoiceField(CurrentProgramRecord()));
}

// ---- slot 16 -------------------------------------------------------------------

std::uint8_t WriteOptionDigit(PortRecord& record) {
  // The range goes by the number on the line, not by the kind: 602 and 078 are both kind 3, yet
  // 602 takes 0..7 and 078 takes 0..6.
  const NumberRange range = RangeOfLineNumber(record, 0, 7);
  return WriteBounded(record, DigitField(CurrentProgramRecord()), 1, range.minimum, range.maximum);
}

std::uint8_t ReadOptionDigit(PortRecord& record) {
  return ReadOneDigit(record, DigitField(CurrentProgramRecord()));
}

// ---- slot 17 -------------------------------------------------------------------

std::uint8_t WriteOptionNibble(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const OptionField field = NibbleField(r);
  // The plain kinds go through StoreChecked and so honour the mask byte. The dial-digit path below
  // stores by itself and does not look at the mask.
  if (r.kind != kDialDigitNibble) return WriteBounded(record, field, 1, 0, 9);
  // 121: one dial-digit code, first digit low ("0" is stored as 0xA).
  if (ParseByteField(record, At(4), 1, 0, 9) == kRefused) return 1;
  // The parse above serves only as a check and its value is dropped; the digit is taken from the
  // line again here, so that "0" becomes 0xA instead of 0. NibbleField always supplies a byte for
  // this kind.
  return StoreDialDigitsLow(record, 1, At(4), field.byte);
}

std::uint8_t ReadOptionNibble(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const OptionField field = NibbleField(r);
  if (r.kind != kDialDigitNibble) return ReadOneDigit(record, field);
  // A stored 0xA has to come back as "0". ReadOneDigit would show it as a hexadecimal letter.
  AppendDialDigitsLow(record, 1, field.byte);
  return 0;
}

// ---- slot 30 -------------------------------------------------------------------

std::uint8_t WritePairedChoices(PortRecord& record) {
  // 9260 has four digits, so these fields stand at 5 and 7 of the line, with the "-" at 6.
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 6);
  const std::uint8_t value = ParseByteField(record, At(6), 1, 0, 2);
  // The item must pass before PairedField is called, because a refused value would index outside
  // kPairedChoices. A value of 3 would fit the two bits but is refused by the range 0..2.
  if (item == kRefused || value == kRefused) return 1;
  return StoreChecked(PairedField(item), value);
}

std::uint8_t ReadPairedChoices(PortRecord& record) {
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 6);
  if (item == kRefused) return 1;
  return ReadOneDigit(record, PairedField(item));
}

// ---- slot 36 -------------------------------------------------------------------

std::uint8_t WriteIndexedDigit(PortRecord& record) {
  return WriteBounded(record, IndexedDigitField(CurrentProgramRecord()), 1, 1, 9);
}

std::uint8_t ReadIndexedDigit(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  if (r.kind != kSystemInfoValue) return ReadOneDigit(record, IndexedDigitField(r));
  // 9504: bytes 9-12 of the system information, most significant first, as
  // nine characters (decimal digits below 1,000,000,000).
  std::uint32_t value = 0;
  // Bytes 00 01 E2 40 give 0x0001E240 = 123456, which is written as "000123456" with its leading
  // zeros.
  for (unsigned i = 9; i <= 12; ++i) value = value << 8 | g_SystemInfoBlock[i];
  // The divisor runs from 100,000,000 down to 1, which makes nine rounds, and the integer division
  // 1 / 10 = 0 ends the loop.
  for (std::uint32_t d = 100000000; d != 0; d /= 10) {
    // After the first round the quotient is 0..9, because value is cut to the remainder each time.
    // The first quotient can reach 42 for a full 32-bit value; % 16 then keeps the character
    // within '0' + 15.
    AppendLineChar(record, static_cast<char>('0' + (value / d) % 16));
    value %= d;
  }
  return 0;
}

// ---- slot 39 -------------------------------------------------------------------

std::uint8_t WriteOptionTwoDigits(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  if (r.kind == kDigitPairKind) {
    // 407: a digit pair, first digit 1..4, second 0..4.
    const unsigned p = At(4);
    // The digits are checked one by one because a single range 10..44 would let pairs such as "27"
    // through. Both must pass before the pair is stored, so a bad second digit changes nothing.
    if (ParseByteField(record, p, 1, 1, 4) == kRefused ||
        ParseByteField(record, p + 1, 1, 0, 4) == kRefused) {
      return 1;
    }
    return StoreDigitPair(record, p, g_MiscOptionBytes[8]);
  }
  const NumberRange range = RangeOfLineNumber(record, 0, 15);
  // The two digits are read as one decimal number and stored in a nibble, which is why the upper
  // bound is 15: "12" is stored as 0xC, and "16" is refused.
  return WriteBounded(record, TwoDigitField(r), 2, range.minimum, range.maximum);
}

std::uint8_t ReadOptionTwoDigits(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  if (r.kind == kDigitPairKind) {
    AppendDigitPair(record, g_MiscOptionBytes[8]);
    return 0;
  }
  const OptionField field = TwoDigitField(r);
  if (field.byte == nullptr) return 1;
  // Decimal here, unlike ReadOneDigit, so that the answer has the form the write takes: 0xC reads
  // as "12".
  AppendNumber(record, LoadField(field), 2, 10);
  return 0;
}

// ---- slot 109 ------------------------------------------------------------------

std::uint8_t WriteFiveFlags(PortRecord& record) {
  std::uint8_t flags[5];
  for (unsigned i = 0; i < 5; ++i) {
    // The flags stand at every second position from At(4). They are gathered in a local array
    // first, so a bad fifth flag is refused before the first bit of g_SystemValues changes.
    flags[i] = ParseByteField(record, At(4) + 2 * i, 1, 0, 1);
    if (flags[i] == kRefused) return 1;
  }
  for (unsigned i = 0; i < 5; ++i) SetArrayBit(kFiveFlagBits[i], flags[i], g_SystemValues);
  std::uint8_t result = 0;
  // The check runs after the last bit is set, so it also notices a flag disturbed by a later one.
  // One difference is enough for result 2; the bits already written stay.
  for (unsigned i = 0; i < 5; ++i) {
    if (CheckArrayBit(kFiveFlagBits[i], flags[i], g_SystemValues) != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadFiveFlags(PortRecord& record) {
  for (unsigned i = 0; i < 5; ++i) {
    // The comma goes before each flag but the first, which puts the flags at the same
    // two-character spacing that WriteFiveFlags reads, as in "1,0,0,1,1".
    if (i != 0) AppendLineChar(record, ',');
    AppendArrayBit(record, kFiveFlagBits[i], g_SystemValues);
  }
  return 0;
}

// ---- slot 119 ------------------------------------------------------------------

std::uint8_t WriteSystemSelector(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t value = ParseByteField(record, At(4), 1, 0, 6);
  // This first parse serves the gap alone. A refused digit may pass this test, since WriteBounded
  // parses the same position again and returns 1 for it.
  if (r.kind == kSelectorWithGap && (value == 1 || value == 2)) return 1;
  return WriteBounded(record, SelectorField(r), 1, 0, 6);
}

std::uint8_t ReadSystemSelector(PortRecord& record) {
  return ReadOneDigit(record, SelectorField(CurrentProgramRecord()));
}

// ---- slot 187 ------------------------------------------------------------------

std::uint8_t WriteOptionalValue(PortRecord& record) {
  const unsigned p = At(4);
  std::uint8_t& byte = OptionalValueByte();
  // The character after the first digit decides the form. A blank means the one-digit form, so "5"
  // is refused and the value 5 has to be typed as "05".
  if (LineCharAt(record, p + 1) == ' ') {
    // One digit: only "0", which clears the flag and the value.
    if (LineCharAt(record, p) != '0') return 1;
    // 0xE0 keeps bits 7-5 and clears bit 4 together with the low nibble, so no old value remains
    // under a cleared flag.
    byte &= 0xE0;
    return 0;
  }
  const std::uint8_t value = ParseByteField(record, p, 2, 1, 11);
  if (value == kRefused) return 1;
  // The flag and the value are separate bits, so storing the nibble afterwards leaves the flag
  // set. "11" makes the low five bits 0x1B: 0x10 for the flag and 0x0B for the value. "00" does
  // not get here, as the minimum is 1.
  byte |= kValueSetBit;
  return StoreFieldBits(FieldBits::LowNibble, value, &byte);
}

std::uint8_t ReadOptionalValue(PortRecord& record) {
  const std::uint8_t& byte = OptionalValueByte();
  // The flag decides, not the nibble: with bit 4 clear the answer is "0" whatever the low nibble
  // holds. That is also the one-digit form WriteOptionalValue accepts.
  if ((byte & kValueSetBit) == 0) {
    AppendLineChar(record, '0');
  } else {
    AppendNumber(record, GetLowNibble(&byte), 2, 10);
  }
  return 0;
}
