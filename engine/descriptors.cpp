/*
 * Answers queries from tables. Program numbers go through one text lookup to a record whose packed
 * nibbles are then split; slot queries check their range before they index. Since kNoCardSlot lies
 * above the last slot, the slot getters answer 255 for it.
 */
#include "engine/descriptors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/image.h"
#include "engine/program_table.h"

namespace {

constexpr unsigned kLastSlot = 26;

const ProgramNumberRecord& RecordOfNumber(unsigned number) {
  char text[16];
  std::snprintf(text, sizeof text, "%03u", number);
  return g_ProgramNumberTable[ProgramIndexFromText(text)];
}

unsigned CopySlotInfo(std::uint8_t* buffer, unsigned n, unsigned lengthAt, unsigned limit) {
  if (n >= std::size(g_SlotInfoStore)) return 0;
  const std::uint8_t* entry = g_SlotInfoStore[n];
  // The stored length is capped at the field's size, so the copy stays inside its field: bytes
  // 1..2 of the entry for the short one, 4..11 for the long one.
  const unsigned count = std::min<unsigned>(entry[lengthAt], limit);
  std::memcpy(buffer, entry + lengthAt + 1, count);
  return count;
}

}  // namespace

unsigned GetKeyFieldCount(unsigned number) { return RecordOfNumber(number).fieldCounts >> 4; }

unsigned GetFieldWidths(unsigned number, int widths[5]) {
  const ProgramNumberRecord& record = RecordOfNumber(number);
  const unsigned d = record.fieldCounts & 0x0F;
  // Entries of widths from index d on keep what the caller had there.
  for (unsigned i = 0; i < d && i < 5; ++i) widths[i] = record.fields[i] & 0x0F;
  return d;
}

const std::uint8_t g_SlotIndexByNumber[8] = {7, 6, 5, 8, 10, 12, kNoCardSlot, kNoCardSlot};

std::uint8_t CardSlotFromNumber(unsigned number) {
  // Tested before the subtraction, which would wrap for numbers below 11; 14 gives index 3 and so
  // slot 8.
  if (number < 11 || number > 18) return kNoCardSlot;
  return g_SlotIndexByNumber[number - 11];
}

std::uint8_t GetSlotKind(unsigned slot) { return slot > kLastSlot ? 255 : g_SlotKinds[slot]; }

std::uint8_t GetSlotCardTypeCopy(unsigned slot) {
  return slot > kLastSlot ? 255 : g_SlotCardTypesCopy[slot];
}

std::uint8_t GetPortKind(unsigned slot, unsigned port) {
  return slot > kLastSlot || port > 3 ? 255 : g_PortKinds[slot * 4 + port];
}

unsigned GetSlotInfoShort(std::uint8_t* buffer, unsigned n) { return CopySlotInfo(buffer, n, 0, 2); }

unsigned GetSlotInfoLong(std::uint8_t* buffer, unsigned n) { return CopySlotInfo(buffer, n, 3, 8); }

std::uint8_t EnterHandlerHook() { return 0; }
