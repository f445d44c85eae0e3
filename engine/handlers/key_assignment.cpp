// Key assignment entry, per-port counts and the line bit map: slots 160, 167
// and 168 and their three numbers.
//
// Line layouts (three-digit positions; 9290 is one higher throughout):
//   030   port 4-6 "," 7  key 8-9 "-" 10  function 11-12 or 11-13
//   364   first 4-6 "," 7  "-" 8  count 9-10             (single)
//         first 4-6 "," 7  last 8-10 "-" 11  count 12-13 (range)
//   9290  line 4-5 "," 6  "-" 7  flag 8                   (single)
//         first 4-5 "," 6  last 7-8 "-" 9  flag 10        (range)

#include "engine/handlers/key_assignment.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_keys.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kKeyAssignmentSlot = 160;
constexpr std::uint8_t kPortCountSlot = 167;
constexpr std::uint8_t kLineBitmapSlot = 168;

constexpr ProgramNumberEntry kRecords[] = {
    // port, key / function
    {"030", PlainRecord(kKeyAssignmentSlot, {Digits(3), Digits(2)}, {Digits(2, 3)})},
    // ports / count
    {"364", PlainRecord(kPortCountSlot, kPortKeys, {Digits(2)}, 1)},
    // lines / flag
    {"9290", PlainRecord(kLineBitmapSlot, kSpanKeys, {Digits(1)})},
};

constexpr SlotBinding kSlots[] = {
    /* 160 */ {kKeyAssignmentSlot, WriteKeyAssignment, ReadKeyAssignment},  // key assignment
    /* 167 */ {kPortCountSlot, WritePortCount, ReadPortCount},              // per-port counts
    /* 168 */ {kLineBitmapSlot, WriteBitMap12, ReadBitMap12},               // line bit map
};

struct FunctionRange {
  unsigned first;
  unsigned last;
};
constexpr FunctionRange kAssignableFunctions[] = {
    {0, 12},    {801, 810}, {851, 858}, {861, 868}, {877, 888}, {899, 911}, {927, 932},
    {934, 935}, {938, 951}, {953, 958}, {964, 972}, {975, 990}, {992, 996}, {998, 999},
};

// Terminal types whose keys run 1..32 with key 99 as a fixed "00" key; the
// other types have keys 1..30, 31 and 32 fixed, and 99 standing for 31.
bool HasThirtyTwoKeys(std::uint8_t terminalType) { return terminalType == 1 || terminalType == 3; }

constexpr unsigned kFixedKey = 99;
constexpr unsigned kKeyOf99 = 31;
constexpr unsigned kFreeKeysOfOtherTypes = 30;

// The other types' fixed keys 31 and 32.
bool IsFixedKeyOfOtherTypes(unsigned key) {
  return key > kFreeKeysOfOtherTypes && key <= kKeysPerPort;
}

// The keys that answer "00" and take function 00 only.
bool IsFixedKey(std::uint8_t terminalType, unsigned key) {
  return HasThirtyTwoKeys(terminalType) ? key == kFixedKey : IsFixedKeyOfOtherTypes(key);
}

}  // namespace

extern const HandlerFamily g_KeyAssignmentFamily = {"key assignment", kRecords, kSlots};

bool IsAssignableKeyFunction(unsigned function) {
  for (const FunctionRange& range : kAssignableFunctions) {
    if (function >= range.first && function <= range.last) return true;
  }
  return false;
}

// ---- 030 ------------------------------------------------------------------

KeyAssignmentCheck CheckKeyAssignment(std::uint8_t c, unsigned key, unsigned function,
                                      unsigned digits) {
  const bool typedRange =
      digits == 2 ? function <= 69 : digits == 3 && function >= 800 && function <= 999;
  if (c == 0 || key < 1 || key > kFixedKey || !typedRange) return {};
  if (!IsAssignableKeyFunction(function)) return {};
  const std::uint8_t type = GetLineModeBits(c);
  if (type == 1 && function == 932) return {};
  if (IsFixedKey(type, key)) return {function == 0, 0};
  if (HasThirtyTwoKeys(type)) {
    if (key > kKeysPerPort) return {};
  } else if (key == kFixedKey) {
    key = kKeyOf99;
  } else if (key > kFreeKeysOfOtherTypes) {
    return {};
  }
  return {true, key};
}

