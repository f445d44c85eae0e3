#pragma once
// The layouts of the phone-book data files (sys-tan.txt, tel-tan.txt and the
// user's own files): the 192-byte header line that begins each of them, the
// column lines of the two CSV kinds, and the 192-byte list records through
// which the writers and readers pass the entries.
//
// All text is CP932 bytes.

#include <cstddef>
#include <string_view>

#include "engine/image.h"
#include "platform/clock.h"

// ---- header line ----------------------------------------------------------

// DataFileHeaderLine: 192 bytes, the first line of every data file the system
// writes. Each field is its text up to its width (a NUL ends it early), padded
// with blanks; every byte that no field covers is a blank.
//
// OFFSET SIZE DESCRIPTION
//      0   12 local time of writing, YYYYMMDDhhmm
//     12    1 ","
//     13   24 header field 1
//     37    1 ","
//     38   24 header field 2
//     62    1 ","
//     63   16 header field 3
//     79    6 header field 4
//     85    2 blanks
//     87    1 ","
//     88   24 header field 5
//    112    1 ","
//    113   72 header field 6
//    185    1 ","
//    186    4 blanks
//    190    2 CR LF
struct DataFileHeaderLine {
  char time[12];
  char comma12;
  char field1[24];
  char comma37;
  char field2[24];
  char comma62;
  char field3[16];
  char field4[6];
  char blanks85[2];
  char comma87;
  char field5[24];
  char comma112;
  char field6[72];
  char comma185;
  char blanks186[4];
  char lineEnd[2];

  std::string_view Bytes() const { return {time, sizeof *this}; }
};
static_assert(sizeof(DataFileHeaderLine) == 192);
static_assert(offsetof(DataFileHeaderLine, field3) == 63);
static_assert(offsetof(DataFileHeaderLine, field5) == 88);
static_assert(offsetof(DataFileHeaderLine, field6) == 113);
static_assert(offsetof(DataFileHeaderLine, lineEnd) == 190);

inline constexpr std::size_t kDataFileHeaderLineBytes = sizeof(DataFileHeaderLine);

// The header line of a data file written at local time `time` (its year,
// month, day, hour and minute), carrying `fields`.
DataFileHeaderLine MakeDataFileHeaderLine(const platform::LocalTime& time, const DataFileHeaderFields& fields);

// The first line of data-set.txt: blank fields, and LF and a NUL in place of
// CR LF.
DataFileHeaderLine MakeDataSetHeaderLine(const platform::LocalTime& time);

// A file's first bytes are a header line only when all 192 were read and the
// first of them is "2".
inline bool IsDataFileHeaderLine(std::string_view firstBytes) {
  return firstBytes.size() == kDataFileHeaderLineBytes && firstBytes[0] == '2';
}

// The six fields of a header line, as g_FileHeaderFields keeps them: control
// bytes (0x00-0x1F, 0x7F) become blanks.
DataFileHeaderFields HeaderFieldsOf(const DataFileHeaderLine& line);

// ---- CSV kinds --------------------------------------------------------------

// Kind 1, the system speed-dial list: the header line, a column line, then one
// line per entry 000 onwards:
//   entry number (3 digits) "," dial number "," name "," name "," "0" group
// with the two names in the order of the column line. Kind 2, the
// per-extension phone books: the header line, the column line, then for each
// extension position 101-128 its entries 980-999:
//   position "," entry number "," dial number "," kanji name "," kana name
// Every line ends with CR LF.

// 1 = the kanji name column stands before the kana name column in the system
// list (sys-tan.txt of the read and write flows); 0 = kana first (the user's
// files). Read by both the writer and the reader.
extern int g_CsvKanjiFirst;

// Column lines, without their CR LF.
// "短縮番号,電話番号,漢字名称,カナ名称,グループ番号"
inline constexpr std::string_view kSystemColumnLineKanjiFirst =
    "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,\x93\x64\x98\x62\x94\xD4\x8D\x86,"
    "\x8A\xBF\x8E\x9A\x96\xBC\x8F\xCC,\x83\x4A\x83\x69\x96\xBC\x8F\xCC,"
    "\x83\x4F\x83\x8B\x81\x5B\x83\x76\x94\xD4\x8D\x86";
// "短縮番号,電話番号,カナ名称,漢字名称,グループ番号"
inline constexpr std::string_view kSystemColumnLineKanaFirst =
    "\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,\x93\x64\x98\x62\x94\xD4\x8D\x86,"
    "\x83\x4A\x83\x69\x96\xBC\x8F\xCC,\x8A\xBF\x8E\x9A\x96\xBC\x8F\xCC,"
    "\x83\x4F\x83\x8B\x81\x5B\x83\x76\x94\xD4\x8D\x86";
// "収容位置,短縮番号,電話番号,漢字名称,カナ名称"
inline constexpr std::string_view kPortColumnLine =
    "\x8E\xFB\x97\x65\x88\xCA\x92\x75,\x92\x5A\x8F\x6B\x94\xD4\x8D\x86,"
    "\x93\x64\x98\x62\x94\xD4\x8D\x86,\x8A\xBF\x8E\x9A\x96\xBC\x8F\xCC,"
    "\x83\x4A\x83\x69\x96\xBC\x8F\xCC";

// ---- list records -----------------------------------------------------------

// DisplayLineRecord: 192 bytes. Only the phone-book list layout is filled:
//
// OFFSET SIZE SYSTEM LIST (KIND 1)       PHONE BOOKS (KIND 2)
//      0    3 entry number, 3 digits     extension position, 3 digits
//      3    5 blanks                     blanks
//      8    4 blanks                     "0" and the entry number (980-999)
//     16   24 dial number text           the same
//     48   20 kana name                  the same
//     72   20 kanji name                 the same
//     96    1 group digit "0"-"7"        blank
// Texts shorter than their field end with a NUL; every other byte is a blank.
// A record whose byte 0 is a blank ends a table's contents.
struct DisplayLineRecord {
  char number[3];
  char blanks3[5];
  char bookNumber[4];
  char blanks12[4];
  char dial[24];
  char blanks40[8];
  char kana[20];
  char blanks68[4];
  char name[20];
  char blanks92[4];
  char group;
  char blanks97[95];
};
static_assert(sizeof(DisplayLineRecord) == 192);
static_assert(offsetof(DisplayLineRecord, bookNumber) == 8);
static_assert(offsetof(DisplayLineRecord, dial) == 16);
static_assert(offsetof(DisplayLineRecord, kana) == 48);
static_assert(offsetof(DisplayLineRecord, name) == 72);
static_assert(offsetof(DisplayLineRecord, group) == 96);

inline constexpr std::size_t kDisplayLineTableRecords = 20000;
inline constexpr std::size_t kKeyDisplayLineTableRecords = 8000;
// The part of g_DisplayLineTable that the list builders and the file reader use.
inline constexpr std::size_t kDataFileListRecords = 10000;
inline constexpr std::size_t kDataFileBodyBytes = kDataFileListRecords * sizeof(DisplayLineRecord);

// Work tables, filled with blanks before use. g_DisplayLineTable also holds the
// body of a data file being read, as consecutive bytes.
extern DisplayLineRecord g_DisplayLineTable[kDisplayLineTableRecords];
extern DisplayLineRecord g_KeyDisplayLineTable[kKeyDisplayLineTableRecords];

// Fills the first `count` records of a table with blanks.
void BlankDisplayLines(DisplayLineRecord* table, std::size_t count);
