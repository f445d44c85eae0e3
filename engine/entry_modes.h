#pragma once
// The keypad entries that are not typed as plain digit fields: text typed as
// pairs of digit keys (679, 721), the system clear with its code and its
// confirmation (007), and the memory dump and patch of the maintenance window
// (023, 024). These are the cells of the states 0x40-0x73 of the state table.

#include <cstdint>

#include "engine/port_record.h"

// The character of a pair of digit keys, [first][second], as CP932 bytes.
//
//   0  0 1 2 3 4 5 6 7 8 9          5  ｱ ｲ ｳ ｴ ｵ ｶ ｷ ｸ ｹ ｺ
//   1  blank - # , * / : = ｧ ｨ     6  ｻ ｼ ｽ ｾ ｿ ﾀ ﾁ ﾂ ﾃ ﾄ
//   2  A B C D E F G H I J          7  ﾅ ﾆ ﾇ ﾈ ﾉ ﾊ ﾋ ﾌ ﾍ ﾎ
//   3  K L M N O P Q R S T          8  ﾏ ﾐ ﾑ ﾒ ﾓ ﾔ ﾕ ﾖ ﾗ ﾘ
//   4  U V W X Y Z ｬ ｭ ｮ ｯ          9  ﾙ ﾚ ﾛ ﾜ ﾝ ﾞ ﾟ ｩ ｪ ｫ
// clang-format off
inline constexpr std::uint8_t g_TwoKeyCharTable[10][10] = {
    {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39},
    {0x20, 0x2D, 0x23, 0x2C, 0x2A, 0x2F, 0x3A, 0x3D, 0xA7, 0xA8},
    {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A},
    {0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54},
    {0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0xAC, 0xAD, 0xAE, 0xAF},
    {0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA},
    {0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4},
    {0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE},
    {0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8},
    {0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xA9, 0xAA, 0xAB},
};
// clang-format on

// g_DisplayLanguage at start-up: bit 7 clear, the Japanese prompts.
inline constexpr std::uint8_t kDisplayLanguageJapanese = 0x7F;
inline constexpr std::uint8_t kDisplayLanguageEnglish = 0x80;

// True when keys from this port may use the system clear and the memory
// window: it is one of the two g_MaintenancePorts. An entry of 0 names no
// port, so port 0 never passes.
bool IsMaintenancePort(std::uint8_t port);

// ---- cells of the state table ------------------------------------------------

// Text entry (StateTextFirstKey, StateTextSecondKey, StateTextComplete).
void TextFirstKey(PortRecord& record);
void TextSecondKey(PortRecord& record);
void TextFieldConfirm(PortRecord& record);
void TextCompleteConfirm(PortRecord& record);

// System clear (StateClearCode .. StateClearConfirmComplete).
void ClearCodeDigit(PortRecord& record);
void ClearCodeConfirm(PortRecord& record);
void ClearCodeBackspace(PortRecord& record);
void ClearAnswerDigit(PortRecord& record);
void ClearAnswerConfirm(PortRecord& record);
void ClearAnswerBackspace(PortRecord& record);

// Memory dump and patch (StateMemoryAddressFirst .. StateMemoryValueComplete).
void MemoryAddressFirstDigit(PortRecord& record);
void MemoryAddressDigit(PortRecord& record);
void MemoryValueFirstDigit(PortRecord& record);
void MemoryValueSecondDigit(PortRecord& record);
void MemoryWriteByte(PortRecord& record);
