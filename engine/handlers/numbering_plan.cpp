// Numbering plan: 080 (slot 19), 082 (slot 94), 351 (slot 71), 328 and 727
// (slot 35).
//
// Line layouts (three-digit positions; every handler adds g_FourDigitShift):
//   080       digit 4 "-" 5  length 6
//   082       key 4-6 "-" 7  number 8-11
//   351       entry 4-5 "-" 6  port 7-9 "," 10  flag 11 "," 12  number 13-16
//   328, 727  item 4 "-" 5  port 6-8

#include "engine/handlers/numbering_plan.h"

#include <iterator>
#include <string_view>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/name_index.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kNumberLengthSlot = 19;
constexpr std::uint8_t kUniquePortSlot = 35;
constexpr std::uint8_t kNumberPortSlot = 71;
constexpr std::uint8_t kNumberAssignmentSlot = 94;

// Kinds of slot 35.
constexpr std::uint8_t kLineList4 = 1;  // 328
constexpr std::uint8_t kPortList8 = 2;  // 727

// 351's flag bit.
constexpr std::uint8_t kNumberPortFlag = 0x01;

// chosen: 328 and 727 tell their lists by kind 1 and 2.
constexpr ProgramNumberEntry kRecords[] = {
    // leading digit / length
    {"080", PlainRecord(kNumberLengthSlot, {Digits(1)}, {Digits(1)})},
    // feature, port or group / number of 1-4 digits
    {"082", PlainRecord(kNumberAssignmentSlot, {Digits(3)}, {Digits(1, 4)})},
    // entry / port, flag (0-1 digits), number (0-4 digits); mask: the flag bit
    {"351", PlainRecord(kNumberPortSlot, {Digits(2)}, {Digits(3), Digits(0, 1), Digits(0, 4)}, 0, 0,
                        kNumberPortFlag)},
    // item / port
    {"328", PlainRecord(kUniquePortSlot, {Digits(1)}, {Digits(3)}, kLineList4)},
    {"727", PlainRecord(kUniquePortSlot, {Digits(1)}, {Digits(3)}, kPortList8)},
};

constexpr SlotBinding kSlots[] = {
    /* 019 */ {kNumberLengthSlot, WriteNumberLength, ReadNumberLength},              // 080
    /* 035 */ {kUniquePortSlot, WriteItemPortUnique, ReadItemPortUnique},            // 328, 727
    /* 071 */ {kNumberPortSlot, WriteNumberPortEntry, ReadNumberPortEntry},          // 351
    /* 094 */ {kNumberAssignmentSlot, WriteNumberAssignment, ReadNumberAssignment},  // 082
};

// The numbering-plan byte of a leading digit character: byte d for "1"-"9",
// byte 10 for "0"; bits 1-0 hold the length - 1.
std::uint8_t& PlanLengthByte(char digit) { return g_NumberingPlanLengths[KeyDigitValue(digit)]; }

// The digits at the start of the n cells from p (at most n).
unsigned LeadingDigits(const PortRecord& record, unsigned p, unsigned n) {
  return CountLeadingDigits(std::string_view(record.line + p, n), n);
}

}  // namespace

// ---- 080: number lengths -------------------------------------------------------
// Digits 1..7 keep a copy in g_OptionBytes63 bytes 17..23 and raise the
// follow-up flag.

std::uint8_t WriteNumberLength(PortRecord& record) {
  const std::uint8_t digit = ParseByteField(record, At(4), 1, 0, 9);
  const std::uint8_t length = ParseByteField(record, At(6), 1, 1, 4);
  if (digit == kRefused || length == kRefused) return 1;
  const std::uint8_t code = length - 1;
  std::uint8_t& plan = PlanLengthByte(LineCharAt(record, At(4)));
  SetBits10(code, &plan);
  if (GetBits10(&plan) != code) return 2;
  if (digit >= 1 && digit <= 7) {
    std::uint8_t& copy = g_OptionBytes63[16 + digit];
    SetBits10(code, &copy);
    if (GetBits10(&copy) != code) return 2;
    g_ChangeFlags[0] = 0xFF;
  }
  return 0;
}

std::uint8_t ReadNumberLength(PortRecord& record) {
  if (ParseByteField(record, At(4), 1, 0, 9) == kRefused) return 1;
  AppendDigit(record, GetBits10(&PlanLengthByte(LineCharAt(record, At(4)))) + 1u);
  return 0;
}

// ---- 082: number assignment ------------------------------------------------------
// The key is k (first digit) and o (last two). g_FeatureNumbers: 7oo at byte
// o, 6oo (o 01..08) at 104 + 2(o - 1), 821 at 245. Ports keep their number
// in g_PortDialNumbers and a copy in g_PortGroupRows; groups only there.

