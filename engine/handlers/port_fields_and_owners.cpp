// Port fields, keys and owners: slots 147, 148, 149, 182, 183, 184 and 204
// and their 15 numbers. Port keys and ranges as in engine/handlers/
// port_ranges.h. 305 and 310-313 stop a range at the first read-back
// difference; 9301 and slot 149 walk the whole range and answer 2 at its end.
//
// Line layouts (three-digit positions; 9301, 9287 and 9141 one higher):
//   9301 and slot 149   ports "-" value
//   305                 ports "," key 2 digits "-" value 2 digits
//   310-313             ports "," key 2 digits "-" digit
//   831                 owner 4-6 "-" 7  owned port 8-10
//   9141                port 4-6 "-" 7  up to four digits 8-11
//
// The per-port bytes used here (row of port code c):
//   g_PortSettings   3 bits 7-6 (303)   15 owner port code (831)
//                    16 bits 3-0 link type: 12 by 831, bits 3-2 = 01 by 830
//                    46 bits 3-2 (387)  47 bits 2-0 (818)
//   g_PortRows8      2 bits 7-6 (829)
//   g_PortRows12     0 bits 3-2 (9287)  2 partner code kept by 830
//                    7 a value 0-7 (9301)  11 bit 0 (315)
//   g_PortRows120    0 bits 2-1 (183)   7-16 the values of keys 1-10 (305)
//   g_PortDigitKeys  one-digit keys, two a byte, odd key low, even key high:
//                    310 bytes 0-5, 311 8-13, 312 16-39, 313 40-63
//   g_PortRows4B     2-3 four dial digits, first digit high (9141)

#include "engine/handlers/port_fields_and_owners.h"

#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

// ---- 9301 and slot 149 -------------------------------------------------------------

constexpr PortValueField kRowValue9301{.form = kNoGroupWide, .digits = 2, .minimum = 0,
                                       .maximum = 7, .row = PortRow12, .offset = 7,
                                       .bits = FieldBits::Byte};

// By kind 1..7.
constexpr PortValueField kBitFields[] = {
    /* 829 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 1,
               .row = PortRow8, .offset = 2, .bits = FieldBits::Bits76},
    /* 9287 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 3,
                .row = PortRow12, .offset = 0, .bits = FieldBits::Bits32},
    /* 303 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 2,
               .row = PortSettingsRow, .offset = 3, .bits = FieldBits::Bits76},
    // 315's value 2 is refused with the other values past 1.
    /* 315 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 1,
               .row = PortRow12, .offset = 11, .bits = FieldBits::Bit0},
    /* 387 */ {.form = kWide, .digits = 1, .minimum = 0, .maximum = 2,
               .row = PortSettingsRow, .offset = 46, .bits = FieldBits::Bits32},
    /* 183 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 2,
               .row = PortRow120, .offset = 0, .bits = FieldBits::Bits21},
    /* 818 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 7,
               .row = PortSettingsRow, .offset = 47, .bits = FieldBits::Bits210},
};

// ---- 305 ---------------------------------------------------------------------------

constexpr unsigned kValueKeys = 10;
std::uint8_t& KeyValue(std::uint8_t code, unsigned key) { return PortRow120(code)[6 + key]; }

// ---- 310-313 -----------------------------------------------------------------------

struct DigitKeyBlock {
  unsigned keys;
  unsigned offset;  // the block's first byte in the port's row
};
// By kind 1..2.
constexpr DigitKeyBlock kTwelveKeyBlocks[] = {/* 310 */ {12, 0}, /* 311 */ {12, 8}};
constexpr DigitKeyBlock kFortyEightKeyBlocks[] = {/* 312 */ {48, 16}, /* 313 */ {48, 40}};

// Key k (1-based) is in byte (k + 1) / 2 - 1: odd keys in the low nibble.
std::uint8_t* DigitKeyByte(std::uint8_t code, const DigitKeyBlock& block, unsigned key) {
  return PortDigitKeyRow(code) + block.offset + (key + 1) / 2 - 1;
}
FieldBits DigitKeyBits(unsigned key) {
  return key % 2 == 1 ? FieldBits::LowNibble : FieldBits::HighNibble;
}

std::uint8_t GetDigitKey(std::uint8_t code, const DigitKeyBlock& block, unsigned key) {
  return GetFieldBits(DigitKeyBits(key), DigitKeyByte(code, block, key));
}

