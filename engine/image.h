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

// ---- factory defaults: element types -------------------------------------

// SystemOptionFields: g_SystemOptions seen as its fields, 48 bytes.
//
// OFFSET SIZE DESCRIPTION
//      0   28 option bytes (g_AreaPointerTable entries 0-26)
//     28    2 g_SystemPassword: access code 000, 4 dial digits, first high
//     30    2 g_SecondAccessCode: access code 083, as 000
//     32    2 option bytes (entries 27, 28)
//     34    8 port list of 335
//     42    2 g_MaintenancePorts: two port codes, 0 = none
//     44    4 option bytes (entries 29-31 and byte 47)
// chosen: the access codes fill bytes 28-31, which no option uses.
struct SystemOptionFields {
  std::uint8_t options[28];
  std::uint8_t systemPassword[2];
  std::uint8_t secondAccessCode[2];
  std::uint8_t options32[2];
  std::uint8_t portList335[8];
  std::uint8_t maintenancePorts[2];
  std::uint8_t options44[4];
};
static_assert(sizeof(SystemOptionFields) == 48);

// ExtraOptionFields: the 438-byte block of g_ExtraOptionBytes seen as its
// head and the external records that begin at its byte 48.
//
// OFFSET SIZE DESCRIPTION
//      0   48 g_ExtraOptionBytes proper
//     48  156 g_ExternalRecords: records 0..3 of 39 bytes
//    204  234 not used
struct ExtraOptionFields {
  std::uint8_t head[48];
  std::uint8_t externalRecords[4][39];
  std::uint8_t rest[234];
};
static_assert(sizeof(ExtraOptionFields) == 438);

// SecondBlockFields: the unnamed blocks of directory list 1, back to back in
// directory order; entry 1.3 holds g_DateEntries from its byte 2.
//
// OFFSET SIZE DESCRIPTION
//      0 2048 entry 1.1 (and 1.0)
//   2048    2 entry 1.3 bytes 0-1
//   2050   40 g_DateEntries: 20 entries {day, month} in BCD, bit 7 of the
//             month a flag
//   2090      the further unnamed entries
struct SecondBlockFields {
  std::uint8_t entry1[2048];
  std::uint8_t entry3Head[2];
  std::uint8_t dateEntries[20][2];
};

// ---- dial-number tables and system information: element types -----------

