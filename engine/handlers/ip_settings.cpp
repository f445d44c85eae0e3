// IP settings: slots 195 and 196, the read half of slot 197 (its write half
// is the engine's RefuseHandler), and their 15 numbers.

#include "engine/handlers/ip_settings.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_numbers.h"

namespace {

// A slot number joins a record in kRecords to its handler pair in kSlots, so both tables use these
// constants.
constexpr std::uint8_t kAddressSlot = 195;
constexpr std::uint8_t kPortNumberSlot = 196;
constexpr std::uint8_t kTripletSlot = 197;

// Kinds of slot 195: the address (or 9419's selector) a number sets.
enum AddressKind : std::uint8_t {
  // Kinds start at 1 and are unique only within their slot: 1 means 9400 in slot 195 but 9402 in
  // slot 196. A kind without a case ends as a null target and is refused.
  kLanAddress9400 = 1,
  kPortAddress9401 = 2,
  kSecondLan9405 = 3,
  kSecondAddress9406 = 4,
  kExtraRow9412 = 5,
  kSelector9419 = 6,
  kEntry9420 = 7,
  kPeer9422 = 8,
};
// Kinds of slot 196: the network port number a number sets.
enum PortNumberKind : std::uint8_t {
  kLanPort9402 = 1,
  kSecondLanPort9404 = 2,
  kSecondLanPort9409 = 3,
  kExtraRowPort9413 = 4,
  kIpPort9421 = 5,
  kPeerPort9423 = 6,
};

constexpr ProgramNumberRecord Address(AddressKind kind, FieldShapes keys) {
  return PlainRecord(kAddressSlot, keys, {Digits(12)}, kind);
}
constexpr ProgramNumberRecord PortNumber(PortNumberKind kind, FieldShapes keys) {
  return PlainRecord(kPortNumberSlot, keys, {Digits(5)}, kind);
}

// The key shapes must agree with the data positions set in AddressTargetOf and PortNumberTargetOf.
// Keys begin at 4 and one separator follows them, so a value starts at 6 after one key digit, at 7
// after two, at 8 after three, and at 4 when there is no key.
constexpr ProgramNumberEntry kRecords[] = {
    // slot 195: twelve address digits
    {"9400", Address(kLanAddress9400, {Digits(1)})},
    {"9401", Address(kPortAddress9401, {Digits(3)})},
    {"9405", Address(kSecondLan9405, {})},
    {"9406", Address(kSecondAddress9406, {})},
    {"9412", Address(kExtraRow9412, {Digits(1)})},
    {"9419", PlainRecord(kAddressSlot, kPortKeys, {Digits(1)}, kSelector9419)},
    {"9420", Address(kEntry9420, {Digits(2)})},
    {"9422", Address(kPeer9422, {Digits(1)})},
    // slot 196: five port-number digits
    {"9402", PortNumber(kLanPort9402, {})},
    {"9404", PortNumber(kSecondLanPort9404, {})},
    {"9409", PortNumber(kSecondLanPort9409, {})},
    {"9413", PortNumber(kExtraRowPort9413, {Digits(1)})},
    {"9421", PortNumber(kIpPort9421, {Digits(3)})},
    {"9423", PortNumber(kPeerPort9423, {Digits(1)})},
    // slot 197 (read only): item 1-4
    // chosen: the four fields that the read shows (3, 1, 2 and 1 digits) are
    // the record's data fields, so that a write reaches the refusing half
    {"860", PlainRecord(kTripletSlot, {Digits(1)}, {Digits(3), Digits(1), Digits(2), Digits(1)})},
};

constexpr SlotBinding kSlots[] = {
    /* 195 */ {kAddressSlot, WriteIpAddress, ReadIpAddress},           // addresses, 9419 selector
    /* 196 */ {kPortNumberSlot, WriteIpPortNumber, ReadIpPortNumber},  // network port numbers
    /* 197 */ {kTripletSlot, nullptr, ReadTripletRecord},              // 860
};

constexpr unsigned kOctets = 4;

// ---- addresses ------------------------------------------------------------------

// The bounds of octets 1-4 (0-255 needs the 16-bit parser: 255 is the byte
// parser's refusal).
struct OctetBounds {
  // Both bounds belong to the accepted range, and each octet is checked by itself, without regard
  // to the others.
  std::uint16_t low[kOctets];
  std::uint16_t high[kOctets];
};
constexpr OctetBounds kHostBounds = {{0, 0, 0, 1}, {223, 255, 255, 254}};
constexpr OctetBounds kMaskBounds = {{128, 0, 0, 0}, {255, 255, 255, 254}};
constexpr OctetBounds kPlainBounds = {{0, 0, 0, 0}, {223, 255, 255, 254}};
// A first octet up to 239 also admits the IPv4 multicast range, 224 to 239, which the host and
// plain bounds stop short of.
constexpr OctetBounds kPeerBounds = {{0, 0, 0, 0}, {239, 255, 255, 255}};

// The clash checks a write runs.
enum Check : unsigned {
  // One bit per comparison in Clashes, so that a target can combine the ones it needs. A target
  // leaves out the comparison with its own stored bytes; otherwise writing the present address
  // again would be refused.
  kLanAddress = 1u << 0,
  kLanSubnetMask = 1u << 1,
  kLanGateway = 1u << 2,
  kAnyPort = 1u << 3,
  kOtherPort = 1u << 4,
  kSecondAddress = 1u << 5,
  kAnyEntry = 1u << 6,
  kOtherEntry = 1u << 7,
  kAnyPeer = 1u << 8,
};
constexpr unsigned kLan = kLanAddress | kLanSubnetMask | kLanGateway;

// The defaults describe a refused target: bytes stays null until the key has been accepted, and
// callers must test it before they use any other member.
struct AddressTarget {
  std::uint8_t* bytes = nullptr;  // nullptr: an invalid key or kind
  unsigned data = 0;              // line position of the address
  const OctetBounds* bounds = &kPlainBounds;
  unsigned checks = 0;
  std::uint8_t code = 0;  // the IP port written (kOtherPort)
  unsigned entry = 0;     // the entry written (kOtherEntry)
};

bool IsZeroAddress(const std::uint8_t* ip) {
  return std::all_of(ip, ip + kOctets, [](std::uint8_t b) { return b == 0; });
}

// Compares four bytes only, so the rows passed in may be longer and carry other fields behind the
// address.
bool SameAddress(const std::uint8_t* a, const std::uint8_t* b) {
  return std::equal(a, a + kOctets, b);
}

// The port code of the IP port whose number is at p; 0 when there is none.
std::uint8_t IpPortCodeAt(const PortRecord& record, unsigned p) {
  // ParseIpPortNumber also lets position 0 through, so the result of PortCodeFromPosition can
  // matter here too. Both callers take code 0 as an invalid key before they index a row with code
  // - 1.
  const std::uint8_t position = ParseIpPortNumber(record, p);
  return position == kNotAPort ? 0 : PortCodeFromPosition(position);
}

bool IsIpPortPosition(std::uint8_t position) {
  // The positions form two separate runs, so a range from one run into the other has to step over
  // 17 to 20.
  return InRange(position, 13, 16) || InRange(position, 21, 24);
}

// Rows of g_IpPortRows other than skipRow (-1: none) holding the address;
// 0.0.0.0 (no address) never clashes.
bool PortRowHolds(const std::uint8_t* ip, int skipRow) {
  if (IsZeroAddress(ip)) return false;
  for (int r = 0; r < static_cast<int>(std::size(g_IpPortRows)); ++r) {
    // Rows count from 0 while port codes count from 1. The index is signed so that a skipRow of -1
    // matches no row.
    if (r != skipRow && SameAddress(g_IpPortRows[r], ip)) return true;
  }
  return false;
}

// Entries of g_IpAddressTable other than skip (-1: none) holding the address.
bool EntryHolds(const std::uint8_t* ip, int skip) {
  if (IsZeroAddress(ip)) return false;
  for (int e = 0; e < static_cast<int>(std::size(g_IpAddressTable)); ++e) {
    if (e != skip && SameAddress(g_IpAddressTable[e], ip)) return true;
  }
  return false;
}

// Turns the kind and the typed key into the place of the address and the rules for writing it;
// nothing is stored here. The write and the read share it, so both resolve a key to the same
// bytes, but the read uses only the bytes pointer.
AddressTarget AddressTargetOf(const PortRecord& record, std::uint8_t kind) {
  const unsigned key = At(4);
  AddressTarget t;
  switch (kind) {
    case kLanAddress9400: {
      const std::uint8_t selector = ParseByteField(record, key, 1, 0, 2);
      if (selector == kRefused) return t;
      // Indexed by the selector in the same order as kTargets: address, subnet mask, gateway. Each
      // row omits the check for its own target, so the three entries must be moved together with
      // the targets.
      static constexpr unsigned kChecks[3] = {
          kLanSubnetMask | kLanGateway | kAnyPort | kSecondAddress | kAnyEntry | kAnyPeer,
          kLanAddress | kLanGateway | kAnyPort | kSecondAddress | kAnyEntry | kAnyPeer,
          kLanAddress | kLanSubnetMask | kAnyPort | kSecondAddress | kAnyEntry | kAnyPeer,
      };
      std::uint8_t* const kTargets[3] = {g_LanAddress, g_LanSubnetMask, g_LanGateway};
      t.bytes = kTargets[selector];
      t.data = At(6);
      // Only the mask, selector 1, may have a first octet above 223, and it must have at least 128
      // there.
      t.bounds = selector == 1 ? &kMaskBounds : &kHostBounds;
      t.checks = kChecks[selector];
      return t;
    }
    case kPortAddress9401:
      t.code = IpPortCodeAt(record, key);
      if (t.code == 0) return t;
      t.bytes = g_IpPortRows[t.code - 1];
      t.data = At(8);
      // kOtherPort stands in for kAnyPort so that the port's own row is skipped: a port may be
      // given the address it already holds.
      t.checks = kLan | kOtherPort | kSecondAddress | kAnyEntry | kAnyPeer;
      return t;
    case kSecondLan9405:
      // The settings block is shared by four numbers: 9405 uses bytes 0-3, 9404 the word at 4,
      // 9406 bytes 7-10 and 9409 the word at 12. No check bits are set, so Clashes passes every
      // address for this target.
      t.bytes = &g_SecondLanSettings[0];
      t.data = At(4);
      return t;
    case kSecondAddress9406:
      t.bytes = &g_SecondLanSettings[7];
      t.data = At(4);
      t.checks = kLan | kAnyPort | kAnyEntry | kAnyPeer;
      return t;
    case kExtraRow9412:  // rows 1-8 are typed, only row 1 is taken
      if (ParseByteField(record, key, 1, 1, 8) != 1) return t;
      t.bytes = g_IpExtraRows[0];
      t.data = At(6);
      return t;
    case kEntry9420: {  // items 14 and 15 are entries 0 and 1
      const std::uint8_t item = ParseByteField(record, key, 2, 14, 15);
      if (item == kRefused) return t;
      // Item 14 gives entry 0 and item 15 entry 1; the entry is kept for kOtherEntry, which has to
      // skip it.
      t.entry = item - 14u;
      t.bytes = g_IpAddressTable[t.entry];
      t.data = At(7);
      t.checks = kLan | kAnyPort | kSecondAddress | kOtherEntry | kAnyPeer;
      return t;
    }
    case kPeer9422: {
      const std::uint8_t peer = ParseByteField(record, key, 1, 1, 2);
      if (peer == kRefused) return t;
      t.bytes = g_IpPeerRows[peer - 1];
      t.data = At(6);
      t.bounds = &kPeerBounds;
      // There is no peer bit in this set, so the address of one peer is not compared with that of
      // the other.
      t.checks = kLan | kAnyPort | kSecondAddress | kAnyEntry;
      return t;
    }
    default: return t;
  }
}

// A comparison runs only when its bit is set, and the first match ends the search. The members
// code and entry are read only under kOtherPort and kOtherEntry, so other targets may leave them
// at 0.
bool Clashes(const AddressTarget& t, const std::uint8_t* ip) {
  return ((t.checks & kLanAddress) && IpEqualsLanAddress(ip)) ||
         ((t.checks & kLanSubnetMask) && IpEqualsLanSubnetMask(ip)) ||
         ((t.checks & kLanGateway) && IpEqualsLanGateway(ip)) ||
         ((t.checks & kAnyPort) && IpUsedByAnyPort(ip)) ||
         ((t.checks & kOtherPort) && IpUsedByOtherPort(ip, t.code)) ||
         ((t.checks & kSecondAddress) && IpEqualsSecondAddress(ip)) ||
         ((t.checks & kAnyEntry) && IpUsedByAnyEntry(ip)) ||
         ((t.checks & kOtherEntry) && IpUsedByOtherEntry(ip, t.entry)) ||
         ((t.checks & kAnyPeer) && IpUsedByAnyPeer(ip));
}

// ---- 9419 -----------------------------------------------------------------------

constexpr unsigned kSelectorByte = 4;

// The position must already have passed IsIpPortPosition, because the code is used as a row index
// without a further test.
std::uint8_t* SelectorByte(std::uint8_t position) {
  return &g_IpPortRows[PortCodeFromPosition(position) - 1][kSelectorByte];
}

// Handles two line forms. A single port stands at 4-6 with '-' at 8 and the value at 9; a range
// has its first port at 4-6, its last at 8-10 and the value at 12. Everything is checked before
// the first byte is changed.
std::uint8_t WriteSelectorValue(const PortRecord& record) {
  const bool single = LineCharAt(record, At(8)) == '-';
  const std::uint8_t first = ParseIpPortNumber(record, At(4));
  const std::uint8_t last = single ? first : ParseIpPortNumber(record, At(8));
  // ParseIpPortNumber lets 0 pass, so the positions are tested again here to refuse it.
  if (!IsIpPortPosition(first) || !IsIpPortPosition(last)) return 1;
  const std::uint8_t value = ParseByteField(record, At(single ? 9 : 12), 1, 0, 3);
  if (value == kRefused) return 1;
  // chosen: a range whose last IP port comes before its first is refused.
  if (last < first) return 1;

  if (value >= 2) {
    // Each of the values 2 and 3 is held by one IP port at most.
    if (first != last) return 1;
    // The port's own byte is left out of the search, so that writing the value 2 or 3 it already
    // holds succeeds.
    const std::uint8_t* own = SelectorByte(first);
    // The row is bound by reference because the test compares addresses; a copy would never be
    // equal to the port's own byte.
    for (const std::uint8_t(&row)[8] : g_IpPortRows) {
      if (&row[kSelectorByte] != own && GetBits10(&row[kSelectorByte]) == value) return 1;
    }
  }
  // A range from position 15 to 22 writes 15, 16, 21 and 22; the positions between the two runs
  // are skipped, not refused.
  for (std::uint8_t position = first; position <= last; ++position) {
    if (!IsIpPortPosition(position)) continue;
    std::uint8_t* byte = SelectorByte(position);
    SetBits10(value, byte);
    if (GetBits10(byte) != value) return 2;  // the IP ports after it keep their values
  }
  return 0;
}

std::uint8_t ReadSelectorValue(PortRecord& record) {
  // A read takes one port only: the '-' at 8 is required, so a line in the range form is refused.
  if (LineCharAt(record, At(8)) != '-') return 1;
  const std::uint8_t position = ParseIpPortNumber(record, At(4));
  if (!IsIpPortPosition(position)) return 1;
  AppendDigit(record, GetBits10(SelectorByte(position)));
  return 0;
}

// ---- network port numbers -------------------------------------------------------

constexpr std::uint16_t kFirstFreePortNumber = 1024;
// Refused for 9402 only; the other kinds accept this value.
constexpr std::uint16_t kUnitPortNumber = 9000;
// In a port row the address fills bytes 0-3, the 9419 selector bits 1-0 of byte 4, and this word
// bytes 6-7.
constexpr unsigned kIpPortNumberByte = 6;

struct PortNumberTarget {
  std::uint8_t* word = nullptr;  // nullptr: an invalid key or kind
  unsigned data = 0;             // line position of the five digits
  std::uint8_t code = 0;         // 9421: the IP port written
};

// The counterpart of AddressTargetOf for slot 196: a null word means that the key or kind is
// refused. Only 9421 sets a code, since it alone compares its value with other rows.
PortNumberTarget PortNumberTargetOf(const PortRecord& record, std::uint8_t kind) {
  const unsigned key = At(4);
  PortNumberTarget t;
  switch (kind) {
    case kLanPort9402: return {g_LanPortNumber, At(4)};
    case kSecondLanPort9404: return {&g_SecondLanSettings[4], At(4)};
    case kSecondLanPort9409: return {&g_SecondLanSettings[12], At(4)};
    case kExtraRowPort9413:  // rows 1-8 are typed, only row 1 is taken
      if (ParseByteField(record, key, 1, 1, 8) != 1) return t;
      // The word follows the four address bytes that 9412 writes in the same row.
      t.word = &g_IpExtraRows[0][4];
      t.data = At(6);
      return t;
    case kIpPort9421:
      t.code = IpPortCodeAt(record, key);
      if (t.code == 0) return t;
      t.word = &g_IpPortRows[t.code - 1][kIpPortNumberByte];
      t.data = At(8);
      return t;
    case kPeerPort9423: {
      const std::uint8_t peer = ParseByteField(record, key, 1, 1, 2);
      if (peer == kRefused) return t;
      // A peer row is six bytes long: the address of 9422 in bytes 0-3, then this word.
      t.word = &g_IpPeerRows[peer - 1][4];
      t.data = At(6);
      return t;
    }
    default: return t;
  }
}

// 9421: another row of g_IpPortRows already holds the (non-zero) value.
bool IpPortNumberTaken(std::uint16_t value, std::uint8_t code) {
  // Several ports may hold 0 at the same time; only a non-zero number has to be unique among the
  // rows.
  if (value == 0) return false;
  for (std::size_t r = 0; r < std::size(g_IpPortRows); ++r) {
    // The code counts from 1, so r + 1 names the row being written, which may keep its own number.
    if (r + 1 != code && GetWordValue(&g_IpPortRows[r][kIpPortNumberByte]) == value) return true;
  }
  return false;
}

bool PortNumberRefused(std::uint8_t kind, std::uint16_t value, std::uint8_t code) {
  // Applies to each kind: 1 to 1023 are refused, while 0 and 1024 go on to the tests of the kind.
  if (value >= 1 && value < kFirstFreePortNumber) return true;
  switch (kind) {
    case kLanPort9402:
      return value == kUnitPortNumber || value == GetWordValue(g_ReservedPortNumber);
    // 9409 must always have a number, so the 0 that got past the range test is refused here.
    case kSecondLanPort9409: return value == 0;
    case kIpPort9421: return IpPortNumberTaken(value, code);
    default: return false;
  }
}

}  // namespace

