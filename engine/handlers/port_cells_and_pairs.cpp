// Port cells (084) and port pairs (830). Storing a port into one place of
// its table first takes it out of every other place.

#include "engine/handlers/port_cells_and_pairs.h"

#include "engine/bit_fields.h"
#include "engine/dispatch.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_keys.h"
#include "engine/port_numbers.h"

namespace {

constexpr std::uint8_t kCellSlot = 43;
constexpr std::uint8_t kPairSlot = 49;

// chosen: kind 0 on both.
constexpr ProgramNumberEntry kRecords[] = {
    // row, column / port number
    {"084", PlainRecord(kCellSlot, {Digits(2), Digits(2)}, {Digits(3)})},
    // entry n / b, optional c, port number, partner's port number
    {"830", PlainRecord(kPairSlot, {Digits(1)}, {Digits(1), Digits(0, 1), Digits(3), Digits(3)})},
};

constexpr SlotBinding kSlots[] = {
    /* 043 */ {kCellSlot, WriteCellPortUnique, ReadCellPortUnique},
    /* 049 */ {kPairSlot, WritePortPair, ReadPortPair},
};

}  // namespace

// ---- 084: port cells ------------------------------------------------------------
// Row r (01-11) at 4, column c (01-16) at 7, the port number at 10: byte
// c - 1 of g_BankRows24 row r holds the port code, 0 = empty. A port stands
// in one cell of rows 0-11 at most.

namespace {

constexpr unsigned kCellRows = 12;  // rows 0-11
constexpr unsigned kCellColumns = 16;

// The cell typed at 4 and 7, nullptr when row or column is invalid.
std::uint8_t* ParseCell(const PortRecord& record) {
  const std::uint8_t row = ParseByteField(record, At(4), 2, 1, 11);
  const std::uint8_t column = ParseByteField(record, At(7), 2, 1, kCellColumns);
  if (row == kRefused || column == kRefused) return nullptr;
  return &g_BankRows24[row][column - 1];
}

}  // namespace

std::uint8_t WriteCellPortUnique(PortRecord& record) {
  std::uint8_t* cell = ParseCell(record);
  const std::uint8_t code = ParseWidePortCodeNoLastFour(record, At(10));
  if (cell == nullptr || code == kNotAPort) return 1;

  if (code != 0) {
    for (unsigned r = 0; r < kCellRows; ++r) {
      for (unsigned c = 0; c < kCellColumns; ++c) {
        if (g_BankRows24[r][c] == code) g_BankRows24[r][c] = 0;
      }
    }
  }
  return StoreByteValue(code, cell);
}

std::uint8_t ReadCellPortUnique(PortRecord& record) {
  const std::uint8_t* cell = ParseCell(record);
  if (cell == nullptr) return 1;
  AppendPortNumber(record, *cell);
  return 0;
}

// ---- 830: port pairs ------------------------------------------------------------
// Entry n (1-8) at 4; b (0-1) at 6, c (1-4, may be left empty) at 8, the port
// at 10-12 and the partner at 14-16, both first-set ports. g_PortPairEntries
// byte n - 1 holds the entry's port code; the port's PortSettingRecord holds
// the partner's code in byte 15, b in bits 3-2 and c - 1 in bits 1-0 of byte
// 16 (bits 7-4 belong to other settings).

namespace {

constexpr unsigned kPairEntries = 8;
constexpr unsigned kPairedPorts = 64;  // the port codes whose partners are checked
constexpr unsigned kPartnerByte = 15;
constexpr unsigned kOptionByte = 16;

// A key of the programmable-key table (engine/port_keys.h): function code
// byte, value byte.
// chosen: the value 50 is decimal (0x32), the BCD digits of function 932,
// whose lamp (id 82) is byte 145, the value byte of key 73.
constexpr std::uint8_t kPairedKeyValue = 50;
constexpr unsigned kLampOf932 = 82;

std::uint8_t* Settings(std::uint8_t code) { return g_PortSettings[code - 1]; }

void Unpair(std::uint8_t code) {
  std::uint8_t* settings = Settings(code);
  settings[kPartnerByte] = 0;
  settings[kOptionByte] &= 0xF0;
}

// Frees entry n (0-based) and unpairs its port.
void FreeEntry(unsigned n) {
  if (g_PortPairEntries[n] != 0) Unpair(g_PortPairEntries[n]);
  g_PortPairEntries[n] = 0;
}

// In port code's key table, the first of keys 1-32 holding function 932
// becomes "no function", and the lamp byte of function 932 is cleared.
void DropPairedKey(std::uint8_t code) {
  for (unsigned k = 1; k <= kKeysPerPort; ++k) {
    std::uint8_t* key = KeyEntry(code, k);
    if (key[0] == FunctionKeyByte(9) && key[1] == kPairedKeyValue) {
      key[0] = FunctionKeyByte(0);
      key[1] = 0;
      break;
    }
  }
  LampByte(code, kLampOf932) = 0;
}

}  // namespace