// SystemInformation: what the read-only numbers 003, 004, 020, 021 and 9410
// show, 48 bytes. Nothing in this system writes it.
//
// OFFSET SIZE DESCRIPTION
//      0   12 counters of 004 keys 00, 01, 02, 09, 98, 99: 16-bit words, low
//             byte first
//     12   24 texts of 020 keys 00, 01, 90, 91: six characters each, ended
//             early by 0 or 0xFF
//     36    9 version text of 003
//     45    1 status flag byte of 021 (0: 021 shows "1")
//     46    1 status byte of 021 (bit 4)
//     47    1 system mode byte of 9410
// chosen: one block; the counters and texts in the order of their keys.
struct SystemInformation {
  std::uint8_t counters[6][2];
  std::uint8_t texts[4][6];
  std::uint8_t versionText[9];
  std::uint8_t statusFlag;
  std::uint8_t statusByte;
  std::uint8_t modeByte;
};
static_assert(sizeof(SystemInformation) == 48);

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
  // Circuit rows: row c - 1 for circuit c (1..26); 64 rows in the directory.
  //   0 bits 4-0 value (9500)   1 bits 7-5 class, 4-0 number   2-5 choices
  //   6-7 four dial digits, first digit high
  std::uint8_t circuitRows[64][8];
  // Circuit markers: byte 0 of row c - 1; 99 = no number.
  // chosen: one 8-byte row per circuit, the other seven bytes unused.
  std::uint8_t circuitMarkers[26][8];

  // ---- port key tables --------------------------------------------------
  // Port key tables: 256 bytes per port code c (1..128), row c - 1. The
  // directory lists the rows of codes 1..80; keys are read for all 128.
  //     0   64 keys 1..32, 2 bytes each: function-code byte, value byte
  //    64  192 lamp bytes of the function ids 1..192 (byte 63 + id)
  std::uint8_t portKeyTables[128][256];

  // ---- system data blocks (directory list 0) ----------------------------
  std::uint8_t systemDataSignature[4];   // 0.0
  // PortSettingRecord: 48 bytes per port code c (1..128), row c - 1.
  std::uint8_t portSettings[128][48];    // 0.1
  std::uint8_t lineRecords20[16][20];    // 0.2, line n at row n - 1
  std::uint8_t portPairEntries[8];       // 0.4, entry n at byte n - 1
  std::uint8_t oneHotRows[4][10];        // 0.9
  std::uint8_t fiveItemTexts[5][12];     // 0.11
  std::uint8_t tenDigitNumbers[32][8];   // 0.12
  std::uint8_t numberTable142[64][8];    // 0.13, entry e at row e - 1
  std::uint8_t numberingPlanLengths[12]; // 0.14
  std::uint8_t featureCodes[56];         // 0.15
  // 0.16 lists bytes 0-199 (the 7xx and 6xx numbers); the 8xx numbers
  // follow at bytes 224-323.
  std::uint8_t featureNumbers[324];
  std::uint8_t portDialNumbers[128][8];  // 0.17, port code c at row c - 1
  std::uint8_t digitOptionBytes[16];     // 0.18
  std::uint8_t systemValues[36];         // 0.20
  std::uint8_t codedEntryTables[4][384]; // 0.27
  std::uint8_t pairValuesA[4][15][4];    // 0.28
  std::uint8_t pairValuesB[4][15][4];    // 0.29
  std::uint8_t itemCodeRows[48][6];      // 0.37, item n at row n - 1
  std::uint8_t groupSlotItems[8][96];    // 0.38, group g at row g
  std::uint8_t bankRows24[17][24];       // 0.39
  std::uint8_t bankRecords20[16][20];    // 0.41
  std::uint8_t portRows12[128][12];      // 0.52
  std::uint8_t lineRecords16[16][16];    // 0.53
  std::uint8_t itemRecords[48][12];      // 0.54
  std::uint8_t uniquePortList8[8];       // 0.56
  std::uint8_t entryRows64[64][20];      // 0.57
  std::uint8_t numberOptionBytes[4];     // 0.58
  std::uint8_t textRows8[8][16];         // 0.59
  std::uint8_t itemPortRows[12][4];      // 0.60
  std::uint8_t fiveItemRows[5][4];       // 0.61
  std::uint8_t groupSlotMembers[16][16]; // 0.68
  std::uint8_t portRows24[128][24];      // 0.69
  std::uint8_t itemMaskWords[2][2];      // 0.71, two 16-bit words
  std::uint8_t lineRows4[12][4];         // 0.82
  std::uint8_t portRows120[128][120];    // 0.83
  std::uint8_t itemRows4[48][4];         // 0.84
  std::uint8_t itemQuadRecords[4][16];   // 0.85
  std::uint8_t fiveDigitNumbers[32][4];  // 0.86
  std::uint8_t quadValueRows[4][4];      // 0.91
  std::uint8_t sixteenDigitNumbers[20][8]; // 0.93
  std::uint8_t numberPortEntries[28][4]; // 0.97
  std::uint8_t numberCode164[4];         // 0.99
  std::uint8_t keyLayoutRequest;         // 0.105
  std::uint8_t secondPortRows[64][16];   // 0.109, port code c at row c - 65
  std::uint8_t valueOrNumber034[36];     // 0.114
  std::uint8_t choiceByte186;            // 0.118
  // The blocks of list 0 that carry no name, back to back in directory
  // order; reach one through ImageBlockAt (engine/image_directory.h).
  std::uint8_t unnamedSystemBlocks[10509];

  // ---- second block of settings (directory list 1) ----------------------
  std::uint8_t lineRows12[16][12];       // 1.2
  std::uint8_t updateNoticeBytes[16];    // 1.6
  std::uint8_t portRows4A[128][4];       // 1.8
  std::uint8_t portBitmap[28];           // 1.10
  std::uint8_t extendedSettings[96];     // 1.11
  std::uint8_t portPhoneBookFlags[512];  // 1.16
  std::uint8_t lineRows4B[16][4];        // 1.19
  std::uint8_t portRows4B[128][4];       // 1.21
  std::uint8_t lineBitmap12[8];          // 1.22
  std::uint8_t speedDialWordArea[2000];  // 1.23
  std::uint8_t followUpFlags[4];         // 1.28
  std::uint8_t nibbles314[4];            // 1.29
  std::uint8_t portDigitKeys[128][64];   // 1.30
  std::uint8_t bankRecords84[12][84];    // 1.31, bank b at row b
  std::uint8_t portNames[2560];          // 1.34
  std::uint8_t systemInfoBlock[4624];    // 1.39
  // Unnamed blocks of list 1 (its entries 0 and 1 share the first).
  union {
    std::uint8_t unnamedSecondBlocks[31391];
    SecondBlockFields secondBlockFields;
  };

  // ---- directory data (directory list 2) --------------------------------
  std::uint8_t directorySignature[4];    // 2.0 and 2.1
  std::uint8_t speedDialMemorySize;      // 2.2, bits 1-0 the size code
  // Node links {previous, next} (16-bit words) of nodes 0..1000: the list
  // of all entries, then the lists of the groups.
  std::uint8_t nameListLinks[2][1001][4]; // 2.4
  std::uint8_t nameBucketHeads[20][2];   // 2.5
  std::uint8_t portNameListLinks[520];   // 2.6
  std::uint8_t portNameListHeads[20];    // 2.7
  std::uint8_t portLetterGroupHeads[20]; // 2.8
  std::uint8_t speedDialAuxArea[1280];   // 2.9
  // Key pages: 256 bytes per port code, eight pages of 32 bytes; key k
  // (1..16) of page p (1..8) at 32(p - 1) + 2(k - 1): function-code byte,
  // value byte.
  std::uint8_t portKeyPages[64][256];    // 2.10, port code c at row c - 1
  // SpeedDialEntry: 1,880 entries of 71 bytes.
  std::uint8_t systemSpeedDial[1880][71]; // 2.11
  std::uint8_t groupBucketHeads[8][20][2]; // 2.12
  std::uint8_t dialNumberIndex[1001][2]; // 2.13
  std::uint8_t groupFirstEntries[8][2];  // 2.19
  // Unnamed blocks of list 2.
  std::uint8_t unnamedDirectoryBlocks[8789];

  // ---- card slots (directory list 3 and the slot queries) ---------------
  std::uint8_t slotCardTypes[27];        // 3.0 and 3.1, 0xFF = no card
  std::uint8_t slotCardTypesCopy[27];
  std::uint8_t slotKinds[27];
  std::uint8_t portKinds[27 * 4];        // slot x 4 + port
  // Slot information: entry n (0..27) of 32 bytes.
  //   0 length (0..2) of the short field   1-2 short field
  //   3 length (0..8) of the long field    4-11 long field
  std::uint8_t slotInfoStore[28][32];

  // ---- shared areas outside the directory -------------------------------
  // Rows 1..128 port codes, 129..144 the groups 800..815 (row r at r - 1).
  std::uint8_t portGroupRows[144][12];
  std::uint8_t portSpeedDialRefs[144][4];
  // Pairs {previous, next} for port codes 0..128, then the head byte (258).
  std::uint8_t portNumberListLinks[129 * 2 + 1];
  std::uint8_t maintenanceWindow[736];
  std::uint8_t reservedPortNumber[2];    // 16-bit word, low byte first

  // ---- handler tables -------------------------------------------------------
  std::uint8_t hexLists[16][204];        // list l at row l - 1
  std::uint8_t flaggedValues167[16][4];
  std::uint8_t lineTexts9284[16][15];    // line l at row l - 1
  // Cells of 8 bytes: table t (0..12), day d (0..6), band b (1..4) at
  // byte 224t + 32d + 8(b - 1).
  std::uint8_t timeBandTable[13][7][4][8];

  // ---- line settings ------------------------------------------------------
  std::uint8_t lineRows4C[12][4];        // line n at row n - 1; byte 3 bit 4: 327

  // ---- dial-number tables and system information --------------------------
  // Dial-number tables: entry e at row e - 1, dial digits first digit high
  // (that of 035 is laid out with the factory defaults).
  std::uint8_t numberTable690[8][8];     // 16 digits
  std::uint8_t numberTable168[32][6];    // 12 digits
  std::uint8_t numberTable9308[16][8];   // 16 digits
  std::uint8_t numberTable089[40][8];    // 16 digits
  std::uint8_t numberTable423[40][8];    // 16 digits
  std::uint8_t systemDigitByte;          // low nibble 9214, high nibble 9215
  SystemInformation systemInformation;

  // ---- weekly time tables ---------------------------------------------------
  // Day d (0..6) at row d:
  //   0 bits 6-4, 3-0  second time: minute tens, units
  //   1 bits 7-6 mode, 5-4, 3-0  second time: hour tens, units
  //   2, 3  the same for the first time
  std::uint8_t weeklyTimeTable[7][4];

  // ---- six-way options ------------------------------------------------------
  std::uint8_t nibbleOptionByte;         // low nibble 036, high nibble 037

  // ---- option areas of the setting handlers -----------------------------
  union {
    std::uint8_t systemOptions[48];     // bytes 42-43: g_MaintenancePorts
    SystemOptionFields systemOptionFields;
  };
  std::uint8_t optionBytes32[56];
  std::uint8_t optionBytes40[24];
  std::uint8_t optionBytes58[201];
  std::uint8_t optionBytes63[24];       // chosen: 24 bytes, the last used is 23
  std::uint8_t optionBytes80[16];       // chosen: 16 bytes, the last used is 15
  union {
    std::uint8_t extraOptionBytes[438];
    ExtraOptionFields extraOptionFields;  // from byte 48: g_ExternalRecords
  };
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

  // ---- special keypad entries -------------------------------------------
  std::uint8_t displayLanguage;          // bit 7 set: English prompts

  // ---- factory defaults ---------------------------------------------------
  // Areas outside the block directory that only their handlers lay out.
  // Per-port rows are row c - 1 for port code c (1..128).
  std::uint8_t portRows8[128][8];        // 0 bits 5-4, 1 bits 6-4 and 2-0, 2 bits 7-6
  // IpPortRows: 8 bytes per port code; only the eight IP ports are set.
  //   0-3 address (9401)   4 bits 1-0 selector (9419)   6-7 port number (9421)
  std::uint8_t ipPortRows[128][8];
  std::uint8_t lanAddress[4];            // first octet first
  std::uint8_t lanSubnetMask[4];
  std::uint8_t lanGateway[4];
  std::uint8_t lanPortNumber[2];         // 16-bit word (9402)
  std::uint8_t ipAddressTable[27][4];    // entries 0, 1: 9420 items 14, 15
  std::uint8_t ipPeerRows[2][6];         // peer n at row n - 1: address, port number
  // BankRecords262: bank b (1..11) at row b; row 0 is not addressed.
  //   0-19 codes and fields of the bank settings
  //   22 + 12(e - 1), entry e (1..20): 0-7 16 dial digits (615),
  //      8 low nibble type, 9 low nibble p and high nibble q (616)
  std::uint8_t bankRecords262[12][262];
  std::uint8_t rows694[4][4];            // key k at row k - 1: 0 low nibble, 1 a byte
  // ExtendedRows: 16 rows of 16 bytes: 0-11 members, 12 a value 0..31,
  // 13 low nibble a value 0..7, 14 a value 1..11.
  std::uint8_t extendedRows[16][16];
  // ThreeDigitGrid: four groups of 16 rows of six 16-bit words.
  std::uint8_t threeDigitGrid[4][16][12];
  // Typed numbers: entry e at row e - 1: 0 the type, 1-3 up to 6 dial digits,
  // first digit high.
  std::uint8_t typedNumbers161[32][4];
  std::uint8_t typedNumbers165[16][4];
  std::uint8_t typedNumbers166[16][4];
  std::uint8_t numberTable035[3][8];     // entry e at row e - 1, 16 dial digits

  // ---- data-file header -------------------------------------------------
  DataFileHeaderFields fileHeaderFields;

  // ---- command execution ------------------------------------------------
  // Fix-ups of 619: bank n (1..11) at row n - 1, index b (1..6) at byte
  // b - 1; 1 when its last part other than 2 was the single digit 0.
  std::uint8_t bankLongNumberZeroFlags[11][6];

  // ---- programmable-key settings ----------------------------------------
  // Lock marks, 1 = the key's function cannot be set from the browser.
  // One-touch key k (1..32) of port code c (1..128) at [c - 1][k - 1].
  int keyLocks[128][32];
  // Key k (1..16) of key page p (1..8) of port code c (1..64) at
  // [c - 1][p - 1][k - 1].
  std::uint8_t keyPageLocks[64][8][16];

  // ---- small system settings --------------------------------------------
  // Hourly mode tables of 9319: table t (0..2) at row t; byte k holds the
  // hours 2k (bits 7-6 half 0, 5-4 half 1) and 2k + 1 (bits 3-2, 1-0).
  std::uint8_t hourlyModeTable[3][12];

  // ---- group slot tables ------------------------------------------------
  // Group g (1..7) at row g; row 0 is not used.
  std::uint8_t groupSlotMembersB[8][8];  // member m at byte m - 1: a slot 1..30
  std::uint8_t groupSlotItemsB[8][30];   // slot s at byte s - 1: an item 1..48
  std::uint8_t groupSlotValues[8][30];   // slot s at byte s - 1: a value 1..7

  // ---- option fields ----------------------------------------------------
  std::uint8_t standaloneOptionByte;     // bits 2-0: 025

  // ---- small indexed tables ---------------------------------------------
  // Item n (1..5) at byte n - 1: bits 2-0 (9212), bits 6-4 (9213).
  std::uint8_t fiveItemBytes[5];
  // ValueOrDigitRows: item n (1..4) at row n - 1, 4 bytes.
  //   0 a value 1..12, or 0   1-2 four dial digits, first digit high
  //   3 not used
  std::uint8_t valueOrDigitRows[4][4];

  // ---- counters and unit status -----------------------------------------
  // Four counter bytes per port code c (1..48) at row c; row 0 not used.
  std::uint8_t portCounters[49][4];
  // Record n (1..16) at row n - 1; byte 0 bit 7 the flag of 016.
  std::uint8_t flagRecords16[16][52];
  // Port codes of units 1 and 2 (bytes 0, 1); 0 = no unit.
  std::uint8_t unitPortCodes[2];

  // ---- system clear, access codes and system numbers --------------------
  // Line n (1..12) at entry n - 1: the number k of the PortRecord serving the
  // line (g_PortRecords[k - 1]), 0 = none. Nothing in this system writes it.
  // chosen: one byte per line.
  std::uint8_t linePortTable[12];
  std::uint8_t numberCodeNotice;         // bit 0: 9300 was stored

  // ---- digit options and external records -------------------------------
  // Entry n (1..4) of 019 at row n - 1: byte 0 the number (1-based) of the
  // PortRecord whose flag bit it sets, 0 for none; bytes 1-2 not used here.
  std::uint8_t entryPortRefs[4][3];

  // ---- item values, texts and ports -------------------------------------
  // Entry n (1..10) of 370 at byte n - 1: a port code, each in one entry at
  // most.
  std::uint8_t uniquePortList10[10];

  // ---- line values, ports and codes -------------------------------------
  // Odd lines 1, 3, ..., 11: line l at row (l + 1) / 2 - 1.
  //   0 0x80 or 0: the flag of 355
  //   1-4, 5-8, 9-12 codes 1-3 of 356: four characters "0"-"9", four 0
  //   bytes (no code) or four 0xFF bytes
  std::uint8_t oddLineRows[6][16];

  // ---- numbering plan ---------------------------------------------------
  std::uint8_t uniquePortList4[4];       // item n (1..4) at byte n - 1: a port code

  // ---- items and lists --------------------------------------------------
  // Entry n (1..12) at row n - 1, sub s at byte s - 1: bits 4-0 a value,
  // bit 7 a flag.
  std::uint8_t flaggedValues160[12][8];
  std::uint8_t itemBitMap12[2];          // entry n (1..12) in bit n - 1

  // ---- indexed settings -------------------------------------------------
  std::uint8_t nibbles820[9];            // key k (1..9) at byte k - 1: bits 2-0

  // ---- stored numbers ---------------------------------------------------
  // StoredNumbers185: entry e (1..80) at row e - 1.
  //   0-5 up to 12 dial digits, first digit high   6 a type 1..6   7 not used
  std::uint8_t storedNumbers185[80][8];

  // ---- IP settings ------------------------------------------------------
  // IpExtraRows: 0-3 address (9412), 4-5 port number (9413); only row 0
  // (row 1 of 9412 and 9413) is ever set.
  std::uint8_t ipExtraRows[8][6];
  // Records860: record n (0..3), shown by 860; nothing in this system writes
  // them.
  //   0 bit 3 a flag, bits 5-4 a code of a two-digit value, bits 2-0 a digit
  //   1 not used   2 a port code
  std::uint8_t records860[4][3];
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
inline auto& g_CircuitRows = g_Image.circuitRows;
inline auto& g_CircuitMarkers = g_Image.circuitMarkers;

