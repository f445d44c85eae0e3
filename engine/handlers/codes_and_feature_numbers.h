#pragma once
// Codes, feature numbers and system speed-dial numbers: external-device
// digits and codes (slot 40), feature numbers (44), a code or a small value
// (45), two-digit values (46) and the dial numbers of system speed-dial
// entries (47).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/handlers/code_maps.h"
#include "engine/port_record.h"

// 9234, 9235 (slot 40): a digit in byte 1 / a code in byte 33 of an
// external record.
std::uint8_t WriteExternalCode(PortRecord& record);
std::uint8_t ReadExternalCode(PortRecord& record);

// 081 (slot 44): a one- or two-digit feature number; entry 99 only clears
// the typed number everywhere.
std::uint8_t WriteFeatureNumber(PortRecord& record);
std::uint8_t ReadFeatureNumber(PortRecord& record);

// 724, 503 (slot 45): a code in g_OptionBytes40 byte 13 / a value 1-4 in
// g_ExtraOptionBytes byte 36.
std::uint8_t WriteCodePairOrValue(PortRecord& record);
std::uint8_t ReadCodePairOrValue(PortRecord& record);

// 130, 9335, 625 (slot 46): two-digit values; 9335 keeps 120 times its value.
std::uint8_t WriteScaledValue(PortRecord& record);
std::uint8_t ReadScaledValue(PortRecord& record);

// 126 (slot 47): the dial number of a system speed-dial entry, unique among
// the entries and filed in the dial-number index.
std::uint8_t WriteSystemSpeedDialNumber(PortRecord& record);
std::uint8_t ReadSystemSpeedDialNumber(PortRecord& record);

extern const HandlerFamily g_CodesAndFeatureNumbersFamily;
