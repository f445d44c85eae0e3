// System clear, access codes, system numbers and port lists: the system clear
// (007), the access codes (000, 083), the number codes (9300, 164, 163), two
// system values (9336, 9337), the port status (012), the line status
// displays (014, 015, 099), two port lists (335, 098) and a selected port
// (850).
//
// Positions below are those of a three-digit number; every handler adds
// g_FourDigitShift. 007's record is one of the session entries of the
// program-number table; this family binds its write half.

#include "engine/handlers/system_clear_and_access_codes.h"

#include <algorithm>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/entry_modes.h"
#include "engine/fields.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_numbers.h"
#include "engine/startup.h"

namespace {

constexpr std::uint8_t kLineStatusSlot = 34;
constexpr std::uint8_t kPortListSlot = 55;
constexpr std::uint8_t kPortSelectionSlot = 56;
constexpr std::uint8_t kSystemClearSlot = 61;
constexpr std::uint8_t kValueFlagModeSlot = 63;
constexpr std::uint8_t kAccessCodeSlot = 64;
constexpr std::uint8_t kNumberCodeSlot = 65;
constexpr std::uint8_t kSixDigitSlot = 66;
constexpr std::uint8_t kPortStatusSlot = 67;

// Kinds of slots 65 (number codes), 34 (line status) and 55 (port lists).
constexpr std::uint8_t kNumberCode9300 = 1;
constexpr std::uint8_t kNumberCode164 = 2;
constexpr std::uint8_t kNumberCode163 = 3;
constexpr std::uint8_t kLineStatus014 = 1;
constexpr std::uint8_t kLinePort015 = 2;
constexpr std::uint8_t kBankStatus099 = 3;
constexpr std::uint8_t kPortList335 = 1;
constexpr std::uint8_t kLinePortList098 = 2;

// chosen: the read-only numbers with a key field (012, 014, 015, 099) and
// the port lists resume at that key field.
constexpr ProgramNumberEntry kRecords[] = {
    // access code
    {"000", PlainRecord(kAccessCodeSlot, {}, {Digits(1, 4)}, 1)},
    {"083", PlainRecord(kAccessCodeSlot, {}, {Digits(1, 4)}, 2)},
    // number code
    {"9300", PlainRecord(kNumberCodeSlot, {}, {Digits(5)}, kNumberCode9300)},
    {"164", PlainRecord(kNumberCodeSlot, {}, {Digits(1, 5)}, kNumberCode164)},
    {"163", PlainRecord(kNumberCodeSlot, {}, {Digits(1, 5)}, kNumberCode163)},
    // value
    {"9336", PlainRecord(kSixDigitSlot, {}, {Digits(6)}, 1)},
    // value, flag, mode
    {"9337", PlainRecord(kValueFlagModeSlot, {}, {Digits(3), Digits(0, 1), Digits(1)}, 1)},
    // port number / read only
    {"012", PlainRecord(kPortStatusSlot, {Digits(3)}, {})},
    // line (099: bank) / read only
    {"014", PlainRecord(kLineStatusSlot, {Digits(2)}, {}, kLineStatus014)},
    {"015", PlainRecord(kLineStatusSlot, {Digits(2)}, {}, kLinePort015)},
    {"099", PlainRecord(kLineStatusSlot, {Digits(2)}, {}, kBankStatus099)},
    // entry / port number
    {"335", PlainRecord(kPortListSlot, {Digits(1)}, {Digits(3)}, kPortList335)},
    {"098", PlainRecord(kPortListSlot, {Digits(1)}, {Digits(3)}, kLinePortList098)},
    // port number
    {"850", PlainRecord(kPortSelectionSlot, {}, {Digits(3)}, 2)},
};

constexpr SlotBinding kSlots[] = {
    /* 034 */ {kLineStatusSlot, nullptr, ReadLineStatus},
    /* 055 */ {kPortListSlot, WritePortList, ReadPortList},
    /* 056 */ {kPortSelectionSlot, WritePortSelection, ReadPortSelection},
    /* 061 */ {kSystemClearSlot, WriteSystemClear, nullptr},
    /* 063 */ {kValueFlagModeSlot, WriteValueFlagMode, ReadValueFlagMode},
    /* 064 */ {kAccessCodeSlot, WriteAccessCode, ReadAccessCode},
    /* 065 */ {kNumberCodeSlot, WriteNumberCode, ReadNumberCode},
    /* 066 */ {kSixDigitSlot, WriteSixDigitNumber, ReadSixDigitNumber},
    /* 067 */ {kPortStatusSlot, nullptr, ReadPortStatus},
};

}  // namespace