std::uint8_t WriteDigitKeys(PortRecord& record, const DigitKeyBlock* block) {
  if (block == nullptr) return 1;
  const PortKeys keys = ParsePortKeys(record, kWide);
  const std::uint8_t key = ParseByteField(record, keys.next, 2, 0, static_cast<std::uint8_t>(block->keys));
  const std::uint8_t digit = ParseByteField(record, keys.next + 3, 1, 0, 9);
  if (!keys.valid || key == kRefused || digit == kRefused) return 1;
  const unsigned first = key == 0 ? 1 : key;
  const unsigned last = key == 0 ? block->keys : key;
  return WalkPorts(kWide, keys, RangeWalk::StopAtDifference,
                   [&](std::uint8_t code) -> std::uint8_t {
                     for (unsigned k = first; k <= last; ++k) {
                       std::uint8_t* byte = DigitKeyByte(code, *block, k);
                       if (StoreFieldBits(DigitKeyBits(k), digit, byte) != 0) return 2;
                     }
                     return 0;
                   });
}

// Key 00 reads the digit that every key of every port of the range holds
// (key 1 of the first port is the one compared with); otherwise refused.
std::uint8_t ReadDigitKeys(PortRecord& record, const DigitKeyBlock* block) {
  if (block == nullptr) return 1;
  const PortKeys keys = ParsePortKeys(record, kWide);
  const std::uint8_t key = ParseByteField(record, keys.next, 2, 0, static_cast<std::uint8_t>(block->keys));
  if (!keys.valid || key == kRefused) return 1;
  if (key != 0) {
    const std::uint8_t code = SinglePortCode(record, kWide);
    if (code == 0) return 1;
    AppendDigit(record, GetDigitKey(code, *block, key));
    return 0;
  }
  constexpr unsigned kUnknown = 16;
  unsigned digit = kUnknown;
  const std::uint8_t differs = WalkPorts(kWide, keys, RangeWalk::StopAtDifference,
                                         [&](std::uint8_t code) -> std::uint8_t {
                                           if (digit == kUnknown) digit = GetDigitKey(code, *block, 1);
                                           for (unsigned k = 1; k <= block->keys; ++k) {
                                             if (GetDigitKey(code, *block, k) != digit) return 2;
                                           }
                                           return 0;
                                         });
  if (differs != 0 || digit == kUnknown) return 1;
  AppendDigit(record, digit);
  return 0;
}

// ---- the records ------------------------------------------------------------------

constexpr std::uint8_t kOwnerSlot = 147;
constexpr std::uint8_t kRowValueSlot = 148;
constexpr std::uint8_t kBitFieldSlot = 149;
constexpr std::uint8_t kKeyValuesSlot = 182;
constexpr std::uint8_t kDigitKeys12Slot = 183;
constexpr std::uint8_t kDigitKeys48Slot = 184;
constexpr std::uint8_t kCodeSlot = 204;

// Ports, a key of two digits / one digit.
constexpr ProgramNumberRecord DigitKeysRecord(std::uint8_t slot, std::uint8_t kind) {
  return PlainRecord(slot, PortItemKeys(2), {Digits(1)}, kind);
}

// chosen: kinds pick the number of a slot that serves several.
constexpr ProgramNumberEntry kRecords[] = {
    // owner / owned port
    {"831", PlainRecord(kOwnerSlot, {Digits(3)}, {Digits(3)})},
    // ports / value
    {"9301", PortValueRecord(kRowValueSlot, kRowValue9301)},
    {"829", PortValueRecord(kBitFieldSlot, kBitFields[0], 1)},
    {"9287", PortValueRecord(kBitFieldSlot, kBitFields[1], 2)},
    {"303", PortValueRecord(kBitFieldSlot, kBitFields[2], 3)},
    {"315", PortValueRecord(kBitFieldSlot, kBitFields[3], 4)},
    {"387", PortValueRecord(kBitFieldSlot, kBitFields[4], 5)},
    {"183", PortValueRecord(kBitFieldSlot, kBitFields[5], 6)},
    {"818", PortValueRecord(kBitFieldSlot, kBitFields[6], 7)},
    // ports, key / value
    {"305", PlainRecord(kKeyValuesSlot, PortItemKeys(2), {Digits(2)})},
    {"310", DigitKeysRecord(kDigitKeys12Slot, 1)},
    {"311", DigitKeysRecord(kDigitKeys12Slot, 2)},
    {"312", DigitKeysRecord(kDigitKeys48Slot, 1)},
    {"313", DigitKeysRecord(kDigitKeys48Slot, 2)},
    // port / up to four digits
    {"9141", PlainRecord(kCodeSlot, {Digits(3)}, {Digits(1, 4)})},
};

