#include "directory/data_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>

#include "directory/data_file_format.h"
#include "directory/speed_dial_store.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/speed_dial.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/replace_file.h"

std::string g_DataFolderPath;
std::string g_DataFileName;
int g_SpeedDialCount = 0;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLineEnd = "\r\n";

// Lines of the system list (990 at size codes 1 and 2, 80 at 0 and 3).
int SystemListLength(std::uint8_t code) { return (code == 1 || code == 2) ? 990 : 80; }

constexpr int kFirstPosition = 101;
constexpr int kLastPosition = 128;
constexpr int kFirstBookNumber = 980;
constexpr int kLastBookNumber = 999;
constexpr int kBookLines = kLastBookNumber - kFirstBookNumber + 1;

// Bytes a parser reads for one line, its CR LF included.
constexpr std::size_t kSystemLineLimit = 80;
constexpr std::size_t kPortLineLimit = 97;

constexpr std::size_t kDialChars = 24;
constexpr std::size_t kNameBytes = 20;

void PutThreeDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 100 % 10);
  at[1] = static_cast<char>('0' + value / 10 % 10);
  at[2] = static_cast<char>('0' + value % 10);
}

// A text of a record up to its NUL, at most N bytes; the NUL is copied when
// the text is shorter.
template <std::size_t N, std::size_t M>
void PutText(char (&to)[N], const char (&from)[M]) {
  static_assert(N < M);
  std::size_t length = strnlen(from, N);
  std::memcpy(to, from, length);
  if (length < N) to[length] = '\0';
}

template <std::size_t N>
std::string_view TextOf(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

void FillListRecord(DisplayLineRecord& to, const SpeedDialTextRecord& from) {
  PutText(to.dial, from.number);
  PutText(to.kana, from.kana);
  PutText(to.name, from.name);
}

// ---- reading ----------------------------------------------------------------

// The lines of a body: a line is the text up to CR LF (a CR alone belongs to
// the line); text after the last CR LF is no line.
class LineReader {
 public:
  enum class Step { kLine, kDropped, kEnd };

  LineReader(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  // A line longer than the limit is dropped whole: reading goes on after its
  // CR LF, never inside its tail.
  // chosen: the limit counts the line's bytes with its CR LF.
  Step Next(std::string_view& line) {
    std::size_t end = text_.find(kLineEnd, place_);
    if (end == std::string_view::npos) {
      place_ = text_.size();
      return Step::kEnd;
    }
    line = text_.substr(place_, end - place_);
    place_ = end + kLineEnd.size();
    return line.size() + kLineEnd.size() > limit_ ? Step::kDropped : Step::kLine;
  }

  std::string_view Rest() const { return text_.substr(place_); }

 private:
  std::string_view text_;
  std::size_t limit_;
  std::size_t place_ = 0;
};

// The value of up to four leading decimal digits, -1 without one.
int LeadingNumber(std::string_view line) {
  if (line.empty() || !IsDigit(line[0])) return -1;
  int value = 0;
  for (std::size_t i = 0; i < line.size() && i < 4 && IsDigit(line[i]); ++i) value = value * 10 + (line[i] - '0');
  return value;
}

// The first five comma-separated fields of a line; missing ones are empty.
// chosen: every field is taken when its comma or the line end is met, so a
// line cut short still gives the fields it has.
struct LineFields {
  std::string_view field[5];
};

LineFields SplitLine(std::string_view line) {
  LineFields fields;
  std::size_t place = 0;
  for (std::string_view& field : fields.field) {
    std::size_t comma = line.find(',', place);
    if (comma == std::string_view::npos) {
      field = line.substr(place);
      break;
    }
    field = line.substr(place, comma - place);
    place = comma + 1;
  }
  return fields;
}

bool IsDialChar(char c) { return IsDigit(c) || c == '*' || c == '#' || c == '-' || c == 'M' || c == 'P'; }

// Only the dial alphabet is kept, at most 24 characters.
void TakeDialNumber(std::string_view field, char (&to)[25]) {
  std::size_t length = 0;
  for (char c : field) {
    if (length == kDialChars) break;
    if (IsDialChar(c)) to[length++] = c;
  }
}

// At most 20 bytes. A name cut at 20 bytes that ends in a lone first byte of
// a double-byte character loses it.
void TakeKanjiName(std::string_view field, char (&to)[21]) {
  std::string_view name = field.substr(0, kNameBytes);
  if (name.size() == kNameBytes) name = platform::WithoutLoneLeadByte(name);
  name.copy(to, name.size());
}

// At most 20 positions of half-width text: a double quote, "<", ">" or
// backslash becomes a blank; a byte 0x80-0xA0 and the byte after it become two
// blanks; any byte outside 0x20-0x7F and 0xA1-0xDF ends the name.
void TakeKanaName(std::string_view field, char (&to)[21]) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < field.size() && length < kNameBytes; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c == '"' || c == '<' || c == '>' || c == '\\') {
      to[length++] = ' ';
    } else if (c >= 0x80 && c <= 0xA0) {
      to[length++] = ' ';
      if (length < kNameBytes && i + 1 < field.size()) to[length++] = ' ';
      ++i;
    } else if ((c >= 0x20 && c <= 0x7F) || (c >= 0xA1 && c <= 0xDF)) {
      to[length++] = static_cast<char>(c);
    } else {
      break;
    }
  }
}

