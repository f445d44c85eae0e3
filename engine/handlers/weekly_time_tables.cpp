// Weekly time tables: slot 103 and its two numbers, 085 and 698.

#include "engine/handlers/weekly_time_tables.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"

namespace {

constexpr std::uint8_t kWeeklySlot = 103;

// chosen: kind 0 for both; the handler goes by the number's first digit.
constexpr ProgramNumberEntry kRecords[] = {
    // day 1 / first time 2-4, second time 4, mode 1
    {"085", PlainRecord(kWeeklySlot, {Digits(1)}, {Digits(2, 4), Digits(4), Digits(1)})},
    // table 2, day 1, band 1 / start time 2-4, end time 4
    {"698", PlainRecord(kWeeklySlot, {Digits(2), Digits(1), Digits(1)}, {Digits(2, 4), Digits(4)})},
};

constexpr SlotBinding kSlots[] = {
    /* 103 */ {kWeeklySlot, WriteWeeklyTimeTable, ReadWeeklyTimeTable},  // 085, 698
};

constexpr unsigned kDays = 7;
// One past the last day index. The write handlers accept it and expand it to days 0 to 6, while
// the read handlers stop at 6 because they show a single day.
constexpr std::uint8_t kEveryDay = 7;

// A time typed as four digits, each in the range of its place.
struct ClockTime {
  std::uint8_t hourTens;
  std::uint8_t hourUnits;
  std::uint8_t minuteTens;
  std::uint8_t minuteUnits;

