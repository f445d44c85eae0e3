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

// f(field of the line, the same field as kept) for each of the six fields.
template <typename Line, typename Fields, typename F>
void ForEachHeaderField(Line& line, Fields& fields, F f) {
  f(line.field1, fields.field1);
  f(line.field2, fields.field2);
  f(line.field3, fields.field3);
  f(line.field4, fields.field4);
  f(line.field5, fields.field5);
  f(line.field6, fields.field6);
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
  ForEachHeaderField(line, fields, [](auto& to, const auto& from) { PutField(to, from); });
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
  ForEachHeaderField(line, fields, [](const auto& from, auto& to) { TakeField(to, from); });
  return fields;
}

void BlankDisplayLines(DisplayLineRecord* table, std::size_t count) {
  std::memset(table, ' ', count * sizeof *table);
}
