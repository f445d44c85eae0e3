// Per-port settings: slots 70, 72, 74-79 and 161 and their 13 numbers. The
// key fields are a port or a range of ports (engine/handlers/port_ranges.h),
// for some numbers followed by an item; the data follow the "-". A range is
// walked in position order and stops at the first read-back difference.
//
// Line layouts (three-digit positions; 9140 is one higher throughout):
//   140         ports "-" x "," y             y may be left empty (= x)
//   113         ports "," item 1 digit "-" flag
//   642 366 180 ports "," item 2 digits "-" flag
//   325 710 718 ports "-" value 2 digits
//   520 701 9140 ports "-" value 1 digit
//   707         ports "-" port number
//   711         port 4-6 "-" 7  partner 8-10  (one port, no range)
//
// PortSettingRecord (g_PortSettings), the bytes used here:
//      2 low nibble (710)         3 low nibble (325)
//      4 item bits 1-6 in bits 0-5 (113)
//      5 16-bit bit array, items 1-11 in bits 1-11 (642)
//      7 12-bit item array, items 1-12 in bits 0-11 of bytes 7-8 (180)
//     13 partner port code (711)  14 linked port code (707)
//     20 bits 2-0, 28 bits 2-0: the two values of 140

#include "engine/handlers/port_settings.h"

#include "engine/bit_fields.h"
#include "engine/dial_digits.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/handlers/port_ranges.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

constexpr RangeWalk kStop = RangeWalk::StopAtDifference;

// ---- item bits: 113, 642, 366, 180 ---------------------------------------------
// An item key after the ports and a flag: the item's bit of a bit array in
// the port's row; item 0 writes the bits of the whole set one after another.

struct ItemBits {
  PortKeyForm form;
  unsigned itemDigits;
  std::uint8_t maxItem;
  std::uint8_t* (*row)(std::uint8_t code);
  unsigned offset;     // the array's first byte in the row
  unsigned bitOfItem1; // the bit of item 1; item n is bit n - 1 + bitOfItem1
  unsigned allFirst;   // the bits of item 0
  unsigned allLast;
  bool readsAll;       // item 0 reads the whole set of a range
};

constexpr ItemBits k113{.form = kNoGroupWide, .itemDigits = 1, .maxItem = 6,
                        .row = PortSettingsRow, .offset = 4, .bitOfItem1 = 0,
                        .allFirst = 0, .allLast = 7, .readsAll = false};
constexpr ItemBits k642{.form = kFirstSet, .itemDigits = 2, .maxItem = 11,
                        .row = PortSettingsRow, .offset = 5, .bitOfItem1 = 1,
                        .allFirst = 1, .allLast = 15, .readsAll = false};
constexpr ItemBits k366{.form = kWide, .itemDigits = 2, .maxItem = 48,
                        .row = PortRow120, .offset = 1, .bitOfItem1 = 0,
                        .allFirst = 0, .allLast = 47, .readsAll = true};
constexpr ItemBits k180{.form = kNoGroupWide, .itemDigits = 2, .maxItem = 12,
                        .row = PortSettingsRow, .offset = 7, .bitOfItem1 = 0,
                        .allFirst = 0, .allLast = 11, .readsAll = true};

unsigned BitOfItem(const ItemBits& bits, unsigned item) { return item - 1 + bits.bitOfItem1; }

std::uint8_t WriteItemBits(PortRecord& record, const ItemBits& bits) {
  const PortKeys keys = ParsePortKeys(record, bits.form);
  const std::uint8_t item = ParseByteField(record, keys.next, bits.itemDigits, 0, bits.maxItem);
  const std::uint8_t flag = ParseByteField(record, keys.next + bits.itemDigits + 1, 1, 0, 1);
  if (!keys.valid || item == kRefused || flag == kRefused) return 1;
  const unsigned first = item == 0 ? bits.allFirst : BitOfItem(bits, item);
  const unsigned last = item == 0 ? bits.allLast : first;
  return WalkPorts(bits.form, keys, kStop, [&](std::uint8_t code) -> std::uint8_t {
    std::uint8_t* array = bits.row(code) + bits.offset;
    for (unsigned bit = first; bit <= last; ++bit) {
      SetArrayBit(bit, flag, array);
      if (CheckArrayBit(bit, flag, array) != 0) return 2;
    }
    return 0;
  });
}