// ---- port key tables ----------------------------------------------------
inline auto& g_PortKeyTables = g_Image.portKeyTables;

// ---- system data blocks (directory list 0) ------------------------------
inline auto& g_SystemDataSignature = g_Image.systemDataSignature;
inline auto& g_PortSettings = g_Image.portSettings;
inline auto& g_LineRecords20 = g_Image.lineRecords20;
inline auto& g_PortPairEntries = g_Image.portPairEntries;
inline auto& g_OneHotRows = g_Image.oneHotRows;
inline auto& g_FiveItemTexts = g_Image.fiveItemTexts;
inline auto& g_TenDigitNumbers = g_Image.tenDigitNumbers;
inline auto& g_NumberTable142 = g_Image.numberTable142;
inline auto& g_NumberingPlanLengths = g_Image.numberingPlanLengths;
inline auto& g_FeatureCodes = g_Image.featureCodes;
inline auto& g_FeatureNumbers = g_Image.featureNumbers;
inline auto& g_PortDialNumbers = g_Image.portDialNumbers;
inline auto& g_DigitOptionBytes = g_Image.digitOptionBytes;
inline auto& g_SystemValues = g_Image.systemValues;
inline auto& g_CodedEntryTables = g_Image.codedEntryTables;
inline auto& g_PairValuesA = g_Image.pairValuesA;
inline auto& g_PairValuesB = g_Image.pairValuesB;
inline auto& g_ItemCodeRows = g_Image.itemCodeRows;
inline auto& g_GroupSlotItems = g_Image.groupSlotItems;
inline auto& g_BankRows24 = g_Image.bankRows24;
inline auto& g_BankRecords20 = g_Image.bankRecords20;
inline auto& g_PortRows12 = g_Image.portRows12;
inline auto& g_LineRecords16 = g_Image.lineRecords16;
inline auto& g_ItemRecords = g_Image.itemRecords;
inline auto& g_UniquePortList8 = g_Image.uniquePortList8;
inline auto& g_EntryRows64 = g_Image.entryRows64;
inline auto& g_NumberOptionBytes = g_Image.numberOptionBytes;
inline auto& g_TextRows8 = g_Image.textRows8;
inline auto& g_ItemPortRows = g_Image.itemPortRows;
inline auto& g_FiveItemRows = g_Image.fiveItemRows;
inline auto& g_GroupSlotMembers = g_Image.groupSlotMembers;
inline auto& g_PortRows24 = g_Image.portRows24;
inline auto& g_ItemMaskWords = g_Image.itemMaskWords;
inline auto& g_LineRows4 = g_Image.lineRows4;
inline auto& g_PortRows120 = g_Image.portRows120;
inline auto& g_ItemRows4 = g_Image.itemRows4;
inline auto& g_ItemQuadRecords = g_Image.itemQuadRecords;
inline auto& g_FiveDigitNumbers = g_Image.fiveDigitNumbers;
inline auto& g_QuadValueRows = g_Image.quadValueRows;
inline auto& g_SixteenDigitNumbers = g_Image.sixteenDigitNumbers;
inline auto& g_NumberPortEntries = g_Image.numberPortEntries;
inline auto& g_NumberCode164 = g_Image.numberCode164;
inline auto& g_KeyLayoutRequest = g_Image.keyLayoutRequest;
inline auto& g_SecondPortRows = g_Image.secondPortRows;
inline auto& g_ValueOrNumber034 = g_Image.valueOrNumber034;
inline auto& g_ChoiceByte186 = g_Image.choiceByte186;