namespace {

constexpr unsigned kFeature6Base = 104;
constexpr unsigned kFeature821 = 245;

// The 7oo numbers that exist.
bool IsFeature7(unsigned o) {
  return !((o >= 8 && o <= 15) || (o >= 28 && o <= 38) || (o >= 57 && o <= 80) || o > 92);
}
bool IsFeature6(unsigned o) { return o >= 1 && o <= 8; }
std::uint8_t* Feature6(unsigned o) { return &g_FeatureNumbers[kFeature6Base + 2 * (o - 1)]; }

// The one-byte number of a 7oo feature or of 821.
std::uint8_t StoreFeatureByte(std::uint8_t& stored, std::uint8_t value) {
  return StoreByteValue(value, &stored);
}

}  // namespace

std::uint8_t WriteNumberAssignment(PortRecord& record) {
  const unsigned keyAt = At(4), numberAt = At(8);
  const std::uint16_t key = ParseWordField(record, keyAt, 3, 0, 999);
  if (key == kRefusedWord) return 1;
  const unsigned k = key / 100, o = key % 100;

  // The typed number must have the length its first digit takes.
  const unsigned digits = LeadingDigits(record, numberAt, 4);
  const unsigned planned = GetBits10(&PlanLengthByte(LineCharAt(record, numberAt))) + 1u;
  if (digits == 0 || digits != planned) return 1;
  std::uint8_t packed[2] = {};
  PackDialDigits(record, 4, numberAt, packed);
  const auto remove = [&](unsigned choice) {
    RemoveNumberReferences(packed[0], packed[1], digits, choice);
  };

  if (k == 7 && planned <= 2) {
    if (!IsFeature7(o)) return 1;
    remove(kRemoveFromAll);
    return StoreFeatureByte(g_FeatureNumbers[o], packed[0]);
  }
  if (k == 6) {
    if (!IsFeature6(o)) return 1;
    remove(kRemoveFromAll);
    return StoreDialDigits(record, 4, numberAt, Feature6(o));
  }
  if (k == 8 && planned <= 2) {
    if (o != 21) return 1;
    remove(kRemoveFromAll);
    return StoreFeatureByte(g_FeatureNumbers[kFeature821], packed[0]);
  }
  if (key == 999) {
    remove(kRemoveButFeatureCodes);
    return 0;
  }

  const std::uint8_t code = PortCodeFromPositionWide(ParseExtendedPortNumber(record, keyAt));
  if (code == 0 || code == kNotAPort) return 1;
  remove(kRemoveFromAll);
  if (code < kFirstGroupCode) {
    PackDialDigits(record, 4, numberAt, g_PortDialNumbers[code - 1]);
    UpdatePortNumberOrder(code);
    if (VerifyDialDigits(record, 4, numberAt, g_PortDialNumbers[code - 1]) != 0) return 2;
  }
  const std::uint8_t result = StoreDialDigits(record, 4, numberAt, g_PortGroupRows[code - 1]);
  MarkChangedBlock(code);
  return result;
}

// chosen: as the write stores them but the read does not list them, the
// numbers of the groups 800..815 are not shown (any 8xx key but 821 answers
// 1).
std::uint8_t ReadNumberAssignment(PortRecord& record) {
  const unsigned keyAt = At(4);
  const std::uint16_t key = ParseWordField(record, keyAt, 3, 0, 999);
  if (key == kRefusedWord) return 1;
  const unsigned k = key / 100, o = key % 100;
  if (k == 7) {
    if (!IsFeature7(o)) return 1;
    AppendDialDigits(record, 2, &g_FeatureNumbers[o]);
    return 0;
  }
  if (k == 6) {
    if (!IsFeature6(o)) return 1;
    AppendDialDigits(record, 4, Feature6(o));
    return 0;
  }
  if (key == 821) {
    AppendDialDigits(record, 2, &g_FeatureNumbers[kFeature821]);
    return 0;
  }
  const std::uint8_t code = PortCodeFromPositionWide(ParsePortNumberWide(record, keyAt));
  if (code == 0 || code == kNotAPort) return 1;
  AppendDialDigits(record, 4, g_PortDialNumbers[code - 1]);
  return 0;
}

// ---- 351: number-to-port entries ---------------------------------------------------
// Entry e (1..28) at row e - 1 of g_NumberPortEntries: bytes 0-1 four dial
// digits (first digit high), byte 2 a port code, byte 3 the record's mask
// bit as the flag. The number's length is 350's (g_SystemOptions byte 19,
// bits 2-0).

namespace {

constexpr unsigned kNumberPortEntries = 28;

void ClearNumberPortEntry(std::uint8_t* entry, std::uint8_t mask) {
  entry[0] = entry[1] = entry[2] = 0;
  entry[3] &= static_cast<std::uint8_t>(~mask);
}

}  // namespace

