#pragma once
// Programmable keys of the ports: the key-function catalogue, the key lamp
// table, the default key layout and the key assignment.
//
// A key entry of g_PortKeyTables (2 bytes) that holds a function number:
//   byte 0: hundreds digit in the high nibble, 0xC in the low nibble
//   byte 1: tens and units as two BCD digits
// Other low nibbles of byte 0 are other key types; types 10, 11 and 13 keep
// their assignment when function 00 is assigned. A key without a function
// holds 0C 00.

#include <array>
#include <cstdint>

// The low nibble of byte 0 of a key entry that holds a function number, and
// byte 0 of function number h00-h99.
inline constexpr std::uint8_t kFunctionKeyType = 0x0C;
constexpr std::uint8_t FunctionKeyByte(unsigned hundreds) {
  return static_cast<std::uint8_t>(hundreds << 4 | kFunctionKeyType);
}

// KeyFunctionRecord: 61 bytes.
//
// OFFSET SIZE DESCRIPTION
//      0    1 lamp id of the function (1..192), 0 = no lamp
//      1   60 four names of 15 CP932 bytes, padded with blanks
struct KeyFunctionRecord {
  std::uint8_t id;
  char names[4][15];
};
static_assert(sizeof(KeyFunctionRecord) == 61);

// Records of the functions 0-69, 800-899 and 900-999, in that order.
inline constexpr unsigned kKeyFunctionRecords = 270;
// Two sets: [0] for ports whose record has terminal status 0 and status
// 0x10 or 0x11, [1] for every other port.
extern const std::array<std::array<KeyFunctionRecord, kKeyFunctionRecords>, 2> g_KeyFunctionTable;

// The record of function number d in set 0 or 1; nullptr for 70-799 and
// numbers above 999.
const KeyFunctionRecord* FindKeyFunction(unsigned set, unsigned d);

// Rows for keys 0..32 (row 0 all zero): byte 0 the key's class, byte 3 the
// key's lamp value.
inline constexpr unsigned kKeysPerPort = 32;
extern const std::uint8_t g_KeyLampTable[kKeysPerPort + 1][4];

// The default key tables of port codes 1..kDefaultKeyPorts.
inline constexpr unsigned kDefaultKeyPorts = 64;
void InitPortKeyDefaults();

// The two bytes of key k (1..32) of port code c (1..128), and the lamp byte
// of function id 1..192 (after the keys' 64 bytes).
std::uint8_t* KeyEntry(unsigned c, unsigned k);
std::uint8_t& LampByte(unsigned c, unsigned id);

// Function b (four BCD digits) onto key k of port code c, after taking the
// key's old function and lamp away. The key-table functions act only on
// port codes 1..128 and keys 1..32; anything else is left alone.
void AssignKeyFunction(unsigned c, unsigned k, std::uint16_t b);
// Takes key k's function and its lamp away; the entry becomes 0C 00.
void ClearKeyFunction(unsigned c, unsigned k);
// Stores function b on key k and marks its lamp; above 999 stores 0C 00.
void SetKeyFunction(unsigned c, unsigned k, std::uint16_t b);

// The port's terminal type: bits 3-2 of byte 16 of its PortSettingRecord;
// 0 for a port code outside 1..128.
std::uint8_t GetLineModeBits(unsigned c);
