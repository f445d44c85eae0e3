/*
 * Reads and writes small fields inside single bytes, and 16- and 32-bit words stored low byte
 * first, by shifts and masks. The two- and three-bit setters pass their shift, width and top value
 * to one shared helper, and the bit-range and nibble getters share one extractor. The Store
 * variants write, read back and turn the comparison into a status of 0 or 2. A FieldBits value
 * picks a setter or getter at run time through two parallel switches, which must stay in step.
 */
#include "engine/bit_fields.h"

namespace {

// Writes value into the field of `width` bits at `shift` when it lies in
// 1..top; any other value leaves the field 0.
void SetField(std::uint8_t value, std::uint8_t* byte, unsigned shift, unsigned width,
              unsigned top) {
  // Width 2 at shift 3 gives (4 - 1) << 3 = 0x18, the two bits to replace.
  std::uint8_t mask = static_cast<std::uint8_t>(((1u << width) - 1) << shift);
  *byte &= static_cast<std::uint8_t>(~mask);
  // The field is already clear, so an OR is enough. Without the range test a 5 at shift 3 would
  // become 0x28 and set bit 5, outside the field.
  if (value >= 1 && value <= top) *byte |= static_cast<std::uint8_t>(value << shift);
}

// Shifts before masking, so the answer starts at bit 0: 0xB4 with shift 4 and width 3 gives 0x0B &
// 7 = 3.
std::uint8_t GetField(const std::uint8_t* byte, unsigned shift, unsigned width) {
  return static_cast<std::uint8_t>((*byte >> shift) & ((1u << width) - 1));
}

}  // namespace

void SetBits76(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 6, 2, 3); }
void SetBits54(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 4, 2, 3); }
void SetBits43(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 3, 2, 3); }
void SetBits32(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 2, 2, 3); }
// The top is 2 although two bits could hold 3, so a 3 clears the field instead of being stored.
void SetBits21(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 1, 2, 2); }
void SetBits10(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 0, 2, 3); }
void SetBits765(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 5, 3, 7); }
void SetBits654(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 4, 3, 7); }
void SetBits210(std::uint8_t value, std::uint8_t* byte) { SetField(value, byte, 0, 3, 7); }

void SetHighNibble(std::uint8_t value, std::uint8_t* byte) {
  *byte = static_cast<std::uint8_t>((*byte & 0x0F) | ((value & 0x0F) << 4));
}

void SetLowNibble(std::uint8_t value, std::uint8_t* byte) {
  *byte = static_cast<std::uint8_t>((*byte & 0xF0) | value);
}

void SetByteValue(std::uint8_t value, std::uint8_t* byte) { *byte = value; }

void SetWordValue(std::uint16_t value, std::uint8_t* word) {
  // Stored byte by byte, so the layout does not depend on the host's byte order: 0x1234 becomes 34
  // 12.
  word[0] = static_cast<std::uint8_t>(value);
  word[1] = static_cast<std::uint8_t>(value >> 8);
}