// ---- second block of settings (directory list 1) ------------------------
inline auto& g_LineRows12 = g_Image.lineRows12;
inline auto& g_UpdateNoticeBytes = g_Image.updateNoticeBytes;
inline auto& g_PortRows4A = g_Image.portRows4A;
inline auto& g_PortBitmap = g_Image.portBitmap;
inline auto& g_ExtendedSettings = g_Image.extendedSettings;
inline auto& g_PortPhoneBookFlags = g_Image.portPhoneBookFlags;
inline auto& g_LineRows4B = g_Image.lineRows4B;
inline auto& g_PortRows4B = g_Image.portRows4B;
inline auto& g_LineBitmap12 = g_Image.lineBitmap12;
inline auto& g_SpeedDialWordArea = g_Image.speedDialWordArea;
inline auto& g_FollowUpFlags = g_Image.followUpFlags;
inline auto& g_Nibbles314 = g_Image.nibbles314;
inline auto& g_PortDigitKeys = g_Image.portDigitKeys;
inline auto& g_BankRecords84 = g_Image.bankRecords84;
inline auto& g_PortNames = g_Image.portNames;
inline auto& g_SystemInfoBlock = g_Image.systemInfoBlock;

// ---- directory data (directory list 2) ----------------------------------
inline auto& g_DirectorySignature = g_Image.directorySignature;
inline auto& g_SpeedDialMemorySize = g_Image.speedDialMemorySize;
inline auto& g_NameListLinks = g_Image.nameListLinks[0];
inline auto& g_GroupNameListLinks = g_Image.nameListLinks[1];
inline auto& g_NameBucketHeads = g_Image.nameBucketHeads;
inline auto& g_PortNameListLinks = g_Image.portNameListLinks;
inline auto& g_PortNameListHeads = g_Image.portNameListHeads;
inline auto& g_PortLetterGroupHeads = g_Image.portLetterGroupHeads;
inline auto& g_SpeedDialAuxArea = g_Image.speedDialAuxArea;
inline auto& g_PortKeyPages = g_Image.portKeyPages;
inline auto& g_SystemSpeedDial = g_Image.systemSpeedDial;
inline auto& g_GroupBucketHeads = g_Image.groupBucketHeads;
inline auto& g_DialNumberIndex = g_Image.dialNumberIndex;
inline auto& g_GroupFirstEntries = g_Image.groupFirstEntries;