// The tables and their helpers have internal linkage; other source files reach them through this
// object.
extern const HandlerFamily g_IpSettingFamily = {"IP settings", kRecords, kSlots};

std::uint8_t ParseIpPortNumber(const PortRecord& record, unsigned p) {
  const std::uint8_t position = ParsePortNumber(record, p);
  // Position 0 is handed on as it is, not turned into kNotAPort, so callers that need a real IP
  // port must rule it out themselves.
  return position == 0 || IsIpPortPosition(position) ? position : kNotAPort;
}

// ---- clash checks ---------------------------------------------------------------

bool IpEqualsLanAddress(const std::uint8_t* ip) { return SameAddress(ip, g_LanAddress); }
bool IpEqualsLanSubnetMask(const std::uint8_t* ip) { return SameAddress(ip, g_LanSubnetMask); }
bool IpEqualsLanGateway(const std::uint8_t* ip) { return SameAddress(ip, g_LanGateway); }
bool IpUsedByAnyPort(const std::uint8_t* ip) { return PortRowHolds(ip, -1); }
bool IpUsedByOtherPort(const std::uint8_t* ip, std::uint8_t code) {
  // Converts the code, counted from 1, to the row to skip: code 3 leaves out row 2.
  return PortRowHolds(ip, code - 1);
}
bool IpEqualsSecondAddress(const std::uint8_t* ip) {
  return !IsZeroAddress(ip) && SameAddress(ip, &g_SecondLanSettings[7]);
}
bool IpUsedByAnyEntry(const std::uint8_t* ip) { return EntryHolds(ip, -1); }
bool IpUsedByOtherEntry(const std::uint8_t* ip, unsigned entry) {
  return EntryHolds(ip, static_cast<int>(entry));
}
bool IpUsedByAnyPeer(const std::uint8_t* ip) {
  return !IsZeroAddress(ip) &&
         std::any_of(std::begin(g_IpPeerRows), std::end(g_IpPeerRows),
                     [ip](const std::uint8_t(&row)[6]) { return SameAddress(row, ip); });
}

