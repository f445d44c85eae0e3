/*
 * Writes the factory values into the areas of the settings image. SetFactoryDefaults runs one
 * setter after another for ports, tables, options and IP settings; they see an area as plain bytes
 * and store through small helpers, most of which go through At and abort on an offset past the
 * end. Nothing is cleared first, so a byte that no setter names keeps what it held. Where a common
 * row has exceptions, the common value is written first and the exceptions over it.
 * CompleteFactoryDefaults is a separate pass that fills only fields still found empty.
 */
#include "engine/factory_defaults.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/image_directory.h"
#include "engine/port_numbers.h"

// PutDigits receives this as a string_view, whose length is found by searching for the terminating
// zero, so the fifth cell has to stay zero.
const char kFactoryAccessCode[5] = VX_FACTORY_ACCESS_CODE;

namespace {

using Bytes = std::span<std::uint8_t>;

// The length is sizeof the argument, so pass the array or struct itself; a pointer would give a
// view of the pointer's own bytes.
template <typename Area>
Bytes AreaBytes(Area& area) {
  return {reinterpret_cast<std::uint8_t*>(&area), sizeof area};
}

// An unnamed block of the directory, by its list and entry.
Bytes Block(unsigned list, unsigned index) {
  const ImageBlock& block = g_ImageBlockDirectory[list].entries[index];
  return {block.data, block.size};
}

// A default past its area's end is a programming error.
Bytes At(Bytes area, std::size_t offset, std::size_t count) {
  // The end is exclusive: 8 bytes at offset 16 need an area of at least 24 bytes.
  if (offset + count > area.size()) {
    std::fprintf(stderr, "factory defaults: %zu bytes at %zu past an area of %zu\n", count, offset,
                 area.size());
    std::abort();
  }
  return area.subspan(offset, count);
}

void Put(Bytes area, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
  std::ranges::copy(bytes, At(area, offset, bytes.size()).begin());
}

void Fill(Bytes area, std::size_t offset, std::size_t count, std::uint8_t value) {
  std::ranges::fill(At(area, offset, count), value);
}

// Single bytes as {offset, value}.
void PutEach(Bytes area, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
  for (auto [offset, value] : bytes) At(area, offset, 1)[0] = value;
}

// A dial number as codes, first digit in the high nibble ("0" is 0xA).
void PutDigits(Bytes area, std::size_t offset, std::string_view digits) {
  // An odd count is rounded up, so three digits take two bytes.
  Bytes stored = At(area, offset, (digits.size() + 1) / 2);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    std::uint8_t code = KeyDigitValue(digits[i]);
    // An even position assigns the whole byte and so drops the old contents; the odd position then
    // adds its low nibble. "0120" becomes 0xA1 0x2A and "100" becomes 0x1A 0xA0. As the digit 0 is
    // stored as 0xA, the zero nibble left at the end cannot be taken for a digit.
    stored[i / 2] = static_cast<std::uint8_t>(i % 2 == 0 ? code << 4 : stored[i / 2] | code);
  }
}

// Dial numbers as consecutive entries: entry i at first + stride x i.
void PutNumbers(Bytes table, std::size_t first, std::size_t stride,
                std::initializer_list<std::string_view> numbers) {
  // Only the bytes a number needs are written; the rest of its entry keeps its contents. "1890990"
  // fills four bytes of an entry of eight.
  std::size_t offset = first;
  for (std::string_view digits : numbers) {
    PutDigits(table, offset, digits);
    offset += stride;
  }
}

// Entries of 4 bytes {type, three bytes of dial digits}.
void PutTypedNumbers(Bytes table,
                     std::initializer_list<std::pair<std::uint8_t, std::string_view>> entries) {
  // Three bytes hold at most six digits; a longer number would run into the type byte of the next
  // entry. {1, "0036"} gives 0x01 0xAA 0x36 and leaves the fourth byte as it was.
  std::size_t offset = 0;
  for (auto [type, digits] : entries) {
    At(table, offset, 1)[0] = type;
    PutDigits(table, offset + 1, digits);
    offset += 4;
  }
}

// SetWordValue decides the byte order, so 16-bit values go through here and not through Put.
void PutWord(Bytes area, std::size_t offset, std::uint16_t value) {
  SetWordValue(value, At(area, offset, 2).data());
}