// ---- card slots (directory list 3 and the slot queries) -----------------
inline auto& g_SlotCardTypes = g_Image.slotCardTypes;
inline auto& g_SlotCardTypesCopy = g_Image.slotCardTypesCopy;
inline auto& g_SlotKinds = g_Image.slotKinds;
inline auto& g_PortKinds = g_Image.portKinds;
inline auto& g_SlotInfoStore = g_Image.slotInfoStore;

// ---- shared areas outside the directory ---------------------------------
inline auto& g_PortGroupRows = g_Image.portGroupRows;
inline auto& g_PortSpeedDialRefs = g_Image.portSpeedDialRefs;
inline auto& g_PortNumberListLinks = g_Image.portNumberListLinks;
inline auto& g_MaintenanceWindow = g_Image.maintenanceWindow;
inline auto& g_ReservedPortNumber = g_Image.reservedPortNumber;

// ---- handler tables ---------------------------------------------------------
inline auto& g_HexLists = g_Image.hexLists;
inline auto& g_FlaggedValues167 = g_Image.flaggedValues167;
inline auto& g_LineTexts9284 = g_Image.lineTexts9284;
inline auto& g_TimeBandTable = g_Image.timeBandTable;

// ---- line settings --------------------------------------------------------
inline auto& g_LineRows4C = g_Image.lineRows4C;