// ---- slot 195 -------------------------------------------------------------------

std::uint8_t WriteIpAddress(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  // The selector has its own line form and no case in AddressTargetOf, so it must branch off
  // before the target is looked up.
  if (kind == kSelector9419) return WriteSelectorValue(record);
  const AddressTarget t = AddressTargetOf(record, kind);
  if (t.bytes == nullptr) return 1;
  // The octets are collected here first, so a bad octet or a clash leaves the stored address
  // untouched. With the address at 6, the octets are read at 6, 9, 12 and 15.
  std::uint8_t ip[kOctets];
  for (unsigned i = 0; i < kOctets; ++i) {
    const std::uint16_t octet =
        ParseWordField(record, t.data + 3 * i, 3, t.bounds->low[i], t.bounds->high[i]);
    if (octet == kRefusedWord) return 1;
    ip[i] = static_cast<std::uint8_t>(octet);
  }
  if (Clashes(t, ip)) return 1;
  // One 32-bit word, first octet in the first byte.
  const std::uint32_t word = GetLongValue(ip);
  return StoreLongValue(word, t.bytes);
}

std::uint8_t ReadIpAddress(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  if (kind == kSelector9419) return ReadSelectorValue(record);
  const AddressTarget t = AddressTargetOf(record, kind);
  if (t.bytes == nullptr) return 1;
  // Three places per octet give back the twelve-digit form that the write takes.
  for (unsigned i = 0; i < kOctets; ++i) AppendNumber(record, t.bytes[i], 3, 10);
  return 0;
}