std::uint8_t WriteNumberPortEntry(PortRecord& record) {
  const unsigned flagAt = At(11), numberAt = At(13);
  const std::uint8_t mask = CurrentProgramRecord().mask;
  const std::uint8_t e = ParseByteField(record, At(4), 2, 0, kNumberPortEntries);
  const std::uint8_t code = ParseWidePortCodeNoLastFour(record, At(7));
  if (e == kRefused || code == kNotAPort) return 1;

  // "000" with the flag left empty, or with flag 0 and no number, clears.
  const bool flagEmpty = LineCharAt(record, flagAt) == ' ';
  const bool numberEmpty = LineCharAt(record, numberAt) == ' ';
  if (code == 0 && (flagEmpty || (LineCharAt(record, flagAt) == '0' && numberEmpty))) {
    for (unsigned n = 1; n <= kNumberPortEntries; ++n) {
      if (e == 0 || n == e) ClearNumberPortEntry(g_NumberPortEntries[n - 1], mask);
    }
    return 0;
  }

  const std::uint8_t flag = ParseByteField(record, flagAt, 1, 0, 1);
  if (e == 0 || code == 0 || flag == kRefused) return 1;
  if (LeadingDigits(record, numberAt, 4) != GetBits210(&g_SystemOptions[19])) return 1;
  std::uint8_t packed[2] = {};
  PackDialDigits(record, 4, numberAt, packed);

  // One flagged entry per port.
  if (flag == 1) {
    for (unsigned n = 1; n <= kNumberPortEntries; ++n) {
      std::uint8_t* other = g_NumberPortEntries[n - 1];
      if (n != e && other[2] == code) other[3] &= static_cast<std::uint8_t>(~mask);
    }
  }
  // One entry per number: the first that holds it gives it up. An empty
  // number (350's length 0) is no other entry's.
  const bool hasNumber = packed[0] != 0 || packed[1] != 0;
  for (std::uint8_t* other : g_NumberPortEntries) {
    if (hasNumber && other[0] == packed[0] && other[1] == packed[1]) {
      ClearNumberPortEntry(other, mask);
      break;
    }
  }

  std::uint8_t* entry = g_NumberPortEntries[e - 1];
  PackDialDigits(record, 4, numberAt, entry);
  entry[2] = code;
  SetMaskBits(flag == 1, mask, &entry[3]);
  const bool same = VerifyDialDigits(record, 4, numberAt, entry) == 0 && entry[2] == code &&
                    ((entry[3] & mask) != 0) == (flag == 1);
  return same ? 0 : 2;
}

std::uint8_t ReadNumberPortEntry(PortRecord& record) {
  const std::uint8_t e = ParseByteField(record, At(4), 2, 1, kNumberPortEntries);
  if (e == kRefused) return 1;
  const std::uint8_t* entry = g_NumberPortEntries[e - 1];
  AppendPortNumber(record, entry[2]);
  AppendLineChar(record, ',');
  AppendDigit(record, (entry[3] & CurrentProgramRecord().mask) != 0);
  AppendLineChar(record, ',');
  AppendDialDigits(record, 4, entry);
  return 0;
}

// ---- 328, 727: lists of unique ports -------------------------------------------------
// 328: items 1..4 of g_UniquePortList4, circuit ports only; 727: items 1..8
// of g_UniquePortList8, first-set ports. "000" (code 0) clears the item.

namespace {

struct UniquePortList {
  std::uint8_t* codes;
  unsigned items;
};

// By kind; no items for an unknown kind.
UniquePortList UniquePortListOf(std::uint8_t kind) {
  switch (kind) {
    case kLineList4: return {g_UniquePortList4, std::size(g_UniquePortList4)};
    case kPortList8: return {g_UniquePortList8, std::size(g_UniquePortList8)};
    default: return {nullptr, 0};
  }
}

// The item typed at 4, 0 when outside the list.
std::uint8_t ParseListItem(const PortRecord& record, const UniquePortList& list) {
  if (list.items == 0) return 0;
  const std::uint8_t item =
      ParseByteField(record, At(4), 1, 1, static_cast<std::uint8_t>(list.items));
  return item == kRefused ? 0 : item;
}

}  // namespace

std::uint8_t WriteItemPortUnique(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const UniquePortList list = UniquePortListOf(kind);
  const std::uint8_t item = ParseListItem(record, list);
  const unsigned portAt = At(6);
  const std::uint8_t position =
      kind == kLineList4 ? ParseLinePortNumber(record, portAt) : ParsePortNumber(record, portAt);
  const std::uint8_t code = PortCodeFromPosition(position);
  if (item == 0 || code == kNotAPort || IsLastFourPortCode(code)) return 1;

  for (unsigned i = 0; i < list.items; ++i) {
    if (list.codes[i] != code) continue;
    list.codes[i] = 0;
    if (list.codes[i] != 0) return 2;
  }
  return StoreByteValue(code, &list.codes[item - 1]);
}

std::uint8_t ReadItemPortUnique(PortRecord& record) {
  const UniquePortList list = UniquePortListOf(CurrentKind());
  const std::uint8_t item = ParseListItem(record, list);
  if (item == 0) return 1;
  AppendPortNumber(record, list.codes[item - 1]);
  return 0;
}

extern const HandlerFamily g_NumberingPlanFamily = {"numbering plan", kRecords, kSlots};