// Every row of a table.
template <typename Table, typename Step>
void ForEachRow(Table& table, Step step) {
  for (auto& row : table) step(AreaBytes(row));
}

// ---- per-port areas (row c - 1 for port code c) ---------------------------------

void SetPortDefaults() {
  // These 17 bytes go to every port row, so this has to come before the single-port changes below,
  // which overwrite or extend them.
  ForEachRow(g_PortSettings, [](Bytes row) {
    Put(row, 0, {0xE0, 0x9E, 0x81, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                 0x00, 0x00, 0x90});
    PutEach(row, {{44, 0x09}, {46, 0x10}});
  });
  for (unsigned c = 1; c <= 4; ++c) {
    Fill(g_PortSettings[c - 1], 21, 6, 0xFF);
    Fill(g_PortSettings[c - 1], 29, 6, 0xFF);
  }
  for (unsigned c = 65; c <= 128; ++c) g_PortSettings[c - 1][17] = 0x08;
  // The two ports are given by position, so the position is first turned into a port code. Their
  // byte 1 replaces the 0x9E of the common row.
  for (std::uint8_t position : {11, 12}) g_PortSettings[PortCodeFromPosition(position) - 1][1] = 0xBE;

  ForEachRow(g_PortRows12, [](Bytes row) { PutEach(row, {{0, 0x01}, {10, 0x01}, {11, 0x01}}); });
  // Rows 10 and 11 belong to port codes 11 and 12; this replaces the 0x01 that the loop has just
  // stored.
  g_PortRows12[10][0] = 0x05;
  g_PortRows12[11][0] = 0x05;
  ForEachRow(g_PortRows120, [](Bytes row) { Fill(row, 1, 6, 0xFF); });
  ForEachRow(g_PortRows8, [](Bytes row) { PutEach(row, {{1, 0x10}, {3, 0x03}}); });
  ForEachRow(g_PortRows4A, [](Bytes row) { row[1] = 0x01; });
  // chosen: the per-port code of 9141 (g_PortRows4B bytes 2-3) starts empty,
  // as no code: a port has no code until one is set.
  for (unsigned c = 1; c <= 4; ++c) Fill(g_PortRows24[c - 1], 0, 24, 0xFF);

  // The whole row is filled first, then the two pairs are laid over it at bytes 16-17 and 40-41.
  // In the opposite order the fill would wipe them out.
  for (unsigned c = 1; c <= 4; ++c) {
    Fill(g_PortDigitKeys[c - 1], 0, 64, 0x11);
    Put(g_PortDigitKeys[c - 1], 16, {0x21, 0x43});
    Put(g_PortDigitKeys[c - 1], 40, {0x21, 0x43});
  }
  // Port codes 5-10 and 33-48 get this filling; the codes in neither this loop nor the one above
  // keep their rows unchanged.
  for (auto [first, last] : {std::pair{5u, 10u}, std::pair{33u, 48u}}) {
    for (unsigned c = first; c <= last; ++c) Fill(g_PortDigitKeys[c - 1], 0, 64, 0x99);
  }

  // Positions 1-28 (port codes 1-12 and 33-48) get the numbers 10-37.
  for (std::uint8_t position = 1; position <= 28; ++position) {
    // The number is position + 9, split into tens and units: position 1 gives "10", stored as
    // 0x1A, and position 28 gives "37", stored as 0x37. The array has no terminating zero, which
    // is why its length 2 is passed along.
    char number[] = {static_cast<char>('0' + (position + 9) / 10),
                     static_cast<char>('0' + (position + 9) % 10)};
    PutDigits(g_PortDialNumbers[PortCodeOfPosition(position) - 1], 0, {number, 2});
  }

  // The IP ports at positions 13-16 and 21-24: network ports 50100 + position.
  for (std::uint8_t position : {13, 14, 15, 16, 21, 22, 23, 24}) {
    PutWord(g_IpPortRows[PortCodeOfPosition(position) - 1], 6,
            static_cast<std::uint16_t>(50100 + position));
  }
}

// ---- per-line, per-bank and per-item areas ---------------------------------------

