// Line settings: slots 13, 83, 86, 89 and 152 and their 21 numbers. Line n
// is row n - 1 of every per-line area.

#include "engine/handlers/line_settings.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/key_spans.h"
#include "engine/image.h"
#include "engine/keypad.h"

namespace {

constexpr std::uint8_t kValuePairSlot = 13;
constexpr std::uint8_t kLineBitSlot = 83;
constexpr std::uint8_t kLineModeSlot = 86;
constexpr std::uint8_t kValue5PairSlot = 89;
constexpr std::uint8_t kFlagPairSlot = 152;

// Kinds of slot 86: the mode in g_LineRecords20 (100) or g_LineRecords16 (040).
constexpr std::uint8_t kModeOfRecord20 = 1;
constexpr std::uint8_t kModeOfRecord16 = 2;

// Every number takes a line or a range of lines.
constexpr ProgramNumberRecord LineBit(std::uint8_t kind, std::uint8_t mask) {
  return PlainRecord(kLineBitSlot, kSpanKeys, {Digits(1)}, kind, 0, mask);
}
constexpr ProgramNumberRecord LineMode(std::uint8_t kind) {
  return PlainRecord(kLineModeSlot, kSpanKeys, {Digits(1)}, kind);
}
// x, then y: optional (0-1 digits) or required (1 digit).
constexpr ProgramNumberRecord LinePair(std::uint8_t slot, std::uint8_t kind, bool yOptional,
                                       std::uint8_t mask) {
  return PlainRecord(slot, kSpanKeys, {Digits(1), yOptional ? Digits(0, 1) : Digits(1)}, kind, 0,
                     mask);
}

constexpr ProgramNumberEntry kRecords[] = {
    // slot 83: kind = target byte, mask = bit
    {"013", LineBit(1, 0x80)},  {"145", LineBit(2, 0x10)},  {"9302", LineBit(2, 0x08)},
    {"320", LineBit(3, 0x10)},  {"068", LineBit(4, 0x80)},  {"069", LineBit(9, 0x08)},
    {"102", LineBit(6, 0x01)},  {"9362", LineBit(6, 0x04)}, {"041", LineBit(7, 0x04)},
    {"9261", LineBit(7, 0x08)}, {"072", LineBit(8, 0x80)},  {"410", LineBit(10, 0x01)},
    {"327", LineBit(11, 0x10)}, {"9142", LineBit(12, 0x08)},
    // slot 86
    {"100", LineMode(kModeOfRecord20)}, {"040", LineMode(kModeOfRecord16)},
    // slot 13; chosen: y is optional where the Part calls it so (101, 300,
    // 600) and must be typed for 640 and 331.
    {"101", LinePair(kValuePairSlot, 1, true, 0)}, {"640", LinePair(kValuePairSlot, 2, false, 0)},
    // slot 89; chosen: kind 0 (the slot serves 300 alone)
    {"300", LinePair(kValue5PairSlot, 0, true, 0)},
    // slot 152: mask = the flag bit
    {"600", LinePair(kFlagPairSlot, 1, true, 0x01)},
    {"331", LinePair(kFlagPairSlot, 2, false, 0x08)},
};

constexpr SlotBinding kSlots[] = {
    /* 013 */ {kValuePairSlot, WriteLineValuePair, ReadLineValuePair},     // two-bit pairs
    /* 083 */ {kLineBitSlot, WriteLineBit, ReadLineBit},                   // ON/OFF bits
    /* 086 */ {kLineModeSlot, WriteLineMode, ReadLineMode},                // mode 0-2
    /* 089 */ {kValue5PairSlot, WriteLineValue5Pair, ReadLineValue5Pair},  // three-bit pairs
    /* 152 */ {kFlagPairSlot, WriteLineFlagPairB, ReadLineFlagPairB},      // flag pairs
};

constexpr std::uint8_t kNoLine = 0;

// ---- slot 83 ------------------------------------------------------------------

// The byte(s) of line n that a slot-83 kind names; count 0 for an unknown kind.
struct LineBitTargets {
  std::uint8_t* bytes[2];
  int count;
};

LineBitTargets LineBitTargetsOf(std::uint8_t kind, unsigned line) {
  const unsigned row = line - 1;
  switch (kind) {
    case 1: return {{&g_LineRows12[row][0]}, 1};
    case 2: return {{&g_LineRecords20[row][0]}, 1};
    case 3: return {{&g_LineRecords20[row][5], &g_LineRecords20[row][13]}, 2};
    case 4:
    case 9: return {{&g_LineRecords16[row][11]}, 1};
    case 6: return {{&g_LineRecords16[row][0]}, 1};
    case 7: return {{&g_LineRecords16[row][9]}, 1};
    case 8: return {{&g_LineRecords16[row][12]}, 1};
    case 10: return {{&g_LineRows4B[row][0]}, 1};
    case 11: return {{&g_LineRows4C[row][3]}, 1};
    case 12: return {{&g_LineRows4[row][2]}, 1};
    default: return {{}, 0};
  }
}

// Kinds after whose store the character table is sent (068, 069, 072).
bool SendsCharacterTable(std::uint8_t kind) { return kind == 4 || kind == 8 || kind == 9; }

// ---- value pairs --------------------------------------------------------------

// Where the x and y values of a line's g_LineRecords20 row lie.
struct PairBytes {
  unsigned x;
  unsigned y;
};

// A pair of bit fields in two bytes of the line's row.
struct PairField {
  PairBytes bytes;
  FieldBits bits;
  std::uint8_t maximum;
  bool refuseFour;  // 300: the value 4 is not a setting
};

// x at p, y at p + 2; a blank y takes x's value. False when a value is out of
// range.
bool ParsePair(const PortRecord& record, unsigned p, const PairField& field, ValuePair& pair) {
  pair = ParseValuePair(record, p, 0, field.maximum);
  if (pair.first == kRefused || pair.second == kRefused) return false;
  return !(field.refuseFour && (pair.first == 4 || pair.second == 4));
}

std::uint8_t WritePair(PortRecord& record, const PairField& field) {
  KeySpan span;
  ValuePair pair;
  if (!ParseKeySpan(record, kLines, span) || !ParsePair(record, span.data, field, pair)) return 1;
  for (unsigned n = span.first; n <= span.last; ++n) {
    std::uint8_t* row = g_LineRecords20[n - 1];
    SetFieldBits(field.bits, pair.first, row + field.bytes.x);
    SetFieldBits(field.bits, pair.second, row + field.bytes.y);
    if (GetFieldBits(field.bits, row + field.bytes.x) != pair.first ||
        GetFieldBits(field.bits, row + field.bytes.y) != pair.second) {
      return 2;
    }
  }
  return 0;
}

void AppendPair(PortRecord& record, std::uint8_t x, std::uint8_t y) {
  AppendDigit(record, x);
  AppendLineChar(record, ',');
  AppendDigit(record, y);
}

std::uint8_t ReadPair(PortRecord& record, const PairField& field) {
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (line == kNoLine) return 1;
  const std::uint8_t* row = g_LineRecords20[line - 1];
  AppendPair(record, GetFieldBits(field.bits, row + field.bytes.x),
             GetFieldBits(field.bits, row + field.bytes.y));
  return 0;
}

// Slot 13 by kind; false for an unknown kind.
bool ValuePairField(std::uint8_t kind, PairField& field) {
  if (kind != 1 && kind != 2) return false;
  field = {kind == 1 ? PairBytes{4, 12} : PairBytes{6, 14}, FieldBits::Bits10, 3, false};
  return true;
}

constexpr PairField kValue5Pair = {{5, 13}, FieldBits::Bits210, 5, true};

// Slot 152 by kind; false for an unknown kind.
bool FlagPairBytes(std::uint8_t kind, PairBytes& bytes) {
  if (kind != 1 && kind != 2) return false;
  bytes = kind == 1 ? PairBytes{7, 15} : PairBytes{5, 13};
  return true;
}

}  // namespace

