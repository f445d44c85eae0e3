#include "directory/data_file_format.h"

#include <cstring>

int g_CsvKanjiFirst = 0;

DisplayLineRecord g_DisplayLineTable[kDisplayLineTableRecords];
DisplayLineRecord g_KeyDisplayLineTable[kKeyDisplayLineTableRecords];

namespace {

// The text up to its width or its first NUL, padded with blanks.
template <std::size_t N, std::size_t M>
void PutField(char (&to)[N], const char (&from)[M]) {
  static_assert(M <= N);
  std::size_t length = strnlen(from, M);
  std::memcpy(to, from, length);
  std::memset(to + length, ' ', N - length);
}

// The value's last `width` decimal digits, with leading zeros: the time is
// always 12 bytes.
char* PutDigits(char* at, int value, int width) {
  unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
  for (int i = width - 1; i >= 0; --i, rest /= 10) at[i] = static_cast<char>('0' + rest % 10);
  return at + width;
}

// A field of a header line as it is kept. A control byte becomes a blank: a
// line end inside a field would move every line after the header line of the
// files written from it. No byte of a double-byte character is one.
template <std::size_t N>
void TakeField(char (&to)[N], const char (&from)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    to[i] = c < 0x20 || c == 0x7F ? ' ' : from[i];
  }
}

DataFileHeaderLine BlankHeaderLine(const platform::LocalTime& time) {
  DataFileHeaderLine line;
  std::memset(&line, ' ', sizeof line);
  char* at = PutDigits(line.time, time.year, 4);
  at = PutDigits(at, time.month, 2);
  at = PutDigits(at, time.day, 2);
  at = PutDigits(at, time.hour, 2);
  PutDigits(at, time.minute, 2);
  line.comma12 = line.comma37 = line.comma62 = line.comma87 = line.comma112 = line.comma185 = ',';
  return line;
}

}  // namespace

DataFileHeaderLine MakeDataFileHeaderLine(const platform::LocalTime& time, const DataFileHeaderFields& fields) {
  DataFileHeaderLine line = BlankHeaderLine(time);
  PutField(line.field1, fields.field1);
  PutField(line.field2, fields.field2);
  PutField(line.field3, fields.field3);
  PutField(line.field4, fields.field4);
  PutField(line.field5, fields.field5);
  PutField(line.field6, fields.field6);
  line.lineEnd[0] = '\r';
  line.lineEnd[1] = '\n';
  return line;
}

DataFileHeaderLine MakeDataSetHeaderLine(const platform::LocalTime& time) {
  DataFileHeaderLine line = BlankHeaderLine(time);
  line.lineEnd[0] = '\n';
  line.lineEnd[1] = '\0';
  return line;
}

DataFileHeaderFields HeaderFieldsOf(const DataFileHeaderLine& line) {
  DataFileHeaderFields fields;
  TakeField(fields.field1, line.field1);
  TakeField(fields.field2, line.field2);
  TakeField(fields.field3, line.field3);
  TakeField(fields.field4, line.field4);
  TakeField(fields.field5, line.field5);
  TakeField(fields.field6, line.field6);
  return fields;
}

void BlankDisplayLines(DisplayLineRecord* table, std::size_t count) {
  std::memset(table, ' ', count * sizeof *table);
}