// ---- dial-number tables and system information ----------------------------
inline auto& g_NumberTable690 = g_Image.numberTable690;
inline auto& g_NumberTable168 = g_Image.numberTable168;
inline auto& g_NumberTable9308 = g_Image.numberTable9308;
inline auto& g_NumberTable089 = g_Image.numberTable089;
inline auto& g_NumberTable423 = g_Image.numberTable423;
inline auto& g_SystemDigitByte = g_Image.systemDigitByte;
inline auto& g_SystemCounters = g_Image.systemInformation.counters;
inline auto& g_SystemTexts = g_Image.systemInformation.texts;
inline auto& g_SystemVersionText = g_Image.systemInformation.versionText;
inline auto& g_SystemStatusFlag = g_Image.systemInformation.statusFlag;
inline auto& g_SystemStatusByte = g_Image.systemInformation.statusByte;
inline auto& g_SystemModeByte = g_Image.systemInformation.modeByte;

// ---- weekly time tables -----------------------------------------------------
inline auto& g_WeeklyTimeTable = g_Image.weeklyTimeTable;

// ---- six-way options --------------------------------------------------------
inline auto& g_NibbleOptionByte = g_Image.nibbleOptionByte;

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

// ---- special keypad entries ---------------------------------------------
inline auto& g_DisplayLanguage = g_Image.displayLanguage;
inline auto& g_MaintenancePorts = g_Image.systemOptionFields.maintenancePorts;

