#pragma once
// Read-only queries: the field shape of a program number, and what the
// image records about the card slots and their ports.

#include <cstdint>

// ---- program-number descriptors -------------------------------------------
// The number is looked up as its decimal text with at least three digits
// (50 as "050", 9520 as "9520"); a number the table lacks reads as blank.

// The number of key fields.
unsigned GetKeyFieldCount(unsigned number);
// The number of data fields d; widths[0..d-1] receive the maximum digit
// counts of the first d fields counted from the first key field (0 = 16).
unsigned GetFieldWidths(unsigned number, int widths[5]);

// ---- card slots -------------------------------------------------------------
inline constexpr std::uint8_t kNoCardSlot = 27;

// Card-slot numbers 11..16 -> internal slot index; 27 for any other number.
extern const std::uint8_t g_SlotIndexByNumber[8];  // numbers 11..18

std::uint8_t CardSlotFromNumber(unsigned number);
// 255 for a slot above 26 (or a port above 3).
std::uint8_t GetSlotKind(unsigned slot);
std::uint8_t GetSlotCardTypeCopy(unsigned slot);
std::uint8_t GetPortKind(unsigned slot, unsigned port);
// Copy the short (at most 2 bytes) or long (at most 8 bytes) field of slot
// information entry n into the buffer; answer the number of bytes copied,
// 0 for n above 27.
unsigned GetSlotInfoShort(std::uint8_t* buffer, unsigned n);
unsigned GetSlotInfoLong(std::uint8_t* buffer, unsigned n);

// Called before some handlers start; has no effect.
std::uint8_t EnterHandlerHook();