void SetTableDefaults() {
  ForEachRow(g_LineRecords20, [](Bytes row) {
    Put(row, 0, {0x18, 0x00, 0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04});
  });
  ForEachRow(g_LineRecords16, [](Bytes row) {
    row[0] = 0x04;
    Put(row, 10, {0x22, 0xC4, 0xD3});
  });
  ForEachRow(g_LineRows12, [](Bytes row) { Fill(row, 2, 8, 0x97); });
  ForEachRow(g_LineRows4, [](Bytes row) { row[2] = 0x11; });
  ForEachRow(g_BankRecords20, [](Bytes row) {
    Put(row, 0, {0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x04, 0x10});
  });
  ForEachRow(g_BankRecords84, [](Bytes row) { PutEach(row, {{0, 0x07}, {1, 0x01}, {76, 0x01}}); });
  // Starts at 1, so element 0 of the table is not written.
  for (unsigned bank = 1; bank <= 11; ++bank) {
    Bytes row = AreaBytes(g_BankRecords262[bank]);
    Put(row, 2, {0x10, 0x11, 0x11, 0x11, 0x10, 0x10, 0x10, 0x10, 0x02, 0x10, 0x00, 0x00, 0x30,
                 0x10, 0x11, 0x11, 0x11, 0x01});
    // The twenty entries are 12 bytes apart, so this sets bytes 30, 42 and so on up to 258.
    for (unsigned e = 0; e < 20; ++e) row[30 + 12 * e] = 0x0B;
  }
  Put(g_BankRows24[1], 0, {0x01, 0x02, 0x03, 0x04});
  ForEachRow(g_ItemRecords, [](Bytes row) {
    PutEach(row, {{0, 0x01}, {3, 0x20}, {6, 0x0C}, {7, 0x02}});
  });
  ForEachRow(g_SecondPortRows, [](Bytes row) { Put(row, 11, {0x44, 0xA0}); });

  for (unsigned circuit = 1; circuit <= 64; ++circuit) {
    Bytes row = AreaBytes(g_CircuitRows[circuit - 1]);
    Put(row, 2, {0x33, 0x33, 0x22, 0xA1, 0x44, 0xA0});
    // Circuits 1-10 get 0x20 to 0x29 and circuits 11-28 get 0x2C to 0x3D. From circuit 29 on, byte
    // 1 is left as it was.
    if (circuit <= 10) row[1] = static_cast<std::uint8_t>(0x20 + circuit - 1);
    if (circuit >= 11 && circuit <= 28) row[1] = static_cast<std::uint8_t>(0x2C + circuit - 11);
  }

  for (unsigned entry = 1; entry <= 2; ++entry) {
    Bytes row = AreaBytes(g_EntryRows64[entry - 1]);
    // Both arms are spelled as std::uint8_t because a plain int chosen at run time would be a
    // narrowing conversion, which a braced list does not allow.
    Put(row, 1, {entry == 1 ? std::uint8_t{0x17} : std::uint8_t{0x11}, 0x70});
    Put(row, 8, {0x68, 0x01, 0x68, 0x01, 0xE0, 0x01, 0x09});
  }
  Put(g_EntryRows64[2], 1, {0xA1, 0x2A});
  Put(g_EntryRows64[3], 1, {0xA8, 0xAA});

  ForEachRow(g_HexLists, [](Bytes list) { Fill(list, 0, 200, 0xFF); });
  ForEachRow(g_TextRows8, [](Bytes row) { Fill(row, 0, 5, ' '); });
  ForEachRow(g_FiveItemTexts, [](Bytes row) { Fill(row, 0, 10, ' '); });
  for (unsigned item = 0; item < 5; ++item) {
    Put(g_FiveItemRows[item], 0, {static_cast<std::uint8_t>(item % 3), 0x61, 0x05, 0x44});
  }
  // The loop copies two views, not the areas behind them, so the rows still land in the image.
  // Both areas receive the same four rows, at bytes 0, 4, 8 and 12.
  for (Bytes rows : {AreaBytes(g_QuadValueRows), Block(0, 92)}) {
    for (std::size_t row = 0; row < 4; ++row) Put(rows, 4 * row, {0x09, 0x0A, 0x0A, 0x00});
  }
  ForEachRow(g_ExternalRecords, [](Bytes record) {
    record[0] = 0x50;
    Put(record, 33, {0x10, 0xA0, 0xA0, 0xA0});
  });
  Fill(g_LineBitmap12, 0, 6, 0xFF);
  ForEachRow(g_FlaggedValues167, [](Bytes row) { Put(row, 0, {0x01, 0x01, 0x03, 0x01}); });
  ForEachRow(g_Rows694, [](Bytes row) { row[1] = 0x01; });
  ForEachRow(g_LineTexts9284, [](Bytes row) { row[12] = 0x01; });

  // The last part counts in eights: k = 11 gives 1 and 3 in bytes 12 and 13.
  for (unsigned k = 0; k < 16; ++k) {
    Put(g_ExtendedRows[k], 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                               0x0C, static_cast<std::uint8_t>(k / 8),
                               static_cast<std::uint8_t>(k % 8), 0x01, 0x00});
  }

  // Rows 1-13 of each block, words 0-2; row 12 differs between blocks 0-1
  // and 2-3.
  static constexpr std::uint16_t kGrid[13][3] = {
      {360, 360, 480}, {180, 180, 240}, {120, 150, 180}, {120, 150, 180}, {90, 120, 180},
      {90, 120, 180},  {90, 120, 180},  {180, 180, 240}, {120, 120, 150}, {90, 120, 150},
      {60, 90, 120},   {45, 52, 90},    {45, 52, 90},
  };
  for (unsigned block = 0; block < 4; ++block) {
    for (unsigned row = 1; row <= 13; ++row) {
      for (unsigned word = 0; word < 3; ++word) {
        std::uint16_t value = kGrid[row - 1][word];
        // Blocks 0 and 1 keep the 52 of the table here, blocks 2 and 3 get 60. Row numbers start
        // at 1 while kGrid starts at 0, and row 0 of each block is not written.
        if (row == 12 && word == 1 && block >= 2) value = 60;
        PutWord(g_ThreeDigitGrid[block][row], 2 * word, value);
      }
    }
  }

  static constexpr std::uint16_t kExtendedValues[] = {969, 972, 984, 990, 994, 996, 998, 700};
  // The eight words take bytes 2 to 17; the fill after them covers bytes 26 to 89.
  for (unsigned i = 0; i < 8; ++i) PutWord(g_ExtendedSettings, 2 + 2 * i, kExtendedValues[i]);
  Fill(g_ExtendedSettings, 26, 64, 0x05);
}