// ---- factory defaults ---------------------------------------------------
inline auto& g_SystemPassword = g_Image.systemOptionFields.systemPassword;
inline auto& g_SecondAccessCode = g_Image.systemOptionFields.secondAccessCode;
inline auto& g_ExternalRecords = g_Image.extraOptionFields.externalRecords;
inline auto& g_DateEntries = g_Image.secondBlockFields.dateEntries;
inline auto& g_PortRows8 = g_Image.portRows8;
inline auto& g_IpPortRows = g_Image.ipPortRows;
inline auto& g_LanAddress = g_Image.lanAddress;
inline auto& g_LanSubnetMask = g_Image.lanSubnetMask;
inline auto& g_LanGateway = g_Image.lanGateway;
inline auto& g_LanPortNumber = g_Image.lanPortNumber;
inline auto& g_IpAddressTable = g_Image.ipAddressTable;
inline auto& g_IpPeerRows = g_Image.ipPeerRows;
inline auto& g_BankRecords262 = g_Image.bankRecords262;
inline auto& g_Rows694 = g_Image.rows694;
inline auto& g_ExtendedRows = g_Image.extendedRows;
inline auto& g_ThreeDigitGrid = g_Image.threeDigitGrid;
inline auto& g_TypedNumbers161 = g_Image.typedNumbers161;
inline auto& g_TypedNumbers165 = g_Image.typedNumbers165;
inline auto& g_TypedNumbers166 = g_Image.typedNumbers166;
inline auto& g_NumberTable035 = g_Image.numberTable035;

