#include "directory/key_settings.h"

// Stub bodies until the key texts and the store land.

KeySettingTexts DescribeKeySetting(std::string_view) { return {}; }

std::string FormatKeyFunctionText(std::uint8_t, std::uint8_t) { return {}; }

void ApplyKeySetting(std::string_view, int) {}