extern const HandlerFamily g_SystemClearAndAccessCodeFamily = {
    "system clear and access codes", kRecords, kSlots};

// ---- 007: system clear -----------------------------------------------------

namespace {

// The line after the prompt: "007=", twelve prompt cells, the answer.
constexpr unsigned kClearAnswerAt = 16;
constexpr std::uint8_t kClearedSignature[4] = {0xFF, 0xFF, 0xFF, 0x00};

}  // namespace

std::uint8_t WriteSystemClear(PortRecord& record) {
  if (!IsMaintenancePort(g_KeySourcePort)) return 1;
  if (LineCharAt(record, At(kClearAnswerAt)) == '1') {
    std::copy(std::begin(kClearedSignature), std::end(kClearedSignature), g_SystemDataSignature);
    ClearPortNameLists();
  }
  return 0;
}

// ---- 000, 083: access codes ---------------------------------------------------
// Four dial digits at positions 4-7, first digit high; 00 00 is no code.

namespace {

std::uint8_t* AccessCode() {
  switch (CurrentKind()) {
    case 1: return g_SystemPassword;
    case 2: return g_SecondAccessCode;
    default: return nullptr;
  }
}

}  // namespace

std::uint8_t WriteAccessCode(PortRecord& record) {
  const unsigned p = At(4);
  std::uint8_t* code = AccessCode();
  if (code == nullptr) return 1;
  if (LineCharAt(record, p + 3) == ' ') {
    // Fewer than four digits: only "00" is taken, and empties the code.
    const bool empty = LineCharAt(record, p) == '0' && LineCharAt(record, p + 1) == '0' &&
                       LineCharAt(record, p + 2) == ' ';
    if (!empty) return 1;
    return ClearDigitField(4, code);
  }
  return StoreDialDigits(record, 4, p, code);
}

std::uint8_t ReadAccessCode(PortRecord& record) {
  const std::uint8_t* code = AccessCode();
  if (code == nullptr) return 1;
  if (code[0] != 0 || code[1] != 0) AppendDialDigits(record, 4, code);
  return 0;
}

// ---- 9300, 164, 163: number codes ------------------------------------------
// Dial digits from position 4, first digit high.

namespace {

struct NumberCode {
  std::uint8_t* stored;
  unsigned digits;
};

NumberCode NumberCodeOfKind() {
  switch (CurrentKind()) {
    case kNumberCode9300: return {&g_SystemValues[13], 5};
    case kNumberCode164: return {g_NumberCode164, 4};
    case kNumberCode163: return {&g_ExtraOptionBytes[31], 5};
    default: return {nullptr, 0};
  }
}

}  // namespace