// ---- data-file header ---------------------------------------------------
inline auto& g_FileHeaderFields = g_Image.fileHeaderFields;

// ---- command execution --------------------------------------------------
inline auto& g_BankLongNumberZeroFlags = g_Image.bankLongNumberZeroFlags;

// ---- programmable-key settings ------------------------------------------
inline auto& g_KeyLocks = g_Image.keyLocks;
inline auto& g_KeyPageLocks = g_Image.keyPageLocks;

// ---- small system settings ----------------------------------------------
inline auto& g_HourlyModeTable = g_Image.hourlyModeTable;

// ---- group slot tables --------------------------------------------------
inline auto& g_GroupSlotMembersB = g_Image.groupSlotMembersB;
inline auto& g_GroupSlotItemsB = g_Image.groupSlotItemsB;
inline auto& g_GroupSlotValues = g_Image.groupSlotValues;
// g_ItemGroupMasks: 48 entries of 6 bytes from g_ItemCodeRows byte 4, item i
// at byte 6(i - 1); only the first 16-bit word of each (bytes 4-5 of item row
// i - 1) is used: bit g set while a slot of group g in g_GroupSlotItems holds
// item i.
inline auto& g_ItemGroupMasks = *reinterpret_cast<std::uint8_t(*)[sizeof g_Image.itemCodeRows - 4]>(
    &g_Image.itemCodeRows[0][4]);

// ---- option fields --------------------------------------------------------
inline auto& g_StandaloneOptionByte = g_Image.standaloneOptionByte;

// ---- small indexed tables -------------------------------------------------
inline auto& g_FiveItemBytes = g_Image.fiveItemBytes;
inline auto& g_ValueOrDigitRows = g_Image.valueOrDigitRows;

// ---- counters and unit status ---------------------------------------------
inline auto& g_PortCounters = g_Image.portCounters;
inline auto& g_FlagRecords16 = g_Image.flagRecords16;
inline auto& g_UnitPortCodes = g_Image.unitPortCodes;

// ---- system clear, access codes and system numbers ------------------------
inline auto& g_LinePortTable = g_Image.linePortTable;
inline auto& g_NumberCodeNotice = g_Image.numberCodeNotice;

// ---- digit options and external records ---------------------------------
inline auto& g_EntryPortRefs = g_Image.entryPortRefs;

// ---- item values, texts and ports -----------------------------------------
inline auto& g_UniquePortList10 = g_Image.uniquePortList10;

// ---- line values, ports and codes -----------------------------------------
inline auto& g_OddLineRows = g_Image.oddLineRows;

// ---- numbering plan -------------------------------------------------------
inline auto& g_UniquePortList4 = g_Image.uniquePortList4;

// ---- items and lists ------------------------------------------------------
inline auto& g_FlaggedValues160 = g_Image.flaggedValues160;
inline auto& g_ItemBitMap12 = g_Image.itemBitMap12;

// ---- indexed settings -----------------------------------------------------
inline auto& g_Nibbles820 = g_Image.nibbles820;

// ---- stored numbers -------------------------------------------------------
inline auto& g_StoredNumbers185 = g_Image.storedNumbers185;

// ---- IP settings ----------------------------------------------------------
inline auto& g_IpExtraRows = g_Image.ipExtraRows;
inline auto& g_Records860 = g_Image.records860;

// Zeroes every area of the image (the state the program starts in).
void ResetMemoryImage();