// ---- slot 196 -------------------------------------------------------------------

std::uint8_t WriteIpPortNumber(PortRecord& record) {
  const std::uint8_t kind = CurrentKind();
  const PortNumberTarget t = PortNumberTargetOf(record, kind);
  if (t.word == nullptr) return 1;
  // The 32-bit parser, so that 65535 is not taken for the 16-bit refusal.
  const std::uint32_t parsed = ParseLongField(record, t.data, 5, 0, 65535);
  if (parsed == kRefusedLong) return 1;
  // The parser's limit of 65535 makes the narrowing lossless.
  const auto value = static_cast<std::uint16_t>(parsed);
  // Tested before the store, so a refused number leaves the old one in place.
  if (PortNumberRefused(kind, value, t.code)) return 1;
  return StoreWordValue(value, t.word);
}

std::uint8_t ReadIpPortNumber(PortRecord& record) {
  const PortNumberTarget t = PortNumberTargetOf(record, CurrentKind());
  if (t.word == nullptr) return 1;
  // Five places match the width of the typed field and hold the largest value, 65535.
  AppendNumber(record, GetWordValue(t.word), 5, 10);
  return 0;
}

// ---- slot 197 -------------------------------------------------------------------

std::uint8_t ReadTripletRecord(PortRecord& record) {
  // Items count from 1 and select rows from 0, so the range test also keeps the row index within 0
  // to 3.
  const std::uint8_t item = ParseByteField(record, At(4), 1, 1, 4);
  if (item == kRefused) return 1;
  const std::uint8_t* r = g_Records860[item - 1];
  AppendPortNumber(record, r[2]);
  AppendLineChar(record, ',');
  // Byte 0 packs three of the four values shown: bit 3 here, bits 5-4 as the two-character code
  // and bits 2-0 as the last digit. A byte of 0x3A therefore reads as 1, then 89, then 2.
  AppendDigit(record, (r[0] & 0x08) != 0);
  AppendLineChar(record, ',');
  // Bits 5-4: "46" for 10, "89" for 11, "00" while bit 5 is clear.
  const char* code = (r[0] & 0x20) == 0 ? "00" : (r[0] & 0x10) == 0 ? "46" : "89";
  AppendLineChar(record, code[0]);
  AppendLineChar(record, code[1]);
  AppendLineChar(record, ',');
  AppendDigit(record, GetBits210(r));
  return 0;
}