std::uint8_t WritePortPair(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, kPairEntries);
  const std::uint8_t b = ParseByteField(record, At(6), 1, 0, 1);
  const bool cEmpty = LineCharAt(record, At(8)) == ' ';
  const std::uint8_t c = cEmpty ? kRefused : ParseByteField(record, At(8), 1, 0, 4);
  const std::uint8_t portPosition = ParsePortNumber(record, At(10));
  const std::uint8_t partnerPosition = ParsePortNumber(record, At(14));
  if (n == kRefused || b == kRefused) return 1;

  if (b == 0) {
    // The clearing form: c left empty, or c, port and partner all typed as 0.
    if (!cEmpty && !(c == 0 && portPosition == 0 && partnerPosition == 0)) return 1;
    FreeEntry(n - 1);
    return 0;
  }

  const std::uint8_t port = PortCodeFromPosition(portPosition);
  const std::uint8_t partner = PortCodeFromPosition(partnerPosition);
  if (c == kRefused || c == 0 || port == kRefused || partner == kRefused) return 1;
  // A port "000" would name no settings row and no key table: refused like
  // the partner "000".
  if (port == 0 || partner == 0 || port == partner || port == g_KeySourcePort) return 1;
  for (unsigned j = 1; j <= kPairedPorts; ++j) {
    if (g_PortSettings[j - 1][kPartnerByte] == port) return 1;
  }
  if (Settings(partner)[kPartnerByte] != 0) return 1;

  FreeEntry(n - 1);
  for (unsigned k = 0; k < kPairEntries; ++k) {
    const std::uint8_t q = g_PortPairEntries[k];
    if (k == n - 1u || q == 0) continue;
    const std::uint8_t* settings = Settings(q);
    const bool samePartner = settings[kPartnerByte] == partner &&
                             GetBits32(&settings[kOptionByte]) == 1 &&
                             GetBits10(&settings[kOptionByte]) == c - 1;
    if (q == port || samePartner) FreeEntry(k);
  }
  for (unsigned j = 1; j <= kPairedPorts; ++j) {
    std::uint8_t* settings = g_PortSettings[j - 1];
    if (settings[kPartnerByte] != partner || GetBits32(&settings[kOptionByte]) == 1) continue;
    g_PortRows12[partner - 1][2] = 0;
    g_PortRecords[partner - 1].statusBits &= static_cast<std::uint8_t>(~0x20);
    Unpair(static_cast<std::uint8_t>(j));
  }
  DropPairedKey(port);

  std::uint8_t* settings = Settings(port);
  g_PortPairEntries[n - 1] = port;
  settings[kPartnerByte] = partner;
  SetBits32(b, &settings[kOptionByte]);
  SetBits10(static_cast<std::uint8_t>(c - 1), &settings[kOptionByte]);
  const bool stored = g_PortPairEntries[n - 1] == port && settings[kPartnerByte] == partner &&
                      GetBits32(&settings[kOptionByte]) == b &&
                      GetBits10(&settings[kOptionByte]) == c - 1;
  return stored ? 0 : 2;
}

std::uint8_t ReadPortPair(PortRecord& record) {
  const std::uint8_t n = ParseByteField(record, At(4), 1, 1, kPairEntries);
  if (n == kRefused) return 1;
  const std::uint8_t port = g_PortPairEntries[n - 1];
  std::uint8_t b = 0, c = 0, partner = 0;
  if (port != 0) {
    const std::uint8_t* settings = Settings(port);
    partner = settings[kPartnerByte];
    b = GetBits32(&settings[kOptionByte]);
    c = GetBits10(&settings[kOptionByte]);
    if (partner != 0) ++c;
  }
  AppendDigit(record, b);
  AppendLineChar(record, ',');
  AppendDigit(record, c);
  AppendLineChar(record, ',');
  AppendPortNumber(record, port);
  AppendLineChar(record, ',');
  AppendPortNumber(record, partner);
  return 0;
}

extern const HandlerFamily g_PortCellsAndPairsFamily = {"port cells and pairs", kRecords, kSlots};