std::uint8_t WriteNumberCode(PortRecord& record) {
  const unsigned p = At(4);
  const NumberCode code = NumberCodeOfKind();
  if (code.stored == nullptr) return 1;
  const bool leadingZero = LineCharAt(record, p) == '0';
  switch (CurrentKind()) {
    case kNumberCode9300: {
      // Five digits; a leading "0" only as "00000", which is stored as digits.
      if (leadingZero && FieldHasNonZero(record, p, 5)) return 1;
      if (StoreDialDigits(record, 5, p, code.stored) != 0) return 2;
      g_UpdateNoticeBytes[5] |= 0x01;
      g_NumberCodeNotice |= 0x01;
      return 0;
    }
    case kNumberCode164: {
      // Up to four digits are stored (the blanks behind them end the number);
      // five digits only as "00000", which empties the code.
      if (LineCharAt(record, p + 4) == ' ') {
        return StoreDialDigits(record, 4, p, code.stored);
      }
      if (FieldHasNonZero(record, p, 5)) return 1;
      ClearDigitField(4, code.stored);
      return 0;
    }
    default: {
      // A leading "0" only as "0" alone, which empties the code.
      if (!leadingZero) {
        return StoreDialDigits(record, 5, p, code.stored);
      }
      if (LineCharAt(record, p + 1) != ' ') return 1;
      std::fill_n(code.stored, 3, std::uint8_t{0});
      return 0;
    }
  }
}

std::uint8_t ReadNumberCode(PortRecord& record) {
  const NumberCode code = NumberCodeOfKind();
  if (code.stored == nullptr) return 1;
  AppendDialDigits(record, code.digits, code.stored);
  return 0;
}

// ---- 9336: six-digit value -------------------------------------------------

std::uint8_t WriteSixDigitNumber(PortRecord& record) {
  const std::uint32_t value = ParseLongField(record, At(4), 6, 0, 999999);
  // chosen: a value that is not six digits (which the keypad never leaves)
  // is refused.
  if (value == kRefusedLong) return 1;
  return StoreLongValue(value, &g_SystemValues[0]);
}

std::uint8_t ReadSixDigitNumber(PortRecord& record) {
  AppendNumber32(record, GetLongValue(&g_SystemValues[0]), 6, 10);
  return 0;
}

// ---- 9337: value, flag and mode ----------------------------------------------
// Value 0..999 at positions 4-6 (g_SystemValues bytes 8-9), flag at 8
// (byte 16 bit 2), mode 0..2 at 10 (byte 16 bits 1-0).

namespace {

constexpr std::uint8_t kFlagBit = 0x04;

}  // namespace

std::uint8_t WriteValueFlagMode(PortRecord& record) {
  const unsigned p = At(4);
  std::uint8_t* value = &g_SystemValues[8];
  std::uint8_t& bits = g_SystemValues[16];
  const std::uint16_t v = ParseWordField(record, p, 3, 0, 999);
  if (v == kRefusedWord) return 1;
  if (v == 0 && LineCharAt(record, p + 4) == ' ') {
    // "000" alone clears the value, the flag and the mode.
    SetWordValue(0, value);
    bits &= static_cast<std::uint8_t>(~0x07);
    return GetWordValue(value) == 0 && (bits & 0x07) == 0 ? 0 : 2;
  }
  const std::uint8_t flag = ParseByteField(record, p + 4, 1, 0, 1);
  const std::uint8_t mode = ParseByteField(record, p + 6, 1, 0, 2);
  if (v == 0 || flag == kRefused || mode == kRefused) return 1;
  SetWordValue(v, value);
  SetMaskBits(flag != 0, kFlagBit, &bits);
  SetBits10(mode, &bits);
  return GetWordValue(value) == v && GetBits10(&bits) == mode ? 0 : 2;
}

std::uint8_t ReadValueFlagMode(PortRecord& record) {
  const std::uint8_t bits = g_SystemValues[16];
  AppendNumber(record, GetWordValue(&g_SystemValues[8]), 3, 10);
  AppendLineChar(record, ',');
  AppendDigit(record, (bits & kFlagBit) != 0);
  AppendLineChar(record, ',');
  AppendDigit(record, GetBits10(&bits));
  return 0;
}

// ---- 012: port status ----------------------------------------------------------

std::uint8_t ReadPortStatus(PortRecord& record) {
  const std::uint8_t code = OnePortKeyCode(record, kFirstSet);
  if (code == 0) return 1;
  const PortRecord& port = g_PortRecords[code - 1];
  AppendDigit(record, port.terminalStatus == 0 && GetBits76(&port.statusBits) == 0);
  return 0;
}