extern const HandlerFamily g_LineSettingFamily = {"line settings", kRecords, kSlots};

// ---- slot 83 ------------------------------------------------------------------

std::uint8_t WriteLineBit(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  KeySpan span;
  if (!ParseKeySpan(record, kLines, span)) return 1;
  const std::uint8_t on = ParseByteField(record, span.data, 1, 0, 1);
  if (on == kRefused || LineBitTargetsOf(r.kind, 1).count == 0) return 1;

  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    const LineBitTargets targets = LineBitTargetsOf(r.kind, n);
    for (int t = 0; t < targets.count; ++t) {
      if (StoreMaskBits(on != 0, r.mask, targets.bytes[t]) != 0) {
        result = 2;
        break;  // the line's other target is left; the next line goes on
      }
    }
  }
  if (result == 0 && SendsCharacterTable(r.kind)) SendCharacterTable();
  return result;
}

std::uint8_t ReadLineBit(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (line == kNoLine) return 1;
  const LineBitTargets targets = LineBitTargetsOf(r.kind, line);
  if (targets.count == 0) return 1;
  AppendDigit(record, (*targets.bytes[0] & r.mask) != 0);
  return 0;
}

// ---- slot 86 ------------------------------------------------------------------

std::uint8_t WriteLineMode(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  KeySpan span;
  if (!ParseKeySpan(record, kLines, span)) return 1;
  const std::uint8_t mode = ParseByteField(record, span.data, 1, 0, 2);
  if (mode == kRefused || (kind != kModeOfRecord20 && kind != kModeOfRecord16)) return 1;

  for (unsigned n = span.first; n <= span.last; ++n) {
    if (kind == kModeOfRecord20) {
      if (StoreFieldBits(FieldBits::Bits10, mode, &g_LineRecords20[n - 1][0]) != 0) return 2;
      continue;
    }
    std::uint8_t* row = g_LineRecords16[n - 1];
    const std::uint8_t both = static_cast<std::uint8_t>(mode + 2);
    SetBits10(mode, row + 9);
    SetLowNibble(both, row + 10);
    SetHighNibble(both, row + 10);
    SendCharacterTable();
    if (GetBits10(row + 9) != mode || GetLowNibble(row + 10) != both ||
        GetHighNibble(row + 10) != both) {
      return 2;
    }
  }
  return 0;
}

