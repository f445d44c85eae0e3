#pragma once
// The memory image: the main unit's system data as fixed areas, each keeping
// the byte layout that the engine, the handlers, the data files and the pages
// go by. All areas are members of one object, so that the whole image can be
// zeroed at once; each area is reached under its own name through a reference.
//
// Areas are grouped in sections below, one per family of users. Add an area
// to the section of the code that lays it out.

#include <cstdint>

#include "engine/port_record.h"

// ---- keypad sessions and dispatch: element types -------------------------

// The engine's input block for the key being processed and the outputs of the
// last key.
struct KeypadSession {
  std::uint8_t currentPort;     // port code whose record takes the key
  std::uint16_t keyCode;        // the key
  std::uint8_t keySourcePort;   // port the key came from
  std::uint16_t keyAccepted;    // 1 before each key, 0 when it was refused
  std::uint8_t keyResult;       // 1 before each key, 0 refused, 2 stored, 5..7 by handlers
  std::uint8_t pendingPort;     // left by the 009 and 030 write handlers
  std::uint8_t pendingKey;
  std::uint16_t pendingValue;
};

// DigitSplit: 16 bytes.
//
// OFFSET SIZE DESCRIPTION
//      0   12 decimal digits of the value, least significant first
//     12    4 the value, low byte first
// chosen: the value word follows the 12 digit bytes.
struct DigitSplit {
  std::uint8_t digits[12];
  std::uint8_t value[4];
};
static_assert(sizeof(DigitSplit) == 16);

// ---- data-file header: element types ------------------------------------

// DataFileHeaderFields: the six text fields that the data-file header line
// carries, 166 bytes. Each is its text padded with blanks or ended early by a
// NUL; the system never gives them a meaning.
//
// OFFSET SIZE DESCRIPTION
//      0   24 field 1
//     24   24 field 2
//     48   16 field 3
//     64    6 field 4
//     70   24 field 5
//     94   72 field 6
struct DataFileHeaderFields {
  char field1[24];
  char field2[24];
  char field3[16];
  char field4[6];
  char field5[24];
  char field6[72];
};
static_assert(sizeof(DataFileHeaderFields) == 166);

struct MemoryImage {
  // ---- keypad sessions and dispatch -------------------------------------
  PortRecord portRecords[132];
  KeypadSession keypadSession;
  std::uint16_t currentProgramIndex;  // record index of the number being handled
  std::uint8_t fourDigitShift;        // 1 for a four-digit number, else 0
  // 0: follow-up flag of the handlers; 1..5: one flag per block of 50 rows.
  std::uint8_t changeFlags[6];
  char displayCopy[48];               // FeedKey's copy of port 1's line
  DigitSplit digitSplit;
  // Character-generator entries, character code - 32.
  std::uint8_t characterTable[224];

  // ---- port numbering and circuits --------------------------------------

  // ---- port key tables --------------------------------------------------

  // ---- option areas of the setting handlers -----------------------------
  std::uint8_t systemOptions[48];       // bytes 42-43: g_MaintenancePorts
  std::uint8_t optionBytes32[56];
  std::uint8_t optionBytes40[24];
  std::uint8_t optionBytes58[201];
  std::uint8_t optionBytes63[24];       // chosen: 24 bytes, the last used is 23
  std::uint8_t optionBytes80[16];       // chosen: 16 bytes, the last used is 15
  std::uint8_t extraOptionBytes[438];
  std::uint8_t hexValueBlock[12];       // 0-3, 4-7: the two values of 9520; 8: switches
  // 0: switches; from 8: ten rows of 16 bytes (five groups of lists A and B).
  std::uint8_t memberGroupBlock[168];   // chosen: 168 bytes, 8 + 10 x 16
  std::uint8_t miscOptionBytes[10];     // chosen: 10 bytes, the last used is 9
  std::uint8_t miscOptionBytesB[8];     // chosen: 8 bytes, the last used is 7
  std::uint8_t miscOptionBytesC[4];     // chosen: 4 bytes, the last used is 3
  std::uint8_t miscOptionByteD[1];
  std::uint8_t miscOptionBytesE[1];
  std::uint8_t miscOptionByteF[1];
  // SecondLanSettings: 16 bytes.
  //   0-3 address (9405)   4-5 port number (9404)   6 bit 0 switch (9403)
  //   7-10 address (9406)  12-13 port number (9409)  14 bit 0 switch (9411)
  std::uint8_t secondLanSettings[16];

  // ---- data-file header -------------------------------------------------
  DataFileHeaderFields fileHeaderFields;
};

extern MemoryImage g_Image;

// ---- keypad sessions and dispatch ---------------------------------------
inline auto& g_PortRecords = g_Image.portRecords;
inline auto& g_KeypadSession = g_Image.keypadSession;
inline auto& g_CurrentPort = g_KeypadSession.currentPort;
inline auto& g_KeyCode = g_KeypadSession.keyCode;
inline auto& g_KeySourcePort = g_KeypadSession.keySourcePort;
inline auto& g_KeyAccepted = g_KeypadSession.keyAccepted;
inline auto& g_KeyResult = g_KeypadSession.keyResult;
inline auto& g_PendingPort = g_KeypadSession.pendingPort;
inline auto& g_PendingKey = g_KeypadSession.pendingKey;
inline auto& g_PendingValue = g_KeypadSession.pendingValue;
inline auto& g_CurrentProgramIndex = g_Image.currentProgramIndex;
inline auto& g_FourDigitShift = g_Image.fourDigitShift;
inline auto& g_ChangeFlags = g_Image.changeFlags;
inline auto& g_DisplayCopy = g_Image.displayCopy;
inline auto& g_DigitSplit = g_Image.digitSplit;
inline auto& g_CharacterTable = g_Image.characterTable;

// ---- port numbering and circuits ----------------------------------------

// ---- port key tables ----------------------------------------------------

// ---- option areas of the setting handlers -------------------------------
inline auto& g_SystemOptions = g_Image.systemOptions;
inline auto& g_OptionBytes32 = g_Image.optionBytes32;
inline auto& g_OptionBytes40 = g_Image.optionBytes40;
inline auto& g_OptionBytes58 = g_Image.optionBytes58;
inline auto& g_OptionBytes63 = g_Image.optionBytes63;
inline auto& g_OptionBytes80 = g_Image.optionBytes80;
inline auto& g_ExtraOptionBytes = g_Image.extraOptionBytes;
inline auto& g_HexValueBlock = g_Image.hexValueBlock;
inline auto& g_MemberGroupBlock = g_Image.memberGroupBlock;
inline auto& g_MiscOptionBytes = g_Image.miscOptionBytes;
inline auto& g_MiscOptionBytesB = g_Image.miscOptionBytesB;
inline auto& g_MiscOptionBytesC = g_Image.miscOptionBytesC;
inline auto& g_MiscOptionByteD = g_Image.miscOptionByteD;
inline auto& g_MiscOptionBytesE = g_Image.miscOptionBytesE;
inline auto& g_MiscOptionByteF = g_Image.miscOptionByteF;
inline auto& g_SecondLanSettings = g_Image.secondLanSettings;

// ---- data-file header ---------------------------------------------------
inline auto& g_FileHeaderFields = g_Image.fileHeaderFields;

// Zeroes every area of the image (the state the program starts in).
void ResetMemoryImage();