  // Can reach 29, because each digit is range-checked alone ("2" then "9" passes), so callers must
  // still limit the hour.
  unsigned Hour() const { return 10u * hourTens + hourUnits; }
  // Minutes since midnight, for comparing two times: 08:30 gives 510, and 24:00 gives 1440, one
  // more than 23:59.
  unsigned Minutes() const { return 60u * Hour() + 10u * minuteTens + minuteUnits; }
  bool IsMidnightEnd() const { return Hour() == 24 && minuteTens == 0 && minuteUnits == 0; }
};

// Positions p to p + 3 are used without a shift, since both numbers served here have three digits.
// On false, some digits of time may hold kRefused, so the caller must not use it.
bool ParseClockTime(const PortRecord& record, unsigned p, ClockTime& time) {
  time.hourTens = ParseByteField(record, p, 1, 0, 2);
  time.hourUnits = ParseByteField(record, p + 1, 1, 0, 9);
  time.minuteTens = ParseByteField(record, p + 2, 1, 0, 5);
  time.minuteUnits = ParseByteField(record, p + 3, 1, 0, 9);
  return time.hourTens != kRefused && time.hourUnits != kRefused && time.minuteTens != kRefused &&
         time.minuteUnits != kRefused;
}

// The clearing form: "00" and nothing after it.
bool IsClearing(const PortRecord& record, unsigned p) { return IsZeroField(record, p, 2); }

// ---- 085 ----------------------------------------------------------------------

// The mode and a time in an hour byte (mode, hour tens, units) and a minute
// byte (minute tens, units) of a day's row.
void StoreDayTime(std::uint8_t mode, const ClockTime& time, std::uint8_t* hour,
                  std::uint8_t* minute) {
  // With mode 2 and 17:45 the hour byte becomes 0x97 (2 in bits 7-6, 1 in bits 5-4, 7 below) and
  // the minute byte holds 4 and 5 in its two digit fields.
  SetBits76(mode, hour);
  SetBits54(time.hourTens, hour);
  SetLowNibble(time.hourUnits, hour);
  SetBits654(time.minuteTens, minute);
  SetLowNibble(time.minuteUnits, minute);
}

bool DayTimeReads(std::uint8_t mode, const ClockTime& time, const std::uint8_t* hour,
                  const std::uint8_t* minute) {
  return GetBits76(hour) == mode && GetBits54(hour) == time.hourTens &&
         GetLowNibble(hour) == time.hourUnits && GetBits654(minute) == time.minuteTens &&
         GetLowNibble(minute) == time.minuteUnits;
}

void AppendDayTime(PortRecord& record, const std::uint8_t* hour, const std::uint8_t* minute) {
  AppendDigit(record, GetBits54(hour));
  AppendDigit(record, GetLowNibble(hour));
  AppendDigit(record, GetBits654(minute));
  AppendDigit(record, GetLowNibble(minute));
}

// Answers 0 when stored or cleared, 1 for refused input and 2 when a row does not read back as
// written.
std::uint8_t WriteWeekdayTimes(PortRecord& record) {
  const std::uint8_t day = ParseByteField(record, 4, 1, 0, kEveryDay);
  if (day == kRefused) return 1;
  const unsigned first = day == kEveryDay ? 0 : day;
  const unsigned last = day == kEveryDay ? kDays - 1 : day;

  // Tested before the times are parsed, because a clearing line has no second time or mode and
  // would be refused below. The whole row goes to zero, mode included, which is what the read
  // handler takes as not set.
  if (IsClearing(record, 6)) {
    for (unsigned d = first; d <= last; ++d) {
      for (std::uint8_t& byte : g_WeeklyTimeTable[d]) byte = 0;
    }
    return 0;
  }
  ClockTime one, two;
  // Mode 0 is refused because a zero mode marks a day that is not set.
  const std::uint8_t mode = ParseByteField(record, 16, 1, 1, 3);
  if (!ParseClockTime(record, 6, one) || !ParseClockTime(record, 11, two) || mode == kRefused) {
    return 1;
  }
  // Rules out hours 24 to 29, which pass the digit checks. The two times are not compared, so the
  // second may be the earlier one.
  if (one.Hour() > 23 || two.Hour() > 23) return 1;

  for (unsigned d = first; d <= last; ++d) {
    std::uint8_t* row = g_WeeklyTimeTable[d];
    // The first time lies in the upper half of the row and the second in the lower, each with its
    // hour byte above its minute byte. Both hour bytes carry the mode.
    StoreDayTime(mode, one, &row[3], &row[2]);
    StoreDayTime(mode, two, &row[1], &row[0]);
    // A mismatch ends the loop at once; days already handled keep their new times.
    if (!DayTimeReads(mode, one, &row[3], &row[2]) || !DayTimeReads(mode, two, &row[1], &row[0])) {
      return 2;
    }
  }
  return 0;
}

std::uint8_t ReadWeekdayTimes(PortRecord& record) {
  const std::uint8_t day = ParseByteField(record, 4, 1, 0, kDays - 1);
  if (day == kRefused) return 1;
  const std::uint8_t* row = g_WeeklyTimeTable[day];
  // The modes decide, not the times, so a stored 00:00 still prints as "0000".
  const bool set = GetBits76(&row[1]) != 0 && GetBits76(&row[3]) != 0;
  if (set) AppendDayTime(record, &row[3], &row[2]);
  // The commas are appended for an unset day too, which yields ",,".
  AppendLineChar(record, ',');
  if (set) AppendDayTime(record, &row[1], &row[0]);
  AppendLineChar(record, ',');
  // chosen: the mode shown is that of the first time's byte.
  if (set) AppendDigit(record, GetBits76(&row[3]));
  return 0;
}

// ---- 698 ----------------------------------------------------------------------

constexpr unsigned kBandTables = 12;
constexpr unsigned kBands = 4;

// Cell bytes of the times (bytes 4-7 belong to other settings).
//   0 start minute   1 start hour   2 end minute   3 end hour   (BCD)
constexpr unsigned kTimeBytes = 4;

// The band counts from 1 and must not be 0 here. Table 2, day 1, band 3 is the cell at byte 448 +
// 32 + 16 = 496. Tables are indexed as numbered, so row 0 stays untouched by this handler.
std::uint8_t* BandCell(unsigned table, unsigned day, unsigned band) {
  return g_TimeBandTable[table][day][band - 1];
}

// The table key: 01-11 as typed, 99 for table 12; 00 stands for every
// table when allowed. False when invalid.
bool ParseBandTable(const PortRecord& record, bool allowEvery, unsigned& first,
                        unsigned& last) {
  // Keys 12 to 98 are refused, "12" included, as table 12 answers to 99 alone. When the result is
  // false, first and last are left unassigned.
  const std::uint8_t key = ParseByteField(record, 4, 2, 0, 99);
  if (key == 99 || (key >= 1 && key <= 11)) {
    first = last = key == 99 ? kBandTables : key;
    return true;
  }
  if (key == 0 && allowEvery) {
    first = 1;
    last = kBandTables;
    return true;
  }
  return false;
}

std::uint8_t Bcd(std::uint8_t tens, std::uint8_t units) {
  return static_cast<std::uint8_t>(tens << 4 | units);
}

std::uint8_t WriteBandTimes(PortRecord& record) {
  unsigned firstTable, lastTable;
  // Day 7 and band 0 are accepted as wildcards, but band 0 is good for clearing only.
  const std::uint8_t day = ParseByteField(record, 7, 1, 0, kEveryDay);
  const std::uint8_t band = ParseByteField(record, 9, 1, 0, kBands);
  if (!ParseBandTable(record, true, firstTable, lastTable) || day == kRefused ||
      band == kRefused) {
    return 1;
  }
  const unsigned firstDay = day == kEveryDay ? 0 : day;
  const unsigned lastDay = day == kEveryDay ? kDays - 1 : day;

  // Table 00, day 7 and band 0 together clear the times of all 12 x 7 x 4 cells. Bytes 4-7 of each
  // cell must survive, hence the limit of kTimeBytes.
  if (IsClearing(record, 11)) {
    const unsigned firstBand = band == 0 ? 1 : band;
    const unsigned lastBand = band == 0 ? kBands : band;
    for (unsigned t = firstTable; t <= lastTable; ++t) {
      for (unsigned d = firstDay; d <= lastDay; ++d) {
        for (unsigned b = firstBand; b <= lastBand; ++b) {
          for (unsigned i = 0; i < kTimeBytes; ++i) BandCell(t, d, b)[i] = 0;
        }
      }
    }
    return 0;
  }
  ClockTime start, end;
  // Times need one definite band, although they may still go to every table and day.
  if (band == 0 || !ParseClockTime(record, 11, start) || !ParseClockTime(record, 16, end)) return 1;
  // 24:00 is accepted as the end of the day, but 24:01 and later are not.
  const bool endValid = end.Hour() <= 23 || end.IsMidnightEnd();
  const bool startValid = start.Hour() <= 23 || start.IsMidnightEnd();
  // Equal times pass. A band cannot run over midnight: 22:00 to 06:00 compares 1320 with 360 and
  // is refused.
  if (!endValid || !startValid || end.Minutes() < start.Minutes()) return 1;

  // Follows the cell's byte order, minutes before hours: 08:30 to 17:45 becomes 30 08 45 17 in
  // hex.
  const std::uint8_t times[kTimeBytes] = {
      Bcd(start.minuteTens, start.minuteUnits), Bcd(start.hourTens, start.hourUnits),
      Bcd(end.minuteTens, end.minuteUnits), Bcd(end.hourTens, end.hourUnits)};
  for (unsigned t = firstTable; t <= lastTable; ++t) {
    for (unsigned d = firstDay; d <= lastDay; ++d) {
      std::uint8_t* cell = BandCell(t, d, band);
      for (unsigned i = 0; i < kTimeBytes; ++i) SetByteValue(times[i], &cell[i]);
      for (unsigned i = 0; i < kTimeBytes; ++i) {
        if (GetByteValue(&cell[i]) != times[i]) return 2;
      }
    }
  }
  return 0;
}

// Table 00, day 7 and band 0 are refused, since one cell is shown; last then equals table and goes
// unused. Cells carry no set mark, so a cleared band reads as "0000,0000".
std::uint8_t ReadBandTimes(PortRecord& record) {
  unsigned table, last;
  const std::uint8_t day = ParseByteField(record, 7, 1, 0, kDays - 1);
  const std::uint8_t band = ParseByteField(record, 9, 1, 1, kBands);
  if (!ParseBandTable(record, false, table, last) || day == kRefused || band == kRefused) return 1;
  const std::uint8_t* cell = BandCell(table, day, band);
  AppendNumber(record, cell[1], 2, 16);  // BCD digits print as hex
  AppendNumber(record, cell[0], 2, 16);
  AppendLineChar(record, ',');
  AppendNumber(record, cell[3], 2, 16);
  AppendNumber(record, cell[2], 2, 16);
  return 0;
}

// Position 0 holds the first digit of the program number, "0" for 085 and "6" for 698.
bool IsWeekdayTimes(const PortRecord& record) { return LineCharAt(record, 0) == '0'; }

}  // namespace

extern const HandlerFamily g_WeeklyTimeTableFamily = {"weekly time tables", kRecords, kSlots};

std::uint8_t WriteWeeklyTimeTable(PortRecord& record) {
  return IsWeekdayTimes(record) ? WriteWeekdayTimes(record) : WriteBandTimes(record);
}

std::uint8_t ReadWeeklyTimeTable(PortRecord& record) {
  return IsWeekdayTimes(record) ? ReadWeekdayTimes(record) : ReadBandTimes(record);
}