// Item 0 of a range: "1" when every port holds the whole set set, "0" when
// every port holds it clear, as bit 0 of the first port says; else refused.
std::uint8_t ReadWholeSet(PortRecord& record, const ItemBits& bits, const PortKeys& keys) {
  constexpr std::uint8_t kUnknown = 2;
  std::uint8_t expected = kUnknown;
  const std::uint8_t differs = WalkPorts(bits.form, keys, kStop, [&](std::uint8_t code) -> std::uint8_t {
    const std::uint8_t* array = bits.row(code) + bits.offset;
    if (expected == kUnknown) expected = CheckArrayBit(bits.allFirst, 1, array) == 0 ? 1 : 0;
    for (unsigned bit = bits.allFirst; bit <= bits.allLast; ++bit) {
      if (CheckArrayBit(bit, expected, array) != 0) return 2;
    }
    return 0;
  });
  if (differs != 0 || expected == kUnknown) return 1;
  AppendDigit(record, expected);
  return 0;
}

std::uint8_t ReadItemBits(PortRecord& record, const ItemBits& bits) {
  const PortKeys keys = ParsePortKeys(record, bits.form);
  const std::uint8_t item =
      ParseByteField(record, keys.next, bits.itemDigits, bits.readsAll ? 0 : 1, bits.maxItem);
  if (!keys.valid || item == kRefused) return 1;
  if (item == 0) return ReadWholeSet(record, bits, keys);
  const std::uint8_t code = SinglePortCode(record, bits.form);
  if (code == 0) return 1;
  AppendArrayBit(record, BitOfItem(bits, item), bits.row(code) + bits.offset);
  return 0;
}

// ---- one value into a bit field: 325, 710, 718 and 520, 701, 9140 ------------------

constexpr PortValueField kNibbles[] = {
    /* 325 */ {.form = kFirstSetWide, .digits = 2, .minimum = 0, .maximum = 8,
               .row = PortSettingsRow, .offset = 3, .bits = FieldBits::LowNibble},
    /* 710 */ {.form = kWide, .digits = 2, .minimum = 1, .maximum = 7,
               .row = PortSettingsRow, .offset = 2, .bits = FieldBits::LowNibble},
    /* 718 */ {.form = kWide, .digits = 2, .minimum = 0, .maximum = 7,
               .row = PortRow4A, .offset = 0, .bits = FieldBits::LowNibble},
};

// g_PortRows8: 0 bits 5-4 (520); 1 bits 6-4 (9140) and bits 2-0 (701).
constexpr PortValueField kRowBits[] = {
    /* 520 */ {.form = kWide, .digits = 1, .minimum = 0, .maximum = 2,
               .row = PortRow8, .offset = 0, .bits = FieldBits::Bits54},
    /* 701 */ {.form = kFirstSet, .digits = 1, .minimum = 0, .maximum = 4,
               .row = PortRow8, .offset = 1, .bits = FieldBits::Bits210},
    /* 9140 */ {.form = kWide, .digits = 1, .minimum = 1, .maximum = 4,
                .row = PortRow8, .offset = 1, .bits = FieldBits::Bits654},
};

// ---- the records ------------------------------------------------------------------