// ---- system option and value areas -------------------------------------------------

void SetOptionDefaults() {
  // The first number of a pair is the byte offset, not the entry number that AreaPointer uses: {2,
  // 0x20} sets the byte that entry 1 of this group points to.
  PutEach(g_SystemOptions, {{0, 0x10},  {2, 0x20},  {3, 0x02},  {4, 0x28},  {5, 0xCA},
                            {7, 0x40},  {8, 0x0F},  {9, 0xD0},  {12, 0x30}, {14, 0xC0},
                            {15, 0x04}, {16, 0x08}, {17, 0xAB}, {18, 0x10}, {19, 0x34},
                            {20, 0x36}, {21, 0x99}, {23, 0x11}, {24, 0xA8}, {25, 0x08},
                            {26, 0x33}, {32, 0x60}, {33, 0x03}, {45, 0x02}, {46, 0x02}});
  // With both entries 0, IsMaintenancePort would refuse every port, and the memory window could
  // not be opened from the keypad.
  g_MaintenancePorts[0] = 1;  // port 1 is a maintenance port
  PutDigits(g_SystemPassword, 0, kFactoryAccessCode);
  PutDigits(g_SecondAccessCode, 0, kFactoryAccessCode);

  PutEach(g_OptionBytes32, {{1, 0x51},  {4, 0x10},  {5, 0x44},  {8, 0x33},
                            {28, 0x99}, {35, 0x05}, {36, 0x01}, {38, 0x18},
                            {39, 0x40}, {40, 0x18}, {41, 0x60}, {55, 0x05}});
  Put(g_OptionBytes40, 0, {0x1C, 0x01, 0x08, 0x10, 0x21, 0xC0, 0x00, 0x20, 0x53, 0x60, 0x0F, 0x00,
                           0x04, 0x00, 0x31, 0x53, 0x22, 0x72, 0x22, 0x22, 0x44, 0x13, 0x13});
  PutEach(g_OptionBytes58, {{1, 0x02}, {2, 0x01}, {11, 0x20}});
  Put(g_OptionBytes63, 0, {0x24, 0x02, 0x00, 0x00, 0x1C, 0x09, 0x00, 0x02, 0x01, 0x03});
  Fill(g_OptionBytes63, 16, 8, 0x01);
  Put(g_OptionBytes80, 0, {0x01, 0x02, 0x80, 0xAA, 0x10, 0xAA, 0x41, 0xAA, 0x61, 0x00, 0x00, 0x00,
                           0x00, 0x07, 0x46, 0x80});
  Put(g_MiscOptionBytes, 0, {0x11, 0x03, 0x00, 0x51, 0x22, 0x00, 0x00, 0x01, 0x10, 0x11});
  Put(g_ExtraOptionBytes, 8, {0x11, 0x09, 0x04, 0x0F, 0x80, 0x20});
  Put(g_ExtraOptionBytes, 34, {0x20, 0x01, 0x03});
  Put(g_ExtraOptionBytes, 45, {0x11, 0x01});
  PutEach(g_SystemValues, {{8, 0x32}, {18, 0x0C}, {25, 0x80}, {30, 0x01}, {32, 0x45}});
  Put(g_SystemValues, 12, {0x30, 0xAA, 0xAA, 0xA0, 0x06});
  g_HexValueBlock[8] = 0x15;
  Put(g_NumberCode164, 0, {0x12, 0x20});
  g_NumberOptionBytes[3] = 0x09;
  PutEach(g_DigitOptionBytes, {{0, 0x02}, {8, 0x02}});
  // AreaBytes joins the rows into one run of bytes, so 19 counts from the start of the whole table
  // and not from the start of a row.
  PutEach(AreaBytes(g_OneHotRows), {{19, 0x01}});
  g_MiscOptionBytesB[0] = 0x01;
  g_MiscOptionBytesC[2] = 0x01;
  Put(g_Nibbles314, 0, {0x01, 0x02, 0x06, 0x0A});
  PutEach(g_FeatureCodes, {{0, 0xA0}, {13, 0x80}, {14, 0x90}});
  Put(g_FeatureNumbers, 0, {0x7A, 0x71, 0x72, 0x73, 0x74});
  PutEach(g_FeatureNumbers, {{16, 0x75}, {22, 0x77}, {41, 0x78}, {42, 0x79}});
  Put(g_FeatureNumbers, 81, {0x61, 0x62, 0x63, 0x64, 0x65, 0x66});
  Fill(g_NumberingPlanLengths, 1, 7, 0x01);

  PutEach(Block(0, 5), {{2, 0x80}});
  PutEach(Block(0, 8), {{0, 0x41}, {8, 0x40}, {16, 0x40}, {24, 0x40}});
  Fill(Block(0, 44), 0, 16, 0x0A);
  PutEach(Block(0, 64), {{0, 0x02}, {5, 0x13}, {8, 0x02}, {13, 0x13}});
  g_MemberGroupBlock[0] = 0x20;
  // The rows start behind the first 8 bytes and are 16 apart, so the last one is at bytes 152 to
  // 155.
  for (std::size_t row = 0; row < 10; ++row) {
    Put(g_MemberGroupBlock, 8 + 16 * row, {0x01, 0x02, 0x03, 0x04});
  }
  // Ten blanks are written per step of 12; the two bytes behind them are left alone.
  for (std::size_t row = 0; row < 10; ++row) Fill(Block(0, 10), 12 * row, 10, ' ');
  Fill(Block(0, 62), 10, 12, ' ');
  for (std::size_t row = 0; row < 32; ++row) Block(0, 26)[4 * row] = 0xAA;

  // Entry 1.3: a marker, then the holidays {day, month} in BCD; bit 7 of the
  // month marks Jan 2 and Jan 3.
  Put(Block(1, 3), 0, {0x5A, 0x5A});
  // {0x29, 0x04} is 29 April. {0x02, 0x81} is 2 January: without bit 7 the month byte is 0x01.
  static constexpr std::uint8_t kHolidays[11][2] = {
      {0x01, 0x01}, {0x02, 0x81}, {0x03, 0x81}, {0x11, 0x02}, {0x29, 0x04}, {0x03, 0x05},
      {0x04, 0x05}, {0x05, 0x05}, {0x03, 0x11}, {0x23, 0x11}, {0x23, 0x12},
  };
  for (unsigned e = 0; e < 11; ++e) Put(g_DateEntries[e], 0, {kHolidays[e][0], kHolidays[e][1]});

  // Entry 1.9: five rows {dial-number prefix, kind}.
  static constexpr std::uint8_t kPrefixRows[5][3] = {
      {0xAA, 0x10, 0x01}, {0xAA, 0x20, 0x01}, {0xAA, 0x41, 0x02}, {0xAA, 0x33, 0x03}, {0xAA, 0x61, 0x03},
  };
  // Three bytes are written per row of four, so the fourth keeps its contents.
  for (std::size_t row = 0; row < 5; ++row) {
    Put(Block(1, 9), 4 * row, {kPrefixRows[row][0], kPrefixRows[row][1], kPrefixRows[row][2]});
  }
  for (std::size_t row = 0; row < 50; ++row) Block(1, 32)[12 * row + 8] = 0x0B;

  // Number tables, entry e at row e - 1.
  PutTypedNumbers(AreaBytes(g_TypedNumbers165),
                  {{1, "0036"}, {1, "0039"}, {2, "0033"}, {3, "0077"}, {4, "0088"}});
  PutTypedNumbers(AreaBytes(g_TypedNumbers166), {{1, "0033"}, {2, "001"}, {2, "0052"}, {3, "0041"},
                                                 {4, "0061"}, {3, "0045"}, {4, "0062"}});
  PutTypedNumbers(AreaBytes(g_TypedNumbers161), {{1, "080"}, {1, "090"}});
  PutNumbers(AreaBytes(g_NumberTable142), 0, 8,
             {"0990", "1890990", "100", "106", "108", "0051", "0052", "0055", "0045", "0062"});
  PutNumbers(AreaBytes(g_NumberTable035), 0, 8, {"104", "0120", "0800"});
  // The first 4 bytes of the block are skipped: "00" goes to byte 4, "0120" to byte 10 and the
  // ninth number to byte 52.
  PutNumbers(Block(0, 87), 4, 6,
             {"00", "0120", "0180", "0190", "0570", "070", "1", "0990", "0800"});
}