// The group field's second character when it has two and begins with "0",
// else its first; an empty field gives group 0.
char TakeGroup(std::string_view field) {
  if (field.size() == 2 && field[0] == '0') return field[1];
  return field.empty() ? '0' : field[0];
}

SpeedDialTextRecord EmptyRecord() {
  SpeedDialTextRecord record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// The entry that a skipped line of the system list stands for.
SpeedDialTextRecord BlankSystemEntry() {
  SpeedDialTextRecord record = EmptyRecord();
  record.group = '1';
  return record;
}

bool ReadBody(std::ifstream& file, std::size_t& length, bool& hasHeader, DataFileHeaderLine& header) {
  char* body = reinterpret_cast<char*>(g_DisplayLineTable);
  BlankDisplayLines(g_DisplayLineTable, kDataFileListRecords);
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  std::size_t first = static_cast<std::size_t>(file.gcount());
  if (file.bad()) return false;
  hasHeader = IsDataFileHeaderLine({reinterpret_cast<const char*>(&header), first});
  length = 0;
  if (!hasHeader) {
    std::memcpy(body, &header, first);
    length = first;
  }
  if (first == sizeof header) {
    file.read(body + length, static_cast<std::streamsize>(kDataFileBodyBytes - length));
    length += static_cast<std::size_t>(file.gcount());
    if (file.bad()) return false;
  }
  return true;
}

fs::path DataFilePath() { return fs::path(g_DataFolderPath) / g_DataFileName; }

}  // namespace

// ---- entry counts and lists -----------------------------------------------

int CountSpeedDialEntries(int position) {
  std::uint8_t code = SpeedDialSizeCode();
  if (position == 0) {
    g_SpeedDialCount = code == 1 ? 600 : code == 2 ? 990 : 80;
  } else {
    g_SpeedDialCount = code == 2 ? 10 : 20;
  }
  return 1;
}

int ListSystemSpeedDial(int first) {
  int length = SystemListLength(SpeedDialSizeCode());
  if (first < 0 || first > length) return 0;
  BlankDisplayLines(g_DisplayLineTable, kDataFileListRecords);
  for (int n = first; n < length; ++n) {
    SpeedDialTextRecord entry;
    GetSystemSpeedDial(n, entry);
    DisplayLineRecord& record = g_DisplayLineTable[n];
    PutThreeDigits(record.number, n);
    FillListRecord(record, entry);
    record.group = static_cast<char>(entry.group);
  }
  return 1;
}

