#pragma once
// The program-number table: one record per program number, telling the keypad
// session how the number's fields are typed and which handler pair serves it.
//
// The table is assembled once, before first use, from the engine's own records
// and the records of every handler family (engine/handler_family.h). Numbers no
// family defines stay equal to the blank record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/port_record.h"

// ProgramNumberRecord: 13 bytes.
//
// OFFSET SIZE DESCRIPTION
//      0    1 record type (kRecord*); 0xFF only on a group's end record
//      1    1 high nibble: key fields (0..3); low nibble: data fields (0..5)
//      2    6 one byte per field in typing order, key fields first:
//             high nibble minimum digits, low nibble maximum digits (0 = 16);
//             bytes past the last field are 0
//      8    1 resume field: 1..key fields where entry continues after a read
//             or write, 0 for none (always 0 without key fields)
//      9    1 handler slot 0..208; 255 for the memory entries (no handler)
//     10    1 kind:  handler parameter
//     11    1 index: handler parameter
//     12    1 mask:  handler parameter
struct ProgramNumberRecord {
  std::uint8_t type;         // 0
  std::uint8_t fieldCounts;  // 1
  std::uint8_t fields[6];    // 2
  std::uint8_t resumeField;  // 8
  std::uint8_t slot;         // 9
  std::uint8_t kind;         // 10
  std::uint8_t index;        // 11
  std::uint8_t mask;         // 12

  constexpr int KeyFieldCount() const { return fieldCounts >> 4; }
  constexpr int DataFieldCount() const { return fieldCounts & 0x0F; }
  constexpr int FieldCount() const { return KeyFieldCount() + DataFieldCount(); }
  // Shape of field n (1-based over key and then data fields); a field the
  // record lacks reads as 0-16 digits.
  constexpr std::uint8_t FieldShape(int n) const { return n >= 1 && n <= 6 ? fields[n - 1] : 0; }
  constexpr int FieldMinimum(int n) const { return FieldShape(n) >> 4; }
  constexpr int FieldMaximum(int n) const {
    int max = FieldShape(n) & 0x0F;
    return max == 0 ? 16 : max;
  }

  friend constexpr bool operator==(const ProgramNumberRecord&, const ProgramNumberRecord&) = default;
};
static_assert(sizeof(ProgramNumberRecord) == 13);
static_assert(offsetof(ProgramNumberRecord, resumeField) == 8);
static_assert(offsetof(ProgramNumberRecord, mask) == 12);

// Record types.
inline constexpr std::uint8_t kRecordPlain = 0;
inline constexpr std::uint8_t kRecordSystemClear = 1;
inline constexpr std::uint8_t kRecordText = 2;
inline constexpr std::uint8_t kRecordMemoryDump = 3;
inline constexpr std::uint8_t kRecordMemoryPatch = 4;
inline constexpr std::uint8_t kRecordHexData = 7;
inline constexpr std::uint8_t kRecordGroupEnd = 0xFF;

inline constexpr std::uint8_t kNoHandlerSlot = 255;
inline constexpr std::uint8_t kRefuseSlot = 60;

inline constexpr ProgramNumberRecord kBlankRecord{0, 0, {}, 0, kRefuseSlot, 0, 0, 0};
inline constexpr ProgramNumberRecord kGroupEndRecord{kRecordGroupEnd, 0, {}, 0, 0xFF, 0, 0, 0};

// One program number of a family: its text ("050", "9520") and its record.
struct ProgramNumberEntry {
  const char* number;
  ProgramNumberRecord record;
};

// The 19 groups: numbers first .. first + count - 1, each closed by an end
// record, the blank record after the last one.
struct ProgramNumberGroup {
  std::uint16_t first;
  std::uint8_t count;
};
inline constexpr std::array<ProgramNumberGroup, 19> kProgramNumberGroups{{
    {0, 100},    {100, 90},   {300, 97},   {400, 26},   {500, 25},
    {600, 100},  {700, 34},   {800, 61},   {9100, 44},  {9200, 20},
    {9220, 20},  {9240, 14},  {9260, 15},  {9280, 18},  {9300, 93},
    {9400, 24},  {9480, 0},   {9490, 2},   {9500, 40},
}};

inline constexpr std::size_t kProgramNumberCount = 823;
inline constexpr std::size_t kBlankRecordIndex = 842;
inline constexpr std::size_t kProgramTableSize = 843;

using ProgramNumberTable = std::array<ProgramNumberRecord, kProgramTableSize>;

// The assembled table (engine/engine_tables.cpp).
const ProgramNumberTable& AssembledProgramNumberTable();
inline const ProgramNumberTable& g_ProgramNumberTable = AssembledProgramNumberTable();

// Index of the first record of group g.
constexpr std::size_t ProgramGroupStart(std::size_t g) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < g; ++i) start += kProgramNumberGroups[i].count + 1u;
  return start;
}
static_assert(ProgramGroupStart(19) == kBlankRecordIndex);

// Record index of the number at the start of the display line: three digits
// at 0-2, or four at 0-3 when position 0 holds "9". Any number the table
// lacks, and any non-digit where a digit is read, gives kBlankRecordIndex.
std::uint16_t ProgramIndexFromLine(const PortRecord& record);
// The same over a text whose first three (four after a "9") characters are
// the digits.
std::uint16_t ProgramIndexFromText(std::string_view text);
// 1 when display-line position 0 holds "9", else 0.
std::uint8_t IsFourDigitNumber(const PortRecord& record);

// The numbers whose records equal the blank record for good (270 of them),
// as ranges of texts, first and last.
struct ProgramNumberRange {
  const char* first;
  const char* last;
};
std::span<const ProgramNumberRange> BlankProgramNumbers();

// The records of the numbers that steer the session itself (system clear, text
// entry, memory dump and patch, hexadecimal data). Their handler families bind
// the slots and do not list the records again.
std::span<const ProgramNumberEntry> SessionProgramNumbers();

struct HandlerFamily;
// Builds the table from the session records and the families' records, and
// checks them: each number inside its group and not one of the blank numbers,
// no number defined twice, field counts and shapes among those in use, the
// resume field a key field, bytes past the last field 0, slot 0..208 (255 only
// for the memory entries). A failed check is a programming error: it prints
// what failed and aborts.
void AssembleProgramNumberTable(std::span<const HandlerFamily* const> families,
                                ProgramNumberTable& table);
