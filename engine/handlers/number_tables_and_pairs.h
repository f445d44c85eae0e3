#pragma once
// Number tables, coded entries, value pairs and the day-time value: lists of
// dial numbers (slot 53), four tables of coded entries (57), two codes per
// item (58), four tables of value pairs (50) and one value with a time (52).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/port_record.h"

// 141, 103, 162 (slot 53): numbered lists of 10-, 16- and 5-digit dial
// numbers; "0" alone clears an entry, entry 00 with "0" the whole list.
std::uint8_t WriteDigitTableEntry(PortRecord& record);
std::uint8_t ReadDigitTableEntry(PortRecord& record);

// 9321, 9323, 9325, 9327 (slot 57): entries 1-96 of a value 1-15 and up to
// six dial digits.
std::uint8_t WriteCodedEntry(PortRecord& record);
std::uint8_t ReadCodedEntry(PortRecord& record);

// 361 (slot 58): two four-digit codes per item in g_ItemCodeRows, or the
// special codes "99900"-"99907".
std::uint8_t WriteItemCodePair(PortRecord& record);
std::uint8_t ReadItemCodePair(PortRecord& record);

// 9320, 9322, 9324, 9326 (slot 50): value pairs 0-255 for (n, m) in
// g_PairValuesA and g_PairValuesB.
std::uint8_t WriteValuePairTable(PortRecord& record);
std::uint8_t ReadValuePairTable(PortRecord& record);

// 9311 (slot 52): a value 1-28 with an hour and a minute.
std::uint8_t WriteDayTime(PortRecord& record);
std::uint8_t ReadDayTime(PortRecord& record);

extern const HandlerFamily g_NumberTablesAndPairsFamily;