constexpr SlotBinding kSlots[] = {
    /* 147 */ {kOwnerSlot, WritePortOwner, ReadPortOwner},                    // owners
    /* 148 */ {kRowValueSlot, WritePortRowValue, ReadPortRowValue},           // a value 0-7
    /* 149 */ {kBitFieldSlot, WritePortBitField, ReadPortBitField},           // bit fields
    /* 182 */ {kKeyValuesSlot, WritePortKeyValues, ReadPortKeyValues},        // key values
    /* 183 */ {kDigitKeys12Slot, WritePortDigitKeys12, ReadPortDigitKeys12},  // 12 digit keys
    /* 184 */ {kDigitKeys48Slot, WritePortDigitKeys48, ReadPortDigitKeys48},  // 48 digit keys
    /* 204 */ {kCodeSlot, WritePortCode, ReadPortCode},                       // four-digit code
};

// ---- 831 ---------------------------------------------------------------------------

constexpr unsigned kOwnerByte = 15;
constexpr unsigned kLinkTypeByte = 16;
constexpr std::uint8_t kOwnedLinkType = 12;  // bits 3-2 = 11
constexpr unsigned kOwnablePorts = 64;       // the port codes searched for owners
constexpr unsigned kPartnerOf830 = 2;        // g_PortRows12 byte
constexpr std::uint8_t kPairStatusBit = 0x20;  // PortRecord byte 2

std::uint8_t& Owner(std::uint8_t code) { return PortSettingsRow(code)[kOwnerByte]; }
std::uint8_t* LinkType(std::uint8_t code) { return &PortSettingsRow(code)[kLinkTypeByte]; }
bool PairedBy830(std::uint8_t code) { return GetBits32(LinkType(code)) == 1; }

// The first-set code of the three digits at p; 255 for an invalid port.
std::uint8_t FirstSetCodeAt(const PortRecord& record, unsigned p) {
  return PortCodeFromPosition(ParsePortNumber(record, p));
}

// Drops the 830 partner kept for port code x (the pair's status bit of x
// stays when x's partner is `kept`).
void DropKeptPartner(std::uint8_t x, std::uint8_t kept) {
  // chosen: an owner byte outside the per-port rows (only a loaded image can
  // hold one) names no row, and nothing is changed for it.
  if (x == 0 || x > std::size(g_PortRows12)) return;
  std::uint8_t& partner = PortRow12(x)[kPartnerOf830];
  if (partner != kept) g_PortRecords[x - 1].statusBits &= static_cast<std::uint8_t>(~kPairStatusBit);
  partner = 0;
}

// ---- 9141 --------------------------------------------------------------------------

constexpr unsigned kCodeDigits = 4;
constexpr unsigned kCodeByte = 2;

}  // namespace

extern const HandlerFamily g_PortFieldsAndOwnersFamily = {"port fields and owners", kRecords,
                                                          kSlots};

// ---- 831 ---------------------------------------------------------------------------

std::uint8_t WritePortOwner(PortRecord& record) {
  const std::uint8_t a = OnePortKeyCode(record, kFirstSet);
  const std::uint8_t b = FirstSetCodeAt(record, At(8));
  if (a == 0 || b == kRefused || b == a || b == g_KeySourcePort) return 1;
  if (Owner(a) != 0) return 1;  // a port that has an owner owns no other port

  if (b != 0) {
    for (unsigned c = 1; c <= kOwnablePorts; ++c) {
      if (Owner(static_cast<std::uint8_t>(c)) == b) return 1;  // b owns ports itself
    }
    // b has another owner x: a takes b over.
    const std::uint8_t x = Owner(b);
    if (x != 0) {
      if (PairedBy830(b)) {
        for (std::uint8_t& entry : g_PortPairEntries) {
          if (entry == b) {
            entry = 0;
            break;
          }
        }
      }
      DropKeptPartner(x, b);
    }
  }

  // a gives up every port it owned.
  for (unsigned n = 1; n <= kOwnablePorts; ++n) {
    const std::uint8_t c = static_cast<std::uint8_t>(n);
    if (Owner(c) != a) continue;
    if (PairedBy830(c)) {
      for (std::uint8_t& entry : g_PortPairEntries) {
        if (entry == c) entry = 0;
      }
    }
    DropKeptPartner(a, b);
    Owner(c) = 0;
    SetLowNibble(0, LinkType(c));
  }

  if (b == 0) return 0;
  Owner(b) = a;
  SetLowNibble(kOwnedLinkType, LinkType(b));
  return Owner(b) == a && GetLowNibble(LinkType(b)) == kOwnedLinkType ? 0 : 2;
}