constexpr std::uint8_t kValuePairSlot = 70;
constexpr std::uint8_t kItemBits8Slot = 72;
constexpr std::uint8_t kNibbleSlot = 74;
constexpr std::uint8_t kItemWordSlot = 75;
constexpr std::uint8_t kRowBitsSlot = 76;
constexpr std::uint8_t kItemMask48Slot = 77;
constexpr std::uint8_t kLinkedPortSlot = 78;
constexpr std::uint8_t kItemMask12Slot = 79;
constexpr std::uint8_t kPartnerSlot = 161;

// Ports and the item / the flag.
constexpr ProgramNumberRecord ItemBitsRecord(std::uint8_t slot, const ItemBits& bits) {
  return PlainRecord(slot, PortItemKeys(bits.itemDigits), {Digits(1)});
}

// chosen: kinds pick the number of a slot that serves several.
constexpr ProgramNumberEntry kRecords[] = {
    // port, optional last port / x, optional y
    {"140", PlainRecord(kValuePairSlot, kPortKeys, {Digits(1), Digits(0, 1)})},
    {"113", ItemBitsRecord(kItemBits8Slot, k113)},
    {"325", PortValueRecord(kNibbleSlot, kNibbles[0], 1)},
    {"710", PortValueRecord(kNibbleSlot, kNibbles[1], 2)},
    {"718", PortValueRecord(kNibbleSlot, kNibbles[2], 3)},
    {"642", ItemBitsRecord(kItemWordSlot, k642)},
    {"520", PortValueRecord(kRowBitsSlot, kRowBits[0], 1)},
    {"701", PortValueRecord(kRowBitsSlot, kRowBits[1], 2)},
    {"9140", PortValueRecord(kRowBitsSlot, kRowBits[2], 3)},
    {"366", ItemBitsRecord(kItemMask48Slot, k366)},
    // port, optional last port / port number
    {"707", PlainRecord(kLinkedPortSlot, kPortKeys, {Digits(3)})},
    {"180", ItemBitsRecord(kItemMask12Slot, k180)},
    // port / partner's port number
    {"711", PlainRecord(kPartnerSlot, {Digits(3)}, {Digits(3)})},
};

constexpr SlotBinding kSlots[] = {
    /* 070 */ {kValuePairSlot, WritePortValuePair, ReadPortValuePair},     // two values
    /* 072 */ {kItemBits8Slot, WritePortItemBits8, ReadPortItemBits8},     // item bits 1-6
    /* 074 */ {kNibbleSlot, WritePortNibble, ReadPortNibble},              // nibbles
    /* 075 */ {kItemWordSlot, WritePortItemWord, ReadPortItemWord},        // item bits 1-11
    /* 076 */ {kRowBitsSlot, WritePortRowBits, ReadPortRowBits},           // small values
    /* 077 */ {kItemMask48Slot, WritePortItemMask48, ReadPortItemMask48},  // item bits 1-48
    /* 078 */ {kLinkedPortSlot, WriteLinkedPort, ReadLinkedPort},          // linked port
    /* 079 */ {kItemMask12Slot, WritePortItemMask12, ReadPortItemMask12},  // item bits 1-12
    /* 161 */ {kPartnerSlot, WritePartnerPort, ReadPartnerPort},           // partner port
};

// ---- ports: 707, 711 ---------------------------------------------------------------

constexpr unsigned kPartnerByte = 13;
constexpr unsigned kLinkByte = 14;

}  // namespace

extern const HandlerFamily g_PortSettingFamily = {"port settings", kRecords, kSlots};

// ---- 140 ---------------------------------------------------------------------------

std::uint8_t WritePortValuePair(PortRecord& record) {
  const PortKeys keys = ParsePortKeys(record, kNoGroupWide);
  const ValuePair values = ParseValuePair(record, keys.next, 0, 6);
  if (!keys.valid || values.first == kRefused || values.second == kRefused) return 1;
  return WalkPorts(kNoGroupWide, keys, kStop, [&](std::uint8_t code) -> std::uint8_t {
    std::uint8_t* row = PortSettingsRow(code);
    SetBits210(values.first, &row[20]);
    SetBits210(values.second, &row[28]);
    return GetBits210(&row[20]) == values.first && GetBits210(&row[28]) == values.second ? 0 : 2;
  });
}

