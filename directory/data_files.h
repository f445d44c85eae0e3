#pragma once
// Writing and reading the phone-book data files: the whole system speed-dial
// list (kind 1) or all per-extension phone books (kind 2) between the memory
// image and one CSV file in the layouts of directory/data_file_format.h.
// Writing goes through g_DisplayLineTable, which the list builders fill from
// the entries; reading places the file's body there and parses it into the
// entries through the plain stores.
//
// UI thread only: g_DisplayLineTable is one shared work table.

#include <cstddef>
#include <iosfwd>
#include <string>

// The file that SaveDataFile and LoadDataFile use, set by the caller before
// each call: the folder (ending with a separator) and the file name.
extern std::string g_DataFolderPath;
extern std::string g_DataFileName;

// Set by CountSpeedDialEntries: the number of entries of the list asked for.
extern int g_SpeedDialCount;

// Results of SaveDataFile and LoadDataFile.
inline constexpr int kDataFileDone = 0;
inline constexpr int kDataFileFailed = 30;

// Writes the list of `kind` (1 system list, 2 phone books) into the file,
// replacing it whole (platform::ReplaceFileContents: a failed save leaves the
// earlier file, a symbolic link is followed); a missing folder is created (its
// last level). Answers 0, or 30 when the file could not be written.
int SaveDataFile(int kind);
// Reads the file into the entries of `kind`. Answers 0 whatever the parse
// found, or 30 when the file could not be opened or read; then nothing has
// changed, the header fields included.
int LoadDataFile(int kind);

// The header line, the list of `kind` and its CSV lines into `file`. Answers 0,
// or 30 when the stream failed.
int WriteDataFile(std::ostream& file, int kind);

// g_SpeedDialCount := the length of the system list (position 0: 80, 600 or
// 990 by the size code, 3 counting as 0) or of a phone book (any other
// position: 20, or 10 at size code 2). Answers 1.
int CountSpeedDialEntries(int position);

// Fill g_DisplayLineTable from the entries. ListSystemSpeedDial answers 0 when
// the first entry lies beyond the list (990 entries at size codes 1 and 2, 80
// at 0 and 3); ListPortSpeedDial answers 0 when the first number is not
// 980-999, and lists nothing at size codes 0 and 3. Otherwise 1.
int ListSystemSpeedDial(int first);
int ListPortSpeedDial(int firstPosition, int firstNumber);

// The column line and one CSV line per record of g_DisplayLineTable, up to the
// first record that begins with a blank. Answer 1 when a data line was written.
int WriteSystemSpeedDialCsv(std::ostream& file);
int WritePortSpeedDialCsv(std::ostream& file);

// Store the CSV body `text` into the entries. Answer 0.
int ParseSystemSpeedDialCsv(const char* text, std::size_t length);
int ParsePortSpeedDialCsv(const char* text, std::size_t length);