int ListPortSpeedDial(int firstPosition, int firstNumber) {
  // chosen: the table is emptied before the checks, so that a refused list
  // never leaves an earlier list behind for the writer.
  BlankDisplayLines(g_DisplayLineTable, kDataFileListRecords);
  if (firstNumber < kFirstBookNumber || firstNumber > kLastBookNumber) return 0;
  std::uint8_t code = SpeedDialSizeCode();
  if (code == 0 || code == 3) return 1;
  std::size_t r = 0;
  for (int position = std::max(firstPosition, 0); position <= kLastPosition; ++position) {
    for (int number = firstNumber; number <= kLastBookNumber && r < kDataFileListRecords; ++number) {
      SpeedDialTextRecord entry;
      GetPortSpeedDial(position, number, entry);
      DisplayLineRecord& record = g_DisplayLineTable[r++];
      PutThreeDigits(record.number, position);
      record.bookNumber[0] = '0';
      PutThreeDigits(record.bookNumber + 1, number);
      FillListRecord(record, entry);
    }
  }
  return 1;
}

// ---- CSV writers ------------------------------------------------------------

int WriteSystemSpeedDialCsv(std::ostream& file) {
  std::string text(g_CsvKanjiFirst == 1 ? kSystemColumnLineKanjiFirst : kSystemColumnLineKanaFirst);
  text += kLineEnd;
  int lines = 0;
  for (const DisplayLineRecord& record : std::span(g_DisplayLineTable, kDataFileListRecords)) {
    if (record.number[0] == ' ') break;
    std::string_view kanji = TextOf(record.name);
    std::string_view kana = TextOf(record.kana);
    text.append(record.number, sizeof record.number);
    text += ',';
    text += TextOf(record.dial);
    text += ',';
    text += g_CsvKanjiFirst == 1 ? kanji : kana;
    text += ',';
    text += g_CsvKanjiFirst == 1 ? kana : kanji;
    text += ",0";
    text += record.group;
    text += kLineEnd;
    ++lines;
  }
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return lines > 0 ? 1 : 0;
}

int WritePortSpeedDialCsv(std::ostream& file) {
  std::string text(kPortColumnLine);
  text += kLineEnd;
  int lines = 0;
  for (const DisplayLineRecord& record : std::span(g_DisplayLineTable, kDataFileListRecords)) {
    if (record.number[0] == ' ') break;
    text.append(record.number, sizeof record.number);
    text += ',';
    text.append(record.bookNumber + 1, 3);
    text += ',';
    text += TextOf(record.dial);
    text += ',';
    text += TextOf(record.name);
    text += ',';
    text += TextOf(record.kana);
    text += kLineEnd;
    ++lines;
  }
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return lines > 0 ? 1 : 0;
}

// ---- CSV parsers ------------------------------------------------------------

int ParseSystemSpeedDialCsv(const char* text, std::size_t length) {
  LineReader reader({text, length}, kSystemLineLimit);
  std::string_view line;
  if (reader.Next(line) == LineReader::Step::kEnd) return 0;  // the column line
  if (!reader.Rest().starts_with("0,") && !reader.Rest().starts_with("000")) return 0;
  CountSpeedDialEntries(0);
  const int listLength = g_SpeedDialCount;
  for (int k = 0; k < listLength;) {
    LineReader::Step step = reader.Next(line);
    if (step == LineReader::Step::kEnd) break;
    int n = LeadingNumber(line);
    if (step == LineReader::Step::kDropped || n < 0) continue;
    LineFields fields = SplitLine(line);
    SpeedDialTextRecord entry = EmptyRecord();
    TakeDialNumber(fields.field[1], entry.number);
    const bool kanjiFirst = g_CsvKanjiFirst == 1;
    TakeKanjiName(fields.field[kanjiFirst ? 2 : 3], entry.name);
    TakeKanaName(fields.field[kanjiFirst ? 3 : 2], entry.kana);
    entry.group = TakeGroup(fields.field[4]);
    StoreSystemSpeedDial(n, entry);
    for (; k < n; ++k) {
      SpeedDialTextRecord blank = BlankSystemEntry();
      StoreSystemSpeedDial(k, blank);
    }
    k = n + 1;
  }
  return 0;
}