void SetIpDefaults() {
  Put(g_LanAddress, 0, {192, 168, 1, 100});
  Put(g_LanSubnetMask, 0, {255, 255, 255, 0});
  Put(g_LanGateway, 0, {192, 168, 1, 2});
  Put(g_IpAddressTable[0], 0, {192, 168, 1, 114});
  Put(g_IpAddressTable[1], 0, {192, 168, 1, 115});
  for (std::size_t peer = 0; peer < 2; ++peer) {
    Put(g_IpPeerRows[peer], 0, {192, 168, 1, 255});
    // Peer 0 gets 60000 and peer 1 gets 60002.
    PutWord(g_IpPeerRows[peer], 4, static_cast<std::uint16_t>(60000 + 2 * peer));
  }
  PutWord(g_LanPortNumber, 0, 50000);
  PutWord(g_SecondLanSettings, 12, 8070);
}

}  // namespace

// The setters store fixed values, so another call puts the named bytes back to the same state
// whatever was changed in between.
void SetFactoryDefaults() {
  SetPortDefaults();
  SetTableDefaults();
  SetOptionDefaults();
  SetIpDefaults();
}

// A field is changed only when its test finds it empty, so values already set survive. The values
// stored here no longer meet those tests, and a second run changes nothing.
void CompleteFactoryDefaults() {
  for (auto& row : g_LineRows4) {
    // Below 0x10 the high nibble is 0; it becomes 1 and the low nibble stays, so 0x05 turns into
    // 0x15.
    if (row[2] < 0x10) row[2] |= 0x10;
  }
  for (auto& record : g_ItemQuadRecords) {
    // The tested bits are known to be zero here, so the OR sets the field to exactly 2 and leaves
    // the other bits of the byte alone. The low nibble of byte 12 is treated the same way.
    if (GetBits210(&record[1]) == 0) record[1] |= 0x02;
    if (GetLowNibble(&record[12]) == 0) record[12] |= 0x01;
    if (record[10] == 0) record[10] = 0x5A;
  }
  for (unsigned table = 1; table <= 11; ++table) {
    for (auto& day : g_TimeBandTable[table]) {
      for (auto& cell : day) {
        // The low nibble of byte 4 decides for the whole cell: if it is set, bytes 5 and 6 are
        // kept too, even when they are zero. Table 0 is not visited.
        if (GetLowNibble(&cell[4]) != 0) continue;
        SetLowNibble(7, &cell[4]);
        cell[5] = 1;
        cell[6] = 0;
      }
    }
  }
}