void SetLongValue(std::uint32_t value, std::uint8_t* word) {
  for (int i = 0; i < 4; ++i) word[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint8_t StoreByteValue(std::uint8_t value, std::uint8_t* byte) {
  SetByteValue(value, byte);
  return GetByteValue(byte) == value ? 0 : 2;
}

std::uint8_t StoreWordValue(std::uint16_t value, std::uint8_t* word) {
  SetWordValue(value, word);
  return GetWordValue(word) == value ? 0 : 2;
}

std::uint8_t StoreLongValue(std::uint32_t value, std::uint8_t* word) {
  SetLongValue(value, word);
  return GetLongValue(word) == value ? 0 : 2;
}

// Zeroing and checking are separate passes, so the check sees the final state of the n bytes; n =
// 0 touches nothing and answers true.
bool ClearBytes(std::uint8_t* bytes, unsigned n) {
  for (unsigned i = 0; i < n; ++i) bytes[i] = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Overwrites the whole byte, unlike the field setters; n = 4 gives 0x08. The range test must guard
// the shift, since n = 0 would shift by -1, which is undefined.
void SetOneHot(std::uint8_t n, std::uint8_t* byte) {
  *byte = n >= 1 && n <= 8 ? static_cast<std::uint8_t>(1u << (n - 1)) : 0;
}

void SetMaskBits(bool on, std::uint8_t mask, std::uint8_t* byte) {
  *byte = static_cast<std::uint8_t>(on ? *byte | mask : *byte & ~mask);
}

std::uint8_t StoreMaskBits(bool on, std::uint8_t mask, std::uint8_t* byte) {
  SetMaskBits(on, mask, byte);
  // Compares just the masked bits, so the rest of the byte cannot affect the status.
  return (*byte & mask) == (on ? mask : 0) ? 0 : 2;
}

std::uint8_t GetBits76(const std::uint8_t* byte) { return GetField(byte, 6, 2); }
std::uint8_t GetBits54(const std::uint8_t* byte) { return GetField(byte, 4, 2); }
std::uint8_t GetBits43(const std::uint8_t* byte) { return GetField(byte, 3, 2); }
std::uint8_t GetBits32(const std::uint8_t* byte) { return GetField(byte, 2, 2); }
std::uint8_t GetBits21(const std::uint8_t* byte) { return GetField(byte, 1, 2); }
std::uint8_t GetBits10(const std::uint8_t* byte) { return GetField(byte, 0, 2); }
std::uint8_t GetBits765(const std::uint8_t* byte) { return GetField(byte, 5, 3); }
std::uint8_t GetBits654(const std::uint8_t* byte) { return GetField(byte, 4, 3); }
std::uint8_t GetBits210(const std::uint8_t* byte) { return GetField(byte, 0, 3); }
std::uint8_t GetHighNibble(const std::uint8_t* byte) { return GetField(byte, 4, 4); }
std::uint8_t GetLowNibble(const std::uint8_t* byte) { return GetField(byte, 0, 4); }
std::uint8_t GetByteValue(const std::uint8_t* byte) { return *byte; }

std::uint16_t GetWordValue(const std::uint8_t* word) {
  return static_cast<std::uint16_t>(word[0] | (word[1] << 8));
}

std::uint32_t GetLongValue(const std::uint8_t* word) {
  std::uint32_t value = 0;
  // Starts at the top byte, since each step moves what is gathered so far up by eight bits: 78 56
  // 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) value = (value << 8) | word[i];
  return value;
}

std::uint8_t GetOneHot(const std::uint8_t* byte) {
  std::uint8_t n = 0;
  // Counts the shifts until nothing is left: 0x08 takes four, and so does 0x0A, as lower bits do
  // not matter.
  for (std::uint8_t b = *byte; b != 0; b >>= 1) ++n;
  return n;
}

namespace {

void SetSingleBit(unsigned bit, std::uint8_t value, std::uint8_t* byte) {
  if (value == 1) SetMaskBits(true, static_cast<std::uint8_t>(1u << bit), byte);
  if (value == 0) SetMaskBits(false, static_cast<std::uint8_t>(1u << bit), byte);
}

}  // namespace

void SetFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte) {
  // There is no default case, so a value outside the enumerators leaves the byte as it was.
  switch (bits) {
    case FieldBits::Bit0: SetSingleBit(0, value, byte); break;
    case FieldBits::Bit1: SetSingleBit(1, value, byte); break;
    case FieldBits::Bits10: SetBits10(value, byte); break;
    case FieldBits::Bits21: SetBits21(value, byte); break;
    case FieldBits::Bits32: SetBits32(value, byte); break;
    case FieldBits::Bits43: SetBits43(value, byte); break;
    case FieldBits::Bits54: SetBits54(value, byte); break;
    case FieldBits::Bits76: SetBits76(value, byte); break;
    case FieldBits::Bits210: SetBits210(value, byte); break;
    case FieldBits::Bits654: SetBits654(value, byte); break;
    case FieldBits::Bits765: SetBits765(value, byte); break;
    case FieldBits::LowNibble: SetLowNibble(value, byte); break;
    case FieldBits::HighNibble: SetHighNibble(value, byte); break;
    case FieldBits::Byte: SetByteValue(value, byte); break;
  }
}

std::uint8_t GetFieldBits(FieldBits bits, const std::uint8_t* byte) {
  switch (bits) {
    case FieldBits::Bit0: return GetField(byte, 0, 1);
    case FieldBits::Bit1: return GetField(byte, 1, 1);
    case FieldBits::Bits10: return GetBits10(byte);
    case FieldBits::Bits21: return GetBits21(byte);
    case FieldBits::Bits32: return GetBits32(byte);
    case FieldBits::Bits43: return GetBits43(byte);
    case FieldBits::Bits54: return GetBits54(byte);
    case FieldBits::Bits76: return GetBits76(byte);
    case FieldBits::Bits210: return GetBits210(byte);
    case FieldBits::Bits654: return GetBits654(byte);
    case FieldBits::Bits765: return GetBits765(byte);
    case FieldBits::LowNibble: return GetLowNibble(byte);
    case FieldBits::HighNibble: return GetHighNibble(byte);
    case FieldBits::Byte: return GetByteValue(byte);
  }
  return 0;
}

// A value the setter does not take shows up as 2, but the byte may have changed by then: 3 for
// Bits21 clears the field, reads back 0 and fails. For Bit0 a 2 leaves the bit alone, and the 0 or
// 1 read back differs from it too.
std::uint8_t StoreFieldBits(FieldBits bits, std::uint8_t value, std::uint8_t* byte) {
  SetFieldBits(bits, value, byte);
  return GetFieldBits(bits, byte) == value ? 0 : 2;
}
