#pragma once
// Bank settings (slots 162-166): per-bank bits, bit fields, values and
// two-digit codes of banks 1..11, and four numbers of slot 166 that reuse the
// handlers for other small tables (9237, 9243, 9303, 9318).

#include <cstdint>

#include "engine/handler_family.h"
#include "engine/handlers/code_maps.h"
#include "engine/port_record.h"

// 162: bank at 4-5, flag at 7; the record's mask bits of the kind's byte.
std::uint8_t WriteBankBit(PortRecord& record);
std::uint8_t ReadBankBit(PortRecord& record);
// 163: bank at 4-5, a one-digit value at 7 (404: three flags at 7, 9, 11).
std::uint8_t WriteBankField(PortRecord& record);
std::uint8_t ReadBankField(PortRecord& record);
// 164: bank at 4-5, sub-entry at 7, a code at 9-10.
std::uint8_t WriteBankDigitPair(PortRecord& record);
std::uint8_t ReadBankDigitPair(PortRecord& record);
// 165: bank at 4-5, a code at 7-8 or a one-digit value at 7.
std::uint8_t WriteBankValue(PortRecord& record);
std::uint8_t ReadBankValue(PortRecord& record);
// 166: bank codes, and the values and codes of 9237, 9243, 9303, 9318.
std::uint8_t WriteBankCode(PortRecord& record);
std::uint8_t ReadBankCode(PortRecord& record);

extern const HandlerFamily g_BankSettingFamily;
