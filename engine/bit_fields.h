#pragma once
// Bit-field accessors over bytes and words of the memory image. A setter
// clears its field and writes the value, leaving the other bits; a value
// outside the values listed leaves the field 0. A getter answers the field.
// Words are stored low byte first.

#include <cstdint>

void SetBits76(std::uint8_t value, std::uint8_t* byte);   // 1..3
void SetBits54(std::uint8_t value, std::uint8_t* byte);   // 1..3
void SetBits43(std::uint8_t value, std::uint8_t* byte);   // 1..3
void SetBits32(std::uint8_t value, std::uint8_t* byte);   // 1..3
void SetBits21(std::uint8_t value, std::uint8_t* byte);   // 1 and 2 only
void SetBits10(std::uint8_t value, std::uint8_t* byte);   // 1..3
void SetBits765(std::uint8_t value, std::uint8_t* byte);  // 1..7
void SetBits654(std::uint8_t value, std::uint8_t* byte);  // 1..7
void SetBits210(std::uint8_t value, std::uint8_t* byte);  // 1..7
// The value's low four bits, unchecked.
void SetHighNibble(std::uint8_t value, std::uint8_t* byte);
// The value ORed into the cleared low nibble, unchecked: callers pass 0..15.
void SetLowNibble(std::uint8_t value, std::uint8_t* byte);
void SetByteValue(std::uint8_t value, std::uint8_t* byte);
void SetWordValue(std::uint16_t value, std::uint8_t* word);
void SetLongValue(std::uint32_t value, std::uint8_t* word);
// SetByteValue / SetWordValue / SetLongValue, then 0 when the value reads
// back, else 2.
std::uint8_t StoreByteValue(std::uint8_t value, std::uint8_t* byte);
std::uint8_t StoreWordValue(std::uint16_t value, std::uint8_t* word);
std::uint8_t StoreLongValue(std::uint32_t value, std::uint8_t* word);
// Zeroes n bytes; true when they all read back 0.
bool ClearBytes(std::uint8_t* bytes, unsigned n);
// 1 << (n - 1) for n = 1..8; 0 for any other n.
void SetOneHot(std::uint8_t n, std::uint8_t* byte);
// Sets the mask's bits (on) or clears them, keeping the other bits.
void SetMaskBits(bool on, std::uint8_t mask, std::uint8_t* byte);
// SetMaskBits, then 0 when the mask's bits read back so, else 2.
std::uint8_t StoreMaskBits(bool on, std::uint8_t mask, std::uint8_t* byte);

std::uint8_t GetBits76(const std::uint8_t* byte);
std::uint8_t GetBits54(const std::uint8_t* byte);
std::uint8_t GetBits43(const std::uint8_t* byte);
std::uint8_t GetBits32(const std::uint8_t* byte);
std::uint8_t GetBits21(const std::uint8_t* byte);
std::uint8_t GetBits10(const std::uint8_t* byte);
std::uint8_t GetBits765(const std::uint8_t* byte);
std::uint8_t GetBits654(const std::uint8_t* byte);
std::uint8_t GetBits210(const std::uint8_t* byte);
std::uint8_t GetHighNibble(const std::uint8_t* byte);
std::uint8_t GetLowNibble(const std::uint8_t* byte);
std::uint8_t GetByteValue(const std::uint8_t* byte);
std::uint16_t GetWordValue(const std::uint8_t* word);
std::uint32_t GetLongValue(const std::uint8_t* word);
// The 1-based number of the highest set bit; 0 when the byte is 0.
std::uint8_t GetOneHot(const std::uint8_t* byte);

// One field of a byte, named by its bits, for tables of settings: the
// accessor pair above that the name says.
enum class FieldBits : std::uint8_t {
  Bit0, Bit1,  // single bits: 1 sets, 0 clears, any other value leaves the bit
  Bits10, Bits21, Bits32, Bits43, Bits54, Bits76,
  Bits210, Bits654, Bits765,
  LowNibble, HighNibble,
  Byte,  // the whole byte
};

void SetFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte);
std::uint8_t GetFieldBits(FieldBits bits, const std::uint8_t* byte);
// SetFieldBits, then 0 when the field reads back the value, else 2.
std::uint8_t StoreFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte);