std::uint8_t ReadPortValuePair(PortRecord& record) {
  const std::uint8_t code = SinglePortCode(record, kNoGroupWide);
  if (code == 0) return 1;
  const std::uint8_t* row = PortSettingsRow(code);
  AppendDigit(record, GetBits210(&row[20]));
  AppendLineChar(record, ',');
  AppendDigit(record, GetBits210(&row[28]));
  return 0;
}

// ---- item bits -----------------------------------------------------------------

std::uint8_t WritePortItemBits8(PortRecord& record) { return WriteItemBits(record, k113); }
std::uint8_t ReadPortItemBits8(PortRecord& record) { return ReadItemBits(record, k113); }
std::uint8_t WritePortItemWord(PortRecord& record) { return WriteItemBits(record, k642); }
std::uint8_t ReadPortItemWord(PortRecord& record) { return ReadItemBits(record, k642); }
std::uint8_t WritePortItemMask48(PortRecord& record) { return WriteItemBits(record, k366); }
std::uint8_t ReadPortItemMask48(PortRecord& record) { return ReadItemBits(record, k366); }
std::uint8_t WritePortItemMask12(PortRecord& record) { return WriteItemBits(record, k180); }
std::uint8_t ReadPortItemMask12(PortRecord& record) { return ReadItemBits(record, k180); }

// ---- 325, 710, 718 and 520, 701, 9140 ----------------------------------------------

std::uint8_t WritePortNibble(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kNibbles, CurrentKind());
  return field == nullptr ? 1 : WritePortValue(record, *field, kStop);
}

std::uint8_t ReadPortNibble(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kNibbles, CurrentKind());
  return field == nullptr ? 1 : ReadPortValue(record, *field);
}

std::uint8_t WritePortRowBits(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kRowBits, CurrentKind());
  return field == nullptr ? 1 : WritePortValue(record, *field, kStop);
}

std::uint8_t ReadPortRowBits(PortRecord& record) {
  const PortValueField* field = EntryOfKind(kRowBits, CurrentKind());
  return field == nullptr ? 1 : ReadPortValue(record, *field);
}

// ---- 707 ---------------------------------------------------------------------------

std::uint8_t WriteLinkedPort(PortRecord& record) {
  const PortKeys keys = ParsePortKeys(record, kFirstSet);
  const std::uint8_t link = PortCodeFromPosition(ParsePortNumber(record, keys.next));
  if (!keys.valid || link == kRefused || IsLastFourPortCode(link)) return 1;
  return WalkPorts(kFirstSet, keys, kStop, [&](std::uint8_t code) -> std::uint8_t {
    std::uint8_t* row = PortSettingsRow(code);
    return StoreByteValue(link, &row[kLinkByte]);
  });
}

std::uint8_t ReadLinkedPort(PortRecord& record) {
  const std::uint8_t code = SinglePortCode(record, kFirstSet);
  if (code == 0) return 1;
  AppendPortNumber(record, PortSettingsRow(code)[kLinkByte]);
  return 0;
}

// ---- 711 ---------------------------------------------------------------------------

std::uint8_t WritePartnerPort(PortRecord& record) {
  const std::uint8_t code = OnePortKeyCode(record, kWide);
  const std::uint8_t partner = ParseWidePortCodeNoLastFour(record, At(8));
  if (code == 0 || partner == kRefused || partner == code) return 1;
  PortSettingsRow(code)[kPartnerByte] = partner;
  return 0;
}

std::uint8_t ReadPartnerPort(PortRecord& record) {
  const std::uint8_t code = OnePortKeyCode(record, kWide);
  if (code == 0) return 1;
  AppendPortNumber(record, PortSettingsRow(code)[kPartnerByte]);
  return 0;
}