std::uint8_t WriteKeyAssignment(PortRecord& record) {
  const std::uint8_t c = OnePortKeyCode(record, kFirstSet);
  const std::uint8_t key = ParseByteField(record, At(8), 2, 1, 99);
  const unsigned digits = LineCharAt(record, At(13)) == ' ' ? 2 : 3;
  const std::uint16_t function = ParseWordField(record, At(11), digits, 0, 999);
  if (key == kRefused || function == kRefusedWord) return 1;
  const KeyAssignmentCheck check = CheckKeyAssignment(c, key, function, digits);
  if (!check.accepted) return 1;
  if (check.key == 0) return 0;  // a fixed key: nothing pending

  // chosen: the pending value is the function number itself (801, not 0x0801).
  g_PendingPort = c;
  g_PendingKey = static_cast<std::uint8_t>(check.key);
  g_PendingValue = function;
  g_KeyResult = 6;
  return 0;
}

std::uint8_t ReadKeyAssignment(PortRecord& record) {
  const std::uint8_t c = OnePortKeyCode(record, kFirstSet);
  unsigned key = ParseByteField(record, At(8), 2, 1, 99);
  if (c == 0 || key == kRefused) return 1;

  if (IsFixedKey(GetLineModeBits(c), key)) {
    AppendLineChar(record, '0');
    AppendLineChar(record, '0');
    return 0;
  }
  if (key == kFixedKey) key = kKeyOf99;
  // Keys 33-98 would lie in the lamp bytes of the table; no key there holds
  // a function, and the write refuses them alike.
  if (key > kKeysPerPort) return 1;

  const std::uint8_t* entry = KeyEntry(c, key);
  switch (entry[0]) {
    case FunctionKeyByte(8):
      AppendLineChar(record, '8');
      AppendNumber(record, entry[1], 2, 16);
      break;
    case FunctionKeyByte(9):
      AppendLineChar(record, '9');
      AppendNumber(record, entry[1], 2, 16);
      break;
    case FunctionKeyByte(1):
      AppendLineChar(record, '9');
      AppendLineChar(record, '7');
      AppendLineChar(record, '3');
      break;
    case FunctionKeyByte(0):
      AppendNumber(record, entry[1], 2, 16);
      break;
    default:
      AppendLineChar(record, '0');
      AppendLineChar(record, '0');
      break;
  }
  return 0;
}

// ---- 364 ------------------------------------------------------------------

// A count 00-48 in byte 0 of the port's g_PortRows4B row; a range stores
// every port and answers 2 at its end for a read-back difference.
constexpr PortValueField kPortCount = {.form = kWide, .digits = 2, .minimum = 0, .maximum = 48,
                                       .row = PortRow4B, .offset = 0, .bits = FieldBits::Byte};

std::uint8_t WritePortCount(PortRecord& record) {
  // The range form's ports end with "-" (at 11), as a key span's do.
  const PortKeys keys = ParsePortKeys(record, kPortCount.form);
  if (!keys.single && LineCharAt(record, keys.next - 1) != '-') return 1;
  return WritePortValue(record, kPortCount, RangeWalk::WholeRange);
}

std::uint8_t ReadPortCount(PortRecord& record) { return ReadPortValue(record, kPortCount); }

// ---- 9290 -----------------------------------------------------------------

std::uint8_t WriteBitMap12(PortRecord& record) {
  return WriteSpanFlags(record, kLines, g_LineBitmap12);
}

std::uint8_t ReadBitMap12(PortRecord& record) {
  return ReadSpanFlag(record, kLines, g_LineBitmap12);
}