int ParsePortSpeedDialCsv(const char* text, std::size_t length) {
  LineReader reader({text, length}, kPortLineLimit);
  std::string_view line;
  if (reader.Next(line) == LineReader::Step::kEnd) return 0;  // the column line
  if (LeadingNumber(reader.Rest()) != kFirstPosition) return 0;
  CountSpeedDialEntries(kFirstPosition);
  for (int position = kFirstPosition; position <= kLastPosition; ++position) {
    for (int i = 0; i < kBookLines; ++i) {
      LineReader::Step step = reader.Next(line);
      if (step == LineReader::Step::kEnd) return 0;
      // chosen: a dropped line takes its entry's place and leaves it as it was.
      if (step == LineReader::Step::kDropped) continue;
      LineFields fields = SplitLine(line);
      SpeedDialTextRecord entry = EmptyRecord();
      if (LeadingNumber(line) == position) TakeDialNumber(fields.field[2], entry.number);
      TakeKanjiName(fields.field[3], entry.name);
      TakeKanaName(fields.field[4], entry.kana);
      StorePortSpeedDial(position, kFirstBookNumber + i, entry);
    }
  }
  return 0;
}

// ---- files ------------------------------------------------------------------

int WriteDataFile(std::ostream& file, int kind) {
  DataFileHeaderLine header = MakeDataFileHeaderLine(platform::CurrentLocalTime(), g_FileHeaderFields);
  file.write(header.Bytes().data(), static_cast<std::streamsize>(header.Bytes().size()));
  if (kind == 1) {
    ListSystemSpeedDial(0);
    WriteSystemSpeedDialCsv(file);
  } else if (kind == 2) {
    ListPortSpeedDial(kFirstPosition, kFirstBookNumber);
    WritePortSpeedDialCsv(file);
  }
  return file ? kDataFileDone : kDataFileFailed;
}

int SaveDataFile(int kind) {
  if (g_DataFileName.empty()) return kDataFileFailed;
  std::ostringstream lines;
  if (WriteDataFile(lines, kind) != kDataFileDone) return kDataFileFailed;
  // A failed save leaves the earlier file as it was.
  if (platform::ReplaceFileContents(DataFilePath(), lines.view())) return kDataFileDone;
  // The folder's last level may be missing; a second failure is final.
  std::error_code error;
  if (!fs::create_directory(fs::path(g_DataFolderPath), error)) return kDataFileFailed;
  return platform::ReplaceFileContents(DataFilePath(), lines.view()) ? kDataFileDone : kDataFileFailed;
}

int LoadDataFile(int kind) {
  std::ifstream file(DataFilePath(), std::ios::binary);
  if (!file.is_open()) return kDataFileFailed;
  // Read the whole body before anything changes: a file that cannot be read
  // leaves the entries and the header fields as they were.
  std::size_t length = 0;
  bool hasHeader = false;
  DataFileHeaderLine header;
  if (!ReadBody(file, length, hasHeader, header)) return kDataFileFailed;
  if (hasHeader) {
    g_FileHeaderFields = HeaderFieldsOf(header);
  } else {
    std::memset(&g_FileHeaderFields, 0, sizeof g_FileHeaderFields);
  }
  const char* body = reinterpret_cast<const char*>(g_DisplayLineTable);
  if (kind == 1) {
    ParseSystemSpeedDialCsv(body, length);
  } else if (kind == 2) {
    ParsePortSpeedDialCsv(body, length);
  }
  return kDataFileDone;
}
