#pragma once
// Weekly time tables (slot 103): 085, two times and a mode for each weekday
// in g_WeeklyTimeTable, and 698, start and end times of four bands for each
// weekday in twelve tables of g_TimeBandTable. Times are BCD digits.
//
// Line layouts:
//   085  day 4 "-" 5  first time 6-9 "," 10  second time 11-14 "," 15  mode 16
//   698  table 4-5 "," 6  day 7 "," 8  band 9 "-" 10  start 11-14 "," 15
//        end 16-19
// A first (start) time field of "00" alone clears.

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// The program number's first digit tells the two apart ("0" for 085).
std::uint8_t WriteWeeklyTimeTable(PortRecord& record);
// 085: "HHMM,HHMM,m", or ",," for a day that is not set; 698: "HHMM,HHMM".
std::uint8_t ReadWeeklyTimeTable(PortRecord& record);

extern const HandlerFamily g_WeeklyTimeTableFamily;