// The first port that the key port owns through 831, nothing when it owns
// none.
std::uint8_t ReadPortOwner(PortRecord& record) {
  const std::uint8_t a = OnePortKeyCode(record, kFirstSet);
  if (a == 0) return 1;
  for (unsigned n = 1; n <= kOwnablePorts; ++n) {
    const std::uint8_t c = static_cast<std::uint8_t>(n);
    if (Owner(c) == a && GetBits32(LinkType(c)) == 3) {
      AppendPortNumber(record, c);
      break;
    }
  }
  return 0;
}

// ---- 9301 and slot 149 -------------------------------------------------------------

std::uint8_t WritePortRowValue(PortRecord& record) {
  return WritePortValue(record, kRowValue9301, RangeWalk::WholeRange);
}

std::uint8_t ReadPortRowValue(PortRecord& record) { return ReadPortValue(record, kRowValue9301); }

std::uint8_t WritePortBitField(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kBitFields, CurrentKind());
  return field == nullptr ? 1 : WritePortValue(record, *field, RangeWalk::WholeRange);
}

std::uint8_t ReadPortBitField(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kBitFields, CurrentKind());
  return field == nullptr ? 1 : ReadPortValue(record, *field);
}

// ---- 305 ---------------------------------------------------------------------------

std::uint8_t WritePortKeyValues(PortRecord& record) {
  const PortKeys keys = ParsePortKeys(record, kFirstSet);
  const std::uint8_t key = ParseByteField(record, keys.next, 2, 0, kValueKeys);
  const std::uint8_t value = ParseByteField(record, keys.next + 3, 2, 0, 48);
  if (!keys.valid || key == kRefused || value == kRefused) return 1;
  if (key == 0 && value != 0) return 1;  // key 00 only clears all ten
  const unsigned first = key == 0 ? 1 : key;
  const unsigned last = key == 0 ? kValueKeys : key;
  return WalkPorts(kFirstSet, keys, RangeWalk::StopAtDifference,
                   [&](std::uint8_t code) -> std::uint8_t {
                     for (unsigned k = first; k <= last; ++k) {
                       KeyValue(code, k) = value;
                       if (KeyValue(code, k) != value) return 2;
                     }
                     return 0;
                   });
}

std::uint8_t ReadPortKeyValues(PortRecord& record) {
  const std::uint8_t code = SinglePortCode(record, kFirstSet);
  const std::uint8_t key = ParseByteField(record, ParsePortKeys(record, kFirstSet).next, 2, 1, kValueKeys);
  if (code == 0 || key == kRefused) return 1;
  AppendNumber(record, KeyValue(code, key), 2, 10);
  return 0;
}

// ---- 310-313 -----------------------------------------------------------------------

std::uint8_t WritePortDigitKeys12(PortRecord& record) {
  return WriteDigitKeys(record, EntryOfKind(kTwelveKeyBlocks, CurrentKind()));
}

std::uint8_t ReadPortDigitKeys12(PortRecord& record) {
  return ReadDigitKeys(record, EntryOfKind(kTwelveKeyBlocks, CurrentKind()));
}

std::uint8_t WritePortDigitKeys48(PortRecord& record) {
  return WriteDigitKeys(record, EntryOfKind(kFortyEightKeyBlocks, CurrentKind()));
}

std::uint8_t ReadPortDigitKeys48(PortRecord& record) {
  return ReadDigitKeys(record, EntryOfKind(kFortyEightKeyBlocks, CurrentKind()));
}

// ---- 9141 --------------------------------------------------------------------------

std::uint8_t WritePortCode(PortRecord& record) {
  const std::uint8_t code = OnePortKeyCode(record, kWide);
  if (code == 0) return 1;
  const unsigned p = At(8);
  std::uint8_t* stored = PortRow4B(code) + kCodeByte;
  return StoreDialDigits(record, kCodeDigits, p, stored);
}

std::uint8_t ReadPortCode(PortRecord& record) {
  const std::uint8_t code = OnePortKeyCode(record, kWide);
  if (code == 0) return 1;
  AppendDialDigits(record, kCodeDigits, PortRow4B(code) + kCodeByte);
  return 0;
}
