/*
 * Builds the starting memory image in layers: sessions and data classes are cleared first,
 * defaults are written over them, and the speed-dial pool, signatures and card tables follow. The
 * order matters, because a clear run after the defaults could wipe them out.
 */
#include "engine/startup.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/factory_defaults.h"
#include "engine/image.h"
#include "engine/image_directory.h"
#include "engine/port_keys.h"
#include "engine/entry_modes.h"
#include "engine/speed_dial.h"

namespace {

constexpr unsigned kTelephonePorts = 128;
constexpr std::uint8_t kTerminalStatusAtStart = 0xA3;
constexpr std::uint8_t kImageSignature[4] = {0x00, 0x5A, 0xA5, 0xFF};
constexpr std::uint8_t kNoCard = 0xFF;
constexpr std::uint16_t kReservedPortNumber = 8080;

}  // namespace

void ClearPortNameLists() {
  // chosen: the whole 520-byte area, which holds the two lists of 129 link
  // pairs and nothing else.
  std::memset(g_PortNameListLinks, 0, sizeof g_PortNameListLinks);
  std::memset(g_PortNameListHeads, 0, sizeof g_PortNameListHeads);
  std::memset(g_PortLetterGroupHeads, 0, sizeof g_PortLetterGroupHeads);
}

void InitMemoryImage() {
  std::memset(&g_KeypadSession, 0, sizeof g_KeypadSession);
  std::memset(g_PortRecords, 0, sizeof g_PortRecords);
  // Ports count from 1 and records from 0; this must follow the memset, which would erase the
  // status.
  for (unsigned c = 1; c <= kTelephonePorts; ++c) g_PortRecords[c - 1].terminalStatus = kTerminalStatusAtStart;
  g_DisplayLanguage = kDisplayLanguageJapanese;

  for (unsigned dataClass = 0; dataClass <= 2; ++dataClass) ClearDataClassBlocks(dataClass);
  SetFactoryDefaults();
  CompleteFactoryDefaults();
  InitPortKeyDefaults();

  // Assigns the whole byte, so the upper six bits become 0 too. Both clears take the same code and
  // together cover the entire pool: books 600-1879, system entries 0-599.
  g_SpeedDialMemorySize = 1;
  ClearPortPhoneBooks(1);
  ClearSystemSpeedDial(1);

  std::memcpy(g_SystemDataSignature, kImageSignature, sizeof kImageSignature);
  std::memcpy(g_DirectorySignature, kImageSignature, sizeof kImageSignature);
  std::memset(&g_FileHeaderFields, ' ', sizeof g_FileHeaderFields);
  // Cleared after the defaults and the speed-dial setup, so no change flag from those steps
  // remains.
  std::memset(g_ChangeFlags, 0, sizeof g_ChangeFlags);
  ClearPortNameLists();
  std::memset(g_SlotCardTypes, kNoCard, sizeof g_SlotCardTypes);
  std::memset(g_SlotCardTypesCopy, kNoCard, sizeof g_SlotCardTypesCopy);
  SetWordValue(kReservedPortNumber, g_ReservedPortNumber);
}