std::uint8_t ReadLineMode(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (line == kNoLine || (kind != kModeOfRecord20 && kind != kModeOfRecord16)) return 1;
  const std::uint8_t* byte =
      kind == kModeOfRecord20 ? &g_LineRecords20[line - 1][0] : &g_LineRecords16[line - 1][9];
  AppendDigit(record, GetBits10(byte));
  return 0;
}

// ---- slots 13 and 89 ------------------------------------------------------------

std::uint8_t WriteLineValuePair(PortRecord& record) {
  PairField field;
  if (!ValuePairField(CurrentKind(), field)) return 1;
  return WritePair(record, field);
}

std::uint8_t ReadLineValuePair(PortRecord& record) {
  PairField field;
  if (!ValuePairField(CurrentKind(), field)) return 1;
  return ReadPair(record, field);
}

std::uint8_t WriteLineValue5Pair(PortRecord& record) { return WritePair(record, kValue5Pair); }

std::uint8_t ReadLineValue5Pair(PortRecord& record) { return ReadPair(record, kValue5Pair); }

// ---- slot 152 -----------------------------------------------------------------

std::uint8_t WriteLineFlagPairB(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  PairBytes bytes;
  KeySpan span;
  if (!FlagPairBytes(r.kind, bytes) || !ParseKeySpan(record, kLines, span)) return 1;
  const ValuePair flags = ParseValuePair(record, span.data, 0, 1);
  if (flags.first == kRefused || flags.second == kRefused) return 1;
  std::uint8_t result = 0;
  for (unsigned n = span.first; n <= span.last; ++n) {
    std::uint8_t* row = g_LineRecords20[n - 1];
    const std::uint8_t xResult = StoreMaskBits(flags.first != 0, r.mask, &row[bytes.x]);
    SetMaskBits(flags.second != 0, r.mask, &row[bytes.y]);
    // Only the x byte is read back; the range goes on after a difference.
    if (xResult != 0) result = 2;
  }
  return result;
}

std::uint8_t ReadLineFlagPairB(PortRecord& record) {
  const ProgramNumberRecord& r = CurrentProgramRecord();
  PairBytes bytes;
  const std::uint8_t line = ParseSingleKey(record, kLines);
  if (line == kNoLine || !FlagPairBytes(r.kind, bytes)) return 1;
  const std::uint8_t* row = g_LineRecords20[line - 1];
  AppendPair(record, (row[bytes.x] & r.mask) != 0, (row[bytes.y] & r.mask) != 0);
  return 0;
}