// ---- 014, 015, 099: line status --------------------------------------------------
// Line n (099: bank n) at positions 4-5.

std::uint8_t ReadLineStatus(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const std::uint8_t n = ParseByteField(record, At(4), 2, 1, kind == kBankStatus099 ? 11 : 12);
  if (n == kRefused) return 1;
  switch (kind) {
    case kLineStatus014:
      AppendLineChar(record, NibbleToHexChar(GetLowNibble(&g_LineRows12[n - 1][0])));
      return 0;
    case kLinePort015: {
      const std::uint8_t serving = g_LinePortTable[n - 1];
      // A record number past g_PortRecords names no port either.
      if (serving == 0 || serving > std::size(g_PortRecords)) return 1;
      AppendPortNumber(record, g_PortRecords[serving - 1].portCode);
      return 0;
    }
    case kBankStatus099: {
      const std::uint8_t flags = g_BankRows24[n][16];
      AppendDigit(record, (flags & 0x40) != 0);
      AppendLineChar(record, ',');
      AppendDigit(record, GetBits10(&flags));
      return 0;
    }
    default: return 1;
  }
}

// ---- 335, 098: port lists ------------------------------------------------------------
// Entry i at position 4, a port number at 6-8.

namespace {

struct PortList {
  std::uint8_t* entries;     // entry i at entries[i - 1]
  std::uint8_t firstEntry;   // 0 when entry 0 clears the list
};

PortList PortListOfKind() {
  switch (CurrentKind()) {
    case kPortList335: return {&g_SystemOptions[34], 0};
    case kLinePortList098: return {&g_ExtraOptionBytes[0], 1};
    default: return {nullptr, 0};
  }
}

// The port code of the list's kind, kRefused when refused.
std::uint8_t ListPortCode(const PortRecord& record) {
  const unsigned p = At(6);
  if (CurrentKind() == kLinePortList098) {
    return PortCodeFromPosition(ParseLinePortNumber(record, p));
  }
  return ParseWidePortCodeNoLastFour(record, p);
}

constexpr unsigned kListEntries = 8;

}  // namespace

std::uint8_t WritePortList(PortRecord& record) {
  const PortList list = PortListOfKind();
  if (list.entries == nullptr) return 1;
  const std::uint8_t i = ParseByteField(record, At(4), 1, list.firstEntry, kListEntries);
  const std::uint8_t code = ListPortCode(record);
  if (i == kRefused || code == kRefused) return 1;
  if (i == 0) {
    if (code != 0) return 1;
    for (unsigned e = 0; e < kListEntries; ++e) {
      list.entries[e] = 0;
      if (list.entries[e] != 0) return 2;
    }
    return 0;
  }
  return StoreByteValue(code, &list.entries[i - 1]);
}

std::uint8_t ReadPortList(PortRecord& record) {
  const PortList list = PortListOfKind();
  if (list.entries == nullptr) return 1;
  const std::uint8_t i = ParseByteField(record, At(4), 1, 1, kListEntries);
  if (i == kRefused) return 1;
  AppendPortNumber(record, list.entries[i - 1]);
  return 0;
}

// ---- 850: selected port --------------------------------------------------------------

namespace {

// Ports 101-110, 117-120 and 125-132 cannot be selected.
bool IsSelectablePort(std::uint8_t code) {
  return !(InRange(code, 1, 10) || IsLastFourPortCode(code) || InRange(code, 37, 40) ||
           InRange(code, 45, 48));
}

}  // namespace

std::uint8_t WritePortSelection(PortRecord& record) {
  const std::uint8_t code = PortCodeFromPosition(ParsePortNumber(record, At(4)));
  if (code == kNotAPort || !IsSelectablePort(code)) return 1;
  std::uint8_t& selected = g_OptionBytes40[6];
  return StoreByteValue(code, &selected);
}

std::uint8_t ReadPortSelection(PortRecord& record) {
  AppendPortNumber(record, g_OptionBytes40[6]);
  return 0;
}
